// Branchview.kcc: a tree shown in a multi-column List. Creation, disposal, attributes,
// settings and the set-up resources; the tree itself is in branchview_tree.cpp.
#include "branchview_private.h"
#include <exec/sysobjects.h>
#include <proto/exec.h>
#include <proto/utility.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/image.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

// Ties the tree of nodes to the List that shows it: the List holds plain node pointers, while the
// nodes' text, hooks and look are kept in BranchviewData. Attributes arrive through ApplyTags at
// creation and on OM_SET, and look changes are counted so that one tag list causes at most one
// full redraw at its end. Images, pens, the line object and the event handler exist only between
// Setup and Cleanup, with kSetUp marking that span. A change of the List's active entry comes back
// through a notification to ActiveChange, which publishes it as the active node.
KEL_CustomClass *Win95Class = nullptr;

namespace {

// The number stands again in the version text of KELM_Branchview_PrivateQuery and in
// KEL_PLUGIN_RECORDS; keep all three in step.
constexpr ULONG kRevision = 118;

// The List keeps the node pointers as they are and never frees them.
ULONG TreeConstruct(Hook *, APTR, APTR entry) { return ULONG(entry); }
ULONG TreeDestruct(Hook *, APTR, APTR) { return 0; }
Hook treeConHook{{}, TreeConstruct, nullptr, nullptr};
Hook treeDesHook{{}, TreeDestruct, nullptr, nullptr};
// User data copied as text into the object's pool.
ULONG StringConstruct(Hook *, APTR pool, APTR text) {
    if (!text) return 0;
    const size_t len = strlen(static_cast<const char *>(text)) + 1;
    auto *copy = static_cast<char *>(IExec->AllocVecPooled(pool, ULONG(len)));
    if (copy) memcpy(copy, text, len);
    return ULONG(copy);
}
// Frees what StringConstruct allocated from the same pool, so the two built-in hooks belong
// together.
ULONG StringDestruct(Hook *, APTR pool, APTR text) {
    IExec->FreeVecPooled(pool, text);
    return 0;
}
Hook stringConHook{{}, StringConstruct, nullptr, nullptr};
Hook stringDesHook{{}, StringDestruct, nullptr, nullptr};
ULONG SortAnswer(Hook *, APTR, APTR) { return 1; }

using namespace bv;

// The List's handle is deleted before the object it was made from. Both are cleared afterwards, so
// a second call does nothing.
void ReleaseImage(BranchviewData *d, Object **image, ULONG *handle) {
    if (*handle) kel::DoMethod(d->self, KELM_List_DeleteImage, *handle);
    if (*image) IKELMaster->KEL_DisposeObject(*image);
    *image = nullptr, *handle = 0;
}
// Object and handle are either both set or both empty: if the List gives no handle, the new object
// is disposed at once. A null spec just removes the old image.
void MakeImage(BranchviewData *d, Object **image, ULONG *handle, CONST_STRPTR spec) {
    ReleaseImage(d, image, handle);
    if (!spec) return;
    Object *made = IKELMaster->KEL_NewObject("Image.kel", KELA_Image_Spec, spec, TAG_DONE);
    if (!made) return;
    const ULONG h = kel::DoMethod(d->self, KELM_List_CreateImage, made, 0);
    if (!h) {
        IKELMaster->KEL_DisposeObject(made);
        return;
    }
    *image = made, *handle = h;
}
// A pen of -1 means none is held. Pens need the render info of a set-up object, which is why
// SetTag calls this only while kSetUp is on.
void SetPen(BranchviewData *d, LONG *pen, CONST_STRPTR spec) {
    KEL_RenderInfo *ri = KEL_AREADATA(d->self)->mad_RenderInfo;
    if (*pen != -1) IKELMaster->KEL_ReleasePen(ri, *pen);
    *pen = spec ? IKELMaster->KEL_ObtainPen(ri, spec, 0) : -1;
}

// One more look change since the last full redraw, in the counter's low 15 bits; bit 15
// is the redraw-on-change switch, which the count never reaches.
void CountChange(BranchviewData *d) {
    if ((d->changeCounter & 0x7fff) != 0x7fff) d->changeCounter++;
}

// Styles outside 0 to 6 become 3, so both -1 and 7 end as 3. Only style 6 uses the pads, and
// before set-up they are left to Setup, which makes or releases them from the stored style.
void SetLineStyle(BranchviewData *d, LONG style) {
    d->lineStyle = BYTE(style < 0 || style > 6 ? 3 : style);
    if (d->flags & kSetUp) {
        if (d->lineStyle == 6) MakePads(d);
        else ReleasePads(d);
    }
    ComputeImageWidth(d);
    CountChange(d);
}

// Handles one tag of creation (setupState false) or set; true when the look changed.
void SetTag(BranchviewData *d, const TagItem *t) {
    const ULONG v = t->ti_Data;
    // Image and pen tags act only while the object is set up. Given earlier they are not kept,
    // since Setup loads these from the settings or its fallbacks.
    const bool up = d->flags & kSetUp;
    auto bit = [&](UWORD b) { d->flags = UWORD(v ? d->flags | b : d->flags & ~b); };
    switch (t->ti_Tag) {
    case KELA_Branchview_Quiet:
        bit(kQuiet);
        SetListQuiet(d, v != 0);
        break;
    case KELA_Branchview_DoubleClick: d->doubleClick = BYTE(v); break;
    case KELA_Branchview_SortHook: d->sortRule = LONG(v); break;
    case KELA_Branchview_TreeColumn: d->treeColumn = BYTE(v); break;
    // Handed on as the List's own attribute. The nested OM_SET passes through this Dispatcher
    // again, and the superclass acts on it.
    case KELA_Branchview_Format: IIntuition->SetAttrs(d->self, KELA_List_Format, v, TAG_DONE); break;
    case KELA_Branchview_Title: IIntuition->SetAttrs(d->self, KELA_List_Title, v, TAG_DONE); break;
    case KELA_Branchview_MultiSelect: IIntuition->SetAttrs(d->self, KELA_List_MultiSelect, v, TAG_DONE); break;
    // A value of all ones selects the built-in string hooks. Construct and destruct should be
    // chosen as a pair, because StringDestruct gives its argument back to the pool.
    case KELA_Branchview_ConstructHook: d->construct = v == ~0UL ? &stringConHook : reinterpret_cast<Hook *>(v); break;
    case KELA_Branchview_DestructHook: d->destruct = v == ~0UL ? &stringDesHook : reinterpret_cast<Hook *>(v); break;
    case KELA_Branchview_DisplayHook: d->display = reinterpret_cast<Hook *>(v); break;
    case KELA_Branchview_OpenHook: d->openHook = reinterpret_cast<Hook *>(v); break;
    case KELA_Branchview_CloseHook: d->closeHook = reinterpret_cast<Hook *>(v); break;
    case KELA_Branchview_CloseImage:
        if (up) MakeImage(d, &d->closedImage, &d->closedHandle, reinterpret_cast<CONST_STRPTR>(v)), ComputeImageWidth(d), CountChange(d);
        break;
    case KELA_Branchview_OpenImage:
        if (up) MakeImage(d, &d->openImage, &d->openHandle, reinterpret_cast<CONST_STRPTR>(v)), ComputeImageWidth(d), CountChange(d);
        break;
    case KELA_Branchview_RedrawOnChange:
        d->changeCounter = UWORD(v ? d->changeCounter | 0x8000 : d->changeCounter & 0x7fff);
        break;
    case KELA_Branchview_KeepSubListsOpen: bit(kKeepSubListsOpen); break;
    case KELA_Branchview_ShowOpened: bit(kShowOpened); break;
    case KELA_Branchview_NoEmptyLists: bit(kNoEmptyLists); break;
    case KELA_Branchview_DragDrop: bit(kDragDrop); break;
    case KELA_Branchview_CopyNames: bit(kCopyNames); break;
    case KELA_Branchview_LineStyle: SetLineStyle(d, LONG(v)); break;
    case KELA_Branchview_LevelSpace:
        d->levelSpace = BYTE(v);
        CountChange(d);
        break;
    case KELA_Branchview_LinePen:
        if (up) SetPen(d, &d->linePen, reinterpret_cast<CONST_STRPTR>(v)), CountChange(d);
        break;
    case KELA_Branchview_ShadowPen:
        if (up) SetPen(d, &d->shadowPen, reinterpret_cast<CONST_STRPTR>(v)), CountChange(d);
        break;
    case KELA_Branchview_ActiveNode: {
        if (!v) {
            // Position -1 leaves no entry active; ActiveChange then records a null node.
            IIntuition->SetAttrs(d->self, KELA_List_Active, -1, TAG_DONE);
            break;
        }
        // Only a shown node has an entry; a node not in the tree is never read.
        auto *n = reinterpret_cast<TreeNode *>(v);
        const LONG entry = InTree(d, n) ? EntryOf(d, n) : -1;
        if (entry >= 0) IIntuition->SetAttrs(d->self, KELA_List_Active, entry, TAG_DONE);
        break;
    }
    case KELA_Branchview_MovedNode: d->movedNode = reinterpret_cast<TreeNode *>(v); break;
    }
}

// Runs through the whole list before looking at the counter, so several look changes in one call
// share a redraw.
void ApplyTags(BranchviewData *d, const TagItem *tags) {
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) SetTag(d, t);
    // Changes made while redrawing was off stay counted until a full redraw shows them.
    if (d->changeCounter > 0x8000) {
        // Above 0x8000 means the switch in bit 15 is on and at least one change is waiting. Two
        // changes give 0x8002, which redraws and falls back to 0x8000. With the switch off they
        // stay at 0x0002, and turning it on later makes 0x8002 and redraws then.
        kel::DoMethod(d->self, KELM_List_Redraw, -2);
        d->changeCounter = 0x8000;
    }
}

