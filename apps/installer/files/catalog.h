#ifndef INSTALLER_CATALOG_H
#define INSTALLER_CATALOG_H
// Every text the installer shows, by number: from "pkginstall.catalog" in the user's (or
// the asked) language when one is installed, else the built-in English text.
#include <exec/types.h>
#include <tavro/library_interface.h>
#include <map>
#include <string>

struct Catalog;
struct LocaleIFace;

class CLocale {
public:
    // language: the catalog's language, or null for the user's preferred languages.
    explicit CLocale(const char *language);
    ~CLocale();
    CLocale(const CLocale &) = delete;
    CLocale &operator=(const CLocale &) = delete;

    // Lives as long as this object.
    const char *GetString(ULONG id);
    bool HasCatalog() const { return catalog_ != nullptr; }
    // The language asked for, else the user's first (or the locale's own); "" without a
    // locale.
    const std::string &Language() const { return language_; }

private:
    std::map<ULONG, std::string> texts_;
    tavro::LibraryInterface<LocaleIFace> locale_;
    Catalog *catalog_ = nullptr;
    std::string language_;
};

// Message numbers of the built-in table.
enum CatalogMessage : ULONG {
    MSG_WINDOW_TITLE = 0,
    MSG_BUSY = 1,
    MSG_CANCEL_BUTTONS = 2,
    MSG_CANCEL_QUESTION = 3,
    MSG_OK = 4,
    MSG_RUNTIME_ERROR = 5,
    MSG_NEXT = 6,
    MSG_PREVIOUS = 7,
    MSG_CANCEL = 8,
    MSG_FINISH = 9,
    MSG_SELECT_PATH = 10,
    MSG_CREATE_DRAWER = 11,
    MSG_KB_REQUIRED = 12,
    MSG_AVAILABLE = 13,
    MSG_SELECT_DESTINATION = 14,
    MSG_NO_DESTINATION = 15,
    MSG_AGREE = 16,
    MSG_INSTALLING = 17,
    MSG_INSTALLING_COUNT = 18,
    MSG_INSTALLING_NAME = 19,
    MSG_PACKAGE = 20,
    MSG_NO_DIRECTORY = 21,
    MSG_OVERWRITE_QUESTION = 22,
    MSG_OVERWRITE_BUTTONS = 23,
    MSG_INTO_ITSELF = 24,
    MSG_NAME_CLASH = 25,
};

// The program's catalog; null while there is none.
extern CLocale *gLocale;

#endif
