// Group.kel: its data, creation with its children, disposal, the attributes, the active
// page, and the dispatcher's routing.
#include "classes/group/group.h"
#include "classes/notify/family.h"
#include "classes/notify/notify.h"
#include "render/render.h"
#include <kel/attribute_table.h>
#include <proto/intuition.h>
#include <tavro/tagwalk.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::group;
using kel::area::IsShown;

namespace {

// The ceiling that ClampLines applies to a line count, and also the row count a new group starts
// with.
constexpr LONG kMaxLines = 0x7fff;
// Stored as it is; ResolveSpacing turns it into pixels later, so a group keeps following the
// settings until a tag gives it another value.
constexpr LONG kDefaultSpacing = -100;

// Area and Notify attributes a group keeps for itself: set on Area at once, never passed
// to the children.
constexpr ULONG kOwnSetAttributes[] = {
    KELA_Area_CustomBackfill, KELA_Area_Draggable, KELA_Area_ControlChar, KELA_Area_CycleChain,
    KELA_Area_Weight, KELA_Area_InnerTop, KELA_Area_InnerLeft, KELA_Area_LayoutFlag,
    KELA_Area_Background, KELA_Area_PointerInside, KELA_Area_HorizWeight, KELA_Area_TabbedTitle,
    KELA_Area_FixedHeightText, KELA_Area_ShortHelp, KELA_Area_HeightLimit, KELA_Area_InnerRight,
    KELA_Area_VertWeight, KELA_Area_Visible, KELA_Area_ContextMenuTrigger, KELA_Area_FixedWidth,
    KELA_Area_FixedHeight, KELA_Area_Frame, KELA_Area_ContextMenu, KELA_Area_PointerObject,
    KELA_Area_FixedWidthText, KELA_Area_FrameTitle, KELA_Area_WidthLimit, KELA_Area_InnerBottom,
    0x80420313, 0x80420b85, 0x8042a825, 0x8042d76e,
    0x80422da9, 0x80425200, 0x80429371, 0x8042dcde,
    0x8042f057,
};
// Attributes Area answers for the group without asking the children.
constexpr ULONG kOwnGetAttributes[] = {
    KELA_Area_Draggable, KELA_Area_Weight, KELA_Area_InnerTop, KELA_Rectangle_VertBar,
    KELA_Area_InnerLeft, KELA_Area_Height, KELA_Area_Top, KELA_Area_PointerInside,
    KELA_Area_HorizWeight, KELA_Area_FixedHeightText, KELA_Area_HeightLimit, KELA_Area_InnerRight,
    KELA_Area_VertWeight, KELA_Area_Visible, KELA_Area_ContextMenuTrigger, KELA_Area_FixedWidth,
    KELA_Area_FixedHeight, KELA_Area_Frame, KELA_Area_Width, KELA_Area_ContextMenu,
    KELA_Area_Left, KELA_Area_PointerObject, KELA_Rectangle_HorizBar, KELA_Area_FixedWidthText,
    KELA_Area_FrameTitle, KELA_Area_InnerOffsetTop, KELA_Area_WidthLimit, KELA_Area_InnerBottom,
    KELA_Area_InnerOffsetLeft, KELA_Area_InputMode,
    0x80420313, 0x8042d76e, 0x8042f057, 0x80422301, 0x80427eaa, 0x80420b85, 0x8042a825, 0x8042e35f,
};
// Methods that concern the group itself: the Area (or Notify) handler only.
constexpr ULONG kSuperOnlyMethods[] = {
    0x105, 0x106, 0x107, 0x108,
    KELM_Area_DragQuery, KELM_Area_ContextMenuChoice, KELM_Area_DeleteBubble, KELM_Area_DoDrag,
    KELM_Area_CreateBubble, KELM_Notify_SetAsString, KELM_Area_GoInactive, KELM_Area_DeleteDragImage,
    KELM_Area_DrawBackground, KELM_Area_CheckShortHelp, KELM_Notify_GetConfigItem, KELM_Area_GoActive,
    KELM_Area_CreateBitMapBuffer, KELM_Area_DragFinish, KELM_Notify_Set, KELM_Area_Backfill,
    KELM_Area_DeleteBitMapBuffer, KELM_Area_CreateShortHelp, KELM_Area_Enable, KELM_Area_ContextMenuBuild,
    KELM_Area_Disable, KELM_Notify_CallHook, KELM_Area_DragBegin, KELM_Area_DragDrop,
    KELM_Notify_MultiSet, KELM_Area_DeleteShortHelp, KELM_Area_FindGadget, KELM_Area_ContextMenuAdd,
    KELM_Notify_GetSettingsClassID, KELM_Area_CreateDragImage, KELM_Area_DragReport, KELM_Area_Hittest,
};

// The argument is unsigned, so a negative count from a caller arrives as a huge number and ends at
// the ceiling: 0 gives 1, 3 stays 3, and -1 (0xffffffff) gives 0x7fff. A stored count is therefore
// at least 1.
LONG ClampLines(ULONG v) { return v == 0 ? 1 : v > ULONG(kMaxLines) ? kMaxLines : LONG(v); }
void SetMode(KEL_GroupData *g, ULONG mode) { g->gd_Flags = (g->gd_Flags & ~ULONG(KELGDF_MODEMASK)) | (mode << KELGDF_MODESHIFT); }
// Takes a mask, not a bit number.
void SetBit(KEL_GroupData *g, ULONG bit, bool on) {
    if (on) g->gd_Flags |= bit;
    else g->gd_Flags &= ~bit;
}

KEL_GroupData *GroupOf(void *data) { return static_cast<KEL_GroupData *>(data); }
const KEL_GroupData *GroupOf(const void *data) { return static_cast<const KEL_GroupData *>(data); }

// Horiz, Columns and Rows all write the same mode field, so the last of them in a tag list wins.
// The line counts are left alone: Columns 2 followed by Horiz 1 gives a horizontal group that
// still has gd_ColumnCount 2.
bool SetHoriz(Object *, void *d, ULONG v) {
    SetMode(GroupOf(d), v ? KELGROUP_HORIZONTAL : KELGROUP_VERTICAL);
    return true;
}
// Choosing a column count also switches the group to column mode; gd_RowCount keeps its earlier
// value.
bool SetColumns(Object *, void *d, ULONG v) {
    SetMode(GroupOf(d), KELGROUP_COLUMNS);
    GroupOf(d)->gd_ColumnCount = ClampLines(v);
    return true;
}
bool SetRows(Object *, void *d, ULONG v) {
    SetMode(GroupOf(d), KELGROUP_ROWS);
    GroupOf(d)->gd_RowCount = ClampLines(v);
    return true;
}
// Writes both directions, so a HorizSpacing or VertSpacing tag has to come after this one in the
// list to differ from it. Negative values are kept unresolved.
bool SetSpacing(Object *, void *d, ULONG v) {
    GroupOf(d)->gd_HorizSpacing = GroupOf(d)->gd_VertSpacing = LONG(v);
    return true;
}
// The flag mirrors whether the pointer is set, so a null hook also switches the hook off. Both
// must change together.
bool SetLayoutHook(Object *, void *d, ULONG v) {
    GroupOf(d)->gd_LayoutHook = reinterpret_cast<Hook *>(v);
    SetBit(GroupOf(d), KELGDF_LAYOUTHOOK, v);
    return true;
}
bool SetSameSize(Object *, void *d, ULONG v) {
    GroupOf(d)->gd_SameWidth = GroupOf(d)->gd_SameHeight = v != 0;
    return true;
}
// An alignment is a two-bit field of the flags.
template <ULONG mask, int shift> bool SetAlign(Object *, void *d, ULONG v) {
    // Masking with 3 keeps an oversized value out of the neighbouring flags: 5 is stored as 1.
    GroupOf(d)->gd_Flags = (GroupOf(d)->gd_Flags & ~mask) | ((v & 3) << shift);
    return true;
}
template <ULONG mask, int shift> bool GetAlign(Object *, const void *d, ULONG *store) {
    *store = (GroupOf(d)->gd_Flags & mask) >> shift;
    return true;
}
bool GetHoriz(Object *, const void *d, ULONG *store) {
    *store = Mode(GroupOf(d)) == KELGROUP_HORIZONTAL;
    return true;
}
bool GetMode(Object *, const void *d, ULONG *store) {
    *store = Mode(GroupOf(d));
    return true;
}
// Floating children are left out, so the answer can be smaller than the number of nodes in
// gd_Children.
bool GetChildCount(Object *obj, const void *, ULONG *store) {
    *store = ULONG(CountPages(obj));
    return true;
}
// Hands out the address of the live list header, not a copy. It is valid as long as the group is,
// and a caller walking it sees members come and go.
bool GetChildList(Object *, const void *d, ULONG *store) {
    *store = reinterpret_cast<ULONG>(&GroupOf(d)->gd_Children);
    return true;
}
// This row exists so that the group answers 0 itself; without it Get would go on to ask the
// children and could return a child's kind.
bool GetNoSpecKind(Object *, const void *, ULONG *store) {
    *store = 0;
    return true;
}
// The application's help file, asked through the group.
bool GetHelpFile(Object *obj, const void *, ULONG *store) {
    // A group that has no application yet returns false and leaves the storage untouched.
    Object *app = kel::ApplicationOf(obj);
    return app && kel::DoMethod(app, OM_GET, KELA_Application_HelpFile2, store);
}

// A set of this row goes on to Area and the children as well.
constexpr UBYTE kPassOn = 1;

constexpr kel::attr::Attribute kAttributes[] = {
    kel::attr::Own(KELA_Group_Horiz, kel::attr::ISG, SetHoriz, GetHoriz),
    kel::attr::Own(KELA_Group_Columns, kel::attr::IS, SetColumns, nullptr),
    kel::attr::Own(KELA_Group_Rows, kel::attr::IS, SetRows, nullptr),
    kel::attr::Own(KELA_Group_Spacing, kel::attr::IS, SetSpacing, nullptr),
    KEL_ATTR(KELA_Group_HorizSpacing, KEL_GroupData, gd_HorizSpacing, Long, ISG),
    KEL_ATTR(KELA_Group_VertSpacing, KEL_GroupData, gd_VertSpacing, Long, ISG),
    KEL_ATTR(KELA_Group_PageMode, KEL_GroupData, gd_Flags, Bit, IS, kel::attr::NoRedraw, KELGDF_PAGEMODE),
    kel::attr::Own(KELA_Group_LayoutHook, kel::attr::IS, SetLayoutHook, nullptr, kPassOn),
    KEL_ATTR(KELA_Group_PageLimit, KEL_GroupData, gd_Flags, Bit, IS, kel::attr::NoRedraw, KELGDF_PAGELIMIT),
    kel::attr::Own(KELA_Group_HorizAlign, kel::attr::ISG, SetAlign<KELGDF_HALIGNMASK, KELGDF_HALIGNSHIFT>,
                   GetAlign<KELGDF_HALIGNMASK, KELGDF_HALIGNSHIFT>),
    kel::attr::Own(KELA_Group_VertAlign, kel::attr::ISG, SetAlign<KELGDF_VALIGNMASK, KELGDF_VALIGNSHIFT>,
                   GetAlign<KELGDF_VALIGNMASK, KELGDF_VALIGNSHIFT>),
    KEL_ATTR(KELA_Group_SameWidth, KEL_GroupData, gd_SameWidth, Bool32, I),
    KEL_ATTR(KELA_Group_SameHeight, KEL_GroupData, gd_SameHeight, Bool32, I),
    kel::attr::Own(KELA_Group_SameSize, kel::attr::I, SetSameSize, nullptr),
    // A set of the active page picks among the pages and shows it (SetActivePage).
    KEL_ATTR(KELA_Group_ActivePage, KEL_GroupData, gd_ActivePage, Long, IG),
    kel::attr::Own(KELA_Group_ChildCount, kel::attr::G, nullptr, GetChildCount),
    kel::attr::Own(KELA_Group_ChildList, kel::attr::G, nullptr, GetChildList),
    kel::attr::Own(KELA_Group_Mode, kel::attr::G, nullptr, GetMode),
    kel::attr::Own(KELA_Group_SpecKind, kel::attr::G, nullptr, GetNoSpecKind),
    kel::attr::Own(KELA_Application_HelpFile2, kel::attr::G, nullptr, GetHelpFile),
};

// The child must not be on another list when it comes here, since linking overwrites its node
// pointers.
void AppendChild(Object *group, Object *child) {
    if (AdvancedObjsys) kel::DoMethod(child, OM_ADDTAIL, reinterpret_cast<ULONG>(&Data(group)->gd_Children));
    else IExec->AddTail(reinterpret_cast<List *>(&Data(group)->gd_Children), reinterpret_cast<Node *>(_OBJECT(child)));
    // The parent is set before the global setup, so that a child can already reach its group while
    // it handles that method. A group without global info leaves the setup out.
    KEL_NOTIFYDATA(child)->nd_Parent = group;
    if (KEL_GlobalInfo *gi = KEL_NOTIFYDATA(group)->nd_GlobalInfo)
        kel::DoMethod(child, KELM_Notify_GlobalSetup, reinterpret_cast<ULONG>(gi));
}

// The children named in the tags belong to the group from this call on, whether or not it
// succeeds: each failure path below disposes them, so the caller must not use or free them after a
// 0.
ULONG New(KELP_Class *, Object *obj, Msg msg) {
    const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    auto *made = reinterpret_cast<Object *>(m_Area_NEW(AreaClass, obj, msg));
    if (!made) {
        const TagItem *cursor = tags;
        // The caller's children exist before the group does. With no group to hold them they would
        // be lost, so they are disposed one by one; null entries are skipped.
        while (const TagItem *t = tavro::NextTag(&cursor))
            if (t->ti_Tag == KELA_Group_Child && t->ti_Data) KEL_DisposeObject(reinterpret_cast<Object *>(t->ti_Data));
        return 0;
    }
    KEL_AreaData *a = KEL_AREADATA(made);
    // GroupOwnEventFlags tests KELADF_GROUP before it touches the group data, so the mark has to
    // be set on each group made here.
    a->mad_Flags = (a->mad_Flags | KELADF_GROUP) & ~ULONG(KELADF_FILLONUPDATE);
    a->mad_Flags2 |= KELADF2_LAYOUTFLAG;
    KEL_GroupData *g = Data(made);
    // The list header must be valid before the tag loop appends to it, and before a disposal after
    // a null child walks it.
    IExec->NewList(reinterpret_cast<List *>(&g->gd_Children));
    // Defaults go in before the tags are read, so that a tag overrides them and an absent one
    // leaves them standing.
    g->gd_ColumnCount = 1;
    g->gd_RowCount = kMaxLines;
    g->gd_HorizSpacing = g->gd_VertSpacing = kDefaultSpacing;
    g->gd_Flags = KELGDF_PAGELIMIT | (1 << KELGDF_HALIGNSHIFT) | (1 << KELGDF_VALIGNSHIFT);
    // A null child does not end the loop. With the children A, null, B, both A and B are attached
    // first, and the disposal of the group then takes both; stopping at the null would leave B
    // without an owner.
    bool missing = false;
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        if (t->ti_Tag != KELA_Group_Child) kel::attr::Store(kAttributes, made, g, t, kel::attr::I);
        else if (!t->ti_Data) missing = true;
        else AppendChild(made, reinterpret_cast<Object *>(t->ti_Data));
    }
    if (missing) {
        ULONG dispose = OM_DISPOSE;
        IIntuition->CoerceMethodA(OCLASS(made), made, reinterpret_cast<Msg>(&dispose));
        return 0;
    }
    return reinterpret_cast<ULONG>(made);
}

