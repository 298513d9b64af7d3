#ifndef KELMASTER_CLASSES_APPLICATION_H
#define KELMASTER_CLASSES_APPLICATION_H
// Application.kel's instance data and what its files share: the queues, the input loop,
// the settings methods and the REXX port.
#include "../../frame/kelmaster_private.h"
#include "../../settings/config_items.h"
#include "../../frame/utility_helpers.h"
#include "../../rexx/rexx_port.h"
#include <kel/application.h>
#include <rexx/storage.h>
#include <interfaces/timer.h>

// A first-in-first-out queue of equal-size entries under its own semaphore; a full
// queue drops what is put.
struct KEL_AppQueue {
    ULONG aq_ElementSize;
    ULONG aq_Capacity;
    LONG aq_Count;
    struct SignalSemaphore aq_Lock;
    // aq_Capacity entries follow
};
KEL_AppQueue *NewAppQueue(ULONG elementSize, ULONG capacity);
void FreeAppQueue(KEL_AppQueue *q);
bool AppQueuePut(KEL_AppQueue *q, const void *entry);
bool AppQueueTake(KEL_AppQueue *q, void *entry);
inline APTR AppQueueEntry(KEL_AppQueue *q, LONG k) { return reinterpret_cast<UBYTE *>(q + 1) + k * q->aq_ElementSize; }


struct ApplicationData {
    struct MsgPort *port;
    Object *config, *settingsCopy;
    Object *windowData;
    struct MinList handlers;
    KEL_InputHandlerNode *handlerCursor;
    ULONG handlerSignals;
    struct TimeRequest *timer;
    LONG timerLife;
    bool timerPending; // the 50 ms request is out
    KEL_RexxPort *rexxPort;
    STRPTR rexxString;
    struct RexxMsg *rexxMsg;
    struct Hook *rexxHook;
    struct MinList windows;
    Object *dropObject;
    KEL_AppQueue *pushQueue, *returnQueue, *bufferedQueue;
    STRPTR title, versionString, copyright, author, description, base;
    APTR pool;
    struct MsgPort *brokerPort;
    CxObj *broker;
    struct Hook *brokerHook;
    LONG brokerPri;
    struct MsgPort *notifyPort;
    APTR notifyHandle;
    bool closedForDesktop;
    const KEL_Command *commands;
    const KEL_Command *stdCommands;
    Object *menustrip;
    ULONG spareWord, menuAction;
    const void *menu;
    bool groupBackfillOff;
    CONST_STRPTR helpFile;
    KEL_GlobalInfo globalInfo;
    ULONG configStructure[KEL_CONFIGITEM_COUNT];
    bool singleTask, forceQuit, brokerActive, useCommodities, configChanged, setupDone, quitRequested, useRexx,
        iconified, doubleStart, hideOnly;
    bool quitPending; // a quit ID found the return queue full
    Object *menuWindow;
    CONST_STRPTR iconTitle;
    struct MinList pendingHandlers;
    ULONG settingsParam;
    IX keyIX[kControlKeyCount];
    ULONG clockBase[2];
    struct TimerIFace *timerIface; // set with the first Uptime
    LONG moveDelay;
    ULONG lastQualifier; // of the last window event taken from the port
    APTR diskObject;
    struct Task *task;
    struct Library *appLibBase;
    struct ApplicationIFace *appLibIface;
    LONG appRegistration; // positive while registered
    struct MsgPort *appRegistrationPort;
    // Iconifying: the icon and desktop libraries, what is shown while iconified.
    struct Library *iconBase, *desktopBase;
    struct IconIFace *iconIface;
    struct QuarnIFace *desktopIface;
    struct AppIcon *appIcon;
    struct AppMenuItem *appMenuItem;
    struct DiskObject *defaultIcon, *iconInUse;
    struct MsgPort *iconPort;
    struct Screen *pubScreen; // the public screen the application opened itself
    // The help viewer.
    struct Library *helpBase;
    struct TavroGuideIFace *helpIface;
    APTR helpHandle;
    STRPTR helpFileOpen;
    ULONG helpSignal;
    Object *aboutWindow;
    // The settings window (application_settings_window.cpp): its private class, kept for
    // the life of the application, and while it is open the window, the editor in it, its
    // title and the locale library its texts come from.
    struct KEL_CustomClass *settingsClass;
    Object *settingsWindow, *settingsEditor;
    ULONG settingsPage; // the editor's page, shown again at the next opening
    STRPTR settingsTitle;
    struct Library *settingsLocaleBase;
    struct KELLocaleIFace *settingsLocale;
};

inline ApplicationData *AppData(Object *app) {
    return static_cast<ApplicationData *>(INST_DATA(ApplicationClass, app));
}

// Wakes the application's task as its port's signal does.
inline void SignalPort(struct MsgPort *port) {
    IExec->Signal(static_cast<struct Task *>(port->mp_SigTask), 1UL << port->mp_SigBit);
}

