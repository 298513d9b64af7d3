// Register.kel: the tabbed page group. A group that, while set up, is in page mode with its
// labels as a tabbed frame title; the cursor keys switch its pages. Tabs, their clicks,
// page choice, sizes and layout are all the group's and Area's own.
#include "classes/group/group.h"
#include <kel/attribute_table.h>
#include <intuition/intuition.h>
#include <tavro/tagwalk.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::area;

namespace {

struct RegisterData {
    ULONG titles;
    KEL_EventHandlerNode keyHandler;
};
static_assert(sizeof(RegisterData) == 28);

// Standard image number of the page background (configuration item 84).
constexpr ULONG kPageBackground = 27;
// Active-page values the group resolves: last, previous, next, next with wrap-around.
constexpr LONG kLastPage = -1, kPreviousPage = -2, kNextPage = -3, kNextPageWrapping = -4;

RegisterData *Reg(KELP_Class *cl, Object *obj) { return static_cast<RegisterData *>(INST_DATA(cl, obj)); }
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

ULONG SetOnSuper(KELP_Class *cl, Object *obj, TagItem *tags) {
    opSet set = {OM_SET, tags, nullptr};
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(&set));
}

constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Register_Titles, RegisterData, titles, Long, IG),
};

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    const ULONG titles = tavro::GetTag(KELA_Register_Titles, 0, tags);
    if (!titles) {
        // The pages were handed over with the tags: they go as on any failed group creation.
        const TagItem *cursor = tags;
        while (const TagItem *t = tavro::NextTag(&cursor))
            if (t->ti_Tag == KELA_Group_Child && t->ti_Data) KEL_DisposeObject(reinterpret_cast<Object *>(t->ti_Data));
        return 0;
    }
    const ULONG made = kel::DoSuper(cl, obj, msg);
    if (!made) return 0;
    Object *o = reinterpret_cast<Object *>(made);
    Data(o)->mad_BackgroundSpec = kPageBackground;
    // The titles the creation was checked for, not a later tag of the same kind.
    Reg(cl, o)->titles = titles;
    return made;
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) { return kel::attr::Get(kAttributes, cl, obj, msg); }

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    RegisterData *d = Reg(cl, obj);
    TagItem pageGroup[] = {{KELA_Group_PageMode, TRUE},  {KELA_Area_FrameTitle, d->titles},
                           {KELA_Area_TabbedTitle, TRUE}, {KELA_Area_Frame, 0},
                           {KELA_Group_PageLimit, FALSE}, {TAG_DONE, 0}};
    SetOnSuper(cl, obj, pageGroup);
    const ULONG result = kel::DoSuper(cl, obj, msg);
    if (!result) return 0;
    d->keyHandler = KEL_EventHandlerNode{};
    d->keyHandler.ehn_Priority = -5;
    d->keyHandler.ehn_Flags = KELEHF_ONLYWHENSHOWN;
    d->keyHandler.ehn_Object = obj;
    d->keyHandler.ehn_Class = cl;
    d->keyHandler.ehn_Events = IDCMP_RAWKEY;
    if (Object *window = WindowOf(obj)) kel::DoMethod(window, KELM_Window_AddEventHandler, &d->keyHandler);
    return result;
}

ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    TagItem plainGroup[] = {{KELA_Group_PageMode, FALSE},  {KELA_Area_FrameTitle, 0},
                            {KELA_Area_TabbedTitle, FALSE}, {KELA_Area_Frame, 0},
                            {TAG_DONE, 0}};
    SetOnSuper(cl, obj, plainGroup);
    kel::DoSuper(cl, obj, msg);
    // The render info is cleared only after the method returns.
    if (Object *window = WindowOf(obj)) kel::DoMethod(window, KELM_Window_RemEventHandler, &Reg(cl, obj)->keyHandler);
    return 0;
}

// The page a key number leads to; false for keys the Register does not use.
bool PageForKey(LONG key, LONG *page) {
    switch (key) {
    case 0: case 1: *page = kNextPageWrapping; return true; // press, toggle
    case 8: *page = kPreviousPage; return true;             // left
    case 9: *page = kNextPage; return true;                 // right
    case 10: case 12: *page = 0; return true;               // word left, line start
    case 11: case 13: *page = kLastPage; return true;       // word right, line end
    default: return false;
    }
}

ULONG HandleEvent(Object *obj, Msg msg) {
    LONG page;
    if (!PageForKey(LONG(Word(msg, 2)), &page)) return 0;
    SetOne(obj, KELA_Group_ActivePage, ULONG(page));
    return 1;
}

} // namespace

ULONG RegisterGetSize() { return sizeof(RegisterData); }

ULONG RegisterDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    // Answered here: a Register never hands input on to its parent.
    case KELM_Area_HandleEvent: return HandleEvent(obj, msg);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
