// Panel.kel: a group that can run itself as a modal requester, with OK and Cancel under
// it in a window and application of its own, on the caller's task.
#include <kel/panel.h>
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <exec/lists.h>
#include <intuition/intuition.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>

// Runs a group object as a modal requester. Operate wraps the object in a temporary window and
// application, then loops on the application's input until an answer arrives. The answer travels
// as an attribute: the buttons and the close gadget set KELA_Panel_Done on the panel, Dispatcher
// turns that into a return ID on the application, and the loop in Operate ends on it with 1 or 0.
// PanelData links the two and has meaning just while Operate is on the stack. The panel object
// stays the caller's and is taken out again before the window is disposed.
#define PANEL_REVISION 280

namespace {

// The library's own version text, as the Version command finds it in the file.
constexpr char kVersion[] = KEL_PLUGIN_VERSION_TEXT("Panel.kel", PANEL_REVISION);
// The negative height is a relative code for Window.kel, not pixels; it stands in when pr_Height
// is 0.
constexpr LONG kMinWidth = 400, kRelativeHeight = -140;

struct PanelData {
    // Non-zero from the start of Operate to its return; OM_SET ignores KELA_Panel_Done otherwise.
    ULONG running;
    // May point at Operate's own stack record, so every return path there has to clear it.
    KEL_PanelRequest *request;
};

PanelData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<PanelData *>(INST_DATA(cl, obj)); }

// The 3 counts the words that follow it: the method, the attribute and its value.
void Notify(Object *source, ULONG attr, ULONG value, Object *panel, ULONG done) {
    kel::DoMethod(source, KELM_Notify_Notify, attr, value, ULONG(panel), 3, KELM_Notify_Set, KELA_Panel_Done, done);
}

// Used in pairs around the input loop. The record itself is the list node, so it must stay in
// place while linked; without a request list both calls do nothing, and the lock is optional.
void Link(KEL_PanelRequest *r, bool in) {
    if (!r->pr_RequestList) return;
    if (r->pr_RequestLock) IExec->ObtainSemaphore(r->pr_RequestLock);
    if (in) IExec->AddTail(r->pr_RequestList, reinterpret_cast<Node *>(r->pr_Node));
    else IExec->Remove(reinterpret_cast<Node *>(r->pr_Node));
    if (r->pr_RequestLock) IExec->ReleaseSemaphore(r->pr_RequestLock);
}

