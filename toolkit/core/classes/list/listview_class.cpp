// Listview.kel: the frame an application shows a List in. It gives the List its vertical
// scroller and creation options, passes the List's click attributes and methods through
// itself so that applications watch and use the Listview, and hands keys and wheel turns
// that reach it to the List's class chain.
#include "classes/list/list.h"
#include <kel/attribute_table.h>
#include <proto/utility.h>
#include <tavro/tagwalk.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

namespace {

// The handler node is part of the instance, so from setup until cleanup the window's handler list
// points into this object.
struct ListviewData {
    Object *list;
    KEL_EventHandlerNode handler;
};

// Both Set and the dispatcher's OM_GET case decide by this table: an attribute named here is set
// on the List and read from it.
constexpr ULONG kForwardedAttributes[] = {KELA_List_Self,       KELA_List_SelectChange, KELA_List_DoubleClick,
                                          KELA_List_RightButtonSelect, KELA_List_DragType, KELA_List_DragData,
                                          KELA_List_ClickOffset, KELA_List_ReturnColumn, KELA_List_ClickColumn};
// These methods reach the List with the message unchanged and before the dispatcher's switch, so a
// case added there for one of them would not run.
constexpr ULONG kForwardedMethods[] = {
    KELM_List_HideObject,    KELM_List_Compare,        KELM_List_Sort,      KELM_List_CreateDragMap,
    KELM_List_Exchange,      KELM_List_Select,         KELM_List_Display,   KELM_List_Move,
    KELM_List_InsertSingle,  KELM_List_DeleteDragMap,  KELM_List_NextSelected, KELM_List_TestPos,
    KELM_List_Remove,        KELM_List_Insert,         KELM_List_Redraw,    KELM_List_Destruct,
    KELM_List_GetEntry,      KELM_List_CreateImage,    KELM_List_SetDropMark, KELM_List_Clear,
    KELM_List_Jump,          KELM_List_Construct,      KELM_List_ColumnWidth};

template <size_t N> bool In(const ULONG (&set)[N], ULONG id) {
    for (ULONG v : set)
        if (v == id) return true;
    return false;
}

ListviewData *LV(KELP_Class *cl, Object *obj) { return static_cast<ListviewData *>(INST_DATA(cl, obj)); }

// The List comes in as a creation tag and becomes the group's child. The superclass builds the
// object first, then the List gets its options, and last the instance remembers it.
ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    auto *list = reinterpret_cast<Object *>(IUtility->GetTagData(KELA_List_Self, 0, tags));
    // Font -2 is the value that setup tests for: any other font setting is handed on to the List
    // there. The caller's tags follow through TAG_MORE.
    Object *made = mmDoSuperNew(cl, obj, KELA_Group_Child, ULONG(list), KELA_Group_Horiz, TRUE, KELA_Group_Spacing, 0,
                                KELA_Area_Font, ULONG(-2), TAG_MORE, ULONG(tags));
    if (!made) return 0;
    auto tag = [&](ULONG id, ULONG def) { return IUtility->GetTagData(id, def, tags); };
    // An option missing from the creation tags is still set, to the default given here: without
    // KELA_List_MultiSelect, for instance, the List is sent 0, whatever it was created with.
    IIntuition->SetAttrs(list, KELA_Notify_NoNotify, TRUE, KELA_List_Input, tag(KELA_List_Input, TRUE),
                         KELA_List_DragType, tag(KELA_List_DragType, 0), KELA_List_DragData, tag(KELA_List_DragData, 0),
                         KELA_List_MultiSelect, tag(KELA_List_MultiSelect, 0), KELA_List_ReturnColumn,
                         tag(KELA_List_ReturnColumn, 0), KELA_List_RightButtonSelect, tag(KELA_List_RightButtonSelect, 0),
                         KELA_List_VertScrollerPlace, tag(KELA_List_VertScrollerPlace, 0), KELA_Area_ControlChar,
                         tag(KELA_Area_ControlChar, 0), TAG_DONE);
    LV(cl, made)->list = list;
    return ULONG(made);
}

