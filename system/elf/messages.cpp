// What people see: error texts, "ELF Library" requesters, and lines on the kernel's debug
// output (some only at higher debug levels of the kernel's "debug" interface).
#include "elf_private.h"
#include <interfaces/intuition.h>
#include <tavro/library_interface.h>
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

// intuition is opened for each requester, so the library never depends on the window
// system being there. The text is an argument, never a format: it holds names taken
// from files.
void Elf32_MessageBox(CONST_STRPTR text, CONST_STRPTR button) {
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 51);
    if (!intuition) return;
    struct EasyStruct es = {sizeof(struct EasyStruct), 0, "ELF Library", "%s", button, nullptr, nullptr};
    ULONG args[1] = {reinterpret_cast<ULONG>(text)};
    intuition->EasyRequestArgs(nullptr, &es, nullptr, args);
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
