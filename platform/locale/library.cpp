// locale.library: a platform library built into libtavro, made on its first open.
#include "locale_private.h"
#include "../core/platform_library.h"
#include <tavro/vectors.h>
#include "../exec/kernel.h"
#include <interfaces/dos.h>
#include <interfaces/utility.h>

namespace tavro {
namespace locale {

LocaleIFace *gILocale = nullptr;

namespace {
DOSIFace *gIDOS = nullptr;
UtilityIFace *gIUtility = nullptr;
} // namespace

DOSIFace *Dos() { return gIDOS; }
UtilityIFace *Utility() { return gIUtility; }

APTR Alloc(ULONG size) { return gIExec->AllocVec(size, MEMF_CLEAR); }
void Free(APTR p) {
    if (p) gIExec->FreeVec(p);
}

} // namespace locale

namespace {

const char kLocaleName[] = "locale.library";
const char kLocaleId[] = "locale 53.1 (21.12.2026)";
constexpr UWORD kLocaleVersion = 53;
constexpr UWORD kLocaleRevision = 1;

constexpr char kLogName[] = "locale";

// The "main" vector in slot order; each method is checked against its slot's type.
const APTR *LocaleVector() {
    static const APTR *vector = frame::BuildMainVector<LocaleIFace, TAVRO_LOCALE_SLOTS, kLogName>([](LocaleIFace *v) {
#define TAVRO_FILL_SLOT(slot, name, sig) v->name.fn = locale::name;
#define TAVRO_KEEP_RESERVED(first, last)
        TAVRO_LOCALE_METHODS(TAVRO_FILL_SLOT, TAVRO_KEEP_RESERVED)
#undef TAVRO_FILL_SLOT
#undef TAVRO_KEEP_RESERVED
    });
    return vector;
}

Library *CreateLocaleLibrary() {
    PlatformLibrarySpec spec = LibrarySpec(kLocaleName, kLocaleVersion, kLocaleRevision, kLocaleId,
                                           sizeof(Library), NT_LIBRARY, LocaleVector());
    Library *lib = MakePlatformLibrary(spec);
    if (!lib) return nullptr;
    locale::gILocale = reinterpret_cast<LocaleIFace *>(MainInterfaceOf(lib));
    // Settings and catalogs are files; dates are utility's. Both stay open, like this library.
    if (Library *dos = gIExec->OpenLibrary("dos.library", 0))
        locale::gIDOS = reinterpret_cast<DOSIFace *>(MainInterfaceOf(dos));
    if (Library *utility = gIExec->OpenLibrary("utility.library", 0))
        locale::gIUtility = reinterpret_cast<UtilityIFace *>(MainInterfaceOf(utility));
    return lib;
}

} // namespace

void RegisterLocaleLibrary() { RegisterBuiltinLibrary(kLocaleName, CreateLocaleLibrary); }

} // namespace tavro