ULONG New(KELP_Class *cl, Object *obj, opSet *ops) {
    Object *made = DoSuperNew(cl, obj, KELA_List_MinLineHeight, 10, TAG_MORE, ULONG(ops->ops_AttrList), TAG_DONE);
    if (!made) return 0;
    BranchviewData *d = Data(cl, made);
    memset(d, 0, sizeof *d);
    d->flags = 0x602;
    // The helpers send their methods to d->self, so it has to be set before ApplyTags runs.
    d->self = made;
    d->changeCounter = 0x8000;
    d->imageWidth = 10, d->levelSpace = 6, d->lineStyle = 3, d->treeColumn = 0, d->doubleClick = -2;
    // No pens yet: with 0 here SetPen would release a pen that was never obtained.
    d->linePen = d->shadowPen = -1;
    d->draggedEntry = -1, d->dropEntry = -999, d->dropType = -1, d->sortRule = -4;
    // Both hook records lie in the instance data and carry d, so the hook functions can reach the
    // object's state without a global.
    d->displayRecord.h_Entry = DisplayEntry, d->displayRecord.h_Data = d;
    d->sortRecord.h_Entry = SortAnswer, d->sortRecord.h_Data = d;
    d->pool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_MFlags, MEMF_SHARED | MEMF_CLEAR, ASOPOOL_Puddle, 1024,
                                        ASOPOOL_Threshold, 512, ASOPOOL_Name, ULONG("Branchview.kcc pool"), TAG_DONE);
    if (d->pool) d->text = static_cast<char *>(IExec->AllocVecPooled(d->pool, kTextBufferSize));
    d->live = new (std::nothrow) std::unordered_set<const TreeNode *>;
    d->pendingRedraw = new (std::nothrow) std::vector<TreeNode *>;
    if (!d->pool || !d->text || !d->live || !d->pendingRedraw) {
        delete d->live;
        delete d->pendingRedraw;
        if (d->pool) IExec->FreeSysObject(ASOT_MEMPOOL, d->pool);
        IIntuition->DisposeObject(made);
        return 0;
    }
    // The root must be a valid empty list before a tag or method can walk the tree.
    InitList(&d->root);
    // The List gets this class's own hooks. A caller's hooks go into d->construct, d->destruct and
    // d->display instead, and do not replace these.
    IIntuition->SetAttrs(made, KELA_List_Format, "", KELA_List_ConstructHook, &treeConHook, KELA_List_DestructHook,
                         &treeDesHook, KELA_List_DisplayHook, &d->displayRecord, KELA_List_ShowActive, TRUE, TAG_DONE);
    ApplyTags(d, ops->ops_AttrList);
    // Added after ApplyTags, so the creation tags do not trigger ActiveChange. The second
    // KELV_AnyValue is replaced by the new position when the notification fires.
    kel::DoMethod(made, KELM_Notify_Notify, KELA_List_Active, KELV_AnyValue, made, 2, KELM_Branchview_ActiveChange,
                  KELV_AnyValue);
    return ULONG(made);
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    BranchviewData *d = Data(cl, obj);
    // Ends the notification first, so that taking the object apart no longer calls ActiveChange.
    kel::DoMethod(obj, KELM_Notify_KillNotify, KELA_List_Active);
    FreeAllUserData(d);
    // The instance data is gone once the superclass has disposed the object, so the pointers are
    // saved first. The pool is freed after that call, when the List has let go of its node
    // pointers, and the text buffer goes back to the pool before the pool itself is freed.
    const BranchviewData copy = *d;
    const ULONG result = kel::DoSuper(cl, obj, msg);
    delete copy.live;
    delete copy.pendingRedraw;
    IExec->FreeVecPooled(copy.pool, copy.text);
    IExec->FreeSysObject(ASOT_MEMPOOL, copy.pool);
    return result;
}

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    if (!kel::DoSuper(cl, obj, msg)) return FALSE;
    BranchviewData *d = Data(cl, obj);
    d->self = obj;
    d->flags |= kSetUp; // the resource sets below need it
    const bool builtin = d->flags & kBuiltinSettings;
    // Answers the configured pointer, or the fallback when the built-in settings are forced, the
    // item is missing or its pointer is null.
    auto item = [&](ULONG id, ULONG fallback) {
        ULONG value = 0;
        if (builtin || !kel::DoMethod(obj, KELM_Notify_GetConfigItem, id, &value) || !value) return fallback;
        return value;
    };
    // Here the configured value is a pointer to the number, so a stored 0 differs from a missing
    // item: the first gives 0, the second the fallback.
    auto number = [&](ULONG id, ULONG fallback) {
        ULONG value = 0;
        if (builtin || !kel::DoMethod(obj, KELM_Notify_GetConfigItem, id, &value) || !value) return fallback;
        return *reinterpret_cast<const ULONG *>(value);
    };
    MakeImage(d, &d->closedImage, &d->closedHandle, reinterpret_cast<CONST_STRPTR>(item(KELC_Branchview_CloseImage, ULONG("1:17"))));
    MakeImage(d, &d->openImage, &d->openHandle, reinterpret_cast<CONST_STRPTR>(item(KELC_Branchview_OpenImage, ULONG("1:23"))));
    SetPen(d, &d->linePen, reinterpret_cast<CONST_STRPTR>(item(KELC_Branchview_LinePen, ULONG("m5"))));
    SetPen(d, &d->shadowPen, reinterpret_cast<CONST_STRPTR>(item(KELC_Branchview_ShadowPen, ULONG("m4"))));
    if (!builtin) {
        // A configured value replaces the one set by tag at every set-up; without one the current
        // value stays, such as the 6 from New.
        d->levelSpace = BYTE(number(KELC_Branchview_LevelSpace, ULONG(d->levelSpace)));
        d->lineStyle = BYTE(number(KELC_Branchview_LineStyle, ULONG(d->lineStyle)));
        // The setting can only turn this on; a 0 leaves a flag set by tag as it is.
        if (number(KELC_Branchview_KeepSubListsOpen, 0)) d->flags |= kKeepSubListsOpen;
        // Checked after the narrowing to BYTE, so a configured 9 becomes 3, and so does 200, which
        // turns negative.
        if (d->lineStyle < 0 || d->lineStyle > 6) d->lineStyle = 3;
        // Only an item holding 0 turns showing the opened children off.
        if (number(KELC_Branchview_ShowOpened, 1)) d->flags |= kShowOpened;
        else d->flags &= UWORD(~kShowOpened);
    }
    if (d->lineStyle == 6) MakePads(d);
    else ReleasePads(d);
    d->lineObject = static_cast<Object *>(IIntuition->NewObjectA(Win95Class->kcc_Class, nullptr, nullptr));
    if (d->lineObject) {
        d->lineHandle = kel::DoMethod(obj, KELM_List_CreateImage, d->lineObject, 0);
        // Without a handle the line object is of no use, so both stay empty. Set-up still
        // succeeds, and Cleanup tests each of them.
        if (!d->lineHandle) IIntuition->DisposeObject(d->lineObject), d->lineObject = nullptr;
    }
    // Must follow the images and the line style, which are settled only by now.
    ComputeImageWidth(d);
    d->handler = KEL_EventHandlerNode{};
    d->handler.ehn_Priority = 0;
    d->handler.ehn_Flags = 2;
    d->handler.ehn_Object = obj;
    // Naming this class makes the window deliver the events to this Dispatcher as
    // KELM_Area_HandleEvent.
    d->handler.ehn_Class = cl;
    d->handler.ehn_Events = 0x408;
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    if (ri && ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_AddEventHandler, &d->handler);
    return TRUE;
}