// Creation and the attribute table.
ULONG ApplicationNew(KELP_Class *cl, Object *obj, struct opSet *msg);
ULONG ApplicationDispose(KELP_Class *cl, Object *obj, Msg msg);
// The windows in list order (each is an object; the list links their headers).
template <typename F> void ForEachWindow(ApplicationData *d, F f) {
    for (MinNode *n = d->windows.mlh_Head, *next; (next = n->mln_Succ); n = next) f(BASEOBJECT(n));
}
void SetWindowsAttr(ApplicationData *d, ULONG attr, ULONG value);

// The queues and the input loop.
ULONG AppReturnID(ApplicationData *d, ULONG id);
ULONG AppInputBuffered(Object *app);
ULONG AppPushMethod(ApplicationData *d, const ULONG *msg);
ULONG AppUnpushMethod(ApplicationData *d, Object *destination, ULONG handle, ULONG method);
ULONG AppSetPushMethodDelay(ApplicationData *d, ULONG handle, ULONG delayMs);
ULONG AppAddInputHandler(ApplicationData *d, KEL_InputHandlerNode *node);
ULONG AppRemInputHandler(ApplicationData *d, KEL_InputHandlerNode *node);
ULONG AppNewInput(Object *app, ULONG *signals);
ULONG AppSyncRexx(Object *app, CONST_STRPTR command);
// Pushes {KELM_Notify_Set, attr, value} to the application itself.
void AppPushSet(ApplicationData *d, Object *app, ULONG attr, ULONG value);
ULONG Uptime(ApplicationData *d);
void StartTick(ApplicationData *d);
void StopTick(ApplicationData *d);
bool CollectTick(ApplicationData *d);
void RestartOrEndTick(ApplicationData *d);

// The registration with the application library while iconified.
void OpenApplicationLibrary(ApplicationData *d);
void CloseApplicationLibrary(ApplicationData *d);
void RegisterWhileIconified(ApplicationData *d, struct DiskObject *icon);
void UnregisterAfterIconified(ApplicationData *d);
bool RegistrationMessages(Object *app, ApplicationData *d);

// Replies every waiting message before the port goes, with task switching held off.
void DeletePortSafe(struct MsgPort *port);
// The application's file names: selector 0 the env: copy, -1 the envarc: copy (named by
// the base name and the suffix), any other a name of its own.
void BuildFileName(ApplicationData *d, ULONG selector, CONST_STRPTR suffix, char *out, ULONG size);

// Iconifying (application_iconify.cpp).
void OpenIconLibraries(ApplicationData *d);
void CloseIconLibraries(ApplicationData *d);
void Iconify(Object *app);
void UnIconify(Object *app, bool reopen);
void SetIconTitle(ApplicationData *d, CONST_STRPTR title);
// Closes the open windows, the active one last, marking them for reopening.
void TempCloseWindows(ApplicationData *d);
// Opens the marked windows again in list order.
void ReopenMarkedWindows(ApplicationData *d);
// The desktop icon's and menu item's messages; answers whether they ask to come back.
bool IconPortMessages(ApplicationData *d);

// The help viewer (application_help.cpp).
ULONG AppShowHelp(Object *app, LONG window, CONST_STRPTR file, CONST_STRPTR node);
void CloseHelpViewer(ApplicationData *d);
void CloseHelpLibrary(ApplicationData *d);
// Replies whatever the open viewer sent; answers whether anything came.
bool HelpViewerMessages(ApplicationData *d);

// The other services (application_services.cpp).
ULONG AppRefreshScreen(Object *app, struct Screen *screen);
ULONG AppActivate(Object *app);
ULONG AppIdentifyLayer(Object *app, struct Layer *layer);
ULONG AppOpenPublic(Object *app);
ULONG AppClosePublic(Object *app);
ULONG AppAboutKEL(Object *app, Object *refWindow);
ULONG AppImageObject();
ULONG AppMenuSet(Object *app, ULONG windowMethod, ULONG menuID, ULONG state);
ULONG AppMenuGet(Object *app, ULONG windowMethod, ULONG menuID);

// Object states and window positions (application_state.cpp).
ULONG AppSaveState(Object *app, ULONG selector);
ULONG AppLoadState(Object *app, ULONG selector);
ULONG AppSnapshotWindow(Object *app, ULONG selector, ULONG windowID, ULONG store);

// The settings methods.
ULONG AppLoadConfig(Object *app, ULONG name);
ULONG AppSaveConfig(Object *app, ULONG name);
ULONG AppSetConfigItem(Object *app, ULONG item, ULONG value);
ULONG AppConfigNotify(Object *app);
ULONG AppRefreshConfig(Object *app);
void AppFillConfig(ApplicationData *d);

// The settings window (application_settings_window.cpp).
ULONG AppOpenConfigWindow(Object *app, ULONG flags);
ULONG AppCloseConfigWindow(Object *app, ULONG mode);
// Closes an open settings window as cancelled and deletes its class; for disposal.
void EndConfigWindow(Object *app);

// The command dispatcher of the REXX port.
ULONG KELR_HandleRexxCommand(KELP_Class *cl, Object *app, CONST_STRPTR line, LONG *rc, STRPTR *result, LONG *returnID,
                             struct RexxMsg *msg);
const KEL_Command *KELR_GetStdCommands();

#endif