// Forwarded attributes go to the List and fire the Listview's own notifications at the
// level above Group, so that the group does not hand them to the List a second time.
ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    Object *list = LV(cl, obj)->list;
    const TagItem *cursor = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    while (TagItem *t = const_cast<TagItem *>(tavro::NextTag(&cursor))) {
        if (!In(kForwardedAttributes, t->ti_Tag)) continue;
        if (list) IIntuition->SetAttrs(list, t->ti_Tag, t->ti_Data, TAG_DONE);
        const TagItem one[] = {{t->ti_Tag, t->ti_Data}, {TAG_DONE, 0}};
        opSet set{OM_SET, const_cast<TagItem *>(one), nullptr};
        kel::DoSuper(GroupClass, obj, reinterpret_cast<Msg>(&set));
        // The tag is blanked in the message's own tag list, so the superclass call after the loop
        // carries just the attributes that were not forwarded.
        t->ti_Tag = TAG_IGNORE;
    }
    return kel::DoSuper(cl, obj, msg);
}

// Keys and wheel turns go through the List's own class chain, most specific first.
ULONG HandleEvent(Object *list, Msg msg) {
    if (!list) return 0;
    ULONG result = 0;
    // The dispatchers are called directly, from the List's true class upward, and the walk ends
    // before Group. Bit 0 in a result stops it; the result returned is that of the last class
    // asked.
    for (KELP_Class *c = KEL_OBJCLASS(list); c && c != GroupClass; c = c->cl_Super) {
        result = c->cl_Dispatcher.h_Entry(&c->cl_Dispatcher, list, msg);
        if (result & 1) break;
    }
    return result;
}

} // namespace

ULONG ListviewDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG id = msg->MethodID;
    if (In(kForwardedMethods, id)) {
        Object *list = LV(cl, obj)->list;
        return list ? kel::DoMethodA(list, msg) : 0;
    }
    switch (id) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        Object *list = LV(cl, obj)->list;
        // Without a List a forwarded attribute falls through to the version check and the
        // superclass.
        if (In(kForwardedAttributes, get->opg_AttrID) && list) return kel::DoMethodA(list, msg);
        if (kel::AnswerOwnVersion(cl, obj, get->opg_AttrID, get->opg_Storage)) return 1;
        return kel::DoSuper(cl, obj, msg);
    }
    case KELM_Listview_Check: return ULONG(obj);
    case KELM_Area_Setup: {
        ListviewData *d = LV(cl, obj);
        const ULONG font = KEL_AREADATA(obj)->mad_FontSetting;
        // This comes before the superclass's setup, so the List already has the font when that
        // runs.
        if (font != ULONG(-2) && d->list) IIntuition->SetAttrs(d->list, KELA_Area_Font, font, TAG_DONE);
        // On failure no handler has been registered yet, so there is none to take out.
        if (!kel::DoSuper(cl, obj, msg)) return FALSE;
        d->handler.ehn_Priority = 0;
        d->handler.ehn_Flags = KELEHF_ONLYWHENSHOWN;
        // Object and class name the receiver of the events: this object at this class, whose
        // KELM_Area_HandleEvent case passes them to the List.
        d->handler.ehn_Object = obj;
        d->handler.ehn_Class = cl;
        d->handler.ehn_Events = IDCMP_RAWKEY | 0x08000000;
        auto *ri = reinterpret_cast<KEL_RenderInfo *>(reinterpret_cast<const ULONG *>(msg)[1]);
        if (ri && ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_AddEventHandler, ULONG(&d->handler));
        return TRUE;
    }
    case KELM_Area_Cleanup:
        // The node is unlinked before the superclass cleans up, the reverse of setup, where it is
        // added after the superclass has succeeded.
        if (Object *window = kel::area::WindowOf(obj))
            kel::DoMethod(window, KELM_Window_RemEventHandler, ULONG(&LV(cl, obj)->handler));
        return kel::DoSuper(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleEvent(LV(cl, obj)->list, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}

ULONG ListviewGetSize() { return sizeof(ListviewData); }
