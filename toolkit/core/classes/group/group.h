#ifndef KEL_CLASSES_GROUP_H
#define KEL_CLASSES_GROUP_H
// Group.kel: the handlers its dispatcher routes to and subclasses call directly, and the
// walks over a group's children that they share.
#include <kel/group.h>
#include "classes/area/area.h"

// Data and attributes (group_class.cpp)
ULONG m_Group_NEW(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_DISPOSE(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_SET(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_GET(KELP_Class *cl, Object *obj, Msg msg);
// Members and changes (group_members.cpp)
ULONG m_Group_AddMember(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_AddTail(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_AddHead(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_Insert(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_RemMember(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_MoveMember(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_InitChange(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_ExitChange(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_ExitChange2(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_Parent(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_Super(KELP_Class *cl, Object *obj, Msg msg);
// Propagation (group_propagation.cpp)
ULONG m_Group_Setup(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_Cleanup(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_Show(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_Hide(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_GlobalSetup(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_Notify(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_Import(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_Export(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_HandleInput(KELP_Class *cl, Object *obj, Msg msg);
// Search and the cycle chain (group_search.cpp)
ULONG m_Group_BuildCycleList(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_ClearCycleFlags(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_FindObject(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_FindUData(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_GetUData(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_SetUData(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_SetUDataOnce(KELP_Class *cl, Object *obj, Msg msg);
// Geometry: sizes, layout and drawing (the grid's records are placed by the sizes pass).
ULONG m_Group_AskMinMax(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_Layout(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_Draw(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Group_AdjustLayout2(Object *obj, LONG level);
ULONG m_Group_AdjustLayout(KELP_Class *cl, Object *obj, Msg msg);
// The modal drag of a balance bar between two of the group's lines.
void KELP_Balance(KELP_Class *cl, Object *obj, Msg msg);

namespace kel::group {

inline KEL_GroupData *Data(Object *obj) { return static_cast<KEL_GroupData *>(INST_DATA(GroupClass, obj)); }
inline Object *FirstChild(Object *group) {
    MinNode *n = Data(group)->gd_Children.mlh_Head;
    return n->mln_Succ ? BASEOBJECT(n) : nullptr;
}
inline Object *NextChild(Object *child) {
    MinNode *n = _OBJECT(child)->o_Node.mln_Succ;
    return n && n->mln_Succ ? BASEOBJECT(n) : nullptr;
}
inline bool IsFloating(Object *obj) { return KEL_AREADATA(obj)->mad_Flags2 & KELADF2_FLOATING; }
inline ULONG Mode(const KEL_GroupData *g) { return g->gd_Flags >> KELGDF_MODESHIFT; }

// Calls visit for every child in list order; the next child is taken before the current
// one is visited, so the visit may remove or dispose it.
template <typename Visit> void ForEachChild(Object *group, Visit visit) {
    for (Object *c = FirstChild(group), *next = nullptr; c; c = next) {
        next = NextChild(c);
        visit(c);
    }
}
LONG CountPages(Object *group);

// Visits the grid's cells row by row, each with the next child that does not float (null
// once the children are used up), while visit returns true; the records must exist.
template <typename Visit> void ForEachCell(Object *group, Visit visit) {
    KEL_GroupData *g = Data(group);
    Object *c = FirstChild(group);
    for (LONG row = 0; row < g->gd_RowCount; row++)
        for (LONG col = 0; col < g->gd_ColumnCount; col++) {
            while (c && IsFloating(c)) c = NextChild(c);
            Object *child = c;
            if (c) c = NextChild(c);
            if (!visit(row, col, child)) return;
        }
}
// A child hidden by KELA_Area_Visible hides its column and its row, where the grid has
// more than one of them.
void MarkInvisibleLines(Object *group);
// A spacing value in pixels: the settings' default for -100, that percentage of it for
// any other negative value.
LONG ResolveSpacing(Object *group, bool horizontal);
// Gives allocated column and row records back to the application's pool; the next sizes
// pass places them again.
void FreeLines(Object *group);

} // namespace kel::group

#endif
