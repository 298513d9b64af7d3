// How a group passes the passes and messages of its window on to its children: set-up
// and clean-up, show and hide (pages, grid cells, floating children), the global info,
// notifications, the object state, and window input.
#include "classes/group/group.h"
#include "classes/notify/notify.h"
#include <proto/intuition.h>
#include <string.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>

using namespace kel::group;
using kel::area::IsShown;

namespace {

// Carries a group's life cycle and messages down to its children. Set-up runs from the Area part
// to the children, while clean-up and hiding run the other way, so the children are dealt with
// while their group is still set up. Showing picks children by layout hook, active page, grid or
// plain visibility, and takes the floating ones last. Global info and notifications go down by
// direct recursion into child groups; object state and window input are sent to the children as
// methods. The flags in the group's data and in each child's Area data decide who is reached.
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// Attributes a group that does not know them does not look for in its children.
constexpr ULONG kNotSearchedForNotify[] = {KELA_List_DoubleClick,  KELA_Area_AppMessage, KELA_Group_ActivePage,
                                           KELA_Virtgroup_Left,    KELA_Virtgroup_Top,   KELA_Area_ContextMenuTrigger};

// Only GetAttr's return counts here: it tells whether the object knows the attribute, and the
// value is dropped.
bool Answers(Object *obj, ULONG attr) {
    ULONG value = 0;
    return IIntuition->GetAttr(attr, obj, &value) != 0;
}

// For a group of this class, a string-contents notification skips both the question to the group
// and the skip list. The ID is tested for null before strcmp, since a class without a public name
// has none.
bool IsPlaceholderString(Object *obj, ULONG attr) {
    KELP_Class *cl = OCLASS(obj);
    return attr == KELA_String_Contents && cl != GroupClass && cl->cl_ID && !strcmp(cl->cl_ID, "Popplaceholder.kcc");
}

void ShowChild(Object *child, const LONG *clip) { KELP_ShowClipped(child, clip); }

// Every cell of the grid, row by row; children beyond the last cell are not shown.
void ShowGrid(Object *group, const LONG *clip) {
    KEL_GroupData *g = Data(group);
    Object *c = FirstChild(group);
    for (LONG row = 0; row < g->gd_RowCount && c; row++)
        for (LONG col = 0; col < g->gd_ColumnCount && c; col++) {
            while (c && IsFloating(c)) c = NextChild(c);
            if (!c) return;
            // A hidden row or column still uses up its children. With two columns, the first
            // hidden, and children A B C D, A and C are consumed unseen and B and D are shown.
            if (g->gd_Columns[col].gl_Visible && g->gd_Rows[row].gl_Visible) ShowChild(c, clip);
            c = NextChild(c);
        }
}

void GlobalSetup(Object *group, KEL_GlobalInfo *gi) {
    KEL_NOTIFYDATA(group)->nd_GlobalInfo = gi;
    ForEachChild(group, [&](Object *c) {
        // Child groups are entered by a plain call, so a subclass's override of the method is not
        // run for them.
        if (kel::area::IsGroup(c)) GlobalSetup(c, gi);
        else KEL_NOTIFYDATA(c)->nd_GlobalInfo = gi;
    });
}

ULONG Notify(Object *group, Msg msg) {
    const ULONG attr = Word(msg, 1);
    if (!IsPlaceholderString(group, attr)) {
        KEL_GroupData *g = Data(group);
        // The flag is up for this one question only. It is lowered before anything is passed on,
        // so child groups further down are asked without it.
        g->gd_Flags |= KELGDF_ASKMYSELF;
        const bool known = Answers(group, attr);
        g->gd_Flags &= ~ULONG(KELGDF_ASKMYSELF);
        if (known) return m_Notify_Notify(NotifyClass, group, msg);
        for (ULONG skipped : kNotSearchedForNotify)
            if (skipped == attr) return 0;
    }
    // Every child that answers to the attribute gets the notification, not just the first one.
    ForEachChild(group, [&](Object *c) {
        if (!Answers(c, attr)) return;
        if (kel::area::IsGroup(c)) Notify(c, msg);
        else m_Notify_Notify(NotifyClass, c, msg);
    });
    return 0;
}

ULONG ObjectState(Object *group, Msg msg, bool import) {
    ForEachChild(group, [&](Object *c) { kel::DoMethodA(c, msg); });
    // Without an object ID the group's own active page is neither imported nor exported; the
    // children have had the message by then.
    if (!KEL_NOTIFYDATA(group)->nd_ObjectID) return 0;
    return import ? KELP_ImportNumber(group, msg, KELA_Group_ActivePage)
                  : KELP_ExportNumber(group, msg, KELA_Group_ActivePage);
}

} // namespace

