// Stand-ins for the group's geometry until its sizes, layout and drawing passes are
// built: the sizes pass asks every child and places the grid's column and row records
// (inside the group data while they fit, else from the application's pool); a single
// column or row of children is sized, laid out and drawn one after the other, the space
// shared by the weights in the line records (which the balance rewrites while it drags).
// The passes' own files replace these by defining them.
#include "group.h"
#include <stdint.h>
#include <vector>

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
    // In a single row or column each child has a line of its own: its limits along the
    // line, its weight, and whether it takes part in layout.
    if (columns != 1 && rows != 1) return;
    const bool horizontal = rows == 1 && columns != 1 ? true : columns == 1 && rows != 1 ? false : Mode(g) == KELGROUP_HORIZONTAL;
    KEL_GroupLine *line = horizontal ? g->gd_Columns : g->gd_Rows;
    ForEachChild(group, [&](Object *c) {
        if (IsFloating(c)) return;
        const KEL_AreaData *a = KEL_AREADATA(c);
        const KEL_MinMax &m = a->mad_MinMax;
        line->gl_Min = horizontal ? m.MinWidth : m.MinHeight;
        line->gl_Max = horizontal ? m.MaxWidth : m.MaxHeight;
        line->gl_Def = horizontal ? m.DefWidth : m.DefHeight;
        line->gl_Weight = horizontal ? a->mad_HorizWeight : a->mad_VertWeight;
        line->gl_Count = 1;
        if (!(a->mad_Flags & KELADF_VISIBLE)) line->gl_Visible = 0;
        line++;
    });
}

constexpr LONG kNoLimit = 10000;

// The children a single column or row lays out, and whether it runs horizontally.
bool SingleLine(Object *group, bool *horizontal) {
    KEL_GroupData *g = Data(group);
    if ((g->gd_Flags & KELGDF_PAGEMODE) || (g->gd_ColumnCount != 1 && g->gd_RowCount != 1)) return false;
    *horizontal = g->gd_RowCount == 1 && g->gd_ColumnCount != 1 ? true : Mode(g) == KELGROUP_HORIZONTAL;
    return true;
}
bool InLine(Object *c) { return !IsFloating(c) && (KEL_AREADATA(c)->mad_Flags & KELADF_VISIBLE); }
LONG Spacing(Object *group, bool horizontal) {
    const LONG s = horizontal ? Data(group)->gd_HorizSpacing : Data(group)->gd_VertSpacing;
    return s > 0 ? s : 0;
}

void LineSizes(Object *group) {
    bool horizontal = false;
    if (!SingleLine(group, &horizontal)) return;
    KEL_MinMax &mm = KEL_AREADATA(group)->mad_MinMax;
    LONG along[3] = {0, 0, 0}, across[3] = {0, kNoLimit, 0}, count = 0;
    ForEachChild(group, [&](Object *c) {
        if (!InLine(c)) return;
        const KEL_MinMax &m = KEL_AREADATA(c)->mad_MinMax;
        const LONG a[3] = {horizontal ? m.MinWidth : m.MinHeight, horizontal ? m.MaxWidth : m.MaxHeight,
                           horizontal ? m.DefWidth : m.DefHeight};
        const LONG x[3] = {horizontal ? m.MinHeight : m.MinWidth, horizontal ? m.MaxHeight : m.MaxWidth,
                           horizontal ? m.DefHeight : m.DefWidth};
        for (int k = 0; k < 3; k++) along[k] += a[k];
        across[0] = x[0] > across[0] ? x[0] : across[0];
        across[1] = x[1] < across[1] ? x[1] : across[1];
        across[2] = x[2] > across[2] ? x[2] : across[2];
        count++;
    });
    if (!count) return;
    const LONG gaps = Spacing(group, horizontal) * (count - 1);
    for (LONG &v : along) v = v + gaps > kNoLimit ? kNoLimit : v + gaps;
    if (across[1] < across[0]) across[1] = across[0];
    WORD *w[3] = {&mm.MinWidth, &mm.MaxWidth, &mm.DefWidth}, *h[3] = {&mm.MinHeight, &mm.MaxHeight, &mm.DefHeight};
    for (int k = 0; k < 3; k++) {
        const LONG frame = horizontal ? *w[k] : *h[k];
        const LONG other = horizontal ? *h[k] : *w[k];
        const LONG a = along[k] + frame > kNoLimit ? kNoLimit : along[k] + frame;
        const LONG b = across[k] + other > kNoLimit ? kNoLimit : across[k] + other;
        *(horizontal ? w[k] : h[k]) = WORD(a);
        *(horizontal ? h[k] : w[k]) = WORD(b);
    }
}

