// Choicegroup.kel: a group whose children marked with the user data KELA_Cycle_Choice form
// a one-of-many choice: the chosen one shows selected, a click on an item or on the text
// label after it chooses it, and the keys step the choice.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/object.h>
#include <kel/renderinfo.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>
#include <devices/inputevent.h>
#include <intuition/intuition.h>
#include <tavro/tagwalk.h>
#include <cstring>

namespace {

#define CHOICEGROUP_REVISION 259 // a macro: the $VER text is made from its digits
constexpr ULONG kRevision = CHOICEGROUP_REVISION;
constexpr ULONG kItemMark = KELA_Cycle_Choice;
constexpr ULONG kWalkRecordSize = 80;

// Per-object state, zeroed in OM_NEW. Nothing here keeps choice within 0 .. count - 1: a program
// may set 7 or -5 on three items, and then no item shows selected.
struct ChoicegroupData {
    LONG choice, count;
    // Set once the first setup has walked the items, so that a later setup doesn't add the same
    // notifications again.
    LONG prepared;
    KEL_EventHandlerNode handler;
};

ChoicegroupData *Data(KELP_Class *cl, Object *obj) { return static_cast<ChoicegroupData *>(INST_DATA(cl, obj)); }

ULONG Read(Object *obj, ULONG attr) {
    ULONG v = 0;
    kel::DoMethod(obj, OM_GET, attr, &v);
    return v;
}

bool IsItem(Object *o) { return KEL_NOTIFYDATA(o)->nd_UserData == kItemMark; }

// The group test comes first because a get on a group may be answered by one of its children, and
// the group would then pass for a label.
bool IsLabel(Object *o) {
    return !(KEL_AREADATA(o)->mad_Flags & KELADF_GROUP) && Read(o, KELA_Text_Contents) != 0 &&
           Read(o, KELA_Area_InputMode) == 0;
}

// One visited object of a walk; true when it was an item.
bool Visit(Object *group, ChoicegroupData *d, Object *o, bool preparing, LONG &last) {
    if (IsItem(o)) {
        // Set without notification, as the items' own notifications would otherwise set the
        // group's choice from inside the walk. With choice 1, the items at count 0, 1 and 2 get
        // FALSE, TRUE and FALSE.
        IIntuition->SetAttrs(o, KELA_Area_Selected, d->count == d->choice, KELA_Notify_NoNotify, TRUE, TAG_DONE);
        if (preparing)
            kel::DoMethod(o, KELM_Notify_Notify, KELA_Area_Selected, TRUE, group, 3, KELM_Notify_Set, KELA_Cycle_Choice,
                          d->count);
        last = d->count++;
        return true;
    }
    // last is -1 until an item has been seen, so a label ahead of the first item stays plain text.
    // Several labels after one item all choose that item, even where the deep walk has moved on
    // into the next sub-group.
    if (preparing && last >= 0 && IsLabel(o)) {
        IIntuition->SetAttrs(o, KELA_Area_InputMode, 1, KELA_Area_DrawSelected, FALSE, TAG_DONE);
        kel::DoMethod(o, KELM_Notify_Notify, KELA_Area_Pressed, TRUE, group, 3, KELM_Notify_Set, KELA_Cycle_Choice, last);
    }
    return false;
}

// Shows the choice on the items (silently) and counts them: the direct children, or when
// none of them is an item, every descendant depth first.
void Walk(Object *group, ChoicegroupData *d, bool preparing) {
    d->count = 0;
    LONG last = -1;
    bool found = false;
    // Each returned child is the starting point for the next call. The |= runs Visit on every
    // child, where a short-circuiting || would stop at the first item.
    for (Object *c = nullptr;
         (c = reinterpret_cast<Object *>(kel::DoMethod(group, KELM_Family_GetChild, ULONG(KELV_GetChild_Next), c)));)
        found |= Visit(group, d, c, preparing, last);
    // With no item found, last stayed -1 and count stayed 0, so the first pass changed nothing and
    // the deep pass numbers from 0.
    if (found) return;
    last = -1;
    // Carries the state of the iteration from call to call: the first word is the size in bytes,
    // the other 19 start at zero.
    ULONG record[kWalkRecordSize / 4] = {kWalkRecordSize};
    while (Object *o = reinterpret_cast<Object *>(
               kel::DoMethod(group, KELM_Family_GetChild, ULONG(KELV_GetChild_Iterate), record)))
        Visit(group, d, o, preparing, last);
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    ChoicegroupData *d = Data(cl, obj);
    const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    const TagItem *cursor = given;
    const TagItem *choice = nullptr;
    // If the list holds several choices the last one wins. The cursor moves while given keeps the
    // start of the list for the superclass.
    while (const TagItem *t = tavro::NextTag(&cursor))
        if (t->ti_Tag == KELA_Cycle_Choice) choice = t;
    if (!choice) return kel::DoSuper(cl, obj, msg);
    // The choice is stored before the walk because Visit compares each index with it. An unchanged
    // choice needs no walk but still goes to the superclass.
    if (LONG(choice->ti_Data) != d->choice) {
        d->choice = LONG(choice->ti_Data);
        Walk(obj, d, false);
    }
    TagItem tags[] = {{KELA_Group_PassToChildren, FALSE}, {TAG_MORE, reinterpret_cast<ULONG>(given)}};
    return kel::DoSuperMethod(cl, obj, OM_SET, reinterpret_cast<ULONG>(tags), reinterpret_cast<opSet *>(msg)->ops_GInfo);
}

// Goes through OM_SET instead of writing the field, so that Set updates the items and the
// superclass gets the change too.
void Choose(Object *obj, LONG choice) { IIntuition->SetAttrs(obj, KELA_Cycle_Choice, ULONG(choice), TAG_DONE); }

ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    const ChoicegroupData *d = Data(cl, obj);
    const auto *imsg = reinterpret_cast<const IntuiMessage *>(reinterpret_cast<const ULONG *>(msg)[1]);
    const LONG key = LONG(reinterpret_cast<const ULONG *>(msg)[2]);
    const LONG lastIndex = d->count - 1;
    // With three items, choices 0, 1 and 2 lead to 1, 2 and 0; a choice of 7 leads to 0 as well.
    const LONG next = d->choice >= lastIndex ? 0 : d->choice + 1;
    ULONG used = 0;
    // -1 stands for no key. Any other number counts as used, even one without a case below.
    if (key != -1) {
        used = 1;
        switch (key) {
        case 0: case 1: Choose(obj, next); break;
        // A choice a program set beyond the items steps onto the nearest end item.
        case 2: case 8: Choose(obj, d->choice > lastIndex ? lastIndex : d->choice > 0 ? d->choice - 1 : 0); break;
        case 3: case 9: Choose(obj, d->choice < 0 ? 0 : d->choice < lastIndex ? d->choice + 1 : lastIndex); break;
        case 4: case 6: case 10: case 12: Choose(obj, 0); break;
        case 5: case 7: case 11: case 13: Choose(obj, lastIndex); break;
        }
    }
    // Bit 0x80 marks a key release. Repeats are dropped too, so holding the shortcut steps only
    // once.
    if (imsg && imsg->Class == IDCMP_RAWKEY && !(imsg->Code & 0x80) && !(imsg->Qualifier & IEQUALIFIER_REPEAT)) {
        // The group's own shortcut: a get of it on a group would ask the children.
        const ULONG shortcut = KEL_AREADATA(obj)->mad_ControlChar;
        if (shortcut && ULONG(IKELMaster->KELP_IMsgToChar(imsg, 0x80, 0)) == shortcut) {
            // Worked out afresh instead of taken from next, because the switch above may already
            // have changed the choice.
            Choose(obj, d->choice >= d->count - 1 ? 0 : d->choice + 1);
            used = 1;
        }
    }
    return used;
}

