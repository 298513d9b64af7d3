// The picker family's shared code; each member's file names its facts.
#include "picker.h"
#include <kel/application.h>
#include <kel/area.h>
#include <kel/kellocale.h>
#include <kel/renderinfo.h>
#include <intuition/intuition.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>
#include "look_texts.h"

namespace kel::picker {
namespace {

// Turns a display object into a button that edits its own text in a pop-up window. A release sends
// KELM_Picker_Open to the object, and Open builds the window and ties the editor's text to the
// display's by notification. The buttons, the close gadget and the editor's close request queue
// KELM_Picker_Close with the application, and Close keeps or restores the text. A non-null window
// in PickerData means open, and both methods test it first. Dispatch also closes the window when
// the picker loses its own.
constexpr const char *kAdjust = "Adjust ";
constexpr ULONG kUseText = 566, kCancelText = 567;
constexpr ULONG kBorderButtons[] = {KELA_Window_BorderButton1, KELA_Window_BorderButton8, KELA_Window_BorderButton2,
                                    KELA_Window_BorderButton4, KELA_Window_BorderButton16};

PickerData *Data(KELP_Class *cl, Object *obj) { return static_cast<PickerData *>(INST_DATA(cl, obj)); }

CONST_STRPTR LocaleText(LONG id) {
    // Without the locale library the text is empty rather than null, so a button still gets a
    // string.
    return IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : reinterpret_cast<CONST_STRPTR>("");
}

void Beep(Object *obj) {
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    // A picker that is not set up has no screen to name; DisplayBeep takes null as all screens.
    IIntuition->DisplayBeep(ri ? ri->Screen : nullptr);
}

Object *ApplicationOf(Object *obj) {
    ULONG app = 0;
    IIntuition->GetAttr(KELA_Notify_ApplicationObject, obj, &app);
    return reinterpret_cast<Object *>(app);
}

// Sends a notification whose action is `call`. The array holds 16 words and 5 go to the header, so
// `call` may have at most 11; the longest here has 5. KELV_AnyValue as `value` fires on every
// change, and inside `call` it is replaced by the new value.
void Notify(Object *source, ULONG attr, ULONG value, ULONG target, std::initializer_list<ULONG> call) {
    ULONG msg[16] = {KELM_Notify_Notify, attr, value, target, ULONG(call.size())};
    ULONG n = 5;
    for (ULONG w : call) msg[n++] = w;
    IIntuition->IDoMethodA(source, reinterpret_cast<Msg>(msg));
}

// A close of the window later, from the application's loop.
void CloseLater(Object *source, ULONG attr, ULONG value, Object *picker, ULONG result) {
    // The 2 counts the words after it, the method and its result. Queuing matters because Close
    // disposes of the window, and with it the very object that is sending this notification.
    Notify(source, attr, value, KELV_Dest_Application, {KELM_Application_PushMethod, ULONG(picker), 2, KELM_Picker_Close, result});
}

ULONG New(const PickerKind &kind, KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    Object *made = DoSuperNew(cl, obj, KELA_Area_Frame, 1, KELA_Area_Background, 2, KELA_Area_InputMode, 1,
                              KELA_Area_InnerLeft, 4, KELA_Area_InnerRight, 4, KELA_Area_InnerTop, 4, KELA_Area_InnerBottom,
                              4, KELA_Area_Draggable, TRUE, TAG_MORE, ULONG(given), TAG_DONE);
    if (!made) return 0;
    PickerData *d = Data(cl, made);
    // Zeroed data is the closed state: no window, no editor, no queued close.
    memset(d, 0, sizeof *d);
    // Only the pointer is kept, and Open reads it at each opening, so the caller's string must
    // live as long as the picker.
    if (const TagItem *t = tavro::FindTag(KELA_Window_Title, given)) d->title = reinterpret_cast<CONST_STRPTR>(t->ti_Data);
    if (kind.forwardedTag)
        if (const TagItem *t = tavro::FindTag(kind.forwardedTag, given)) d->forwardedValue = t->ti_Data;
    if (kind.usesWindowID)
        if (const TagItem *t = tavro::FindTag(KELA_Window_ID, given)) d->windowID = t->ti_Data;
    Notify(made, KELA_Area_Pressed, FALSE, KELV_Dest_Self, {KELM_Picker_Open});
    return ULONG(made);
}

Object *Button(ULONG text) { return IKELMaster->KEL_MakeObject(KELO_Button, ULONG(LocaleText(LONG(text)))); }

// The list has 16 slots and the last is needed for TAG_DONE, so 15 tags fit at most.
Object *MakeGroup(std::initializer_list<TagItem> tags) {
    TagItem list[16];
    size_t n = 0;
    for (const TagItem &t : tags) list[n++] = t;
    list[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA("Group.kel", list);
}

ULONG Open(const PickerKind &kind, KELP_Class *cl, Object *obj) {
    PickerData *d = Data(cl, obj);
    const KEL_AreaData *a = KEL_AREADATA(obj);
    Object *app = ApplicationOf(obj);
    // Refuses when the picker is not shown, when its window is already open, or when there is no
    // application to own a new one.
    if (!(a->mad_Flags & KELADF_SHOWN) || d->window || !app || !a->mad_RenderInfo) {
        Beep(obj);
        return 0;
    }
    Window *parent = a->mad_RenderInfo->Window;
    Object *container = MakeGroup({});
    Object *use = Button(kUseText), *cancel = Button(kCancelText);
    Object *buttons = MakeGroup({{KELA_Group_Horiz, TRUE},
                                 {KELA_Group_HorizSpacing, 0},
                                 {KELA_Group_Child, ULONG(use)},
                                 {KELA_Group_Child, ULONG(IKELMaster->KEL_MakeObject(KELO_HSpace, 0))},
                                 {KELA_Group_Child, ULONG(IKELMaster->KEL_MakeObject(KELO_HSpace, 0))},
                                 {KELA_Group_Child, ULONG(cancel)}});
    Object *root = MakeGroup({{KELA_Group_Child, ULONG(container)}, {KELA_Group_Child, ULONG(buttons)}});
    // The picker's position is relative to its window, so the window's edges are added. With the
    // window at 20,30 and a picker at 8,12 that is 20 high, the new window opens at 28,62.
    TagItem windowTags[] = {{KELA_Window_ID, kind.usesWindowID ? d->windowID : 0},
                            {KELA_Window_LeftEdge, ULONG(a->mad_Left + (parent ? parent->LeftEdge : 0))},
                            {KELA_Window_TopEdge, ULONG(a->mad_Top + a->mad_Height + (parent ? parent->TopEdge : 0))},
                            {kBorderButtons[0], FALSE},
                            {kBorderButtons[1], FALSE},
                            {kBorderButtons[2], FALSE},
                            {kBorderButtons[3], FALSE},
                            {kBorderButtons[4], FALSE},
                            // Below the picker means on the picker's screen.
                            {KELA_Window_Screen, ULONG(a->mad_RenderInfo->Screen)},
                            {KELA_Window_RootObject, ULONG(root)},
                            {TAG_DONE, 0}};
    Object *window = root && container && use && cancel && buttons ? IKELMaster->KEL_NewObjectA("Window.kel", windowTags) : nullptr;
    if (!window) {
        // A group that did not become the window's is still the picker's to dispose.
        if (root) IIntuition->DisposeObject(root);
        Beep(obj);
        return 0;
    }
    d->window = window;
    strcpy(d->titleBuffer, kAdjust);
    ULONG spec = 0;
    IIntuition->GetAttr(kind.ownSpec, obj, &spec);
    // A zero tag would be TAG_DONE and end the list, so a kind with nothing to forward uses
    // TAG_IGNORE.
    TagItem editorTags[] = {{kind.editorSpec, spec},
                            {kind.forwardedTag ? kind.forwardedTag : ULONG(TAG_IGNORE), d->forwardedValue},
                            {TAG_DONE, 0}};
    d->editor = IKELMaster->KEL_NewObjectA(kind.editorClass, editorTags);
    // The editor may be missing. The window then opens with its buttons alone, and Close leaves
    // the display's text as it is.
    if (d->editor) {
        IIntuition->IDoMethod(container, OM_ADDMEMBER, ULONG(d->editor));
        Notify(d->editor, kind.editorSpec, KELV_AnyValue, ULONG(obj), {KELM_Notify_Set, kind.ownSpec, KELV_AnyValue});
        CloseLater(d->editor, kind.editorClose, KELV_AnyValue, obj, KELV_AnyValue);
        // A copy, since each edit replaces the display's text. keptSize must not exceed the 128
        // bytes of `kept`.
        kel::looks::CopyText(d->kept, kind.keptSize, reinterpret_cast<const char *>(spec));
        ULONG name = 0;
        if (IIntuition->GetAttr(KELA_Group_EditorTitle, d->editor, &name) && name) {
            IIntuition->SetAttrs(d->editor, KELA_Notify_UserData, name, TAG_DONE);
            // The prefix takes 7 of 128 bytes, leaving 120 for the name and one for the terminator
            // strncat adds.
            strncat(d->titleBuffer, reinterpret_cast<const char *>(name), sizeof d->titleBuffer - strlen(d->titleBuffer) - 1);
        }
    }
    if (Object *bar = IKELMaster->KEL_MakeObject(KELO_HBar, 2)) IIntuition->IDoMethod(container, OM_ADDMEMBER, ULONG(bar));
    IIntuition->SetAttrs(use, KELA_Area_CycleChain, TRUE, TAG_DONE);
    IIntuition->SetAttrs(cancel, KELA_Area_CycleChain, TRUE, TAG_DONE);
    CloseLater(window, KELA_Window_CloseRequest, TRUE, obj, 0);
    CloseLater(cancel, KELA_Area_Pressed, FALSE, obj, 0);
    CloseLater(use, KELA_Area_Pressed, FALSE, obj, 1);
    IIntuition->IDoMethod(app, OM_ADDMEMBER, ULONG(window));
    // A title given at creation replaces the composed one whole, prefix included.
    if (d->title) kel::looks::CopyText(d->titleBuffer, sizeof d->titleBuffer, d->title);
    IIntuition->SetAttrs(window, KELA_Window_Title, ULONG(d->titleBuffer), TAG_DONE);
    IIntuition->SetAttrs(window, KELA_Window_Open, TRUE, TAG_DONE);
    ULONG open = 0;
    // SetAttrs does not tell whether the window opened, so the attribute is read back.
    IIntuition->GetAttr(KELA_Window_Open, window, &open);
    if (open) return 1;
    IIntuition->IDoMethod(app, OM_REMMEMBER, ULONG(window));
    IIntuition->DisposeObject(window);
    d->window = d->editor = nullptr;
    Beep(obj);
    return 0;
}

// A positive result keeps the edit, 0 restores the kept text, and a negative one closes without
// touching the text or reporting a result.
ULONG Close(const PickerKind &kind, KELP_Class *cl, Object *obj, LONG result) {
    PickerData *d = Data(cl, obj);
    if (!d->window) {
        Beep(obj);
        return 0;
    }
    if (result >= 0 && d->editor) {
        ULONG edited = 0;
        // Must come before the disposal below, as the text is read from the editor.
        if (result > 0) IIntuition->GetAttr(kind.editorSpec, d->editor, &edited);
        IIntuition->SetAttrs(obj, kind.ownSpec, result > 0 ? edited : ULONG(d->kept), TAG_DONE);
    }
    Object *window = d->window;
    // Cleared before the teardown, so a close arriving meanwhile finds nothing to close.
    d->window = d->editor = nullptr;
    IIntuition->SetAttrs(window, KELA_Window_Open, FALSE, TAG_DONE);
    if (Object *app = ApplicationOf(window)) IIntuition->IDoMethod(app, OM_REMMEMBER, ULONG(window));
    IIntuition->DisposeObject(window);
    // Set last, so whoever watches the result finds the picker already closed and able to open
    // again.
    if (result >= 0) IIntuition->SetAttrs(obj, KELA_Picker_Result, ULONG(result), TAG_DONE);
    return 1;
}

void TakeBackQueuedClose(PickerData *d, Object *app) {
    if (d->queuedClose && app) kel::DoMethod(app, KELM_Application_UnpushMethod, 0, d->queuedClose, 0);
    d->queuedClose = 0;
}

} // namespace

// Open and Close are answered here alone. The area and group methods do the picker's part first
// and then go on to the superclass.
ULONG Dispatch(const PickerKind &kind, KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(kind, cl, obj, msg);
    case KELM_Picker_Open: return Open(kind, cl, obj);
    case KELM_Picker_Close: return Close(kind, cl, obj, LONG(w[1]));
    case KELM_Area_Cleanup: {
        PickerData *d = Data(cl, obj);
        Object *app = ApplicationOf(obj);
        // A cleanup may be followed at once by a setup, as when the window is closed and reopened,
        // so the close is only queued, and once at most. If no setup comes, it runs with result 0
        // and the edit is taken back.
        if (d->window && app && !d->queuedClose)
            d->queuedClose = kel::DoMethod(app, KELM_Application_PushMethod, ULONG(obj),
                                           KEL_PUSH_COUNT(2, 0, KELV_Push_CheckObject), KELM_Picker_Close, 0);
        break;
    }
    case KELM_Area_Setup: TakeBackQueuedClose(Data(cl, obj), ApplicationOf(obj)); break;
    case KELM_Group_Disconnect: {
        PickerData *d = Data(cl, obj);
        if (Object *app = ApplicationOf(obj)) {
            // The queued close is withdrawn first, or it would run after the direct one and beep
            // at a closed picker. This happens before the superclass call, while the application
            // can still be reached.
            TakeBackQueuedClose(d, app);
            if (d->window) Close(kind, cl, obj, 0);
        }
        break;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace kel::picker