// Blocks the calling task until the requester is answered. Returns 1 for accept, and 0 for cancel,
// for Ctrl-C and for a window or application that could not be made or opened.
ULONG Operate(KELP_Class *, Object *obj, PanelData *d, KEL_PanelRequest *given) {
    // Stands in for a missing record, so the code below can read and write r without testing for
    // null.
    KEL_PanelRequest zero{};
    KEL_PanelRequest *r = given ? given : &zero;
    d->running = 1;
    d->request = r;
    TagItem screenTag = {TAG_IGNORE, 0};
    if (r->pr_Screen) screenTag = {KELA_Window_Screen, ULONG(r->pr_Screen)};
    else if (r->pr_PublicScreenName) screenTag = {KELA_Window_PublicScreen, ULONG(r->pr_PublicScreenName)};
    else if (r->pr_ParentWindow) screenTag = {KELA_Window_Screen, ULONG(r->pr_ParentWindow->WScreen)};
    const LONG left = r->pr_Left >= 0 ? r->pr_Left : -1, top = r->pr_Top >= 0 ? r->pr_Top : -1;
    // Written to the record itself, so the caller sees the raised width: 250 comes back as 400
    // even if no window opens.
    if (r->pr_Width < kMinWidth) r->pr_Width = kMinWidth;
    const LONG height = r->pr_Height ? r->pr_Height : kRelativeHeight;

    KelmasterIFace *k = IKELMaster;
    Object *accept = k->KEL_MakeObject(KELO_Button, ULONG(r->pr_PositiveText ? r->pr_PositiveText : "OK"));
    Object *cancel = k->KEL_MakeObject(KELO_Button, ULONG(r->pr_NegativeText ? r->pr_NegativeText : "Cancel"));
    Object *buttons = k->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_Child, ULONG(accept), KELA_Group_Child,
                                       ULONG(k->KEL_MakeObject(KELO_HSpace, 0)), KELA_Group_Child,
                                       ULONG(k->KEL_MakeObject(KELO_HSpace, 0)), KELA_Group_Child,
                                       ULONG(k->KEL_MakeObject(KELO_HSpace, 0)), KELA_Group_Child, ULONG(cancel), TAG_DONE);
    // The panel is left out of this tree until the window exists, so a failure up to there has
    // nothing to undo on the caller's object.
    Object *root = k->KEL_NewObject("Group.kel", KELA_Group_Child, ULONG(k->KEL_MakeObject(KELO_VSpace, 2)), KELA_Group_Child,
                                    ULONG(buttons), TAG_DONE);
    Object *window = root ? k->KEL_NewObject("Window.kel", KELA_Window_AppWindow, TRUE, KELA_Window_Title, ULONG(r->pr_Title),
                                             KELA_Window_LeftEdge, ULONG(left), KELA_Window_TopEdge, ULONG(top),
                                             KELA_Window_Width, ULONG(r->pr_Width), KELA_Window_Height, ULONG(height),
                                             screenTag.ti_Tag, screenTag.ti_Data, KELA_Window_RootObject, ULONG(root), TAG_DONE)
                          : nullptr;
    if (!window) {
        if (root) k->KEL_DisposeObject(root);
        d->running = 0;
        d->request = nullptr;
        return 0;
    }
    // Adding appends behind the space and the buttons; the move to position 0 then puts the panel
    // above them.
    kel::DoMethod(root, OM_ADDMEMBER, ULONG(obj));
    kel::DoMethod(root, KELM_Group_MoveMember, ULONG(obj), 0);
    Object *app = k->KEL_NewObject("Application.kel", KELA_Application_Title, ULONG("KELPanel"), KELA_Application_Version,
                                   ULONG(kVersion), KELA_Application_Copyright, ULONG(KEL_PLUGIN_NOTICE),
                                   KELA_Application_Author, ULONG("KEL Developers"), KELA_Application_Base,
                                   ULONG("ASLREQUESTER"), TAG_DONE);
    if (!app) {
        // Take the panel out first: disposing the window disposes the root and whatever is still
        // in it.
        kel::DoMethod(root, OM_REMMEMBER, ULONG(obj));
        k->KEL_DisposeObject(window);
        d->running = 0;
        d->request = nullptr;
        return 0;
    }
    kel::DoMethod(app, OM_ADDMEMBER, ULONG(window));
    // Closing the window counts as cancel. The buttons answer on Pressed turning FALSE, which is
    // when they are let go.
    Notify(window, KELA_Window_CloseRequest, TRUE, obj, FALSE);
    Notify(cancel, KELA_Area_Pressed, FALSE, obj, FALSE);
    Notify(accept, KELA_Area_Pressed, FALSE, obj, TRUE);
    MsgPort *parentPort = r->pr_ParentWindow ? r->pr_ParentWindow->UserPort : nullptr;
    // Without a requester object for the hooks to receive, the parent's port is left alone.
    const bool forward = parentPort && r->pr_Requester;
    TagItem open[] = {{KELA_Window_DefaultObject, ULONG(obj)}, {KELA_Window_Open, TRUE}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(window, open);
    ULONG isOpen = 0, result = 0;
    // Opening reports no result of its own, so the attribute is read back; if it is still 0 the
    // loop is skipped and the result stays 0.
    IIntuition->GetAttr(KELA_Window_Open, window, &isOpen);
    if (isOpen) {
        r->pr_PanelObject = obj;
        Link(r, true);
        for (ULONG signals = 0;;) {
            // NewInput also fills signals with the mask to wait for. The IDs come from
            // KELA_Panel_Done: -1 for FALSE, 1 for TRUE.
            const LONG id = LONG(kel::DoMethod(app, KELM_Application_NewInput, ULONG(&signals)));
            if (id == -1) break;
            if (id == 1) {
                result = 1;
                break;
            }
            // The caller's own event loop stands still during this call, so its parent window's
            // messages are drained here. Each one is replied to, whether or not a hook took it.
            if (forward)
                while (Message *m = IExec->GetMsg(parentPort)) {
                    if (r->pr_IntuiMsgHook) kel::DoMethod(obj, KELM_Panel_CallAslHook, ULONG(r->pr_IntuiMsgHook), ULONG(m));
                    if (r->pr_HookFunc && (r->pr_Flags & KEL_PANELF_INTUIFUNC))
                        kel::DoMethod(obj, KELM_Panel_CallAslFunc, KEL_PANELF_INTUIFUNC, ULONG(m));
                    IExec->ReplyMsg(m);
                }
            // A zero mask means there is more input to handle, so the loop goes round without
            // sleeping.
            if (signals) {
                const ULONG mask = signals | SIGBREAKF_CTRL_C | (forward ? 1UL << parentPort->mp_SigBit : 0);
                signals = IExec->Wait(mask);
                if (signals & SIGBREAKF_CTRL_C) break;
            }
        }
        Link(r, false);
        r->pr_PanelObject = nullptr;
        // Read the box before closing, while the render info still has a window. A second run with
        // the same record then opens where this one was left.
        if (KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo; ri && ri->Window) {
            r->pr_Left = ri->Window->LeftEdge, r->pr_Top = ri->Window->TopEdge;
            r->pr_Width = ri->Window->Width, r->pr_Height = ri->Window->Height;
        }
        TagItem shut[] = {{KELA_Window_Open, FALSE}, {TAG_DONE, 0}};
        IIntuition->SetAttrsA(window, shut);
    }
    // The window is detached before the application goes, and the panel before the window goes,
    // because disposing a parent takes its children along.
    kel::DoMethod(app, OM_REMMEMBER, ULONG(window));
    k->KEL_DisposeObject(app);
    kel::DoMethod(root, OM_REMMEMBER, ULONG(obj));
    k->KEL_DisposeObject(window);
    d->running = 0;
    d->request = nullptr;
    return result;
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    // For OM_NEW there is no instance yet and this is a mere address calculation; d may be read
    // just in the cases below.
    PanelData *d = DataOf(cl, obj);
    switch (msg->MethodID) {
    case OM_SET: {
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        if (const TagItem *t = tavro::FindTag(KELA_Panel_Done, tags); t && d->running) {
            ULONG app = 0;
            IIntuition->GetAttr(KELA_Notify_ApplicationObject, obj, &app);
            // The ID is queued on the application and picked up by the NewInput call in Operate.
            // The set still goes on to the superclass.
            if (app) kel::DoMethod(reinterpret_cast<Object *>(app), KELM_Application_ReturnID, t->ti_Data ? 1 : ULONG(-1));
        }
        break;
    }
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, PANEL_REVISION)) return TRUE;
        // Done is an event rather than a state, so it reads as 0 even after being set.
        if (g->opg_AttrID == KELA_Panel_Done) return *g->opg_Storage = 0, 1;
        break;
    }
    case KELM_Panel_Operate: return Operate(cl, obj, d, reinterpret_cast<KEL_PanelRequest *>(w[1]));
    case KELM_Panel_CallAslHook:
        // The request exists only during a run; a call at another time returns 0 without reaching
        // the hook.
        if (!d->request || !w[1]) return 0;
        return IUtility->CallHookPkt(reinterpret_cast<Hook *>(w[1]), d->request->pr_Requester, reinterpret_cast<APTR>(w[2]));
    case KELM_Panel_CallAslFunc:
        if (!d->request || !d->request->pr_HookFunc) return 0;
        return d->request->pr_HookFunc(w[1], reinterpret_cast<APTR>(w[2]), d->request->pr_Requester);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Panel, "Panel.kel", PANEL_REVISION, "Group.kel", PanelData, Dispatcher)
