// Group.kel's size limits: every child is asked, then the group's kind (a layout hook, a
// stack of pages or the grid) combines their limits. The grid's column and row records are
// placed here and filled for the layout and the drawing.
#include "classes/group/group.h"
#include <proto/utility.h>

using namespace kel::group;

namespace {

// Works out the smallest, largest and default size a group can take from the limits its children
// report. In a grid, each child's limits are merged into the record of its column and of its row,
// and the records are then summed along each direction. The records outlive the call: the layout
// writes line sizes into them and the drawing reads them. Invisible children are noticed while the
// children are asked, and only then are the lines they hide marked, before any limits are merged.
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
constexpr WORD kNoLimit = 10000;
constexpr ULONG kHorizSpacingItem = 7, kVertSpacingItem = 8;
// Neutral start for the merging: a minimum of 0 gives way to any larger one, a maximum of 10000 to
// any smaller one.
constexpr KEL_GroupLine kResetLine = {0, kNoLimit, 0, 0, 0, 0, 0, 1};
constexpr KEL_MinMax kNoRecords = {0, 0, kNoLimit, kNoLimit, 0, 0};

bool Invisible(Object *child) { return !(KEL_AREADATA(child)->mad_Flags & KELADF_VISIBLE); }
WORD Larger(WORD a, WORD b) { return a > b ? a : b; }
WORD Smaller(WORD a, WORD b) { return a < b ? a : b; }

// Computes the grid's dimensions and places its records, unless they exist already.
bool PlaceRecords(Object *group) {
    KEL_GroupData *g = Data(group);
    // Existing records keep their dimensions, so a change of children shows here only after
    // FreeLines, which ExitChange calls.
    if (g->gd_Columns) return true;
    const LONG n = CountPages(group);
    switch (Mode(g)) {
    case KELGROUP_HORIZONTAL: g->gd_ColumnCount = n, g->gd_RowCount = 1; break;
    case KELGROUP_VERTICAL: g->gd_ColumnCount = 1, g->gd_RowCount = n; break;
    // Rounded up, so a part-filled last row counts: 7 children in 3 columns give (3 - 1 + 7) / 3 =
    // 3 rows.
    case KELGROUP_COLUMNS: g->gd_RowCount = (g->gd_ColumnCount - 1 + n) / g->gd_ColumnCount; break;
    default: g->gd_ColumnCount = (g->gd_RowCount - 1 + n) / g->gd_RowCount; break;
    }
    // With no children one count comes out as 0; GridLimits then answers no minimum and a maximum
    // of 10000.
    if (!g->gd_ColumnCount || !g->gd_RowCount) return false;
    const LONG lines = g->gd_ColumnCount + g->gd_RowCount;
    if (lines <= KEL_GROUP_INLINELINES) {
        g->gd_Columns = g->gd_Lines;
        g->gd_Flags &= ~ULONG(KELGDF_POOLEDLINES);
    } else {
        g->gd_Columns = static_cast<KEL_GroupLine *>(IExec->AllocVecPooled(
            ApplicationPool(kel::ApplicationOf(group)), ULONG(lines) * sizeof(KEL_GroupLine)));
        if (!g->gd_Columns) return false;
        // GridLimits carries gl_Size over when it resets a record, so it needs a defined value
        // from the start.
        for (LONG k = 0; k < lines; k++) g->gd_Columns[k].gl_Size = 0;
        g->gd_Flags |= KELGDF_POOLEDLINES;
    }
    // Rows must follow the columns directly: the reset in GridLimits and m_Group_AdjustLayout2
    // walk both as one array from gd_Columns.
    g->gd_Rows = g->gd_Columns + g->gd_ColumnCount;
    return true;
}

// Finishes one direction's records and sums them into the group's minimum, maximum and
// default along it.
void Combine(KEL_GroupLine *lines, LONG count, bool same, LONG gap, WORD *minS, WORD *maxS, WORD *defS) {
    WORD largest = 0;
    for (LONG k = 0; k < count; k++) {
        KEL_GroupLine &l = lines[k];
        // The minimum wins when children in one line disagree: a minimum of 50 beside a maximum of
        // 30 makes both 50.
        if (l.gl_Max < l.gl_Min) l.gl_Max = l.gl_Min;
        // Turns the summed weights into their average: 100 and 50 give 75. Lines with no child or
        // one need no division.
        if (l.gl_Count > 1) l.gl_Weight = WORD(l.gl_Weight / l.gl_Count);
        if (l.gl_Visible) largest = Larger(largest, l.gl_Min);
    }
    if (same)
        for (LONG k = 0; k < count; k++) {
            KEL_GroupLine &l = lines[k];
            if (!l.gl_Visible) continue;
            l.gl_Min = largest;
            if (l.gl_Max < largest) l.gl_Max = largest;
        }
    WORD mins = 0, maxs = 0, defs = 0;
    for (LONG k = 0; k < count; k++) {
        const KEL_GroupLine &l = lines[k];
        if (!l.gl_Visible) continue;
        // A line that can disappear is left out of the minimum and default, since AdjustLayout2
        // can hide it when room is short, but it still counts towards the maximum.
        if (!l.gl_Disappear) {
            // Every line adds a gap, one too many, which is taken off at the end: three lines of
            // 10 with a gap of 4 make 42 - 4 = 38.
            mins = WORD(mins + gap + l.gl_Min);
            defs = WORD(defs + gap + l.gl_Def);
        }
        // Adding stops once the sum reaches 10000, so that a run of unlimited lines does not
        // overflow a WORD. A line without weight counts with its minimum only.
        if (maxs < kNoLimit) maxs = WORD(maxs + gap + (l.gl_Weight >= 1 ? l.gl_Max : l.gl_Min));
    }
    *minS = WORD(mins - gap);
    *maxS = WORD(maxs - gap);
    *defS = WORD(defs - gap);
}

KEL_MinMax GridLimits(Object *group, bool hidden) {
    KEL_GroupData *g = Data(group);
    const LONG hs = ResolveSpacing(group, true), vs = ResolveSpacing(group, false);
    if (!PlaceRecords(group)) return kNoRecords;
    for (LONG k = 0; k < g->gd_ColumnCount + g->gd_RowCount; k++) {
        // The size belongs to the last layout and the drawing still places cells by it, so it
        // survives the reset.
        const WORD size = g->gd_Columns[k].gl_Size;
        g->gd_Columns[k] = kResetLine;
        g->gd_Columns[k].gl_Size = size;
    }
    if (hidden) MarkInvisibleLines(group);
    ForEachCell(group, [&](LONG row, LONG col, Object *child) {
        KEL_GroupLine &c = g->gd_Columns[col], &r = g->gd_Rows[row];
        // Cells past the last child have none. A child in a hidden column or row adds to neither
        // line, even if the other one is visible.
        if (!child || (hidden && (!c.gl_Visible || !r.gl_Visible))) return true;
        const KEL_AreaData *a = KEL_AREADATA(child);
        const KEL_MinMax &m = a->mad_MinMax;
        c.gl_Min = Larger(c.gl_Min, m.MinWidth);
        c.gl_Max = Smaller(c.gl_Max, m.MaxWidth);
        c.gl_Def = Larger(c.gl_Def, m.DefWidth);
        c.gl_Disappear = WORD(c.gl_Disappear + a->mad_HorizGroupValue);
        c.gl_Weight = WORD(c.gl_Weight + a->mad_HorizWeight);
        c.gl_Count++;
        r.gl_Min = Larger(r.gl_Min, m.MinHeight);
        r.gl_Max = Smaller(r.gl_Max, m.MaxHeight);
        r.gl_Def = Larger(r.gl_Def, m.DefHeight);
        r.gl_Disappear = WORD(r.gl_Disappear + a->mad_VertGroupValue);
        r.gl_Weight = WORD(r.gl_Weight + a->mad_VertWeight);
        r.gl_Count++;
        return true;
    });
    KEL_MinMax c{};
    Combine(g->gd_Columns, g->gd_ColumnCount, g->gd_SameWidth, hs, &c.MinWidth, &c.MaxWidth, &c.DefWidth);
    Combine(g->gd_Rows, g->gd_RowCount, g->gd_SameHeight, vs, &c.MinHeight, &c.MaxHeight, &c.DefHeight);
    return c;
}

// The largest minimum and default of the pages; as maximum the smallest of theirs with the
// page limit, else none.
KEL_MinMax PageLimits(Object *group) {
    const bool limited = Data(group)->gd_Flags & KELGDF_PAGELIMIT;
    KEL_MinMax c = {0, 0, kNoLimit, kNoLimit, 0, 0};
    ForEachChild(group, [&](Object *child) {
        if (IsFloating(child)) return;
        const KEL_MinMax &m = KEL_AREADATA(child)->mad_MinMax;
        c.MinWidth = Larger(c.MinWidth, m.MinWidth);
        c.MinHeight = Larger(c.MinHeight, m.MinHeight);
        c.DefWidth = Larger(c.DefWidth, m.DefWidth);
        c.DefHeight = Larger(c.DefHeight, m.DefHeight);
        // Without the page limit the group may grow beyond a page; the layout then narrows and
        // aligns that page, and DrawPage fills the space around it.
        if (limited) {
            c.MaxWidth = Smaller(c.MaxWidth, m.MaxWidth);
            c.MaxHeight = Smaller(c.MaxHeight, m.MaxHeight);
        }
    });
    return c;
}

KEL_MinMax HookLimits(Object *group) {
    KEL_GroupData *g = Data(group);
    KEL_LayoutMsg m{};
    m.lm_Type = KEL_LAYOUT_MINMAX;
    m.lm_Children = &g->gd_Children;
    // These values stand when there is no hook or when it leaves them alone; its return value is
    // not looked at.
    m.lm_MinMax = {20, 20, kNoLimit, kNoLimit, 20, 20};
    if (g->gd_LayoutHook) IUtility->CallHookPkt(g->gd_LayoutHook, group, &m);
    return m.lm_MinMax;
}

} // namespace