// Undoes Setup and calls the superclass last, because the pens, the image handles and the window
// are reached through the object while it is still set up.
ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    BranchviewData *d = Data(cl, obj);
    // Cleared first, so that a tag arriving from now on makes no new images, pens or pads.
    d->flags &= UWORD(~kSetUp);
    ReleasePads(d);
    ReleaseImage(d, &d->closedImage, &d->closedHandle);
    ReleaseImage(d, &d->openImage, &d->openHandle);
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    if (d->linePen != -1) IKELMaster->KEL_ReleasePen(ri, d->linePen);
    if (d->shadowPen != -1) IKELMaster->KEL_ReleasePen(ri, d->shadowPen);
    d->linePen = d->shadowPen = -1;
    if (d->lineHandle) kel::DoMethod(obj, KELM_List_DeleteImage, d->lineHandle);
    if (d->lineObject) IIntuition->DisposeObject(d->lineObject);
    d->lineObject = nullptr, d->lineHandle = 0;
    if (ri && ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_RemEventHandler, &d->handler);
    return kel::DoSuper(cl, obj, msg);
}

// Turns the List's position into a node and publishes it only when it differs from the recorded
// one. While kQuiet is on the node is recorded but nobody is notified.
ULONG ActiveChange(BranchviewData *d, LONG position) {
    TreeNode *n = nullptr;
    if (position != -1) kel::DoMethod(d->self, KELM_List_GetEntry, position, &n);
    if (n != d->activeNode) {
        d->activeNode = n;
        if (!(d->flags & kQuiet)) {
            // The SetAttrs below comes back as OM_SET. This flag makes the Dispatcher skip
            // ApplyTags once, so listeners hear of the new node without the List being told to
            // activate the same entry again.
            d->flags |= kInternalSet;
            IIntuition->SetAttrs(d->self, KELA_Branchview_ActiveNode, n, TAG_DONE);
        }
    }
    return 1;
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) {
    auto *g = reinterpret_cast<opGet *>(msg);
    BranchviewData *d = Data(cl, obj);
    if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, kRevision)) return TRUE;
    switch (g->opg_AttrID) {
    case KELA_Branchview_ActiveNode: *g->opg_Storage = ULONG(d->activeNode); return TRUE;
    case KELA_Branchview_MovedNode: *g->opg_Storage = ULONG(d->movedNode); return TRUE;
    case KELA_Branchview_DoubleClick: return TRUE;
    }
    return kel::DoSuper(cl, obj, msg);
}

