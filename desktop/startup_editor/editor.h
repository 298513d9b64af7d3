#ifndef QNSTARTUP_EDITOR_H
#define QNSTARTUP_EDITOR_H
// The start-up list editor: its state for one run and the parts that work on it.
#include <interfaces/qnstartup.h>
#include <exec/lists.h>
#include <exec/ports.h>
#include <intuition/classusr.h>

struct DOSIFace;
struct IntuitionIFace;
struct IconIFace;
struct LocaleIFace;
struct AslIFace;
struct QuarnIFace;
struct GadToolsIFace;
struct UtilityIFace;
struct ListBrowserIFace;
extern struct DOSIFace *IDOS;
extern struct IntuitionIFace *IIntuition;
extern struct IconIFace *IIcon;
extern struct LocaleIFace *ILocale;
extern struct AslIFace *IAsl;
extern struct QuarnIFace *IQuarn;
extern struct GadToolsIFace *IGadTools;
extern struct UtilityIFace *IUtility;
extern struct ListBrowserIFace *IListBrowser;
extern struct QNStartupIFace *IQNStartup;

struct Locale;
struct Catalog;
struct Screen;
struct Window;
struct Gadget;
struct DiskObject;
struct Menu;
struct FileRequester;
struct AppMessage;
struct IClass;

namespace qnedit {

// Gadget numbers of the window.
enum : UWORD {
    GadList = 1,
    GadProgress = 2,
    GadRemove = 4,
    GadInfo = 6,
    GadAdd = 7,
    GadTransparent = 8,
    GadSave = 9,
    GadCancel = 11,
};

// The classes the window is made of, taken from their libraries at start-up.
struct Classes {
    IClass *window, *requester, *layout, *button, *checkbox, *listbrowser, *space, *label;
};

struct StartupEditor {
    Locale *locale;
    Catalog *catalog;
    Screen *screen;
    Object *windowObject;
    Window *window;
    Object *listView, *addButton, *removeButton, *infoButton;
    Object *progressCheckBox, *transparentCheckBox;
    MsgPort *appPort;
    MsgPort *rendezvousPort;
    List modules;
    DiskObject *programIcon;
    char pubScreenName[128];
    BOOL createIcons, ownScreen, showHints, optionsChanged;
    ULONG flags;
    char addDrawer[2048];
    // Beside the record proper: what the window and its actions keep.
    BOOL screenIsOwn;           // `screen` was opened here, not locked
    Menu *menu;
    APTR visualInfo;
    Node *selected;             // the entry of the last click in the list
    LONG selectedPen;           // its pen: -1 none, 2 no default tool, 3 missing
    char hintBuffer[256];
    Classes classes;
};

// Strings by number with their built-in English texts.
CONST_STRPTR Str(const StartupEditor *ed, LONG id);
// A menu string's label and key.
CONST_STRPTR MenuLabel(const StartupEditor *ed, LONG id);
CONST_STRPTR MenuKey(const StartupEditor *ed, LONG id);

enum Symbol : ULONG { SymbolInfo = 1, SymbolWarning = 2, SymbolError = 3 };
LONG ShowMessage(StartupEditor *ed, CONST_STRPTR title, CONST_STRPTR body, CONST_STRPTR buttons, Screen *screen, ULONG symbol);
// The usual message: string numbers for title and body, the "OK" button.
void Tell(StartupEditor *ed, LONG title, CONST_STRPTR body, ULONG symbol);
void SetBusy(StartupEditor *ed, bool busy);
// Locks or opens the screen as at start-up (an own screen gets `ownTitle`, string 39000
// when NULL); false when there is none at all.
bool ChooseScreen(StartupEditor *ed, CONST_STRPTR ownTitle = nullptr);
void ReleaseScreen(StartupEditor *ed);
// Opens the window object's window on `screen` and takes in the menu strip for it.
bool OpenWindow(StartupEditor *ed);

// window.cpp
Object *BuildWindow(StartupEditor *ed);
void DetachList(StartupEditor *ed);
void AttachList(StartupEditor *ed);
void ClearSelection(StartupEditor *ed);
void SetOptionBoxes(StartupEditor *ed);
void SetGadget(StartupEditor *ed, Object *gadget, ULONG tag, ULONG value);
void SetMenuCheck(StartupEditor *ed, UWORD number, BOOL on);
bool MenuChecked(const StartupEditor *ed, UWORD number);
void FreeWindowParts(StartupEditor *ed);

// module_actions.cpp
ULONG AddModuleChecked(StartupEditor *ed, CONST_STRPTR name, ULONG *settings);
FileRequester *RequestFile(StartupEditor *ed, CONST_STRPTR title, CONST_STRPTR drawer, CONST_STRPTR file, BOOL save);
void ListClicked(StartupEditor *ed);
void AddByRequester(StartupEditor *ed);
void DropIcons(StartupEditor *ed, const AppMessage *msg);
void RemoveModule(StartupEditor *ed);
void ShowInformation(StartupEditor *ed);
void ProgressToggled(StartupEditor *ed, bool selected);
void TransparencyToggled(StartupEditor *ed, bool selected);
void FreeModules(StartupEditor *ed);

// file_actions.cpp: answers true when the editor is to end.
bool MenuAction(StartupEditor *ed, ULONG number);
bool Save(StartupEditor *ed);

} // namespace qnedit

#endif
