// Texts filled from argument words, for formats given with their arguments.
#include "rivet_draw.h"
#include <cstdio>

namespace tavro::rivet {

// Expands a printf-like format, taking one word from args for each conversion in order. Flags,
// widths and precisions are skipped, so %05ld with 42 gives 42. A null format gives an empty text,
// and with null args each value reads as zero.
std::string FormatWords(const char *format, const ULONG *args) {
    std::string out;
    if (!format) return out;
    for (const char *p = format; *p; p++) {
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        p++;
        while (*p == '-' || *p == '.' || (*p >= '0' && *p <= '9')) p++;
        if (*p == 'l') p++;
        char buffer[16];
        // %% takes no word, so the conversions after it stay in step with args.
        const ULONG v = (args && *p != '%') ? *args++ : 0;
        switch (*p) {
        case 's': out += v ? reinterpret_cast<const char *>(v) : ""; break;
        case 'd': case 'D': snprintf(buffer, sizeof buffer, "%ld", long(LONG(v))); out += buffer; break;
        case 'u': case 'U': snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(v)); out += buffer; break;
        case 'x': case 'X': snprintf(buffer, sizeof buffer, "%lx", static_cast<unsigned long>(v)); out += buffer; break;
        case 'c': out += char(v); break;
        case '%': out += '%'; break;
        default: out += '%'; out += *p; break;
        }
        if (!*p) break;
    }
    return out;
}

} // namespace tavro::rivet