// Reads a message as an array of words: word 0 is the method ID, so the arguments start at 1.
ULONG W(Msg msg, int i) { return reinterpret_cast<const ULONG *>(msg)[i]; }
LONG S(Msg msg, int i) { return LONG(W(msg, i)); }

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case OM_SET: {
        BranchviewData *d = Data(cl, obj);
        // The flag is good for a single OM_SET and is used up here. The message still goes to the
        // superclass, which notifies the listeners.
        if (d->flags & kInternalSet) d->flags &= UWORD(~kInternalSet);
        else ApplyTags(d, reinterpret_cast<opSet *>(msg)->ops_AttrList);
        return kel::DoSuper(cl, obj, msg);
    }
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    case KELM_Area_DragQuery:
    case KELM_Area_DragBegin:
    case KELM_Area_DragReport:
    case KELM_Area_DragFinish:
    case KELM_Area_DragDrop: return DragMethod(cl, obj, msg);
    }
    // OM_NEW has been dealt with above, where obj is not yet an instance. From here on its data
    // can be read.
    BranchviewData *d = Data(cl, obj);
    switch (msg->MethodID) {
    case KELM_Branchview_Nop: return TRUE;
    case KELM_Branchview_Insert:
        return ULONG(InsertNode(d, reinterpret_cast<STRPTR>(W(msg, 1)), W(msg, 2), S(msg, 3), S(msg, 4), W(msg, 5)));
    case KELM_Branchview_Remove: return Remove(d, S(msg, 1), S(msg, 2));
    // Parent 0 stands for the root, so this removes the whole tree.
    case KELM_Branchview_Clear: Remove(d, 0, KELV_Branchview_All); return 0;
    case KELM_Branchview_Open: return Open(d, S(msg, 1), S(msg, 2));
    case KELM_Branchview_Close: return Close(d, S(msg, 1), S(msg, 2));
    case KELM_Branchview_Move: return Move(d, reinterpret_cast<TreeNode *>(W(msg, 2)), S(msg, 3), S(msg, 4), false);
    case KELM_Branchview_Sort: return Sort(d, S(msg, 1));
    case KELM_Branchview_Rename: return Rename(d, S(msg, 1), reinterpret_cast<STRPTR>(W(msg, 2)), W(msg, 3));
    case KELM_Branchview_GetEntry: return ULONG(GetEntry(d, S(msg, 1), S(msg, 2), W(msg, 3)));
    case KELM_Branchview_GetNr: return ULONG(GetNr(d, reinterpret_cast<TreeNode *>(W(msg, 1)), W(msg, 2)));
    case KELM_Branchview_FindName: return ULONG(FindName(d, S(msg, 1), reinterpret_cast<CONST_STRPTR>(W(msg, 2)), W(msg, 3)));
    case KELM_Branchview_ActiveChange: return ActiveChange(d, S(msg, 1));
    // Query 1 lends out the pool, from which Branchname.kcc takes its buffer and separators; the
    // pool stays owned by this object. Query 3 has no effect on a running set-up, as Setup reads
    // the flag the next time it runs. Other numbers answer 0.
    case KELM_Branchview_PrivateQuery:
        switch (W(msg, 1)) {
        case 1: return ULONG(d->pool);
        case 2: return ULONG(KEL_PLUGIN_VERSION_TEXT("Branchview.kcc", 118));
        case 3: d->flags |= kBuiltinSettings; return 0;
        }
        return 0;
    case KELM_Branchview_DoubleClick: return DoubleClick(d);
    case KELM_Branchview_TestPos: return TestPos(d, S(msg, 1), S(msg, 2), reinterpret_cast<KEL_BranchviewTestPos *>(W(msg, 3)));
    case KELM_Branchview_SetDropMark: return SetDropMark(d, S(msg, 1), S(msg, 2));
    }
    return kel::DoSuper(cl, obj, msg);
}

