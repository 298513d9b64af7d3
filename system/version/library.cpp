// version.library: the four release texts, built in and through the locale catalog
// "Sys/libs.catalog". The catalog is opened with the first opener and closed with the
// last, so no handle outlives the opens and none is opened twice.
#include "text_block.h"
#include <interfaces/locale.h>
#include <interfaces/version.h>
#include <tavro/frame.h>

namespace version {
namespace {

// Serves eight texts from one base that all openers share. Init stores the base in gBase and tries
// to get locale.library, Open fetches the catalog when none is held, Close gives it back with the
// last opener, and Expunge releases the rest. The plain getters read the built-in table, while the
// Loc getters go through Translated, which falls back to that table. The frame must stay the first
// member, because the hooks receive a FrameBase pointer and cast it to this type.
struct VersionBase {
    struct FrameBase frame;
    struct ExecIFace *exec;
    struct Library *localeLib;
    struct LocaleIFace *locale; // NULL when locale.library did not open
    struct Catalog *catalog;    // NULL when none is open
};

// Set by Init and read by Translated, since the interface methods don't use their own interface
// pointer to find the base.
VersionBase *gBase = nullptr;

// The built-in text is looked up first, because it is both the default handed to GetCatalogStr and
// the answer without locale.library. For 4003, a catalog holding only 4000 gives back the built-in
// maker text, as does a null catalog.
CONST_STRPTR Translated(ULONG id) {
    CONST_STRPTR builtIn = BuiltInText(id);
    return gBase->locale ? gBase->locale->GetCatalogStr(gBase->catalog, LONG(id), builtIn) : builtIn;
}

CONST_STRPTR GetReleaseString(VersionIFace *) { return BuiltInText(VersionReleaseText); }
CONST_STRPTR GetSystemNameString(VersionIFace *) { return BuiltInText(VersionSystemNameText); }
CONST_STRPTR GetNoticeString(VersionIFace *) { return BuiltInText(VersionNoticeText); }
CONST_STRPTR GetMakerString(VersionIFace *) { return BuiltInText(VersionMakerText); }
CONST_STRPTR GetLocReleaseString(VersionIFace *) { return Translated(VersionReleaseText); }
CONST_STRPTR GetLocSystemNameString(VersionIFace *) { return Translated(VersionSystemNameText); }
CONST_STRPTR GetLocNoticeString(VersionIFace *) { return Translated(VersionNoticeText); }
CONST_STRPTR GetLocMakerString(VersionIFace *) { return Translated(VersionMakerText); }

void NoExpunge(VersionIFace *) {}
// A caller that asks for a clone gets null, so the main interface stays the one instance.
Interface *NoClone(VersionIFace *) { return nullptr; }

BOOL Init(FrameBase *frame) {
    auto *base = reinterpret_cast<VersionBase *>(frame);
    gBase = base;
    base->exec = IExec;
    base->catalog = nullptr;
    base->localeLib = IExec->OpenLibrary("locale.library", 53);
    if (base->localeLib) {
        base->locale = reinterpret_cast<LocaleIFace *>(IExec->GetInterface(base->localeLib, "main", 1, nullptr));
        // The library is given back at once, so localeLib and locale are either both set or both
        // null. Expunge relies on this when it tests locale alone.
        if (!base->locale) {
            IExec->CloseLibrary(base->localeLib);
            base->localeLib = nullptr;
        }
    }
    return TRUE; // without locale.library the catalog forms give the built-in texts
}

// Under the base's semaphore, with the count not yet changed.
BOOL Open(FrameBase *frame) {
    auto *base = reinterpret_cast<VersionBase *>(frame);
    // A second opener finds the catalog set and shares it. If OpenCatalog failed, the pointer is
    // still null and the next opener tries again. The open succeeds either way.
    if (base->locale && !base->catalog)
        base->catalog = base->locale->OpenCatalog(nullptr, "Sys/libs.catalog", OC_BuiltInLanguage, ULONG("english"),
                                                  OC_BuiltInCodeSet, CODESET_LATIN1, OC_PreferExternal, 1, TAG_DONE);
    return TRUE;
}

void CloseCatalog(VersionBase *base) {
    if (base->catalog) base->locale->CloseCatalog(base->catalog);
    // Clearing the pointer lets the next first opener read the file anew and makes a second call
    // harmless.
    base->catalog = nullptr;
}

void Close(FrameBase *frame) {
    // The count still includes the opener that is leaving, so 1 means the last one; with two
    // openers the first close sees 2 and keeps the catalog.
    if (frame->lib.lib_OpenCnt == 1) CloseCatalog(reinterpret_cast<VersionBase *>(frame));
}

void Expunge(FrameBase *frame) {
    auto *base = reinterpret_cast<VersionBase *>(frame);
    if (!base->locale) return;
    // The catalog goes first, as closing it calls through the locale interface that is dropped
    // next; the library behind that interface goes last.
    CloseCatalog(base);
    IExec->DropInterface(reinterpret_cast<Interface *>(base->locale));
    IExec->CloseLibrary(base->localeLib);
    base->locale = nullptr;
    base->localeLib = nullptr;
}

// A named array with static storage, because a string literal cannot be a template argument of
// MainVector.
constexpr char kName[] = VERSIONLIBNAME;

const APTR *const kMain =
    tavro::frame::MainVector<VersionIFace, TAVRO_VERSION_SLOTS, kName, tavro::frame::Counting::Counted,
                             TAVRO_SLOT(VersionIFace, Expunge, NoExpunge), TAVRO_SLOT(VersionIFace, Clone, NoClone),
                             TAVRO_SLOT(VersionIFace, GetReleaseString, GetReleaseString),
                             TAVRO_SLOT(VersionIFace, GetSystemNameString, GetSystemNameString),
                             TAVRO_SLOT(VersionIFace, GetNoticeString, GetNoticeString),
                             TAVRO_SLOT(VersionIFace, GetMakerString, GetMakerString),
                             TAVRO_SLOT(VersionIFace, GetLocReleaseString, GetLocReleaseString),
                             TAVRO_SLOT(VersionIFace, GetLocSystemNameString, GetLocSystemNameString),
                             TAVRO_SLOT(VersionIFace, GetLocNoticeString, GetLocNoticeString),
                             TAVRO_SLOT(VersionIFace, GetLocMakerString, GetLocMakerString)>;

// The version and revision numbers repeat what the two strings say, so all four change together.
// baseSize must cover the whole VersionBase, or Init would write its fields beyond the memory of
// the base.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: version.library 53.10 (12.1.2012)\r\n",
    .version = 53,
    .revision = 10,
    .baseSize = sizeof(VersionBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = nullptr, // no 68k callers
    .init = Init,
    .expunge = Expunge,
    .open = Open,
    .close = Close,
    .idString = "version.library 53.10 (12.1.2012)\r\n",
};

} // namespace
} // namespace version

using version::kSpec;
TAVRO_MODULE(kSpec);
