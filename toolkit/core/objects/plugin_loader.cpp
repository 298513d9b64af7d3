// Class plug-ins: found by name below "kel/" on the library search path, then in the
// running program's folder, opened by the rules of their kind and asked for their class.
#include "../frame/kelmaster_private.h"
#include <exec/emulation.h>
#include <string.h>

bool PluginVersionError = false;

namespace {

constexpr char kVersionErrorText[] =
    "You have installed version %ld.%ld of \"kelmaster.library\"\nand version %ld.%ld of \"%s\" on your system.\n"
    "This configuration is invalid, the version numbers must be identical.";

// Class names reach us from settings too; only a plain file name may be opened, never a
// volume or a path of the caller's choosing.
bool IsPlainFileName(CONST_STRPTR name) { return name && *name && !strchr(name, ':') && !strchr(name, '/'); }

Library *OpenAny(CONST_STRPTR name) { return IExec->OpenLibrary(name, 0); }

} // namespace

Library *OpenCustomClassLibrary(CONST_STRPTR name, ULONG *query, int pass) {
    if (PluginVersionError || !IsPlainFileName(name)) return nullptr;
    char path[256];
    IUtility->SNPrintf(path, sizeof path, "%s%s", pass == 1 ? "kel/" : "PROGDIR:kel/", name);
    Library *lib = nullptr;
    if (strstr(path, ".kel")) {
        lib = IExec->OpenLibrary(path, KELMASTER_VERSION);
        if (lib && lib->lib_Version != KELMASTER_VERSION) {
            const ULONG args[] = {KELMASTER_VERSION, KELMASTER_REVISION, lib->lib_Version, lib->lib_Revision,
                                  ULONG(IDOS->FilePart(path))};
            ShowErrorRequester("KEL Library Version Error", kVersionErrorText, args);
            IExec->CloseLibrary(lib);
            PluginVersionError = true;
            return nullptr;
        }
        *query = KCCQUERY_CLASS;
    } else if (strstr(path, ".kcc")) {
        if (!(lib = OpenAny(name))) lib = OpenAny(path);
        *query = KCCQUERY_CLASS;
    } else if (strstr(path, ".kcp")) {
        if (!(lib = OpenAny(name)) && !(lib = OpenAny(path))) {
            // The ".kcc" library of the same name then brings the settings class.
            path[strlen(path) - 1] = 'c';
            lib = OpenAny(path);
        }
        *query = KCCQUERY_SETTINGSCLASS;
    } else {
        lib = OpenAny(name);
        *query = KCCQUERY_CLASS;
    }
    if (lib) return lib;
    return pass == 1 ? OpenCustomClassLibrary(name, query, 2) : nullptr;
}

KEL_CustomClass *INT_KCC_Query(Library *lib, Interface *iface, ULONG query) {
    if (lib->lib_ABIVersion != LIBABI_68K) {
        if (!iface) return nullptr;
        auto *kcc = reinterpret_cast<KCCIFace *>(iface);
        return kcc->KCC_Query ? kcc->KCC_Query(kcc, query) : nullptr;
    }
    Regs68k regs = {};
    regs.d[0] = query;
    regs.a[6] = reinterpret_cast<ULONG>(lib);
    return reinterpret_cast<KEL_CustomClass *>(IExec->Call68kFunction(lib, LIB_USERDEF, &regs));
}

KELP_Class *OpenPluginClass(CONST_STRPTR name, Library **opened) {
    ULONG query = KCCQUERY_CLASS;
    Library *lib = OpenCustomClassLibrary(name, &query, 1);
    *opened = nullptr;
    if (!lib) return nullptr;
    KEL_CustomClass *record = nullptr;
    if (lib->lib_ABIVersion != LIBABI_68K) {
        Interface *iface = IExec->GetInterface(lib, "main", 1, nullptr);
        if (iface) {
            record = INT_KCC_Query(lib, iface, query);
            IExec->DropInterface(iface);
        }
    } else {
        record = INT_KCC_Query(lib, nullptr, query);
    }
    if (record && record->kcc_Class) {
        *opened = lib;
        return record->kcc_Class;
    }
    IExec->CloseLibrary(lib);
    return nullptr;
}
