// FormatString: the platform's formatter (core/format.h: one 32-bit argument word per
// conversion) with the locale's grouping for %D and %U (%lD, %lU), which put the
// locale's group separator between the digit groups its grouping gives.
#include "locale_private.h"
#include "../core/format.h"

namespace tavro::locale {
namespace {

struct Out {
    Hook *hook;
    Locale *locale;
    void Put(char c) {
        if (hook && hook->h_Entry) hook->h_Entry(hook, locale, reinterpret_cast<APTR>(ULONG(UBYTE(c))));
    }
};

void PutFromFormatter(char c, void *data) { static_cast<Out *>(data)->Put(c); }

// The digits of value with the locale's separators: group sizes from the right, the
// last size repeating (a size of 0 or the end of the list repeats the one before).
std::string Grouped(Locale *locale, ULONG value) {
    std::string digits = std::to_string(value);
    const UBYTE *sizes = locale->loc_Grouping;
    const char *sep = locale->loc_GroupSeparator;
    if (!sizes || !sizes[0] || !sep || !*sep) return digits;
    std::string out;
    size_t left = digits.size();
    UBYTE size = sizes[0];
    std::vector<std::string> groups;
    while (left > size) {
        groups.push_back(digits.substr(left - size, size));
        left -= size;
        if (sizes[1]) size = *++sizes;
    }
    out = digits.substr(0, left);
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) out += sep + *g;
    return out;
}

} // namespace

APTR FormatString(LocaleIFace *, Locale *locale, CONST_STRPTR format, CONST_APTR data, Hook *put) {
    if (!locale) locale = BuiltInLocale();
    const ULONG *args = static_cast<const ULONG *>(data);
    Out out{put, locale};
    for (const char *p = format; p && *p;) {
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        // One directive: '%', flags, width, precision, 'l', the conversion.
        const char *start = p++;
        bool left = false, zero = false, isLong = false;
        for (; *p == '-' || *p == '0'; p++) {
            if (*p == '-') left = true;
            else zero = true;
        }
        ULONG width = 0;
        for (; *p >= '0' && *p <= '9'; p++) {
            width = width * 10 + ULONG(*p - '0');
            if (width > 1000) width = 1000; // no output is that wide
        }
        if (*p == '.')
            for (p++; *p >= '0' && *p <= '9';) p++;
        if (*p == 'l') {
            isLong = true;
            p++;
        }
        const char conv = *p;
        if (*p) p++;
        if (conv == 'D' || conv == 'U') {
            ULONG word = args ? *args : 0;
            if (args) args++;
            bool negative = false;
            ULONG magnitude;
            if (conv == 'D') {
                LONG v = isLong ? LONG(word) : LONG(WORD(word & 0xFFFF));
                negative = v < 0;
                magnitude = negative ? 0U - ULONG(v) : ULONG(v);
            } else {
                magnitude = isLong ? word : (word & 0xFFFF);
            }
            std::string digits = Grouped(locale, magnitude);
            const size_t length = digits.size() + (negative ? 1 : 0);
            const size_t pad = width > length ? width - length : 0;
            if (!left && !zero)
                for (size_t i = 0; i < pad; i++) out.Put(' ');
            if (negative) out.Put('-');
            if (!left && zero)
                for (size_t i = 0; i < pad; i++) out.Put('0');
            for (char c : digits) out.Put(c);
            if (left)
                for (size_t i = 0; i < pad; i++) out.Put(' ');
            continue;
        }
        // Everything else is the platform formatter's, one directive at a time.
        std::string directive(start, size_t(p - start));
        FormatResult r = FormatTo(directive.c_str(), args, args ? kFormatArgsUnbounded : 0, PutFromFormatter, &out,
                                  kKernelFormatLimit);
        if (args) args += r.argWords;
    }
    out.Put(0);
    return const_cast<ULONG *>(args);
}

} // namespace tavro::locale