// Records still placed by a sizes pass without a clean-up after it go too.
ULONG Dispose(KELP_Class *, Object *obj, Msg msg) {
    kel::family::ChildDisposal children;
    ForEachChild(obj, [&](Object *c) {
        // The child is unlinked and its parent cleared before it is disposed, so neither the list
        // nor the child keeps a pointer to something being torn down.
        IExec->Remove(reinterpret_cast<Node *>(&_OBJECT(c)->o_Node));
        KEL_NOTIFYDATA(c)->nd_Parent = nullptr;
        children.Dispose(c);
    });
    // This needs the group's data and its way to the application's pool, so it has to run before
    // Area's disposal, after which the object must not be touched.
    FreeLines(obj);
    return m_Area_DISPOSE(AreaClass, obj, msg);
}

// Going through the superclass keeps the group's own Set from being entered again, which would
// send the tags round once more.
ULONG SetOnSuper(KELP_Class *cl, Object *obj, const TagItem *tags) {
    opSet set = {OM_SET, const_cast<TagItem *>(tags), nullptr};
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(&set));
}

// The pages are the children that do not float.
void SetActivePage(KELP_Class *cl, Object *obj, TagItem *t, const TagItem *callerTags) {
    KEL_GroupData *g = Data(obj);
    const LONG pages = CountPages(obj), current = g->gd_ActivePage;
    // Negative numbers are relative requests. With 3 pages and page 2 active, -1 gives 2 (the
    // last), -2 gives 1, -3 gives 3, which the limits below bring back to 2, and -4 wraps to 0.
    LONG index = LONG(t->ti_Data);
    switch (index) {
    case -1: index = pages - 1; break;
    case -2: index = current - 1; break;
    case -3: index = current + 1; break;
    case -4: index = current + 1 < pages ? current + 1 : 0; break;
    }
    // The upper limit is applied before the lower one: a group without pages has pages - 1 = -1,
    // which the second test lifts to 0. In the other order the index would end at -1. Other
    // negative numbers, such as -7, also become 0.
    if (index > pages - 1) index = pages - 1;
    if (index < 0) index = 0;
    // Written into the caller's own tag item, which holds the resolved page number after the call.
    t->ti_Data = ULONG(index);
    if (index != current) {
        if (IsShown(obj)) {
            KEL_AreaData *a = KEL_AREADATA(obj);
            // The group is hidden while the old page is still the active one, and the new number
            // is in place before layout and show, so each step works on the page it is meant for.
            // The rectangle passed to the layout is the group's present one, so switching pages
            // does not move or resize the group.
            KEL_Hide(obj);
            g->gd_ActivePage = index;
            KEL_LayoutObj(obj, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height, 0);
            KEL_Show(obj);
            KEL_Redraw(obj, KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY);
        } else {
            // Nothing is on screen to change, so the number alone is stored, without a layout or
            // redraw.
            g->gd_ActivePage = index;
        }
    }
    // Sent up even when the page stays the same. The superclass gets the resolved index instead of
    // a request such as -3, and the caller's NoNotify value is copied so that a silent set stays
    // silent.
    TagItem notify[] = {{KELA_Notify_NoNotify, tavro::GetTag(KELA_Notify_NoNotify, 0, callerTags)},
                        {KELA_Group_ActivePage, ULONG(index)},
                        {TAG_DONE, 0}};
    SetOnSuper(cl, obj, notify);
}

