// What people see: error texts, "ELF Library" requesters, and lines on the kernel's debug
// output (some only at higher debug levels of the kernel's "debug" interface).
#include "elf_private.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace elf {

CONST_STRPTR Elf32_GetErrorString(ULONG code) {
    static const char *const kTexts[] = {
        "No Error",
        "Out of memory",
        "Invalid ELF handle",
        "No more Relocs",
        "Section not loaded",
        "Unknown/unsupported Reloc",
        "READ error",
        "Invalid/Undefined _SDA_BASE_",
        "Required dynamic symbol missing",
        "Invalid Name",
        "Required Object is missing",
    };
    return code < sizeof kTexts / sizeof kTexts[0] ? kTexts[code] : "Unknown error";
}

// The window system's easy requester is not part of this platform; its requesters all go
// through the platform's requester (which shows the same title, text and button). The
// text is an argument, never a format: it holds names taken from files.
void Elf32_MessageBox(CONST_STRPTR text, CONST_STRPTR button) {
    if (!IDOS) return;
    ULONG args[1] = {reinterpret_cast<ULONG>(text)};
    IDOS->TimedDosRequesterTags(TDR_TitleString, reinterpret_cast<ULONG>("ELF Library"), TDR_FormatString,
                                reinterpret_cast<ULONG>("%s"), TDR_ArgArray, reinterpret_cast<ULONG>(args),
                                TDR_GadgetString, reinterpret_cast<ULONG>(button), TAG_DONE);
}

ULONG DebugLevel() { return gBase && gBase->debug ? gBase->debug->GetDebugLevel() : 0; }

void DebugLine(const char *fmt, ...) {
    char line[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    IExec->DebugPrintF("%s", reinterpret_cast<ULONG>(line));
}

void CopyName(char *to, ULONG size, CONST_STRPTR from) {
    if (!size) return;
    ULONG n = from ? ULONG(strnlen(from, size - 1)) : 0;
    if (n) memcpy(to, from, n);
    to[n] = 0;
}

} // namespace elf