namespace kel::group {

// Only clears gl_Visible, so callers set it to 1 beforehand.
void MarkInvisibleLines(Object *group) {
    KEL_GroupData *g = Data(group);
    ForEachCell(group, [&](LONG row, LONG col, Object *child) {
        if (child && Invisible(child)) {
            // A direction with a single line is spared: in a horizontal group an invisible child
            // hides its column, while hiding the only row would take its siblings along.
            if (g->gd_ColumnCount > 1) g->gd_Columns[col].gl_Visible = 0;
            if (g->gd_RowCount > 1) g->gd_Rows[row].gl_Visible = 0;
        }
        return true;
    });
}

LONG ResolveSpacing(Object *group, bool horizontal) {
    const LONG v = horizontal ? Data(group)->gd_HorizSpacing : Data(group)->gd_VertSpacing;
    if (v >= 0) return v;
    const LONG standard = LONG(kel::area::ConfigItem(group, horizontal ? kHorizSpacingItem : kVertSpacingItem));
    // Negative spacing is a percentage of the configured one: -50 with a standard of 8 gives 4.
    return v == -100 ? standard : (-v * standard) / 100;
}

} // namespace kel::group

ULONG m_Group_AskMinMax(KELP_Class *, Object *obj, Msg msg) {
    // Area goes first because the group's limits are added to what the structure then holds.
    m_Area_AskMinMax(AreaClass, obj, msg);
    KEL_MinMax *mm = reinterpret_cast<KEL_MinMax *>(Word(msg, 1));
    if (!mm) mm = &KEL_AREADATA(obj)->mad_MinMax;
    bool hidden = false;
    ForEachChild(obj, [&](Object *c) {
        // Must come before the limits are combined, which read each child's mad_MinMax.
        KELP_AskMinMax(c);
        if (!IsFloating(c) && Invisible(c)) hidden = true;
    });
    KEL_GroupData *g = Data(obj);
    const KEL_MinMax c = (g->gd_Flags & KELGDF_LAYOUTHOOK) ? HookLimits(obj)
                         : (g->gd_Flags & KELGDF_PAGEMODE) ? PageLimits(obj)
                                                            : GridLimits(obj, hidden);
    mm->MinWidth = WORD(mm->MinWidth + c.MinWidth);
    mm->MinHeight = WORD(mm->MinHeight + c.MinHeight);
    mm->MaxWidth = WORD(mm->MaxWidth + c.MaxWidth);
    mm->MaxHeight = WORD(mm->MaxHeight + c.MaxHeight);
    mm->DefWidth = WORD(mm->DefWidth + c.DefWidth);
    mm->DefHeight = WORD(mm->DefHeight + c.DefHeight);
    // Order matters: the maximum is raised to the minimum first, then the default is brought
    // between them. Minimum 120, maximum 100 and default 90 end as 120 each.
    if (mm->MaxWidth < mm->MinWidth) mm->MaxWidth = mm->MinWidth;
    if (mm->MaxHeight < mm->MinHeight) mm->MaxHeight = mm->MinHeight;
    if (mm->DefWidth > mm->MaxWidth) mm->DefWidth = mm->MaxWidth;
    if (mm->DefHeight > mm->MaxHeight) mm->DefHeight = mm->MaxHeight;
    if (mm->DefWidth < mm->MinWidth) mm->DefWidth = mm->MinWidth;
    if (mm->DefHeight < mm->MinHeight) mm->DefHeight = mm->MinHeight;
    return 0;
}