// Disabling reaches every child as if it were not shown (no redraw of its own), then the
// group, which redraws the lot.
void SetDisabled(KELP_Class *cl, Object *obj, ULONG value) {
    ForEachChild(obj, [&](Object *c) {
        KEL_AreaData *a = KEL_AREADATA(c);
        // Just this one bit is saved and OR-ed back, so other flags changed by the set survive,
        // and a child that was not shown does not become shown.
        const ULONG shown = a->mad_Flags & KELADF_SHOWN;
        a->mad_Flags &= ~ULONG(KELADF_SHOWN);
        kel::area::SetOne(c, KELA_Area_Disabled, value);
        a->mad_Flags |= shown;
    });
    TagItem one[] = {{KELA_Area_Disabled, value}, {TAG_DONE, 0}};
    SetOnSuper(cl, obj, one);
}

// Goes through the list once, handling what the group keeps and turning those tags into
// TAG_IGNORE. Whatever is left then goes to Area and the children in the same message. The
// caller's list is modified, so it must be writable and should not be reused as if unchanged.
ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_GroupData *g = Data(obj);
    TagItem *list = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    bool passOn = false, forward = true;
    const TagItem *cursor = list;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        const ULONG tag = t->ti_Tag;
        if (tag == KELA_Group_Forward) {
            // The low 16 bits decide, so 0x10000 counts as off. The choice holds for the whole
            // list wherever the tag stands, because the children are served after the loop; Area
            // still gets the set. Disabled is not affected, as SetDisabled reaches the children by
            // itself.
            forward = (t->ti_Data & 0xffff) != 0;
            passOn = true;
        } else if (tag == KELA_Group_ActivePage) {
            SetActivePage(cl, obj, t, list);
            // Left in the list, the tag would make nested groups switch their pages too.
            t->ti_Tag = TAG_IGNORE;
        } else if (UBYTE takes = 0; kel::attr::Store(kAttributes, obj, g, t, kel::attr::S, &takes)) {
            // For instance, Horiz is ignored from here on and does not turn nested groups, while
            // LayoutHook stays in the list and reaches them.
            if (takes & kPassOn) passOn = true;
            else t->ti_Tag = TAG_IGNORE;
        } else if (tag == KELA_Area_Disabled) {
            SetDisabled(cl, obj, t->ti_Data);
            t->ti_Tag = TAG_IGNORE;
        } else if (kel::attr::Listed(kOwnSetAttributes, tag)) {
            // Sent to Area alone and at once, then ignored; otherwise a weight or frame meant for
            // the group would be given to each child as well.
            TagItem one[] = {{tag, t->ti_Data}, {TAG_DONE, 0}};
            SetOnSuper(cl, obj, one);
            t->ti_Tag = TAG_IGNORE;
        } else {
            // An attribute the group does not know may belong to something inside it, so the tag
            // stays and the set travels down through nested groups.
            passOn = true;
        }
    }
    // With every tag used up there is nothing left for Area or the children; the group's own Area
    // attributes have already been sent one by one.
    if (!passOn) return 0;
    m_Area_SET(AreaClass, obj, msg);
    if (forward) ForEachChild(obj, [&](Object *c) { kel::DoMethodA(c, msg); });
    return 0;
}

