// locale.library: a platform library built into libtavro, made on its first open.
#include "locale_private.h"
#include "../core/platform_library.h"
#include <tavro/vectors.h>
#include "../exec/kernel.h"
#include <interfaces/dos.h>
#include <interfaces/utility.h>

namespace tavro {
namespace locale {

// Creates locale.library and holds what its parts share: its own interface and those of dos and
// utility. RegisterLocaleLibrary pairs the name with CreateLocaleLibrary, which wraps the method
// vector in a library and then fills the shared pointers. They are null until that has run, so
// nothing may count on them, or on Dos() and Utility(), any earlier.
LocaleIFace *gILocale = nullptr;

namespace {
DOSIFace *gIDOS = nullptr;
UtilityIFace *gIUtility = nullptr;
} // namespace

DOSIFace *Dos() { return gIDOS; }
UtilityIFace *Utility() { return gIUtility; }

// The block comes back zeroed, and callers build on that: MakeLocale writes as many
// loc_PrefLanguages entries as it has languages and leaves the rest null.
APTR Alloc(ULONG size) { return gIExec->AllocVec(size, MEMF_CLEAR); }
// Pairs with Alloc: FreeVec takes back what AllocVec gave, so memory from malloc or new must not
// come here.
void Free(APTR p) {
    if (p) gIExec->FreeVec(p);
}

} // namespace locale

namespace {

const char kLocaleName[] = "locale.library";
const char kLocaleId[] = "locale 53.1 (21.12.2026)";
constexpr UWORD kLocaleVersion = 53;
constexpr UWORD kLocaleRevision = 1;

// A named array with static storage, because it is a template argument of MainVector; a string
// literal cannot be one.
constexpr char kLogName[] = "locale";

// The "main" vector in slot order; each method is checked against its slot's type.
const APTR *LocaleVector() {
    static const APTR *const vector =
        frame::MainVector<LocaleIFace, TAVRO_LOCALE_SLOTS, kLogName, frame::Counting::Kernel,
        TAVRO_SLOT(LocaleIFace, OpenLocale, locale::OpenLocale),
        TAVRO_SLOT(LocaleIFace, CloseLocale, locale::CloseLocale),
        TAVRO_SLOT(LocaleIFace, OpenCatalogA, locale::OpenCatalogA),
        TAVRO_SLOT(LocaleIFace, OpenCatalog, locale::OpenCatalog),
        TAVRO_SLOT(LocaleIFace, CloseCatalog, locale::CloseCatalog),
        TAVRO_SLOT(LocaleIFace, GetCatalogStr, locale::GetCatalogStr),
        TAVRO_SLOT(LocaleIFace, GetLocaleStr, locale::GetLocaleStr),
        TAVRO_SLOT(LocaleIFace, FormatDate, locale::FormatDate),
        TAVRO_SLOT(LocaleIFace, ParseDate, locale::ParseDate),
        TAVRO_SLOT(LocaleIFace, FormatString, locale::FormatString),
        TAVRO_SLOT(LocaleIFace, IsAlNum, locale::IsAlNum),
        TAVRO_SLOT(LocaleIFace, IsAlpha, locale::IsAlpha),
        TAVRO_SLOT(LocaleIFace, IsCntrl, locale::IsCntrl),
        TAVRO_SLOT(LocaleIFace, IsDigit, locale::IsDigit),
        TAVRO_SLOT(LocaleIFace, IsGraph, locale::IsGraph),
        TAVRO_SLOT(LocaleIFace, IsLower, locale::IsLower),
        TAVRO_SLOT(LocaleIFace, IsPrint, locale::IsPrint),
        TAVRO_SLOT(LocaleIFace, IsPunct, locale::IsPunct),
        TAVRO_SLOT(LocaleIFace, IsSpace, locale::IsSpace),
        TAVRO_SLOT(LocaleIFace, IsUpper, locale::IsUpper),
        TAVRO_SLOT(LocaleIFace, IsXDigit, locale::IsXDigit),
        TAVRO_SLOT(LocaleIFace, ConvToLower, locale::ConvToLower),
        TAVRO_SLOT(LocaleIFace, ConvToUpper, locale::ConvToUpper),
        TAVRO_SLOT(LocaleIFace, StrnCmp, locale::StrnCmp)>;
    return vector;
}

// Returns before the shared pointers are touched when the library cannot be made. gILocale is set
// from the new library's main interface, so internal calls take the same path as outside ones.
Library *CreateLocaleLibrary() {
    PlatformLibrarySpec spec = LibrarySpec(kLocaleName, kLocaleVersion, kLocaleRevision, kLocaleId,
                                           sizeof(Library), NT_LIBRARY, LocaleVector());
    Library *lib = MakePlatformLibrary(spec);
    if (!lib) return nullptr;
    locale::gILocale = reinterpret_cast<LocaleIFace *>(MainInterfaceOf(lib));
    // Settings and catalogs are files; dates are utility's. Both stay open, like this library.
    if (Library *dos = gIExec->OpenLibrary("dos.library", 0))
        locale::gIDOS = reinterpret_cast<DOSIFace *>(MainInterfaceOf(dos));
    // Version 0 accepts any version. A failed open leaves the pointer null and does not stop the
    // library from being created.
    if (Library *utility = gIExec->OpenLibrary("utility.library", 0))
        locale::gIUtility = reinterpret_cast<UtilityIFace *>(MainInterfaceOf(utility));
    return lib;
}

} // namespace

void RegisterLocaleLibrary() { RegisterBuiltinLibrary(kLocaleName, CreateLocaleLibrary); }

} // namespace tavro
