// The program's texts by catalog number with their English defaults, and the datatype
// error texts of the system catalog.
#include "iconinfo.h"
#include <interfaces/locale.h>
#include <interfaces/utility.h>
#include <libraries/locale.h>
#include <cstdio>

namespace iconinfo {
namespace {

// Menu texts start with a two-byte key field: the shortcut and a NUL, or two NULs.
#define MENU(key, label) key "\0" label
// Both forms put the label at offset 2, which BuildMenus relies on: it reads byte 0 as the
// shortcut and shows the text from byte 2. MENU("Q", "Quit") is the bytes Q, NUL, then "Quit".
// Such a text printed from its start would end after the key.
#define NOKEY(label) "\0\0" label

// The position in this table is the catalog number, so a text inserted in the middle shifts the
// later ones away from the translated catalogs and from the numbers used in the menu table.
// Entries 6 to 13 follow the icon types 1 to 8, see TypeName.
const char *const kDefaults[kCatalogTexts] = {
    "Rivet based icon information", "", "%lu.%lu%s", "%luK", "G", "M", "Disk", "Drawer", "Tool", "Project",
    "Trashcan", "Device", "Kern", "AppIcon", "write protected", "validating", "read-/writeable", "", "Project",
    MENU("?", "About..."), MENU("Q", "Quit"), "_Save", "_Cancel", "Name:", "Handler:", "Created on:", "Used:", "Free:",
    "Size:", "Block size:", "State:", "Stac_k size:", "Default t_ool:", "Co_mment:", "_Tool types:", "Last change:",
    "Protection:", "_Read", "_Write", "_Delete", "_Execute", "_Archive", "Scr_ipt", "Hold", "Pure", "_Priority:",
    "Prompt for _input:", "St_art from:", "Sta_rt priority:", "Wait _until finished:", "Please select default tool",
    "%s on %s (%s)", "%s (%lU blocks, %ld%%)", "%s (%lU blocks)", "%lU bytes", "Quarn", "Shell", "TRexx", "Device:",
    "%lU bytes (%lU blocks)", "seconds", "Computing size of drawer...", "Type", "Icon image", MENU("E", "Default"),
    MENU("C", "Copy"), MENU("V", "Paste"), MENU("R", "Restore"), MENU("O", "Load..."), NOKEY("Save..."),
    MENU("F", "Frameless?"), MENU("N", "Drop NewIcons data"), NOKEY("Drop planar data"), NOKEY("Show clip..."),
    NOKEY("Glyphsmith..."), "Tool types", NOKEY("Clear"), NOKEY("Sort"), NOKEY("Disable all"), NOKEY("Enable all"),
    NOKEY("Restore"), NOKEY("Toggle"), NOKEY("Convert to palette mapped"), NOKEY("Classic eight-colour palette"),
    NOKEY("Default palette"), NOKEY("Screen palette"), "Okay", "An error occurred:\n%s", "block", "blocks", "file",
    "files", "drawer", "drawers", "byte", "bytes", "%lU %s in %lU %s, %lU %s (%lU %s)", "%s (%lU %s, %lu%%)",
    "%s (%lU %s)", "%lU %s (%lU %s)", MENU("S", "Save"), MENU("A", "Save as default icon..."),
    MENU("L", "Load default icon"), MENU("D", "Delete icon..."), "Delete the icon for '%s'?", MENU(",", "Next"),
    MENU(".", "Previous"), "Are you sure you want to convert %s to %s?\nYou'll lose all changes!",
    "%s has no icon. Should I create one?", "Are you sure? You'll lose all changes!", "%s in %lU %s, %lU %s (%lU %s)",
    NOKEY("Version..."), NOKEY("Extras"), MENU("M", "Remap 1.3/2.0"), NOKEY("Image to icon"),
    "The size of the resulting icon (%ldx%ld)\nexceeds the maximum size of icons.", "Scale|Crop|Cancel",
    NOKEY("Delete alternate image"), "The icon cannot be saved,\nthe file name exceeds the maximum length.", "_File",
    "Dra_wer", "Ico_n", "Version:", "not available", "Author", "%lU %s", "second", "on %s (%s)",
    NOKEY("Save as default \"%s\""), "Show:", "View:", "As parent", "Only icons", "All files", "By icon", "By name",
    "By date", "By size", "By type", "Sort:", ".info files:", "Forward", "Reverse", "Hide", "Show", "Previews:", "Off",
    "On", "Unlock volume", "Volume '%s' requires a passkey to unlock", "Lock volume",
    "Enter passkey (or leave blank for none)", "Re-enter passkey to confirm", "_OK|_Cancel",
    "%s\n\nThe information window of the desktop.\n\nCopyright %s\n%s"};

// Entry n belongs to error code 2000 + n. The first three hold a "%s", so whoever shows them has
// to pass them through a formatter with one string argument, as ShowError does.
const char *const kDatatypeErrors[10] = {"Unknown data type for %s", "Couldn't save %s", "Couldn't open %s",
                                         "Couldn't send message", "Couldn't open clipboard", "Unknown data type",
                                         "Unknown compression type", "Not enough data", "Invalid data",
                                         "Data not available"};

// Stays open as long as the program uses the datatype error texts, because GetCatalogStr hands out
// pointers into the catalog.
Catalog *gLibsCatalog = nullptr;

} // namespace

// Fills the tables with the English defaults first and replaces them afterwards, so a missing
// locale library, locale or catalog leaves usable texts behind at whichever step the loading
// stops.
void LoadTexts() {
    Program &p = gProgram;
    for (int n = 0; n < kCatalogTexts; n++) p.catalogTexts[n] = kDefaults[n];
    for (int n = 0; n < 10; n++) p.datatypeErrorTexts[n] = kDatatypeErrors[n];
    IUtility->Strlcpy(p.yesNoText, "Yes|No", sizeof p.yesNoText);
    if (!ILocale) return;
    p.locale = ILocale->OpenLocale(nullptr);
    if (p.locale) {
        // The two words replace "Yes|No" only as a pair; if either is missing the English buttons
        // stay. The bar separates the button labels of a requester, as in "Ja|Nein".
        CONST_STRPTR yes = ILocale->GetLocaleStr(p.locale, 39), no = ILocale->GetLocaleStr(p.locale, 40);
        if (yes && no) snprintf(p.yesNoText, sizeof p.yesNoText, "%s|%s", yes, no);
    }
    // A null result is normal here, for instance when the user's language is the built-in English;
    // the defaults set above then remain.
    p.catalog = ILocale->OpenCatalog(nullptr, "sys/iconinfo.catalog", OC_BuiltInLanguage, ULONG("english"),
                                     OC_BuiltInCodeSet, 4, TAG_DONE);
    // The default goes along as the fallback, so a catalog that lacks a number still yields the
    // English text for it.
    if (p.catalog)
        for (int n = 0; n < kCatalogTexts; n++) p.catalogTexts[n] = ILocale->GetCatalogStr(p.catalog, n, kDefaults[n]);
    gLibsCatalog = ILocale->OpenCatalog(nullptr, "sys/libs.catalog", OC_BuiltInLanguage, ULONG("english"),
                                        OC_BuiltInCodeSet, 4, TAG_DONE);
    // The catalog numbers equal the error codes: n = 3 asks for 2003, which DatatypeErrorText
    // later finds at index 3.
    if (gLibsCatalog)
        for (int n = 0; n < 10; n++)
            p.datatypeErrorTexts[n] = ILocale->GetCatalogStr(gLibsCatalog, 2000 + n, kDatatypeErrors[n]);
}

// Texts taken from a catalog end with it, so this belongs after the last use of Text and
// DatatypeErrorText. The yes/no text is a copy in the program record and does not depend on the
// locale.
void FreeTexts() {
    Program &p = gProgram;
    if (!ILocale) return;
    if (p.locale) ILocale->CloseLocale(p.locale);
    ILocale->CloseCatalog(gLibsCatalog);
    ILocale->CloseCatalog(p.catalog);
    // Cleared so that a second call cannot close the same locale or catalog twice.
    p.locale = nullptr;
    p.catalog = gLibsCatalog = nullptr;
}

// Codes outside 2000 to 2009 give an empty string, not null, so the result can go straight to a
// formatter.
CONST_STRPTR DatatypeErrorText(LONG code) {
    return code >= 2000 && code <= 2009 ? gProgram.datatypeErrorTexts[code - 2000] : "";
}

// Type 1 gives text 6, "Disk", and type 8 gives text 13, "AppIcon". Type 0 and anything above 8
// yield the untranslated word "unknown".
CONST_STRPTR TypeName(ULONG type) { return type >= 1 && type <= 8 ? Text(5 + int(type)) : "unknown"; }

// A numeric argument is stored as a pointer to its value and is null when it was not given. That
// keeps an explicit 0 apart from a missing option, for which the caller's value is returned.
LONG NumberOption(Arg a, LONG otherwise) {
    const LONG *n = reinterpret_cast<const LONG *>(gProgram.arguments[a]);
    return n ? *n : otherwise;
}

} // namespace iconinfo
