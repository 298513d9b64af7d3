// The editor's file and program actions: saving, presets, reloading, clearing, the about
// box and the three Settings toggles, with the editor's options kept in its own icon.
#include "editor.h"
#include <classes/window.h>
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <interfaces/asl.h>
#include <interfaces/dos.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <interfaces/utility.h>
#include <libraries/asl.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qnedit {
namespace {

enum : UWORD {
    MenuOpen = 1,
    MenuSaveAs,
    MenuAbout,
    MenuQuit,
    MenuAdd,
    MenuClear,
    MenuLastSaved,
    MenuCreateIcons,
    MenuOwnScreen,
    MenuShowHints,
};

void Reload(StartupEditor *ed, CONST_STRPTR file) {
    DetachList(ed);
    if (!IQNStartup->LoadStartupPrefs(ed->window, &ed->modules, &ed->flags, file)) Tell(ed, 39002, Str(ed, 39023), SymbolError);
    AttachList(ed);
    ClearSelection(ed);
    SetOptionBoxes(ed);
}

// The requester's choice as one name; false when it does not fit.
bool ChosenName(const FileRequester *req, char *out, size_t size) {
    IUtility->Strlcpy(out, req->fr_Drawer ? req->fr_Drawer : "", size);
    return IDOS->AddPart(out, req->fr_File ? req->fr_File : "", ULONG(size)) != 0;
}

void OpenPreset(StartupEditor *ed) {
    SetBusy(ed, true);
    FileRequester *req = RequestFile(ed, MenuLabel(ed, 10), "Sys:Prefs/Env-Archive/sys", QNSTARTUP_FILE, FALSE);
    if (req) {
        char name[1024];
        const bool fits = ChosenName(req, name, sizeof name);
        IAsl->FreeAslRequest(req);
        if (fits) Reload(ed, name);
    }
    SetBusy(ed, false);
}

void SavePreset(StartupEditor *ed) {
    SetBusy(ed, true);
    FileRequester *req = RequestFile(ed, MenuLabel(ed, 11), "SYS:Prefs/Presets", QNSTARTUP_FILE, TRUE);
    if (req) {
        char name[1024];
        const bool fits = ChosenName(req, name, sizeof name);
        IAsl->FreeAslRequest(req);
        if (fits) {
            IQNStartup->SaveStartupPrefs(&ed->modules, ed->flags, 0, name);
            if (ed->createIcons) {
                // Opening the preset from the desktop starts this editor with it.
                if (DiskObject *icon = IIcon->GetIconTags(nullptr, ICONGETA_GetDefaultName, "prefs",
                                                          ICONGETA_GetDefaultType, WBPROJECT, TAG_DONE)) {
                    STRPTR oldTool = icon->do_DefaultTool;
                    icon->do_DefaultTool = const_cast<STRPTR>("Sys:Prefs/QNStartup");
                    IIcon->PutDiskObject(name, icon);
                    icon->do_DefaultTool = oldTool;
                    IIcon->FreeDiskObject(icon);
                }
            }
        }
    }
    SetBusy(ed, false);
}

void About(StartupEditor *ed) {
    char text[512];
    snprintf(text, sizeof text, Str(ed, 42), Str(ed, 39001), 53L, 24L, "12.2.2012");
    SetBusy(ed, true);
    Tell(ed, 39002, text, SymbolInfo);
    SetBusy(ed, false);
}

void Clear(StartupEditor *ed) {
    DetachList(ed);
    FreeModules(ed);
    AttachList(ed);
    ClearSelection(ed);
}

bool IsSwitch(CONST_STRPTR type) {
    for (const char *name : {"CREATEICONS", "SCREEN", "SHOWHINTS"}) {
        const size_t n = strlen(name);
        if (IUtility->Strnicmp(type, name, LONG(n)) == 0 && (type[n] == 0 || type[n] == '=')) return true;
    }
    return false;
}

// The three switches, as the menu's check marks show them, go into the editor's icon.
// Its other tool types (FROM, PUBSCREEN ...) are kept: they are the user's settings too.
void StoreOptions(StartupEditor *ed) {
    DiskObject *icon = ed->programIcon;
    if (!icon) return;
    std::vector<STRPTR> types;
    for (STRPTR *t = icon->do_ToolTypes; t && *t; t++)
        if (!IsSwitch(*t)) types.push_back(*t);
    const struct {
        UWORD menu;
        const char *name;
    } switches[] = {{MenuCreateIcons, "CREATEICONS"}, {MenuOwnScreen, "SCREEN"}, {MenuShowHints, "SHOWHINTS"}};
    for (const auto &s : switches)
        if (MenuChecked(ed, s.menu)) types.push_back(const_cast<STRPTR>(s.name));
    types.push_back(nullptr);
    STRPTR *old = icon->do_ToolTypes;
    icon->do_ToolTypes = types.data();
    IIcon->PutDiskObject("QNStartup", icon);
    icon->do_ToolTypes = old;
}

void ToggleScreen(StartupEditor *ed) {
    ed->optionsChanged = TRUE;
    IIntuition->DoMethod(ed->windowObject, WM_CLOSE);
    ed->window = nullptr;
    const bool wasOwn = ed->ownScreen;
    ReleaseScreen(ed);
    ed->pubScreenName[0] = 0; // back to the default public screen, not a named one
    ed->ownScreen = !wasOwn;
    if (!ChooseScreen(ed, "Startup Screen")) return;
    SetMenuCheck(ed, MenuOwnScreen, ed->ownScreen);
    OpenWindow(ed);
}

} // namespace

bool Save(StartupEditor *ed) {
    const ULONG saved = IQNStartup->SaveStartupPrefs(&ed->modules, ed->flags, 1, nullptr);
    if (ed->optionsChanged) StoreOptions(ed);
    return saved == 1;
}

bool MenuAction(StartupEditor *ed, ULONG number) {
    switch (number) {
    case MenuOpen: OpenPreset(ed); break;
    case MenuSaveAs: SavePreset(ed); break;
    case MenuAbout: About(ed); break;
    case MenuQuit: return true;
    case MenuAdd: AddByRequester(ed); break;
    case MenuClear: Clear(ed); break;
    case MenuLastSaved: Reload(ed, "ENVARC:Sys/" QNSTARTUP_FILE); break;
    case MenuCreateIcons:
        ed->optionsChanged = TRUE;
        ed->createIcons = !ed->createIcons;
        SetMenuCheck(ed, MenuCreateIcons, ed->createIcons);
        break;
    case MenuOwnScreen: ToggleScreen(ed); break;
    case MenuShowHints:
        ed->optionsChanged = TRUE;
        ed->showHints = !ed->showHints;
        IIntuition->SetAttrs(ed->windowObject, WINDOW_GadgetHelp, ed->showHints, TAG_DONE);
        SetMenuCheck(ed, MenuShowHints, ed->showHints);
        break;
    default: break;
    }
    return false;
}

} // namespace qnedit
