// The application's settings window: the settings editor "Settings.kel" in a window of
// the application's own private class, with Save, Use, Test and Cancel. The editor works
// on a configuration of its own; a tested or accepted one replaces the application's,
// trimmed to what differs from the global settings, and reaches the windows through the
// input loop's refresh.
#include <kel/name_in_text.h>
#include "classes/application/application.h"
#include <kel/kellocale.h>
#include <tavro/tagwalk.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/settings.h>
#include <kel/ids/window.h>

namespace {

// The mark by which the window menus know the settings window, and its window ID.
constexpr ULONG kSettingsWindowMark = 0xE531FA57;
constexpr ULONG kSettingsWindowID = 0x4B454C43; // "KELC"
// The private creation tag that hands the window the application's instance data.
constexpr ULONG kApplicationDataTag = 0x31215908;
constexpr ULONG kTitleSize = 256;

constexpr ULONG kFirstPageFlag = 1, kScreenOnlyFlag = 2;
enum CloseMode : ULONG { kCancel = 0, kTest = 1, kUse = 2, kSave = 3 };
constexpr ULONG kEnvCopy = 0, kEnvarcCopy = ULONG(-1);

// The texts: catalog string numbers and the built-in English ones.
enum Text { kSaveLabel, kUseLabel, kTestLabel, kCancelLabel, kScreenTitle, kSettingsTitle, kTextCount };
constexpr LONG kTextNumbers[kTextCount] = {22, 23, 24, 25, 604, 605};
constexpr const char *kEnglish[kTextCount] = {
    "Save", "Use", "Test", "Cancel", "Adjust screen for %s", "User Interface Settings for %s"};

// The settings window's class: one word of instance data, the application's.
ULONG PrefsWindow_Dispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    if (msg->MethodID != OM_NEW) return kel::DoSuper(cl, obj, msg);
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
    if (made) {
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        *static_cast<ULONG *>(INST_DATA(cl, made)) = IUtility->GetTagData(kApplicationDataTag, 0, tags);
    }
    return reinterpret_cast<ULONG>(made);
}

CONST_STRPTR TextOf(ApplicationData *d, Text text) {
    CONST_STRPTR found = d->settingsLocale ? d->settingsLocale->KELL_GetString(kTextNumbers[text]) : nullptr;
    return found && *found ? found : kEnglish[text];
}

void OpenLocale(ApplicationData *d) {
    d->settingsLocaleBase = IExec->OpenLibrary(KELLOCALENAME, KELMASTER_VERSION);
    if (!d->settingsLocaleBase) return;
    d->settingsLocale =
        reinterpret_cast<KELLocaleIFace *>(IExec->GetInterface(d->settingsLocaleBase, "main", 1, nullptr));
    if (d->settingsLocale) return;
    IExec->CloseLibrary(d->settingsLocaleBase);
    d->settingsLocaleBase = nullptr;
}

void CloseLocale(ApplicationData *d) {
    if (d->settingsLocale) IExec->DropInterface(reinterpret_cast<Interface *>(d->settingsLocale));
    if (d->settingsLocaleBase) IExec->CloseLibrary(d->settingsLocaleBase);
    d->settingsLocale = nullptr;
    d->settingsLocaleBase = nullptr;
}

Object *MakeObject(LONG type, ULONG param) {
    const ULONG params[] = {param, 0};
    return KEL_MakeObjectA(type, params);
}

