#ifndef KEL_NAME_IN_TEXT_H
#define KEL_NAME_IN_TEXT_H
// A catalog text with a name put in: its first "%s" becomes the name and "%%" a percent
// sign; any other conversion is copied as it stands, so a translation can never make the
// formatting read arguments that are not there. The result is cut to the buffer.
#include <exec/types.h>
#include <stddef.h>

namespace kel {

inline void PutNameInText(char *out, size_t size, CONST_STRPTR format, CONST_STRPTR name) {
    if (!out || size == 0) return;
    size_t n = 0;
    bool substituted = false;
    auto put = [&](char c) {
        if (n + 1 < size) out[n++] = c;
    };
    for (CONST_STRPTR f = format; f && *f; f++) {
        if (f[0] == '%' && f[1] == '%') {
            put('%');
            f++;
        } else if (f[0] == '%' && f[1] == 's' && !substituted) {
            for (CONST_STRPTR t = name; t && *t; t++) put(*t);
            substituted = true;
            f++;
        } else {
            put(*f);
        }
    }
    out[n] = 0;
}

} // namespace kel

#endif