// The group's own rows, else what Area keeps for it, else the first child that answers.
ULONG Get(KELP_Class *, Object *obj, Msg msg) {
    auto *get = reinterpret_cast<opGet *>(msg);
    KEL_GroupData *g = Data(obj);
    const ULONG id = get->opg_AttrID;
    if (const kel::attr::Attribute *a = kel::attr::FindGot(kAttributes, id))
        return kel::attr::AnswerRow(*a, obj, g, get->opg_Storage);
    // Geometry and similar attributes must stop here: asking for the width has to give the group's
    // width, not that of its first child. KELGDF_ASKMYSELF extends this to all attributes without
    // a row.
    if (kel::attr::Listed(kOwnGetAttributes, id) || (g->gd_Flags & KELGDF_ASKMYSELF)) return m_Area_GET(AreaClass, obj, msg);
    // A child group runs the same search, so the order is depth first in list order. The first
    // child that returns nonzero ends it, and later children are not asked.
    for (Object *c = FirstChild(obj); c; c = NextChild(c))
        if (kel::DoMethodA(c, msg)) return 1;
    return m_Area_GET(AreaClass, obj, msg);
}

} // namespace

namespace kel::group {

// Uses the same rule as ForEachCell, so gd_ActivePage is an index among non-floating children and
// not a position in the whole list.
LONG CountPages(Object *group) {
    LONG n = 0;
    for (Object *c = FirstChild(group); c; c = NextChild(c))
        if (!IsFloating(c)) n++;
    return n;
}

void FreeLines(Object *group) {
    KEL_GroupData *g = Data(group);
    if (g->gd_Flags & KELGDF_POOLEDLINES) {
        // Both sets of records go with this one call, so the rows have to lie in the same
        // allocation as the columns. Without the flag the records did not come from the pool and
        // the pointers are just dropped; clearing it makes a second call harmless.
        IExec->FreeVecPooled(ApplicationPool(kel::ApplicationOf(group)), g->gd_Columns);
        g->gd_Flags &= ~ULONG(KELGDF_POOLEDLINES);
    }
    g->gd_Columns = g->gd_Rows = nullptr;
}

} // namespace kel::group