// The editor above a row of the four buttons; the buttons come back through *buttons.
// A group that lacks a child is not made and disposes the children it got.
Object *MakeContents(ApplicationData *d, Object *editor, Object *buttons[4]) {
    const Text labels[4] = {kSaveLabel, kUseLabel, kTestLabel, kCancelLabel};
    for (int k = 0; k < 4; k++) buttons[k] = MakeObject(KELO_Button, reinterpret_cast<ULONG>(TextOf(d, labels[k])));
    Object *row = KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_SameSize, TRUE, KELA_Group_Child,
                                buttons[0], KELA_Group_Child, MakeObject(KELO_VSpace, 0), KELA_Group_Child, buttons[1],
                                KELA_Group_Child, MakeObject(KELO_VSpace, 0), KELA_Group_Child, buttons[2],
                                KELA_Group_Child, MakeObject(KELO_VSpace, 0), KELA_Group_Child, buttons[3], TAG_DONE);
    return KEL_NewObject("Group.kel", KELA_Group_Child, editor, KELA_Group_Child, MakeObject(KELO_VSpace, 4),
                         KELA_Group_Child, row, TAG_DONE);
}

// Pushes CloseConfigWindow {mode} to the application when the attribute takes the value.
void CloseOn(Object *source, ULONG attr, ULONG value, Object *app, ULONG mode) {
    kel::DoMethod(source, KELM_Notify_Notify, attr, value, app, 5, KELM_Application_PushMethod, app, 2,
                  KELM_Application_CloseConfigWindow, mode);
}

// Merges into the editor the global settings (shown page untouched), then the
// application's on top, so that it starts from the values in effect.
void StartEditor(ApplicationData *d) {
    kel::DoMethod(MasterConfigObject, KELM_Semaphore_Obtain);
    kel::DoMethod(d->settingsEditor, KELM_Settings_UseConfig, MasterConfigObject, 0);
    kel::DoMethod(MasterConfigObject, KELM_Semaphore_Release);
    kel::DoMethod(d->settingsEditor, KELM_Settings_UseConfig, d->config, 1);
}

// What was made for an opening that did not come about.
void UndoOpening(ApplicationData *d) {
    if (d->settingsTitle) IExec->FreeVecPooled(d->pool, d->settingsTitle);
    if (d->settingsCopy) KEL_DisposeObject(d->settingsCopy);
    d->settingsTitle = nullptr;
    d->settingsCopy = nullptr;
    d->settingsEditor = nullptr;
    CloseLocale(d);
}

// The candidate replaces the application's configuration when it differs; only what
// differs from the global settings and the built-in defaults stays.
void Apply(Object *app, ApplicationData *d, Object *candidate) {
    if (!candidate || kel::DoMethod(d->config, KELM_Dataspace_Compare, candidate)) return;
    kel::DoMethod(d->config, KELM_Dataspace_Clear);
    kel::DoMethod(d->config, KELM_Dataspace_Merge, candidate);
    kel::DoMethod(MasterConfigObject, KELM_Semaphore_Obtain);
    kel::DoMethod(d->config, KELM_Dataspace_Trim, MasterConfigObject);
    kel::DoMethod(MasterConfigObject, KELM_Semaphore_Release);
    AppFillConfig(d);
    AppConfigNotify(app);
}

} // namespace

