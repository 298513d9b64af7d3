// kellocale.library: the toolkit's texts by number. The catalog is chosen at the first
// open and kept until the last close, so the lookups need no lock: the catalog pointer
// only changes while nobody holds the library.
#include <kel/kellocale.h>
#include <kel/plugin_frame.h>
#include <proto/locale.h>
#include "default_strings.h"

struct Library *LocaleBase = nullptr;
struct LocaleIFace *ILocale = nullptr;

namespace kellocale {
namespace {

Catalog *catalog = nullptr;

const char *FindBuiltIn(LONG id) {
    size_t low = 0, high = DefaultStringCount;
    while (low < high) {
        size_t mid = (low + high) / 2;
        LONG diff = DefaultStrings[mid].id - id; // compareFC: signed difference
        if (diff == 0) return DefaultStrings[mid].text;
        if (diff < 0) low = mid + 1;
        else high = mid;
    }
    return nullptr;
}

CONST_STRPTR KELL_GetString(LONG id) {
    const char *builtIn = FindBuiltIn(id);
    if (!builtIn) return "";
    if (ILocale && catalog) return ILocale->GetCatalogStr(catalog, id, builtIn);
    return builtIn;
}

void KELL_LocalizeArray(const WORD *ids, CONST_STRPTR *texts) {
    for (; *ids > 0; ids++, texts++) *texts = KELL_GetString(*ids);
}

Catalog *KELL_GetCatalog() { return catalog; }

// The interface entries drop the interface argument.
CONST_STRPTR libstub_KELL_GetString(KELLocaleIFace *, LONG id) { return KELL_GetString(id); }
void libstub_KELL_LocalizeArray(KELLocaleIFace *, const WORD *ids, CONST_STRPTR *texts) {
    KELL_LocalizeArray(ids, texts);
}
Catalog *libstub_KELL_GetCatalog(KELLocaleIFace *) { return KELL_GetCatalog(); }

bool OpenKELCatalog(ULONG version, CONST_STRPTR language) {
    if (!ILocale) return false;
    const TagItem tags[] = {{OC_Version, version},
                            {language ? ULONG(OC_Language) : ULONG(TAG_IGNORE), reinterpret_cast<ULONG>(language)},
                            {TAG_DONE, 0}};
    // The user's locale, read now: the catalog is in its languages.
    Locale *user = ILocale->OpenLocale(nullptr);
    catalog = ILocale->OpenCatalogA(user, KELLOCALE_CATALOG, tags);
    ILocale->CloseLocale(user);
    return catalog != nullptr;
}

void CloseKELCatalog() {
    if (catalog) ILocale->CloseCatalog(catalog);
    catalog = nullptr;
}

// The locale library is optional: without it every text is the built-in one.
BOOL LibOpen(FrameBase *base) {
    if (!LocaleBase) LocaleBase = IExec->OpenLibrary("locale.library", 38);
    if (LocaleBase && !ILocale)
        ILocale = reinterpret_cast<LocaleIFace *>(IExec->GetInterface(LocaleBase, "main", 1, nullptr));
    if (base->lib.lib_OpenCnt == 1) OpenKELCatalog(KELLOCALE_CATALOG_VERSION, nullptr);
    return TRUE;
}

void LibClose(FrameBase *base) {
    if (base->lib.lib_OpenCnt == 1) CloseKELCatalog();
}

void LibExpunge(FrameBase *) {
    if (ILocale) IExec->DropInterface(reinterpret_cast<Interface *>(ILocale));
    if (LocaleBase) IExec->CloseLibrary(LocaleBase);
    ILocale = nullptr;
    LocaleBase = nullptr;
}

constexpr char UserLibName[] = KELLOCALENAME;
__attribute__((used)) const char UserLibID[] = KEL_PLUGIN_VERSION_TEXT(KELLOCALENAME, 357);
__attribute__((used)) const char stack_size[] = "$STACK:16384\n";

const APTR *const main_vectors = tavro::frame::MainVector<
    KELLocaleIFace, 7, UserLibName, tavro::frame::Counting::None,
    TAVRO_SLOT(KELLocaleIFace, KELL_GetString, libstub_KELL_GetString),
    TAVRO_SLOT(KELLocaleIFace, KELL_LocalizeArray, libstub_KELL_LocalizeArray),
    TAVRO_SLOT(KELLocaleIFace, KELL_GetCatalog, libstub_KELL_GetCatalog)>;

// 68k entries: the ID in D0; the two arrays in A0 and A1 (no result, so D0 stays).
ULONG stub_KELL_LocalizeArrayPPC(Regs68k *regs) {
    KELL_LocalizeArray(reinterpret_cast<const WORD *>(regs->a[0]), reinterpret_cast<CONST_STRPTR *>(regs->a[1]));
    return 0;
}
TAVRO_TRAP68K(stub_KELL_LocalizeArray, TRAPTYPE_NORESULT, stub_KELL_LocalizeArrayPPC);
const APTR *const VecTable68K =
    tavro::frame::Jump68k<TAVRO_TRAP(KELLocaleIFace, KELL_GetString), tavro::frame::Cell68k<&stub_KELL_LocalizeArray>,
                          TAVRO_TRAP(KELLocaleIFace, KELL_GetCatalog)>::table;

const FrameSpecRecord kFrameRecord = {
    .name = UserLibName,
    .versionText = UserLibID,
    .version = KELLOCALE_VERSION,
    .revision = KELLOCALE_REVISION,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = main_vectors,
    .vector68k = VecTable68K,
    .dependencies = kel::plugin::kDosUtilityNeeds,
    .expunge = LibExpunge,
    .open = LibOpen,
    .close = LibClose,
};

} // namespace
} // namespace kellocale

TAVRO_MODULE(kellocale::kFrameRecord);
// Run as a program, the library file only answers 20.
TAVRO_MODULE_RUN_ANSWER(nullptr, 20)