// Only a group's own requests are kept here: its event flags also carry its descendants'.
ULONG *GroupOwnEventFlags(Object *group) {
    // Null tells the caller that the object is not a group. The flag test has to come first,
    // because Data() is meaningful just for objects that carry group data.
    return KEL_AREADATA(group)->mad_Flags & KELADF_GROUP ? &kel::group::Data(group)->gd_OwnInputClasses : nullptr;
}

ULONG m_Group_NEW(KELP_Class *cl, Object *obj, Msg msg) { return New(cl, obj, msg); }
ULONG m_Group_DISPOSE(KELP_Class *cl, Object *obj, Msg msg) { return Dispose(cl, obj, msg); }
ULONG m_Group_SET(KELP_Class *cl, Object *obj, Msg msg) { return Set(cl, obj, msg); }
ULONG m_Group_GET(KELP_Class *cl, Object *obj, Msg msg) { return Get(cl, obj, msg); }
ULONG m_Group_Super(KELP_Class *cl, Object *obj, Msg msg) { return kel::DoSuper(cl, obj, msg); }

ULONG m_Group_AdjustLayout(KELP_Class *, Object *obj, Msg msg) {
    // Word 0 of the message is the method ID and word 1 the level, read as signed.
    return m_Group_AdjustLayout2(obj, LONG(reinterpret_cast<const ULONG *>(msg)[1]));
}