ULONG AppOpenConfigWindow(Object *app, ULONG flags) {
    ApplicationData *d = AppData(app);
    if (d->settingsWindow) {
        IIntuition->SetAttrs(d->settingsWindow, KELA_Window_Open, TRUE, TAG_DONE);
        return 0;
    }
    if (!d->settingsClass)
        d->settingsClass = KEL_CreateCustomClass(nullptr, "Window.kel", nullptr, sizeof(ULONG),
                                                 reinterpret_cast<APTR>(PrefsWindow_Dispatcher));
    if (!d->settingsClass) return 0;
    d->settingsCopy = KEL_NewObject("Configdata.kel", KELA_Dataspace_Pool, d->pool, TAG_DONE);
    if (!d->settingsCopy) return 0;
    kel::DoMethod(d->settingsCopy, KELM_Dataspace_Merge, d->config);

    OpenLocale(d);
    d->settingsTitle = static_cast<STRPTR>(IExec->AllocVecPooled(d->pool, kTitleSize));
    if (!d->settingsTitle) {
        UndoOpening(d);
        return 0;
    }
    kel::PutNameInText(d->settingsTitle, kTitleSize, TextOf(d, flags & kScreenOnlyFlag ? kScreenTitle : kSettingsTitle),
                d->title);

    // Without the page tag the editor starts at its first page.
    const ULONG pageTag = flags & kFirstPageFlag ? ULONG(TAG_IGNORE) : ULONG(KELA_Settings_Page);
    d->settingsEditor = KEL_NewObject("Settings.kel", KELA_Settings_Application, app, KELA_Settings_Config,
                                      d->settingsCopy, KELA_Application_SettingsParam, d->settingsParam, pageTag,
                                      d->settingsPage, KELA_Settings_ScreenOnly, (flags & kScreenOnlyFlag) != 0,
                                      TAG_DONE);
    if (!d->settingsEditor) {
        UndoOpening(d);
        return 0;
    }
    Object *buttons[4];
    Object *contents = MakeContents(d, d->settingsEditor, buttons);
    Object *window =
        contents ? static_cast<Object *>(IIntuition->NewObject(
                       d->settingsClass->kcc_Class, nullptr, KELA_Notify_UserData, kSettingsWindowMark,
                       kApplicationDataTag, d, KELA_Window_Title, d->settingsTitle, KELA_Window_ID, kSettingsWindowID,
                       KELA_Window_NoMenus, TRUE, KELA_Window_BorderButton8, FALSE, KELA_Window_AppWindow, TRUE,
                       KELA_Window_RootObject, contents, TAG_DONE))
                 : nullptr;
    if (!window) { // the group or the window disposed what it was given
        UndoOpening(d);
        return 0;
    }
    d->settingsWindow = window;
    kel::DoMethod(app, OM_ADDMEMBER, window);
    CloseOn(window, KELA_Window_CloseRequest, TRUE, app, kCancel);
    const CloseMode modes[4] = {kSave, kUse, kTest, kCancel};
    for (int k = 0; k < 4; k++) CloseOn(buttons[k], KELA_Area_Pressed, FALSE, app, modes[k]);
    StartEditor(d);
    IIntuition->SetAttrs(window, KELA_Window_Open, TRUE, TAG_DONE);
    return 1;
}

ULONG AppCloseConfigWindow(Object *app, ULONG mode) {
    ApplicationData *d = AppData(app);
    if (!d->settingsWindow || mode > kSave) return 0;
    Object *candidate = mode == kCancel
                            ? d->settingsCopy
                            : reinterpret_cast<Object *>(kel::DoMethod(d->settingsEditor, KELM_Settings_GetConfig));
    Apply(app, d, candidate);
    if (mode == kUse || mode == kSave) kel::DoMethod(app, KELM_Application_SaveConfig, kEnvCopy);
    if (mode == kSave) kel::DoMethod(app, KELM_Application_SaveConfig, kEnvarcCopy);
    if (mode == kTest) return 0;

    Object *window = d->settingsWindow;
    IIntuition->SetAttrs(window, KELA_Window_Open, FALSE, TAG_DONE);
    kel::DoMethod(app, OM_REMMEMBER, window);
    IIntuition->GetAttr(KELA_Settings_Page, d->settingsEditor, &d->settingsPage);
    KEL_DisposeObject(window); // and with it the editor
    d->settingsWindow = nullptr;
    UndoOpening(d);
    return 1;
}

void EndConfigWindow(Object *app) {
    ApplicationData *d = AppData(app);
    if (d->settingsWindow) kel::DoMethod(app, KELM_Application_CloseConfigWindow, kCancel);
    // A subclass that kept the method to itself still must not leave the window to a
    // class about to go.
    if (d->settingsWindow) AppCloseConfigWindow(app, kCancel);
    if (d->settingsClass) KEL_DeleteCustomClass(d->settingsClass);
    d->settingsClass = nullptr;
}
