// The framework's debug lines: "[driver word/function] text" to the kernel's debug output.
#include "ide_framework.h"
#include <cstdarg>
#include <cstdio>

struct ide_globals ide_g;

void ide_print(const char *function, const char *format, ...) {
    char text[512];
    int n = snprintf(text, sizeof text, "[%s/%s] ", ide_driver.word, function);
    va_list ap;
    va_start(ap, format);
    if (n >= 0 && size_t(n) < sizeof text) vsnprintf(text + n, sizeof text - size_t(n), format, ap);
    va_end(ap);
    IExec->DebugPrintF("%s", text);
}
