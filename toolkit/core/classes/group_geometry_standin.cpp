// Stand-ins for the group's geometry until its sizes, layout and drawing passes are
// built: the sizes pass asks every child and places the grid's column and row records
// (inside the group data while they fit, else from the application's pool), layout and
// drawing are Area's alone. The passes' own files replace these by defining them.
#include "group.h"

using namespace kel::group;

namespace {

constexpr KEL_GroupLine kResetLine = {0, 10000, 0, 0, 0, 0, 0, 1};

void GridSize(Object *group, LONG *columns, LONG *rows) {
    KEL_GroupData *g = Data(group);
    const LONG n = CountPages(group);
    switch (Mode(g)) {
    case KELGROUP_VERTICAL: *columns = 1, *rows = n; break;
    case KELGROUP_HORIZONTAL: *columns = n, *rows = 1; break;
    case KELGROUP_COLUMNS: *columns = g->gd_ColumnCount, *rows = (n + g->gd_ColumnCount - 1) / g->gd_ColumnCount; break;
    default: *rows = g->gd_RowCount, *columns = (n + g->gd_RowCount - 1) / g->gd_RowCount; break;
    }
    if (g->gd_Flags & KELGDF_PAGEMODE) *columns = *rows = 1;
}

void PlaceLines(Object *group) {
    KEL_GroupData *g = Data(group);
    LONG columns = 0, rows = 0;
    GridSize(group, &columns, &rows);
    const LONG lines = columns + rows;
    if (!g->gd_Columns) {
        if (lines <= KEL_GROUP_INLINELINES) {
            g->gd_Columns = g->gd_Lines;
            g->gd_Flags &= ~ULONG(KELGDF_POOLEDLINES);
        } else {
            g->gd_Columns = static_cast<KEL_GroupLine *>(IExec->AllocVecPooled(
                ApplicationPool(kel::ApplicationOf(group)), ULONG(lines) * sizeof(KEL_GroupLine)));
            if (!g->gd_Columns) return;
            g->gd_Flags |= KELGDF_POOLEDLINES;
        }
    }
    g->gd_ColumnCount = columns;
    g->gd_RowCount = rows;
    g->gd_Rows = g->gd_Columns + columns;
    for (LONG k = 0; k < lines; k++) {
        const WORD size = g->gd_Columns[k].gl_Size;
        g->gd_Columns[k] = kResetLine;
        g->gd_Columns[k].gl_Size = size;
    }
    // In a single row or column, the line of a child that takes no part in layout is
    // not shown.
    if (columns != 1 && rows != 1) return;
    KEL_GroupLine *line = columns == 1 ? g->gd_Rows : g->gd_Columns;
    ForEachChild(group, [&](Object *c) {
        if (IsFloating(c)) return;
        if (!(KEL_AREADATA(c)->mad_Flags & KELADF_VISIBLE)) line->gl_Visible = 0;
        line++;
    });
}

} // namespace

__attribute__((weak)) ULONG m_Group_AskMinMax(KELP_Class *, Object *obj, Msg msg) {
    m_Area_AskMinMax(AreaClass, obj, msg);
    ForEachChild(obj, [](Object *c) { KELP_AskMinMax(c); });
    PlaceLines(obj);
    return 0;
}

__attribute__((weak)) ULONG m_Group_Layout(KELP_Class *, Object *obj, Msg msg) {
    return m_Area_Layout(AreaClass, obj, msg);
}

__attribute__((weak)) ULONG m_Group_Draw(KELP_Class *, Object *obj, Msg msg) {
    return AreaClass->cl_Dispatcher.h_Entry(&AreaClass->cl_Dispatcher, obj, msg);
}

__attribute__((weak)) ULONG m_Group_AdjustLayout2(Object *, LONG) { return 0; }

__attribute__((weak)) void KELP_Balance(KELP_Class *, Object *, Msg) {}
