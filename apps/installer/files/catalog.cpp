/*
 * Turns message numbers into display texts, preferring a translation and falling back to the
 * built-in English. The constructor copies the table into a map, then tries to open locale.library
 * and a catalog; if either step fails, catalog_ stays null and GetString answers from the map
 * alone. With a catalog, GetString hands out a translation only when its format conversions match
 * those of the built-in text.
 */
#include "catalog.h"
#include <proto/exec.h>
#include <interfaces/locale.h>
#include <libraries/locale.h>
#include <cstring>

CLocale *gLocale = nullptr;

namespace {

const struct {
    ULONG id;
    const char *text;
} CatCompArray[] = {
    {MSG_WINDOW_TITLE, "pkginstall"},
    {MSG_BUSY, "Working on Installation, please wait..."},
    {MSG_CANCEL_BUTTONS, "_Yes|_No"},
    {MSG_CANCEL_QUESTION, "Do you really want to cancel installation?"},
    {MSG_OK, "_OK"},
    {MSG_RUNTIME_ERROR, "ERROR: Python Runtime Error, Return code %d"},
    {MSG_NEXT, "_Next >"},
    {MSG_PREVIOUS, "< _Previous"},
    {MSG_CANCEL, "_Cancel"},
    {MSG_FINISH, "_Finish"},
    {MSG_SELECT_PATH, "Select the installation path"},
    {MSG_CREATE_DRAWER, "Create a drawer \"%s\" in destination"},
    {MSG_KB_REQUIRED, "%lld KB required for installation"},
    {MSG_AVAILABLE, "%s available on volume"},
    {MSG_SELECT_DESTINATION, "Please select a destination to install %s into"},
    {MSG_NO_DESTINATION, "Selected destination does not exist"},
    {MSG_AGREE, "I have read and agree to the license agreement"},
    {MSG_INSTALLING, "Installing..."},
    {MSG_INSTALLING_COUNT, "Installing %s (%d/%d)"},
    {MSG_INSTALLING_NAME, "Installing %s"},
    {MSG_PACKAGE, "package"},
    {MSG_NO_DIRECTORY, "Failed to create destination directory\nPlease verify your install path"},
    {MSG_OVERWRITE_QUESTION, "\033cWarning: The file \n\"%s\"\nalready exists.\nDo you want to overwrite it?"},
    {MSG_OVERWRITE_BUTTONS, "_Overwrite|_Skip this file|_Always Overwrite|_Never Overwrite"},
    {MSG_INTO_ITSELF, "The drawer \"%s\" cannot be installed into itself or a drawer inside it (\"%s\")"},
    {MSG_NAME_CLASH, "\"%s\" and \"%s\" would both be installed as \"%s\": nothing of the package is installed"},
};

const char kUnknownMessage[] = "Unknown message id/internal string";

// The conversions of a format text in order ("%s", "%lld" ...), "%%" left out.
std::string Conversions(const char *text) {
    // "Installing %s (%d/%d)" gives "%s %d %d " and "100%%" gives an empty string. A numbered form
    // such as "%1$s" is kept whole, so it does not equal "%s".
    std::string out;
    for (const char *p = text; *p; p++) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            p++;
            continue;
        }
        // p[1] is tested before strchr, which would also find the terminating zero. A text that
        // ends inside a conversion keeps what was collected, and p never steps past the end.
        out += '%';
        while (p[1] && !strchr("diouxXcsfeEgGp", p[1])) out += *++p;
        if (p[1]) out += *++p;
        out += ' ';
    }
    return out;
}

} // namespace

CLocale::CLocale(const char *language) {
    // Set before the library is opened, so Language() reports the language asked for even when the
    // constructor returns early.
    if (language) language_ = language;
    for (const auto &row : CatCompArray) texts_.emplace(row.id, row.text);
    if (!locale_.open("locale.library", 0)) return;
    // The user's locale gives the preferred languages when no language is asked for.
    Locale *user = locale_->OpenLocale(nullptr);
    if (language)
        language_ = language;
    else if (user && user->loc_PrefLanguages[0])
        language_ = user->loc_PrefLanguages[0];
    else if (user && user->loc_LanguageName)
        language_ = user->loc_LanguageName;
    // With "english" named as built in, OpenCatalog opens nothing when English is wanted, and the
    // map's texts are used.
    if (language)
        catalog_ = locale_->OpenCatalog(user, "pkginstall.catalog", OC_BuiltInLanguage, "english", OC_Language,
                                        language, TAG_DONE);
    else
        catalog_ = locale_->OpenCatalog(user, "pkginstall.catalog", OC_BuiltInLanguage, "english", TAG_DONE);
    locale_->CloseLocale(user);
}

CLocale::~CLocale() {
    if (locale_) locale_->CloseCatalog(catalog_);
}

const char *CLocale::GetString(ULONG id) {
    auto found = texts_.find(id);
    const char *builtIn = found != texts_.end() ? found->second.c_str() : kUnknownMessage;
    if (!catalog_) return builtIn;
    // Texts serve as formats: a translation whose conversions differ from the built-in
    // text's would read arguments that are not there.
    const char *translated = locale_->GetCatalogStr(catalog_, LONG(id), builtIn);
    // Equal pointers mean the catalog had no entry, so there is nothing to compare. For an unknown
    // id the fallback has no conversions, so a translation with any is turned down.
    if (translated != builtIn && Conversions(translated) != Conversions(builtIn)) return builtIn;
    return translated;
}
