// The engine's message catalog, opened once for the run. Texts fall back to the
// built-in ones when there is no catalog or it lacks an id.
#include "engine.h"
#include <interfaces/locale.h>

namespace {
Library *gLocaleBase = nullptr;
LocaleIFace *gLocale = nullptr;
} // namespace

void dm_catalog_open() {
    gLocaleBase = IExec->OpenLibrary("locale.library", 0);
    if (!gLocaleBase) return;
    gLocale = reinterpret_cast<LocaleIFace *>(IExec->GetInterface(gLocaleBase, "main", 1, nullptr));
    if (!gLocale) {
        IExec->CloseLibrary(gLocaleBase);
        gLocaleBase = nullptr;
        return;
    }
    gDm.catalog = gLocale->OpenCatalogA(nullptr, DM_CATALOG_NAME, nullptr);
}

void dm_catalog_close() {
    if (gLocale) {
        if (gDm.catalog) gLocale->CloseCatalog(gDm.catalog);
        IExec->DropInterface(reinterpret_cast<Interface *>(gLocale));
    }
    if (gLocaleBase) IExec->CloseLibrary(gLocaleBase);
    gDm.catalog = nullptr;
    gLocale = nullptr;
    gLocaleBase = nullptr;
}

CONST_STRPTR dm_catalog_text(LONG id, CONST_STRPTR builtIn) {
    if (!gLocale || !gDm.catalog) return builtIn;
    return gLocale->GetCatalogStr(gDm.catalog, id, builtIn);
}