// The private line-drawing class lives while the library is open.
BOOL MakeLineClass(bool first) {
    // The class is created by the first opening and shared by later ones. A failure answers FALSE
    // to the caller of the hook, since Setup uses Win95Class without testing it.
    if (!first) return TRUE;
    Win95Class = IKELMaster->KEL_CreateCustomClass(nullptr, "Area.kel", nullptr, sizeof(Win95Data),
                                                   reinterpret_cast<APTR>(kel::ClassDispatch<Win95Dispatcher>::Custom));
    return Win95Class != nullptr;
}
void DropLineClass(bool last) {
    // Only the last closing deletes the class. The pointer is cleared so that a later first
    // opening starts afresh.
    if (last && Win95Class) IKELMaster->KEL_DeleteCustomClass(Win95Class), Win95Class = nullptr;
}

} // namespace

KEL_CustomClass *ThisClass = nullptr;
const char *const used_kcps[] = {"Branchview.kcp", nullptr};
const kel::plugin::Description KelPluginDescription = {
    .kind = kel::plugin::Kind::Kcc, .name = "Branchview.kcc", .superclass = "List.kel",
    .instanceSize = sizeof(BranchviewData),
    .dispatcher = reinterpret_cast<APTR>(kel::ClassDispatch<Dispatcher>::Custom),
    .customClass = &ThisClass, .imageClass = nullptr, .baseGlobal = nullptr, .usedKcps = used_kcps,
    .openHook = MakeLineClass, .closeHook = DropLineClass};
KEL_PLUGIN_RECORDS(main, "Branchview.kcc", 118, kel::plugin::kKccNeeds, true, true)
