// Text to standard output through dos.
#include "atatool.h"
#include <proto/dos.h>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace atatool {

// Formats printf-style text and hands it to dos, from a stack buffer when it fits and from a heap
// string when it does not, and holds the heading of the register grid.
const char kGridColumns[] = "       00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F";
const char kGridRule[] = "     + -- -- -- -- -- -- -- --  -- -- -- -- -- -- -- --";

void Say(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    va_list again;
    va_copy(again, ap);
    char small[256];
    int n = vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (size_t(n) < sizeof small) {
        IDOS->PutStr(small);
    } else {
        // n leaves out the terminator, so 255 characters still fit small and 256 come here.
        std::string big(size_t(n) + 1, '\0');
        vsnprintf(big.data(), big.size(), format, again);
        IDOS->PutStr(big.c_str());
    }
    va_end(again);
}

} // namespace atatool