ULONG Choicegroup_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
        if (!made) return 0;
        ChoicegroupData *d = Data(cl, made);
        memset(d, 0, sizeof *d);
        d->choice = LONG(tavro::GetTag(KELA_Cycle_Choice, 0, reinterpret_cast<opSet *>(msg)->ops_AttrList));
        return reinterpret_cast<ULONG>(made);
    }
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, get->opg_AttrID, get->opg_Storage, KEL_PLUGIN_VERSION, kRevision)) return 1;
        if (get->opg_AttrID == KELA_Cycle_Choice && get->opg_Storage) {
            *get->opg_Storage = ULONG(Data(cl, obj)->choice);
            return 1;
        }
        break;
    }
    case KELM_Area_Setup: {
        ChoicegroupData *d = Data(cl, obj);
        // The walk runs ahead of the superclass's setup, so selection and label input modes are in
        // place by then. It isn't repeated if that setup fails and is tried again.
        if (!d->prepared) {
            Walk(obj, d, true);
            d->prepared = 1;
        }
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        d->handler.ehn_Priority = -1;
        d->handler.ehn_Flags = KELEHF_ONLYWHENSHOWN;
        d->handler.ehn_Object = obj;
        d->handler.ehn_Class = cl;
        d->handler.ehn_Events = IDCMP_RAWKEY;
        if (Object *win = KEL_AREADATA(obj)->mad_RenderInfo->WindowObject)
            kel::DoMethod(win, KELM_Window_AddEventHandler, &d->handler);
        return 1;
    }
    case KELM_Area_Cleanup:
        // The handler node lies in the object's data, so the window has to let go of it here,
        // before the superclass cleans up.
        if (Object *win = KEL_AREADATA(obj)->mad_RenderInfo->WindowObject)
            kel::DoMethod(win, KELM_Window_RemEventHandler, &Data(cl, obj)->handler);
        break;
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Choicegroup, "Choicegroup.kel", CHOICEGROUP_REVISION, "Group.kel", ChoicegroupData, Choicegroup_Dispatcher)
