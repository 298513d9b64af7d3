// Scrollgroup.kel: a virtual group framed by a horizontal and a vertical scroll bar and,
// with both, a corner that drags the view both ways. Bars and contents follow each other
// through notifications; the contents report their geometry after every layout, and the
// bars can come and go with the contents' size.
#include "classes/group/group.h"
#include "classes/gadgets/gadget_input.h"
#include <tavro/tagwalk.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>

using namespace kel::area;
using kel::gadgets::Word;

namespace {

// Surrounds a contents object with up to two scroll bars and a corner, created and disposed of as
// flags and sizes demand. New stores the flags, adds the contents and runs SetBars at once; later
// changes queue SetBars through the application, so children are not swapped in the middle of a
// set or a layout. Bars and contents are linked by notifications both ways, while the contents'
// geometry reports reach the bars through Inform without notifying. Scroll keys and corner drags
// come in through one event handler, which is added in Setup and removed in Cleanup.
struct ScrollgroupData {
    Object *horizBar, *vertBar, *contents, *corner;
    // Pointer position and contents geometry as they were when the corner was pressed; every move
    // of the drag is worked out from these.
    LONG dragX, dragY, dragLeft, dragTop, dragWidth, dragHeight;
    ULONG dragging;
    // Whether a direction may scroll at all. This is fixed at creation, whereas the two flags
    // below only suppress the bar and can be changed later.
    ULONG freeHoriz, freeVert;
    ULONG noHorizBar, noVertBar;
    ULONG winBorder;
    ULONG autoBars;
    // The node is part of the instance data, so it has to be out of the window's handler list
    // before the object goes.
    KEL_EventHandlerNode node;
};

constexpr ULONG kHandlerEvents = IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY;
// Asked for only during a corner drag, so that ordinary mouse moves do not reach the handler.
constexpr ULONG kDragEvents = IDCMP_INACTIVEWINDOW | IDCMP_MOUSEMOVE;
constexpr ULONG kHorizBorder = 3, kVertBorder = 2, kDeltaFactor = 8;

ScrollgroupData *Sd(KELP_Class *cl, Object *obj) { return static_cast<ScrollgroupData *>(INST_DATA(cl, obj)); }
LONG GetLong(Object *o, ULONG attr) {
    // Starting at 0 gives a defined result for an object that does not answer the attribute.
    ULONG v = 0;
    IIntuition->GetAttr(attr, o, &v);
    return LONG(v);
}
// The space left for the contents inside the frame: Width 200 with SubWidth 8 leaves 192.
LONG InnerWidth(Object *o) { return Data(o)->mad_Width - Data(o)->mad_SubWidth; }
LONG InnerHeight(Object *o) { return Data(o)->mad_Height - Data(o)->mad_SubHeight; }

// One direction's bar and what ties it to the contents.
struct Direction {
    // Pointers to members let ArrangeBar and CheckAutoBars serve both directions with the same
    // code.
    Object *ScrollgroupData::*bar;
    ULONG ScrollgroupData::*free, ScrollgroupData::*none;
    ULONG virtualSize, position;
    BOOL horizontal;
    ULONG border;
    LONG (*inner)(Object *);
};
constexpr Direction kHoriz{&ScrollgroupData::horizBar, &ScrollgroupData::freeHoriz, &ScrollgroupData::noHorizBar,
                           KELA_Virtgroup_Width,       KELA_Virtgroup_Left,        TRUE,
                           kHorizBorder,               InnerWidth};
constexpr Direction kVert{&ScrollgroupData::vertBar, &ScrollgroupData::freeVert, &ScrollgroupData::noVertBar,
                          KELA_Virtgroup_Height,    KELA_Virtgroup_Top,        FALSE,
                          kVertBorder,              InnerHeight};

// Render info is present only while the object is set up, and only then are the sizes compared.
bool SetUp(Object *obj) { return Data(obj)->mad_RenderInfo != nullptr; }

void ArrangeBar(Object *obj, ScrollgroupData *d, const Direction &dir) {
    Object *&bar = d->*dir.bar;
    bool needed = d->*dir.free;
    // Before set-up the sizes mean nothing yet, so the bar is made first and judged later. An
    // exact fit needs no bar: virtual size 300 in 300 pixels has none, 301 has one.
    if (needed && d->autoBars && SetUp(obj) && GetLong(d->contents, dir.virtualSize) <= dir.inner(d->contents))
        needed = false;
    if (bar && (!needed || d->*dir.none)) {
        // The contents' notification names the bar as its target, so it must go before the bar is
        // disposed of, or the next scroll would call a dead object.
        kel::DoMethod(d->contents, KELM_Notify_KillNotifyObj, dir.position, bar);
        kel::DoMethod(obj, OM_REMMEMBER, bar);
        IIntuition->DisposeObject(bar);
        bar = nullptr;
    }
    if (needed && !(d->*dir.none) && !bar) {
        bar = d->winBorder ? KEL_NewObject("Scrollbar.kel", KELA_Group_Horiz, dir.horizontal, KELA_Prop_UseWinBorder,
                                           dir.border, TAG_DONE)
                           : KEL_NewObject("Scrollbar.kel", KELA_Group_Horiz, dir.horizontal, TAG_DONE);
        // If the bar cannot be created the pointer stays null and the group works on without it; a
        // later SetBars tries again.
        if (bar) {
            const TagItem delta[] = {{KELA_Prop_DeltaFactor, kDeltaFactor}, {TAG_DONE, 0}};
            IIntuition->SetAttrsA(bar, delta);
            // This pair carries the position both ways: moving the bar scrolls the contents, and
            // scrolling the contents moves the bar.
            kel::DoMethod(bar, KELM_Notify_Notify, KELA_Prop_First, KELV_AnyValue, d->contents, 3, KELM_Notify_Set,
                          dir.position, KELV_AnyValue);
            kel::DoMethod(d->contents, KELM_Notify_Notify, dir.position, KELV_AnyValue, bar, 3, KELM_Notify_Set,
                          KELA_Prop_First, KELV_AnyValue);
        }
    }
}

ULONG SetBars(Object *obj, ScrollgroupData *d) {
    // All adding, removing and sorting of children lies between InitChange and ExitChange, so
    // ArrangeBar must be called inside this pair.
    kel::DoMethod(obj, KELM_Group_InitChange);
    ArrangeBar(obj, d, kHoriz);
    ArrangeBar(obj, d, kVert);
    // The corner fills the cell where both bars meet; bars in the window border leave no such
    // cell.
    const bool cornerWanted = d->horizBar && d->vertBar && !d->winBorder;
    if (d->corner && !cornerWanted) {
        kel::DoMethod(obj, OM_REMMEMBER, d->corner);
        IIntuition->DisposeObject(d->corner);
        d->corner = nullptr;
    }
    if (cornerWanted && !d->corner)
        d->corner = KEL_NewObject("Rectangle.kel", KELA_Area_Frame, 1, KELA_Area_Background, 2, TAG_DONE);
    for (Object *o : {d->vertBar, d->horizBar, d->corner})
        if (o && !Parent(o)) kel::DoMethod(obj, OM_ADDMEMBER, o);
    // Six words are the most this needs: the method, the contents, two bars, the corner and the
    // closing 0.
    ULONG order[6] = {KELM_Group_Sort, reinterpret_cast<ULONG>(d->contents)};
    int n = 2;
    for (Object *o : {d->vertBar, d->horizBar, d->corner}) {
        if (!o) break;
        order[n++] = reinterpret_cast<ULONG>(o);
    }
    order[n] = 0;
    kel::DoMethodA(obj, reinterpret_cast<Msg>(order));
    // With a vertical bar, two columns put it to the right of the contents and the horizontal bar
    // and corner in the row below. Without one, two rows put the contents above the horizontal
    // bar.
    const TagItem shape[] = {{d->vertBar ? ULONG(KELA_Group_Columns) : ULONG(KELA_Group_Rows), 2}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(obj, shape);
    kel::DoMethod(obj, KELM_Group_ExitChange);
    return 0;
}

void QueueSetBars(Object *obj) {
    // Without an application there is no queue, and the request is dropped.
    if (Object *app = kel::ApplicationOf(obj)) kel::DoMethod(app, KELM_Application_PushMethod, obj, 1, KELM_Scrollgroup_SetBars);
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    auto *set = reinterpret_cast<opSet *>(msg);
    // The caller's tags are chained on behind these two rather than copied.
    TagItem front[] = {{KELA_Area_FillOnUpdate, FALSE},
                       {KELA_Group_Spacing, 0},
                       {TAG_MORE, reinterpret_cast<ULONG>(set->ops_AttrList)}};
    opSet created{OM_NEW, front, set->ops_GInfo};
    const ULONG made = kel::DoSuper(cl, obj, reinterpret_cast<Msg>(&created));
    if (!made) return 0;
    Object *o = reinterpret_cast<Object *>(made);
    ScrollgroupData *d = Sd(cl, o);
    const TagItem *tags = set->ops_AttrList;
    // Flags are reduced to 0 or 1 here, and Set compares them in the same form.
    d->freeHoriz = tavro::GetTag(KELA_Scrollgroup_FreeHoriz, TRUE, tags) != 0;
    d->freeVert = tavro::GetTag(KELA_Scrollgroup_FreeVert, TRUE, tags) != 0;
    d->noHorizBar = tavro::GetTag(KELA_Scrollgroup_NoHorizBar, FALSE, tags) != 0;
    d->noVertBar = tavro::GetTag(KELA_Scrollgroup_NoVertBar, FALSE, tags) != 0;
    d->winBorder = tavro::GetTag(KELA_List_UseWinBorder, FALSE, tags) != 0;
    d->autoBars = tavro::GetTag(KELA_Scrollgroup_AutoBars, FALSE, tags) != 0;
    d->contents = reinterpret_cast<Object *>(tavro::GetTag(KELA_Scrollgroup_Contents, 0, tags));
    // The superclass has already built the object at this point, so it is taken down through its
    // own dispose method before the failure is returned.
    if (!d->contents) {
        kel::DoMethod(o, OM_DISPOSE);
        return 0;
    }
    const TagItem virtualTags[] = {{KELA_Virtgroup_HorizVirtual, d->freeHoriz},
                                   {KELA_Virtgroup_VertVirtual, d->freeVert},
                                   {TAG_DONE, 0}};
    IIntuition->SetAttrsA(d->contents, virtualTags);
    kel::DoMethod(o, OM_ADDMEMBER, d->contents);
    // Run directly instead of queued, so a new object has its bars before it is handed back.
    kel::DoMethod(o, KELM_Scrollgroup_SetBars);
    const TagItem report[] = {{KELA_Virtgroup_ReportTo, made}, {TAG_DONE, 0}};
    // Reports are requested last, when the contents are a member and the bars exist.
    IIntuition->SetAttrsA(d->contents, report);
    return made;
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    ScrollgroupData *d = Sd(cl, obj);
    bool changed = false;
    const TagItem *cursor = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        ULONG *field = t->ti_Tag == KELA_Scrollgroup_NoHorizBar ? &d->noHorizBar
                       : t->ti_Tag == KELA_Scrollgroup_NoVertBar ? &d->noVertBar
                       : t->ti_Tag == KELA_Scrollgroup_AutoBars  ? &d->autoBars
                                                                 : nullptr;
        if (!field) continue;
        // Compared as truth values, so 5 against a stored 1 is no change. The tag is then blanked
        // in the caller's list, and the superclass does not see it.
        if ((t->ti_Data != 0) == (*field != 0)) {
            t->ti_Tag = TAG_IGNORE;
            continue;
        }
        *field = t->ti_Data != 0;
        changed = true;
    }
    // Several changed tags in one call lead to a single queued rearrangement.
    if (changed) QueueSetBars(obj);
    return kel::DoSuper(cl, obj, msg);
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) {
    auto *g = reinterpret_cast<opGet *>(msg);
    const ScrollgroupData *d = Sd(cl, obj);
    if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage)) return 1;
    ULONG value;
    switch (g->opg_AttrID) {
    case KELA_Scrollgroup_Contents: value = reinterpret_cast<ULONG>(d->contents); break;
    case KELA_Scrollgroup_HorizBar: value = reinterpret_cast<ULONG>(d->horizBar); break;
    case KELA_Scrollgroup_VertBar: value = reinterpret_cast<ULONG>(d->vertBar); break;
    case KELA_Scrollgroup_NoHorizBar: value = d->noHorizBar; break;
    case KELA_Scrollgroup_NoVertBar: value = d->noVertBar; break;
    case KELA_Scrollgroup_AutoBars: value = d->autoBars; break;
    default: return kel::DoSuper(cl, obj, msg);
    }
    // A null storage pointer is accepted; the attribute still counts as answered.
    if (g->opg_Storage) *g->opg_Storage = value;
    return 1;
}