ULONG GroupGetSize() { return sizeof(KEL_GroupData); }

// A method takes one of three ways: a case of its own, the superclass alone if it is in
// kSuperOnlyMethods, or else a broadcast to the children and then the superclass. A new method
// that concerns the group itself therefore needs a case or a list entry, or each child will run it
// too.
ULONG GroupDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case OM_ADDMEMBER:
    case KELM_Family_AddTail: return m_Group_AddTail(cl, obj, msg);
    case KELM_Family_AddHead: return m_Group_AddHead(cl, obj, msg);
    case KELM_Family_Insert: return m_Group_Insert(cl, obj, msg);
    case OM_REMMEMBER:
    case KELM_Family_RemMember: return m_Group_RemMember(cl, obj, msg);
    case KELM_Group_MoveMember: return m_Group_MoveMember(cl, obj, msg);
    case KELM_Group_Sort: return m_Family_Sort(GroupClass, obj, msg);
    case KELM_Group_Transfer: return m_Family_Transfer(GroupClass, obj, msg);
    case KELM_Family_GetChild: return m_Family_GetChild(GroupClass, obj, msg);
    case KELM_Group_InitChange: return m_Group_InitChange(cl, obj, msg);
    case KELM_Group_ExitChange: return m_Group_ExitChange(cl, obj, msg);
    case KELM_Group_ExitChange2: return m_Group_ExitChange2(cl, obj, msg);
    case KELM_Area_AskMinMax: return m_Group_AskMinMax(cl, obj, msg);
    case KELM_Area_Layout: return m_Group_Layout(cl, obj, msg);
    case KELM_Area_AdjustLayout2: return m_Group_AdjustLayout(cl, obj, msg);
    case KELM_Area_Draw: return m_Group_Draw(cl, obj, msg);
    case KELM_Group_Balance: KELP_Balance(cl, obj, msg); return 0;
    case KELM_Area_Setup: return m_Group_Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return m_Group_Cleanup(cl, obj, msg);
    case KELM_Area_Show: return m_Group_Show(cl, obj, msg);
    case KELM_Area_Hide: return m_Group_Hide(cl, obj, msg);
    case KELM_Notify_GlobalSetup: return m_Group_GlobalSetup(cl, obj, msg);
    case KELM_Notify_Notify: return m_Group_Notify(cl, obj, msg);
    case KELM_Area_Export: return m_Group_Export(cl, obj, msg);
    case KELM_Area_Import: return m_Group_Import(cl, obj, msg);
    case KELM_Group_HandleInput: return m_Group_HandleInput(cl, obj, msg);
    // Without these cases the three methods would fall through to the broadcast below.
    case KELM_Area_HandleEvent:
    case KELM_Area_MakeVisible:
    case KELM_Group_Parent: return m_Group_Parent(cl, obj, msg);
    // The message goes on unchanged, method ID included, so nested groups distribute it further.
    // Unlike the broadcast at the end, it does not reach the superclass.
    case KELM_Group_Distribute: ForEachChild(obj, [&](Object *c) { kel::DoMethodA(c, msg); }); return 0;
    // These go straight to Notify's handlers, so they act on the group's own notifications and
    // leave those of the children alone.
    case KELM_Notify_KillNotify: return m_Notify_KillNotify(NotifyClass, obj, msg);
    case KELM_Notify_KillNotifyObj: return m_Notify_KillNotifyObj(NotifyClass, obj, msg);
    case KELM_Notify_NoNotifySet: return m_Notify_NoNotifySet(NotifyClass, obj, msg);
    case KELM_Notify_FindObject: return m_Group_FindObject(cl, obj, msg);
    case KELM_Area_WhichObject: return m_WhichObject(cl, obj, msg);
    case KELM_Group_BuildCycleList: return m_Group_BuildCycleList(cl, obj, msg);
    case KELM_Group_ClearCycleFlags: return m_Group_ClearCycleFlags(cl, obj, msg);
    case KELM_Notify_FindUData: return m_Group_FindUData(cl, obj, msg);
    case KELM_Notify_GetUData: return m_Group_GetUData(cl, obj, msg);
    case KELM_Notify_SetUData: return m_Group_SetUData(cl, obj, msg);
    case KELM_Notify_SetUDataOnce: return m_Group_SetUDataOnce(cl, obj, msg);
    case KELM_Group_FindExtraTitle:
    case KELM_Listview_Check: return 0;
    }
    // Has to stand before the broadcast: a KELM_Notify_Set on the group would otherwise be carried
    // out by each child as well.
    if (kel::attr::Listed(kSuperOnlyMethods, msg->MethodID)) return m_Group_Super(cl, obj, msg);
    ForEachChild(obj, [&](Object *c) { kel::DoMethodA(c, msg); });
    // The result is the superclass's; what the children returned is dropped, so a method whose
    // answer comes from a child needs its own case.
    return kel::DoSuper(cl, obj, msg);
}
