// Opening and asking installed custom-class libraries. A name that comes from a file or
// from another library's answer is taken only as a plain file name inside the class
// directories, so that no such name reaches a library elsewhere (whose opening runs its
// code).
#include "class_library.h"
#include <kel/plugin_frame.h>
#include <cstdio>
#include <cstring>

namespace kel::settings {

const char *const kClassDirectories[2] = {"kel:libs/kel", "sys:classes/kel"};

namespace {
constexpr ULONG kMinimumVersion = 11;
constexpr size_t kMaxName = 55;
} // namespace

bool OpenClassLibrary(CONST_STRPTR fileName, ClassLibrary *out) {
    *out = {};
    if (!fileName || !fileName[0] || strlen(fileName) > kMaxName || strchr(fileName, '/') || strchr(fileName, ':'))
        return false;
    for (const char *dir : kClassDirectories) {
        char path[128];
        snprintf(path, sizeof path, "%s/%s", dir, fileName);
        Library *lib = IExec->OpenLibrary(path, kMinimumVersion);
        if (!lib) continue;
        Interface *iface = nullptr;
        if (lib->lib_ABIVersion != LIBABI_68K) {
            iface = IExec->GetInterface(lib, "main", 1, nullptr);
            if (!iface) {
                IExec->CloseLibrary(lib);
                continue;
            }
        }
        *out = {lib, iface};
        return true;
    }
    return false;
}

void CloseClassLibrary(ClassLibrary *c) {
    if (c->iface) IExec->DropInterface(c->iface);
    if (c->library) IExec->CloseLibrary(c->library);
    *c = {};
}

ULONG QueryClass(const ClassLibrary &c, ULONG which) {
    if (!c.library) return 0;
    if (c.library->lib_ABIVersion != LIBABI_68K) {
        auto *kcc = reinterpret_cast<KCCIFace *>(c.iface);
        return kcc && kcc->KCC_Query ? ULONG(kcc->KCC_Query(kcc, which)) : 0;
    }
    Regs68k regs = {};
    regs.d[0] = which;
    regs.a[6] = ULONG(c.library);
    return IExec->Call68kFunction(c.library, LIB_USERDEF, &regs);
}

} // namespace kel::settings
