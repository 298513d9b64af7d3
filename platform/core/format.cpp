#include "format.h"
#include <cstring>

namespace tavro {
namespace {

// Widths and precisions beyond any output the formatter can produce are clamped, so a
// silly width cannot overflow the arithmetic.
constexpr ULONG kMaxField = 1000000;

struct Spec {
    bool left = false;
    bool zero = false;
    bool isLong = false;
    bool hasPrecision = false;
    ULONG width = 0;
    ULONG precision = 0;
    char conv = 0; // 0 when the format ended inside the directive
};

ULONG ReadNumber(const char *&p) {
    ULONG n = 0;
    while (*p >= '0' && *p <= '9') {
        n = n * 10 + ULONG(*p++ - '0');
        if (n > kMaxField) n = kMaxField;
    }
    return n;
}

// Parses a directive; p points behind the '%' and is left behind the conversion.
Spec ParseSpec(const char *&p) {
    Spec s;
    for (;; p++) {
        if (*p == '-') s.left = true;
        else if (*p == '0') s.zero = true;
        else break;
    }
    s.width = ReadNumber(p);
    if (*p == '.') {
        p++;
        s.hasPrecision = true;
        s.precision = ReadNumber(p);
    }
    if (*p == 'l') {
        s.isLong = true;
        p++;
    }
    s.conv = *p;
    if (*p) p++;
    return s;
}

bool ReadsArgument(char conv) {
    switch (conv) {
    case 'd': case 'D': case 'u': case 'U': case 'x': case 'X': case 'c': case 's': case 'b': case 'p': return true;
    default: return false;
    }
}

bool IsKnown(char conv) { return conv == '%' || ReadsArgument(conv); }

// The output side: counts characters and drops everything past the limit.
struct Sink {
    FormatPutFn put;
    void *data;
    ULONG left;
    ULONG count = 0;

    bool full() const { return left == 0; }
    void ch(char c) {
        if (!left) return;
        put(c, data);
        left--;
        count++;
    }
    void repeat(char c, ULONG n) {
        while (n-- && left) ch(c);
    }
    void text(const char *s, ULONG n) {
        for (ULONG i = 0; i < n && left; i++) ch(s[i]);
    }
};

// A field: the body padded to the width. Zero padding goes between the sign and the digits.
void Field(Sink &out, const char *body, ULONG len, const Spec &s, bool numeric) {
    ULONG pad = s.width > len ? s.width - len : 0;
    if (s.left) {
        out.text(body, len);
        out.repeat(' ', pad);
    } else if (s.zero && numeric) {
        if (len && *body == '-') {
            out.ch('-');
            body++;
            len--;
        }
        out.repeat('0', pad);
        out.text(body, len);
    } else {
        out.repeat(' ', pad);
        out.text(body, len);
    }
}

// Writes the number right-aligned into the end of buf; returns where it starts.
char *Digits(char *end, ULONG value, ULONG base, bool upper, bool group) {
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char *p = end;
    int n = 0;
    do {
        if (group && n && n % 3 == 0) *--p = ',';
        *--p = set[value % base];
        value /= base;
        n++;
    } while (value);
    return p;
}

void Number(Sink &out, const Spec &s, ULONG word) {
    char buf[32];
    char *end = buf + sizeof buf;
    bool negative = false;
    ULONG magnitude;
    ULONG base = 10;
    switch (s.conv) {
    case 'd':
    case 'D': {
        LONG v = s.isLong ? LONG(word) : LONG(WORD(word & 0xFFFF));
        negative = v < 0;
        magnitude = negative ? 0UL - ULONG(v) : ULONG(v);
        break;
    }
    case 'x':
    case 'X':
        base = 16;
        magnitude = s.isLong ? word : (word & 0xFFFF);
        break;
    default: // 'u', 'U'
        magnitude = s.isLong ? word : (word & 0xFFFF);
        break;
    }
    bool group = s.conv == 'D' || s.conv == 'U';
    char *p = Digits(end, magnitude, base, s.conv == 'X', group);
    if (negative) *--p = '-';
    Field(out, p, ULONG(end - p), s, true);
}

void String(Sink &out, const Spec &s, const char *text, ULONG len) {
    if (s.hasPrecision && len > s.precision) len = s.precision;
    Field(out, text, len, s, false);
}

// Runs the format; shared by every entry point so they cannot disagree.
FormatResult Run(CONST_STRPTR fmt, const ULONG *args, ULONG argCount, Sink &out) {
    ULONG used = 0;
    auto next = [&]() -> ULONG {
        ULONG k = used++;
        return (args && k < argCount) ? args[k] : 0;
    };
    const char *p = fmt ? fmt : "";
    while (*p) {
        if (*p != '%') {
            out.ch(*p++);
            continue;
        }
        const char *start = p++;
        Spec s = ParseSpec(p);
        if (!IsKnown(s.conv)) {
            out.text(start, ULONG(p - start));
            continue;
        }
        if (s.conv == '%') {
            out.ch('%');
            continue;
        }
        ULONG word = next();
        // Once the output is full nothing more is shown: arguments are counted, not read.
        if (out.full()) continue;
        switch (s.conv) {
        case 'c': {
            char c = char(word & 0xFF);
            Field(out, &c, 1, s, false);
            break;
        }
        case 's': {
            const char *text = reinterpret_cast<const char *>(word);
            if (!text) text = "(null)";
            ULONG len = s.hasPrecision ? ULONG(strnlen(text, s.precision)) : ULONG(strlen(text));
            String(out, s, text, len);
            break;
        }
        case 'b': {
            const UBYTE *bstr = static_cast<const UBYTE *>(BADDR(word));
            if (bstr) String(out, s, reinterpret_cast<const char *>(bstr + 1), bstr[0]);
            else String(out, s, "", 0);
            break;
        }
        case 'p': { // a whole word as an address: 0x and eight hex digits
            Spec hex = s;
            hex.conv = 'x', hex.isLong = true, hex.zero = true, hex.left = false, hex.width = 8;
            out.text("0x", 2);
            Number(out, hex, word);
            break;
        }
        default: Number(out, s, word); break;
        }
    }
    return {out.count, used};
}

struct BufferCursor {
    char *p;
};

void PutToBuffer(char ch, void *data) { *static_cast<BufferCursor *>(data)->p++ = ch; }
void PutNowhere(char, void *) {}

} // namespace

FormatResult FormatTo(CONST_STRPTR fmt, const ULONG *args, ULONG argCount, FormatPutFn put, void *data,
                      ULONG maxChars) {
    Sink out{put ? put : PutNowhere, data, maxChars};
    return Run(fmt, args, argCount, out);
}

FormatResult FormatToBuffer(STRPTR buf, ULONG size, CONST_STRPTR fmt, const ULONG *args, ULONG argCount) {
    if (!buf || size == 0) return FormatTo(fmt, args, argCount, nullptr, nullptr, 0);
    BufferCursor cursor{buf};
    FormatResult r = FormatTo(fmt, args, argCount, PutToBuffer, &cursor, size - 1);
    *cursor.p = 0;
    return r;
}

ULONG FormatArgCount(CONST_STRPTR fmt) {
    return FormatTo(fmt, nullptr, 0, nullptr, nullptr, 0).argWords;
}

} // namespace tavro
