// The editor's texts, from "sys/prefs.catalog" with built-in English ones. A menu string
// is its key, a zero byte, then its label.
#include "editor.h"
#include <interfaces/locale.h>

namespace qnedit {
namespace {

struct Text {
    LONG id;
    const char *text;
};

// The literals are joined after their escapes are read, so the "\0" cannot swallow a label that
// starts with a digit. MENU("O", "Open...") gives the letter O, a zero byte and "Open...". The key
// has to be one character, because MenuLabel skips two.
#define MENU(key, label) key "\0" label
const Text kTexts[] = {
    {9, "Project"},
    {10, MENU("O", "Open...")},
    {11, MENU("A", "Save as...")},
    {12, MENU("Q", "Quit")},
    {13, "Edit"},
    {21, MENU("L", "Last saved")},
    {23, "Settings"},
    {24, MENU("I", "Create icons?")},
    {25, "_Save"},
    {27, "_Cancel"},
    {28, "OK"},
    {30, MENU("?", "About...")},
    {31, MENU("S", "Use separate screen?")},
    {42, "%s editor\nVersion %ld.%ld (%s)"},
    {43, MENU("H", "Show hints?")},
    {39000, "QNStartup screen"},
    {39001, "QNStartup Preferences"},
    {39002, "QNStartup"},
    {39003, "Startup modules"},
    {39008, "Show Progress _Window"},
    {39010, "_Remove"},
    {39011, "_Information"},
    {39012, "Drop commodities and applications here\nthat you wish to run when\nthe computer starts."},
    {39013, "Remove the currently selected module\nfrom the startup list."},
    {39014, "View information about the currently\nselected module."},
    {39016, "%s is currently %s.\nToggle checkbox to change."},
    {39017, "enabled"},
    {39018, "disabled"},
    {39019, "Enable/disable the progress window\nwhen Quarn starts."},
    {39021, "Select module to add:"},
    {39022, "\nThis module is already run at startup time.\nYou cannot add it again.\n"},
    {39023, "The specified file is not\na QNStartup preferences file."},
    {39024, "%s\n\nThe requested settings file was not valid.\nThe stored settings will be loaded."},
    {39025, "\nThis startup module was not found in the location specified.\nIt has been either moved or deleted.\n"},
    {39026, "\nThe default tool in this project icon\nwas not found in the specified location.\n\nIt has been either moved or "
            "deleted.\n"},
    {39027, MENU("C", "Clear")},
    {39028, MENU("+", "Add...")},
    {39029, "Select a module from the filerequester\nthat you want to add to the list"},
    {39030, "Could not add %s\nNo matching icon was found."},
    {39031, "_Transparent window"},
    {39032, "Make the Progress window transparent"},
    {39033, "_Add..."},
};
#undef MENU

// The first entry with the id wins, so an id must not appear twice. An unknown id gives an empty
// string and not null, which lets MenuLabel look at s[0] without a check.
const char *BuiltIn(LONG id) {
    for (const Text &t : kTexts)
        if (t.id == id) return t.text;
    return "";
}

} // namespace

CONST_STRPTR Str(const StartupEditor *ed, LONG id) {
    // The built-in text is looked up even with a catalogue open, because GetCatalogStr hands it
    // back for an id the catalogue lacks. Without an editor or a catalogue it is used directly.
    const char *builtIn = BuiltIn(id);
    return ed && ed->catalog ? ILocale->GetCatalogStr(ed->catalog, id, builtIn) : builtIn;
}

// The key ends at the zero byte: the string itself is the key.
CONST_STRPTR MenuKey(const StartupEditor *ed, LONG id) { return Str(ed, id); }

CONST_STRPTR MenuLabel(const StartupEditor *ed, LONG id) {
    CONST_STRPTR s = Str(ed, id);
    // In the string for "Open..." s[0] is the key, s[1] the zero byte and s + 2 the label. A
    // translated menu string has to keep this layout.
    return s[0] ? s + 2 : s;
}

} // namespace qnedit