ULONG m_Group_Setup(KELP_Class *, Object *obj, Msg msg) {
    if (!m_Area_Setup(AreaClass, obj, msg)) return 0;
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    // Counts the successes so that a failure can be undone exactly: if the third child fails, done
    // is 2 and the first two are cleaned up, then the Area part.
    LONG done = 0;
    bool failed = false;
    for (Object *c = FirstChild(obj); c && !failed; c = NextChild(c)) {
        if (KELP_Setup(c, ri)) done++;
        else failed = true;
    }
    if (!failed) return 1;
    // Only the children that were set up are cleaned up again.
    for (Object *c = FirstChild(obj); c && done > 0; c = NextChild(c), done--) KELP_Cleanup(c);
    m_Area_Cleanup(AreaClass, obj, msg);
    return 0;
}

ULONG m_Group_Cleanup(KELP_Class *, Object *obj, Msg msg) {
    ForEachChild(obj, [&](Object *c) {
        KELP_Cleanup(c);
        // The flag is read after the child's clean-up, and the child leaves the group before it is
        // disposed of, so no disposed object stays a member.
        if (KEL_AREADATA(c)->mad_Flags2 & KELADF2_DISPOSEATCLEANUP) {
            kel::DoMethod(obj, OM_REMMEMBER, reinterpret_cast<ULONG>(c));
            KEL_DisposeObject(c);
        }
    });
    FreeLines(obj);
    return m_Area_Cleanup(AreaClass, obj, msg);
}

// {clip rectangle or 0}
ULONG m_Group_Show(KELP_Class *, Object *obj, Msg msg) {
    if (!m_Area_Show(AreaClass, obj, msg)) return 0;
    const LONG *clip = reinterpret_cast<const LONG *>(Word(msg, 1));
    KEL_GroupData *g = Data(obj);
    auto visibleNonFloating = [&](Object *c) {
        if (!IsFloating(c) && (KEL_AREADATA(c)->mad_Flags & KELADF_VISIBLE)) ShowChild(c, clip);
    };
    if (g->gd_Flags & KELGDF_LAYOUTHOOK) {
        ForEachChild(obj, visibleNonFloating);
    } else if (g->gd_Flags & KELGDF_PAGEMODE) {
        // Pages are numbered over non-floating children only. With A, a floating F and B, active
        // page 1 is B. A number outside the range shows no page.
        LONG page = 0;
        ForEachChild(obj, [&](Object *c) {
            if (IsFloating(c)) return;
            if (page++ == g->gd_ActivePage) ShowChild(c, clip);
        });
    } else if (!g->gd_Columns) {
        // ShowGrid indexes the column array, so a group without one has to be handled here.
        ForEachChild(obj, visibleNonFloating);
    } else {
        ShowGrid(obj, clip);
    }
    ForEachChild(obj, [&](Object *c) {
        if (IsFloating(c) && (KEL_AREADATA(c)->mad_Flags & KELADF_VISIBLE)) ShowChild(c, clip);
    });
    return 1;
}

ULONG m_Group_Hide(KELP_Class *, Object *obj, Msg msg) {
    ForEachChild(obj, [](Object *c) {
        // Show may have left out pages or grid cells, so only children that are really shown are
        // hidden.
        if (IsShown(c)) KEL_Hide(c);
    });
    return m_Area_Hide(AreaClass, obj, msg);
}

ULONG m_Group_GlobalSetup(KELP_Class *, Object *obj, Msg msg) {
    GlobalSetup(obj, reinterpret_cast<KEL_GlobalInfo *>(Word(msg, 1)));
    return 0;
}

ULONG m_Group_Notify(KELP_Class *, Object *obj, Msg msg) { return Notify(obj, msg); }
ULONG m_Group_Import(KELP_Class *, Object *obj, Msg msg) { return ObjectState(obj, msg, true); }
ULONG m_Group_Export(KELP_Class *, Object *obj, Msg msg) { return ObjectState(obj, msg, false); }

// {window input message}: each shown, enabled child that asked for the message's class.
ULONG m_Group_HandleInput(KELP_Class *, Object *obj, Msg msg) {
    auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    if (!im) return 0;
    ForEachChild(obj, [&](Object *c) {
        KEL_AreaData *a = KEL_AREADATA(c);
        if ((a->mad_InputClasses & im->Class) && IsShown(c) && !(a->mad_Flags & KELADF_DISABLED))
            kel::DoMethodA(c, msg);
    });
    return 0;
}