// With automatic bars, a bar out of step with the contents (an overflow without a bar, or
// a bar without one) has the bars arranged again once the current call is done.
void CheckAutoBars(Object *obj, ScrollgroupData *d) {
    if (!d->autoBars) return;
    for (const Direction *dir : {&kHoriz, &kVert}) {
        const bool overflow = GetLong(d->contents, dir->virtualSize) - dir->inner(d->contents) > 0;
        const bool bar = d->*(dir->bar) != nullptr;
        // A direction whose bar is switched off is left out, as its overflow is expected to have
        // no bar.
        if (!(d->*(dir->none)) && overflow != bar) {
            QueueSetBars(obj);
            // One queued SetBars arranges both directions, so a second mismatch needs no call of
            // its own.
            return;
        }
    }
}

ULONG Layout(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    // The check comes after the superclass has laid out the children, when the contents have their
    // new size.
    CheckAutoBars(obj, Sd(cl, obj));
    return result;
}

// The contents' geometry after their layout, shown by the bars without a notification
// that would set the position back. Contents laid out on their own (a change inside them)
// report here only, so the automatic bars are checked here as well.
ULONG Inform(Object *obj, ScrollgroupData *d, Msg msg) {
    // The words are position, visible size and virtual size, each as a horizontal and vertical
    // pair.
    const LONG left = LONG(Word(msg, 1)), top = LONG(Word(msg, 2)), cw = LONG(Word(msg, 3)), ch = LONG(Word(msg, 4));
    const LONG vw = LONG(Word(msg, 5)), vh = LONG(Word(msg, 6));
    auto inform = [](Object *bar, LONG first, LONG entries, LONG visible) {
        if (!bar) return;
        // NoNotify leads the list. Without it, setting First would trigger the bar's notification
        // and write the position back to the contents.
        const TagItem tags[] = {{KELA_Notify_NoNotify, TRUE},
                                {KELA_Prop_First, ULONG(first)},
                                {KELA_Prop_Entries, ULONG(entries)},
                                {KELA_Prop_Visible, ULONG(visible)},
                                {TAG_DONE, 0}};
        IIntuition->SetAttrsA(bar, tags);
    };
    inform(d->horizBar, left, vw, cw);
    inform(d->vertBar, top, vh, ch);
    if (SetUp(obj)) CheckAutoBars(obj, d);
    return 1;
}

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    if (!kel::DoSuper(cl, obj, msg)) return 0;
    // The handler is added only after the superclass has succeeded, so a failed set-up leaves
    // nothing to remove.
    kel::gadgets::AddHandler(obj, cl, &Sd(cl, obj)->node, -1, KELEHF_ONLYWHENSHOWN, kHandlerEvents);
    return 1;
}

ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    ScrollgroupData *d = Sd(cl, obj);
    kel::gadgets::RemHandler(obj, &d->node);
    // A clean-up in the middle of a drag skips EndDrag, so the drag events are taken out of the
    // node here; otherwise the next set-up would start with them.
    d->node.ehn_Events &= ~kDragEvents;
    d->dragging = 0;
    // A SetBars still waiting in the queue is withdrawn, so it does not run on an object that is
    // no longer set up.
    if (Object *app = kel::ApplicationOf(obj)) kel::DoMethod(app, KELM_Application_UnpushMethod, obj, 0, KELM_Scrollgroup_SetBars);
    return kel::DoSuper(cl, obj, msg);
}

