// What the public-screen list's buttons do: every change goes to the store, and the lists
// learn of it from the store's notifications, never from here. Deleting and confirming an
// editor save the whole store at once; New and Copy add without saving.
#include "screenroster.h"
#include <kel/application.h>
#include <kel/object.h>
#include <desktop/desktop.h>
#include <cstdio>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>
#include <kel/ids/window.h>

namespace kel::screenroster {

namespace {

constexpr ULONG kScreenItem = 36; // the public screen the program's windows open on
// Passed to the store's Export where a file name could stand instead; after it the descriptions
// are found in ENVARC:, so they survive a restart.
constexpr ULONG kSaveToArchive = 2;

// Queues the call on the application, so it runs after whatever is queued already and not inside
// the caller. Without an application nothing is queued and nobody is told.
void Push(Object *obj, ULONG method, std::initializer_list<ULONG> args) {
    Object *app = ApplicationOf(obj);
    if (!app) return;
    // Four slots are fixed, which leaves room for two arguments at most; a third would need a
    // larger array. The count includes the method ID: {id, 0} gives 3.
    ULONG msg[6] = {KELM_Application_PushMethod, ULONG(obj), KEL_PUSH_COUNT(args.size() + 1, 0, KELV_Push_CheckObject), method};
    ULONG n = 4;
    for (ULONG a : args) msg[n++] = a;
    IIntuition->IDoMethodA(app, reinterpret_cast<Msg>(msg));
}

// A source's notification asks the application to queue Finish for this editor.
void FinishLater(Object *source, ULONG attr, ULONG value, Object *obj, Object *editor, ULONG use) {
    // Queued because Finish disposes of the window that holds the source, which must not happen
    // while the source is still notifying. The 6 counts the values from PushMethod to use, the 3
    // only those from Finish on.
    kel::DoMethod(source, KELM_Notify_Notify, attr, value, KELV_Dest_Application, 6, KELM_Application_PushMethod,
                  ULONG(obj), KEL_PUSH_COUNT(3, 0, KELV_Push_CheckObject), KELM_Screenroster_Finish, ULONG(editor), use);
}

// A null object reads as 0, and so does an attribute that GetAttr does not fill in.
ULONG Attr(Object *o, ULONG attr) {
    ULONG v = 0;
    if (o) IIntuition->GetAttr(attr, o, &v);
    return v;
}

// Just below the active row of a shown list; no placement while the list is not shown.
void Placement(Object *obj, ScreenrosterData *d, TagItem *tags) {
    // Four tags are filled whatever happens, and the caller adds TAG_DONE as the fifth. The
    // positions start as TAG_IGNORE so that the early return below still leaves a valid list.
    tags[0] = tags[1] = {TAG_IGNORE, 0};
    tags[2] = {KELA_Window_Width, ULONG(-50)};
    tags[3] = {KELA_Window_Height, 0};
    const KEL_AreaData *a = KEL_AREADATA(obj);
    ::Window *w = (a->mad_Flags & KELADF_SHOWN) && a->mad_RenderInfo ? a->mad_RenderInfo->Window : nullptr;
    if (!w) return;
    LONG left = w->LeftEdge, top = w->TopEdge;
    const KEL_AreaData *l = KEL_AREADATA(d->list);
    if (l->mad_Flags & KELADF_SHOWN) {
        // The list's offsets count from the window's edge, the new window's position from the
        // screen's: a window at 100 with the list at 10 and an inner offset of 2 gives 112.
        left += l->mad_Left + l->mad_AddLeft;
        top += LONG(Attr(d->list, KELA_List_ActiveTop)) + 1 + LONG(Attr(d->list, KELA_List_EntryHeight));
    } else {
        top += w->BorderTop;
    }
    tags[0] = {KELA_Window_LeftEdge, ULONG(left)};
    tags[1] = {KELA_Window_TopEdge, ULONG(top)};
}

// Reads d->copy, so LookUpActive must have run for the active row first. On null the caller must
// not use the three out pointers.
Object *MakeEditorWindow(Object *obj, ScreenrosterData *d, Object **editor, Object **use, Object **cancel) {
    *editor = IKELMaster->KEL_NewObject("Screenedit.kel", KELA_Screenedit_Desc, ULONG(&d->copy), TAG_DONE);
    *use = IKELMaster->KEL_MakeObject(2, ULONG(LocaleText(360)));
    *cancel = IKELMaster->KEL_MakeObject(2, ULONG(LocaleText(361)));
    for (Object *b : {*use, *cancel})
        if (b) IIntuition->SetAttrs(b, KELA_Area_CycleChain, 1, TAG_DONE);
    Object *row = IKELMaster->KEL_NewObject(
        "Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_SameSize, TRUE, KELA_Group_Child, ULONG(*use), KELA_Group_Child,
        ULONG(IKELMaster->KEL_MakeObject(9, 0)), KELA_Group_Child, ULONG(IKELMaster->KEL_MakeObject(9, 0)),
        KELA_Group_Child, ULONG(IKELMaster->KEL_MakeObject(9, 0)), KELA_Group_Child, ULONG(*cancel), TAG_DONE);
    Object *root = IKELMaster->KEL_NewObject("Group.kel", KELA_Group_Child, ULONG(*editor), KELA_Group_Child,
                                             ULONG(IKELMaster->KEL_MakeObject(10, 4)), KELA_Group_Child, ULONG(row),
                                             TAG_DONE);
    if (!root) return nullptr;
    TagItem place[5];
    Placement(obj, d, place);
    place[4] = {TAG_DONE, 0};
    Object *window = IKELMaster->KEL_NewObject("Window.kel", KELA_Window_Title, ULONG(LocaleText(374)),
                                               KELA_Window_RootObject, ULONG(root), TAG_MORE, ULONG(place));
    // Without a window nothing owns the tree, so it is disposed of here; otherwise it goes with
    // the window.
    if (!window) IKELMaster->KEL_DisposeObject(root);
    return window;
}

} // namespace

ULONG NewScreen(Object *obj, ScreenrosterData *) {
    const ULONG id = kel::DoMethod(gStore, KELM_Screenspace_AddScreen, 0);
    if (!id) return 0;
    // The store's notification adding the entry is queued already, before these two.
    Push(obj, KELM_Screenroster_Activate, {id, 0});
    // Has to follow Activate, since EditScreen works on whichever row is active when the queue
    // reaches it.
    Push(obj, KELM_Screenroster_EditScreen, {});
    return 0;
}

ULONG CloneScreen(Object *obj, ScreenrosterData *d) {
    if (!LookUpActive(d)) {
        Beep(obj);
        return 0;
    }
    KEL_PubScreenDesc copy = d->copy;
    // A name may fill its array with no terminator, hence the extra byte.
    char name[sizeof copy.psd_Name + 1];
    memcpy(name, copy.psd_Name, sizeof copy.psd_Name);
    name[sizeof copy.psd_Name] = 0;
    // With the source's ID the store would replace the original instead of adding an entry.
    copy.psd_ID = 0;
    // The whole array is rewritten, so no tail of the old name is left behind it.
    memset(copy.psd_Name, 0, sizeof copy.psd_Name);
    copy.psd_Name[0] = '>';
    // Two bytes are held back, for the ">" and the final zero: in a 32-byte array a 31-character
    // name keeps its first 30.
    memcpy(copy.psd_Name + 1, name, strnlen(name, sizeof copy.psd_Name - 2));
    const ULONG id = kel::DoMethod(gStore, KELM_Screenspace_AddScreen, ULONG(&copy));
    if (!id) {
        Beep(obj);
        return 0;
    }
    Push(obj, KELM_Screenroster_Activate, {id, 0});
    return 1;
}

ULONG DeleteScreen(Object *obj, ScreenrosterData *d) {
    const ULONG id = LookUpActive(d);
    // The desktop's description cannot be deleted; this returns without a beep or a question.
    if (!id || id == KEL_PUBSCREEN_DESKTOPID) return 0;
    char name[sizeof d->copy.psd_Name + 1];
    memcpy(name, d->copy.psd_Name, sizeof d->copy.psd_Name);
    name[sizeof d->copy.psd_Name] = 0;
    // The ID and name were taken before asking, so the answer applies to the description named in
    // the question even if the selection moves meanwhile.
    if (!IKELMaster->KEL_Request(ApplicationOf(obj), reinterpret_cast<Object *>(Attr(obj, KELA_Area_WindowObject)), 0,
                                 LocaleText(366), LocaleText(368), LocaleText(367), ULONG(name)))
        return 0;
    // A description the store no longer had is nothing deleted.
    if (!kel::DoMethod(gStore, KELM_Dataspace_Remove, id)) {
        Beep(obj);
        return 0;
    }
    kel::DoMethod(gStore, KELM_Screenspace_Export, kSaveToArchive);
    return 1;
}

ULONG OpenCloseJump(Object *obj, ScreenrosterData *d, ULONG mode) {
    const ULONG id = LookUpActive(d);
    if (!id || mode > 2) {
        Beep(obj);
        return 0;
    }
    // Mode 0 opens, 1 closes, and 2 opens as well before making that screen the program's own. If
    // the screen does not open, the setting keeps its old value.
    const ULONG answer = kel::DoMethod(gStore, mode == 1 ? KELM_Screenspace_Close : KELM_Screenspace_Open, id);
    if (mode == 2) {
        if (answer) {
            char name[sizeof d->copy.psd_Name + 1];
            memcpy(name, d->copy.psd_Name, sizeof d->copy.psd_Name);
            name[sizeof d->copy.psd_Name] = 0;
            if (Object *app = ApplicationOf(obj)) kel::DoMethod(app, KELM_Application_SetConfigItem, kScreenItem, ULONG(name));
        }
        return 1;
    }
    if (!answer) Beep(obj);
    return answer;
}

ULONG EditScreen(Object *obj, ScreenrosterData *d) {
    const ULONG id = LookUpActive(d);
    int slot = 0;
    while (slot < kEditorSlots && d->editors[slot]) slot++;
    Object *app = ApplicationOf(obj);
    // slot equals kEditorSlots when every slot is taken, which limits how many editors can be open
    // at once.
    if (!id || id == KEL_PUBSCREEN_DESKTOPID || slot == kEditorSlots || !app) {
        Beep(obj);
        return 0;
    }
    Object *editor, *use, *cancel;
    Object *window = MakeEditorWindow(obj, d, &editor, &use, &cancel);
    if (!window) {
        Beep(obj);
        return 0;
    }
    FinishLater(window, KELA_Window_CloseRequest, TRUE, obj, editor, 0);
    FinishLater(cancel, KELA_Area_Pressed, FALSE, obj, editor, 0);
    FinishLater(use, KELA_Area_Pressed, FALSE, obj, editor, 1);
    IIntuition->IDoMethod(app, OM_ADDMEMBER, ULONG(window));
    // The attribute is read back below because setting it does not report whether the window
    // opened.
    IIntuition->SetAttrs(window, KELA_Window_Open, TRUE, TAG_DONE);
    // A window that did not open takes no slot and stays nowhere.
    if (!Attr(window, KELA_Window_Open)) {
        IIntuition->IDoMethod(app, OM_REMMEMBER, ULONG(window));
        IIntuition->DisposeObject(window);
        Beep(obj);
        return 0;
    }
    // Finish acts only on editors it finds in this table, so an editor left out of it could never
    // be closed by its buttons.
    d->editors[slot] = editor;
    kel::DoMethod(editor, KELM_Screenedit_ActivateName);
    return 1;
}

// Several calls may be queued for one editor, say by two quick clicks. The first clears the slot;
// later ones find none and return before touching the disposed object. A null editor is refused
// since it would match an empty slot.
ULONG Finish(ScreenrosterData *d, Object *editor, ULONG use) {
    int slot = 0;
    while (slot < kEditorSlots && (!editor || d->editors[slot] != editor)) slot++;
    if (slot == kEditorSlots) return 0;
    d->editors[slot] = nullptr;
    KEL_PubScreenDesc edited;
    memset(&edited, 0, sizeof edited);
    // Read before the window goes, because the editor is disposed of with it. The zeroed structure
    // keeps psd_ID at 0 if nothing is filled in, and then nothing is stored.
    kel::DoMethod(editor, KELM_Screenedit_GetScreen, ULONG(&edited));
    if (use && edited.psd_ID) {
        // Carrying its ID, the description replaces the store's, or comes back under it
        // when it was deleted meanwhile.
        kel::DoMethod(gStore, KELM_Screenspace_AddScreen, ULONG(&edited));
        kel::DoMethod(gStore, KELM_Screenspace_Export, kSaveToArchive);
    }
    Object *window = reinterpret_cast<Object *>(Attr(editor, KELA_Area_WindowObject));
    if (window) {
        IIntuition->SetAttrs(window, KELA_Window_Open, FALSE, TAG_DONE);
        if (Object *app = ApplicationOf(window)) IIntuition->IDoMethod(app, OM_REMMEMBER, ULONG(window));
        IIntuition->DisposeObject(window);
    }
    return 1;
}

void ImportDropped(Object *obj, const void *message) {
    const auto *am = static_cast<const AppMessage *>(message);
    if (!am || am->am_NumArgs <= 0 || !am->am_ArgList) return;
    for (LONG k = 0; k < am->am_NumArgs; k++) {
        const WBArg &arg = am->am_ArgList[k];
        char path[512];
        // The lock gives the drawer and AddPart appends the name: "RAM:" and "one.txt" make
        // "RAM:one.txt". An entry without a lock, or with a path too long for the buffer, is
        // skipped and the rest still import.
        if (!arg.wa_Lock || !arg.wa_Name || !IDOS->NameFromLock(arg.wa_Lock, path, sizeof path) ||
            !IDOS->AddPart(path, arg.wa_Name, sizeof path))
            continue;
        kel::DoMethod(gStore, KELM_Screenspace_Import, ULONG(path));
    }
    const KEL_AreaData *a = KEL_AREADATA(obj);
    // Runs even if no file was imported; an object that is not in a window has none to activate.
    if (a->mad_RenderInfo && a->mad_RenderInfo->Window) IIntuition->ActivateWindow(a->mad_RenderInfo->Window);
}

} // namespace kel::screenroster
