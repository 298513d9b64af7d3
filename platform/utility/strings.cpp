// Text: Latin-1 case folding and comparison, bounded copies, reading numbers and
// formatting into buffers (through the platform's one formatter).
#include "utility_private.h"
#include "../core/charcase.h"
#include "../core/format.h"
#include <cstdarg>
#include <cstring>

namespace tavro::utility {
namespace {

// SNPrintf collects as many argument words as its format reads, up to this many; any
// further conversion reads 0.
constexpr ULONG kMaxFormatWords = 64;

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

} // namespace

LONG Strnicmp(UtilityIFace *, CONST_STRPTR a, CONST_STRPTR b, LONG length) { return Latin1Compare(a, b, length); }

LONG Stricmp(UtilityIFace *self, CONST_STRPTR a, CONST_STRPTR b) { return Strnicmp(self, a, b, 0x7FFFFFFF); }

// Characters outside 0-255 come back unchanged.
ULONG ToUpper(UtilityIFace *, ULONG c) { return c > 0xFF ? c : Latin1Upper(UBYTE(c)); }
ULONG ToLower(UtilityIFace *, ULONG c) { return c > 0xFF ? c : Latin1Lower(UBYTE(c)); }

// Copies at most size - 1 characters and terminates (when size > 0). Returns the length
// of src, so a result >= size means the copy was cut.
ULONG Strlcpy(UtilityIFace *, STRPTR dst, CONST_STRPTR src, ULONG size) {
    if (!src) src = "";
    ULONG len = ULONG(strlen(src));
    if (dst && size) {
        ULONG n = len < size ? len : size - 1;
        memcpy(dst, src, n);
        dst[n] = 0;
    }
    return len;
}

// Appends to the text in dst, keeping the whole within size bytes. Returns the length
// the joined text would have; when dst holds no terminator within size, it is left alone.
ULONG Strlcat(UtilityIFace *self, STRPTR dst, CONST_STRPTR src, ULONG size) {
    if (!src) src = "";
    ULONG have = dst ? ULONG(strnlen(dst, size)) : 0;
    if (have == size) return size + ULONG(strlen(src));
    return have + Strlcpy(self, dst + have, src, size - have);
}

// Reads an integer with automatic base: leading blanks, an optional sign, then "0x" or
// "$" for hexadecimal, a leading "0" for octal, else decimal. Reading stops at the first
// character that is no digit of the base. Returns the characters used, or -1 when there
// is no number (or it does not fit in 32 bits); *value is set only on success.
LONG StrToLong(UtilityIFace *, CONST_STRPTR text, LONG *value) {
    if (!text) return -1;
    const char *p = text;
    while (*p == ' ' || *p == '\t') p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int base = 10;
    if (*p == '$') {
        base = 16;
        p++;
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8; // the '0' itself reads as an octal digit
    }
    const UQUAD limit = negative ? 0x80000000ULL : 0xFFFFFFFFULL;
    UQUAD magnitude = 0;
    const char *digits = p;
    for (int d; (d = DigitValue(*p)) < base; p++) {
        magnitude = magnitude * ULONG(base) + ULONG(d);
        if (magnitude > limit) return -1;
    }
    if (p == digits) return -1;
    if (value) *value = LONG(negative ? 0ULL - magnitude : magnitude);
    return LONG(p - text);
}

LONG VSNPrintf(UtilityIFace *, STRPTR buf, ULONG size, CONST_STRPTR fmt, const ULONG *args) {
    return LONG(FormatToBuffer(buf, size, fmt, args).length);
}

LONG SNPrintf(UtilityIFace *, STRPTR buf, ULONG size, CONST_STRPTR fmt, ...) {
    ULONG args[kMaxFormatWords];
    ULONG count = FormatArgCount(fmt);
    if (count > kMaxFormatWords) count = kMaxFormatWords;
    va_list ap;
    va_start(ap, fmt);
    for (ULONG k = 0; k < count; k++) args[k] = va_arg(ap, ULONG);
    va_end(ap);
    // Bounded by what was collected: a format with more conversions reads 0, never past args.
    return LONG(FormatToBuffer(buf, size, fmt, args, count).length);
}

} // namespace tavro::utility