struct Placed {
    Object *child;
    KEL_GroupLine *line;
    LONG size;
};

// Shares the space along the line by the lines' weights, one line after the other: a line
// without weight keeps its minimum, each other line takes its weight's part of what is
// still left (within its limits). Lines whose weights are their sizes get those sizes.
void ShareByWeight(std::vector<Placed> &placed, LONG total) {
    LONG avail = total, weights = 0;
    for (const Placed &p : placed) {
        if (p.line->gl_Weight <= 0) avail -= p.line->gl_Min;
        else weights += p.line->gl_Weight;
    }
    for (Placed &p : placed) {
        const KEL_GroupLine &l = *p.line;
        if (l.gl_Weight <= 0) {
            p.size = l.gl_Min;
            continue;
        }
        LONG share = weights > 0 && avail > 0 ? LONG(int64_t(avail) * l.gl_Weight / weights) : 0;
        share = share < l.gl_Min ? l.gl_Min : share > l.gl_Max ? l.gl_Max : share;
        p.size = share;
        avail -= share;
        weights -= l.gl_Weight;
    }
}

void LineLayout(Object *group, LONG left, LONG top, LONG width, LONG height) {
    bool horizontal = false;
    if (!SingleLine(group, &horizontal) || !Data(group)->gd_Columns) return;
    KEL_GroupLine *line = horizontal ? Data(group)->gd_Columns : Data(group)->gd_Rows;
    std::vector<Placed> placed;
    ForEachChild(group, [&](Object *c) {
        if (IsFloating(c)) return;
        if (InLine(c)) placed.push_back({c, line, 0});
        line++;
    });
    if (placed.empty()) return;
    const LONG spacing = Spacing(group, horizontal);
    ShareByWeight(placed, (horizontal ? width : height) - spacing * LONG(placed.size() - 1));
    LONG at = horizontal ? left : top;
    for (Placed &p : placed) {
        const KEL_MinMax &m = KEL_AREADATA(p.child)->mad_MinMax;
        p.line->gl_Size = WORD(p.size);
        LONG cross = horizontal ? height : width;
        const LONG crossMax = horizontal ? m.MaxHeight : m.MaxWidth, crossMin = horizontal ? m.MinHeight : m.MinWidth;
        cross = cross > crossMax ? crossMax : cross < crossMin ? crossMin : cross;
        if (horizontal) KEL_LayoutObj(p.child, at, top, p.size, cross, 0);
        else KEL_LayoutObj(p.child, left, at, cross, p.size, 0);
        at += p.size + spacing;
    }
}

} // namespace

__attribute__((weak)) ULONG m_Group_AskMinMax(KELP_Class *, Object *obj, Msg msg) {
    m_Area_AskMinMax(AreaClass, obj, msg);
    ForEachChild(obj, [](Object *c) { KELP_AskMinMax(c); });
    PlaceLines(obj);
    LineSizes(obj);
    return 0;
}

__attribute__((weak)) ULONG m_Group_Layout(KELP_Class *, Object *obj, Msg msg) {
    const ULONG fits = m_Area_Layout(AreaClass, obj, msg);
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    LineLayout(obj, LONG(w[1]), LONG(w[2]), LONG(w[3]), LONG(w[4]));
    return fits;
}

__attribute__((weak)) ULONG m_Group_Draw(KELP_Class *, Object *obj, Msg msg) {
    const ULONG answer = AreaClass->cl_Dispatcher.h_Entry(&AreaClass->cl_Dispatcher, obj, msg);
    ForEachChild(obj, [](Object *c) {
        if (KEL_AREADATA(c)->mad_Flags & KELADF_SHOWN) KELP_Draw(c, nullptr);
    });
    return answer;
}

__attribute__((weak)) ULONG m_Group_AdjustLayout2(Object *, LONG) { return 0; }