void EndDrag(Object *obj, ScrollgroupData *d) {
    const TagItem off[] = {{KELA_Area_Selected, FALSE}, {TAG_DONE, 0}};
    // SetBars may have removed the corner during the drag, so it can be null here.
    if (d->corner) IIntuition->SetAttrsA(d->corner, off);
    d->dragging = 0;
    kel::gadgets::ChangeEvents(obj, &d->node, 0, kDragEvents);
}

ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    ScrollgroupData *d = Sd(cl, obj);
    const auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    const LONG key = LONG(Word(msg, 2));
    ULONG result = 0;
    // Keys scroll through the bar of their direction.
    Object *keyBar = key >= 2 && key <= 7 ? d->vertBar : key >= 8 && key <= 13 ? d->horizBar : nullptr;
    // Keys 2 to 7 go to the vertical bar and 8 to 13 to the horizontal one. If that bar is missing
    // the key is not consumed.
    if (keyBar) {
        kel::DoMethodA(keyBar, msg);
        result = 1;
    }
    // A call may carry a key but no input message; what follows reads the message.
    if (!im) return result;
    const bool leftPress = im->Class == IDCMP_MOUSEBUTTONS && im->Code == SELECTDOWN;
    // The press must fall inside an existing, enabled corner; other presses go on to the drag test
    // below.
    if (leftPress && d->corner && !(Data(d->corner)->mad_Flags & KELADF_DISABLED) &&
        kel::gadgets::Inside(d->corner, im->MouseX, im->MouseY)) {
        const TagItem on[] = {{KELA_Area_Selected, TRUE}, {TAG_DONE, 0}};
        IIntuition->SetAttrsA(d->corner, on);
        d->dragX = im->MouseX;
        d->dragY = im->MouseY;
        // From here until EndDrag the handler also receives mouse moves and the window's
        // deactivation.
        kel::gadgets::ChangeEvents(obj, &d->node, kDragEvents, 0);
        d->dragging = 1;
        d->dragLeft = GetLong(d->contents, KELA_Virtgroup_Left);
        d->dragTop = GetLong(d->contents, KELA_Virtgroup_Top);
        d->dragWidth = GetLong(d->contents, KELA_Virtgroup_Width);
        d->dragHeight = GetLong(d->contents, KELA_Virtgroup_Height);
        return 1;
    }
    if (!d->dragging) return result;
    if (im->Class == IDCMP_MOUSEMOVE) {
        // Large contents move faster than the pointer: a width of 640 gives a factor of 10, so 5
        // pixels of movement scroll by 50. Below 64 the division would give 0, so 1 is used.
        const LONG fx = d->dragWidth > 63 ? d->dragWidth / 64 : 1, fy = d->dragHeight > 63 ? d->dragHeight / 64 : 1;
        // Counting from the press position, not from the last move, means a skipped move event
        // loses nothing.
        const TagItem tags[] = {{KELA_Virtgroup_Left, ULONG(d->dragLeft + fx * (im->MouseX - d->dragX))},
                                {KELA_Virtgroup_Top, ULONG(d->dragTop + fy * (im->MouseY - d->dragY))},
                                {TAG_DONE, 0}};
        IIntuition->SetAttrsA(d->contents, tags);
        return 1;
    }
    // Any button event other than a left press ends the drag, and so does the window becoming
    // inactive.
    if ((im->Class == IDCMP_MOUSEBUTTONS && !leftPress) || im->Class == IDCMP_INACTIVEWINDOW) EndDrag(obj, d);
    return result;
}

} // namespace

ULONG ScrollgroupGetSize() { return sizeof(ScrollgroupData); }

ULONG ScrollgroupDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    case KELM_Area_Layout: return Layout(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    case KELM_Scrollgroup_SetBars: return SetBars(obj, Sd(cl, obj));
    case KELM_Scrollgroup_Inform: return Inform(obj, Sd(cl, obj), msg);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
