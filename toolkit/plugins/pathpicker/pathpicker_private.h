#ifndef PATHPICKER_PRIVATE_H
#define PATHPICKER_PRIVATE_H
// Pathpicker.kel's instance data, library globals and the helpers its parts share: the
// class (pathpicker_class.cpp), the private list and string classes
// (pathpicker_lists.cpp), navigation and history (pathpicker_navigation.cpp) and keys,
// type-ahead and results (pathpicker_keys.cpp).
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/panel.h>
#include <kel/foldview.h>
#include <dos/dos.h>
#include <dos/dosextens.h>
#include <exec/lists.h>
#include <exec/semaphores.h>
#include <utility/hooks.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

struct Locale;
struct WBArg;

#define PATHPICKER_REVISION 314

namespace pathpicker {

// The platform file requester's tags that the panel takes as they are.
constexpr ULONG kTagBase = 0x80080000;
constexpr ULONG kInitialFile = kTagBase + 8, kInitialDrawer = kTagBase + 9, kInitialPattern = kTagBase + 10,
                kDrawersOnly = kTagBase + 47, kFilterFunc = kTagBase + 49, kRejectIcons = kTagBase + 60,
                kRejectPattern = kTagBase + 61, kAcceptPattern = kTagBase + 62, kFilterDrawers = kTagBase + 63;

constexpr ULONG kHistoryMax = 50, kHistoryMenuMax = 10;
constexpr const char *kVolumes = FOLDVIEW_VOLUMES;

struct HistoryNode {
    struct Node node;
    struct DateStamp added;
    struct Task *task;
    char path[1]; // NUL-terminated, allocated with room for it and 4 spare bytes
};

struct PathpickerData {
    Object *self;
    Object *volumesList, *volumesBalance;
    Object *dirList;
    Object *drawerString, *drawerLabel;
    Object *fileString, *fileLabel;
    Object *backButton, *forwardButton;
    Object *patternString;
    Object *parentButton, *volumesButton, *volumesToggle;
    Object *stringsRow;
    Object *navigator;
    Object *allButton, *noneButton;
    char pendingFile[128];
    char markName[128];
    UWORD multiSelect, doPatterns, optionA, optionB, optionC, optionD;
    UWORD typeAheadMark;
    struct Hook *filterHook;
    struct Locale *locale;
    ULONG keyForwarding;
    KEL_PanelRequest *request;
    LONG returnDepth;
    HistoryNode *historyPos;
    Object *historyMenu;
    char path[644];
    ULONG navigatorCount;
    Object *ellipsis;
    Object *listRow;
};

// Asldir's own data.
struct AsldirData {
    char selection[1024];
    char oldName[256];
    Object *entryMenu;
    LONG editRow;
};

// Aslstring's own data: the handler through which the panel sees raw keys first.
struct AslstringData {
    struct KEL_EventHandlerNode handler;
};

// Library globals (pathpicker_class.cpp).
extern struct List HistoryList;
extern struct SignalSemaphore HistorySemaphore;
extern ULONG showvolcol;
extern KEL_CustomClass *CL_Asldir, *CL_String;

inline PathpickerData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<PathpickerData *>(INST_DATA(cl, obj)); }
// The panel's data from any object of the class or a subclass.
PathpickerData *PanelData(Object *panel);

// Small helpers shared by the parts.
void Set(Object *obj, ULONG tag, ULONG value);
void SetQuiet(Object *obj, ULONG tag, ULONG value); // without notification
ULONG GetValue(Object *obj, ULONG tag);
const char *Contents(Object *string); // "" for a missing string
void CopyText(char *to, const char *from, size_t size);
CONST_STRPTR Text(LONG id);
void Beep();
bool IsVolumes(const char *text);
Object *WindowObjectOf(Object *obj);
bool Shown(Object *obj);
BPTR LockQuiet(CONST_STRPTR name); // shared, with system requesters off

// Private classes (pathpicker_lists.cpp).
ULONG AsldirDispatcher(KELP_Class *cl, Object *obj, Msg msg);
ULONG AslstringDispatcher(KELP_Class *cl, Object *obj, Msg msg);
LONG BuildSelection(Object *list, AsldirData *d);

// Navigation (pathpicker_navigation.cpp).
void FixPath(char *path);
bool IsDir(const char *path, char *name, size_t size);
void GoTo(Object *panel, PathpickerData *d, const char *path);
ULONG Return(Object *panel, PathpickerData *d);
ULONG ReturnDrawer(Object *panel, PathpickerData *d);
ULONG Parent(Object *panel, PathpickerData *d);
ULONG Volumes(Object *panel, PathpickerData *d);
ULONG UpdateFromFolders(Object *panel, PathpickerData *d);
ULONG ToggleVolCol(Object *panel, PathpickerData *d);
ULONG UpdateNavigator(Object *panel, PathpickerData *d);
ULONG GotoNavigator(Object *panel, PathpickerData *d, Object *button);
ULONG History(Object *panel, PathpickerData *d, LONG direction);
ULONG HistoryMenuAdd(KELP_Class *cl, Object *panel, PathpickerData *d, Msg msg);
ULONG HistoryMenuChoice(KELP_Class *cl, Object *panel, PathpickerData *d, Msg msg);
ULONG Reading(Object *panel, PathpickerData *d, LONG status);
void AppMessageDropped(Object *panel, PathpickerData *d, ULONG message);
void UpdateEllipsis(PathpickerData *d);
void FreeHistory();

// Keys and results (pathpicker_keys.cpp).
ULONG HandleEvent(Object *panel, PathpickerData *d, Msg msg);
ULONG UpdateFromString(Object *panel, PathpickerData *d);
ULONG ToggleBetweenCursor(PathpickerData *d);
ULONG UpdateFromList(PathpickerData *d);
ULONG Select(PathpickerData *d);
ULONG Doubleclick(Object *panel, PathpickerData *d);
ULONG CreateArgList(PathpickerData *d, ULONG *count, struct WBArg **args);
ULONG AcceptEntry(Object *panel, PathpickerData *d, const ULONG *msg);

} // namespace pathpicker

#endif
