// The engine's message catalog, opened once for the run. Texts fall back to the
// built-in ones when there is no catalog or it lacks an id.
#include "engine.h"
#include <interfaces/locale.h>
#include <tavro/library_interface.h>

namespace {
tavro::LibraryInterface<LocaleIFace> gLocale;
} // namespace

void dm_catalog_open() {
    if (!gLocale.open("locale.library", 0)) {
        gLocale.close();
        return;
    }
    // The user's default locale, which is what "no locale" stands for: its languages
    // choose the catalog.
    Locale *locale = gLocale->OpenLocale(nullptr);
    gDm.catalog = gLocale->OpenCatalogA(locale, DM_CATALOG_NAME, nullptr);
    if (locale) gLocale->CloseLocale(locale);
}

void dm_catalog_close() {
    if (gLocale && gDm.catalog) gLocale->CloseCatalog(gDm.catalog);
    gLocale.close();
    gDm.catalog = nullptr;
}

CONST_STRPTR dm_catalog_text(LONG id, CONST_STRPTR builtIn) {
    if (!gLocale || !gDm.catalog) return builtIn;
    return gLocale->GetCatalogStr(gDm.catalog, id, builtIn);
}
