// Group.kel's layout: the inner rectangle is shared out over the grid's columns and rows by
// the lines' weights within their limits, and every child laid out in its cell (or the
// active page in the whole rectangle, or the children by the layout hook); and the
// disappear levels by which a group that does not fit hides whole lines.
#include "classes/group/group.h"
#include <proto/utility.h>
#include <stdint.h>
#include <kel/ids/group.h>

using namespace kel::group;

namespace {

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
constexpr LONG kSweepLimit = 999;

LONG Smaller(LONG a, LONG b) { return a < b ? a : b; }

// The offset of a length inside a larger one by an alignment: 0 start, 1 centred, 2 end.
LONG Aligned(ULONG alignment, LONG room, LONG length) {
    return alignment == 1 ? (room - length) / 2 : alignment == 2 ? room - length : 0;
}

// Hands the remainder out over the visible lines in sweeps (by weight, then a pixel to
// each weighted line, then a pixel to every line) until it is used up or no sweep changes
// anything; returns what is left (negative when the lines' minima do not fit).
LONG Sweep(KEL_GroupLine *lines, LONG count, LONG available, LONG weights) {
    LONG rem = available;
    if (!rem) return 0;
    LONG start = rem, zeros = 0;
    int stage = 0;
    for (LONG limit = kSweepLimit;;) {
        for (LONG k = 0; k < count; k++) {
            if (!rem) zeros++;
            KEL_GroupLine &l = lines[k];
            if (!l.gl_Visible) continue;
            LONG d;
            if (stage == 0) d = weights ? LONG(int64_t(start) * l.gl_Weight / weights) : 0;
            else if (stage == 1) d = l.gl_Weight ? (start > 0 ? 1 : -1) : 0;
            else d = start > 0 ? 1 : -1;
            if (zeros > 1) {
                if (d > rem) d = rem;
                else if (d < -rem) d = -rem;
            }
            LONG size = l.gl_Size + d;
            if (size < l.gl_Min) size = l.gl_Min;
            else if (size > l.gl_Max) size = l.gl_Max;
            rem -= size - l.gl_Size;
            l.gl_Size = WORD(size);
        }
        if (rem == start) {
            if (stage == 2) break;
            stage++;
        } else if (!rem) {
            break;
        }
        if (--limit == 0) break;
        start = rem;
    }
    return rem;
}

// Shares the length out over one direction's lines; returns the excess, what the lines
// need beyond it. Children that do not fit get the sizes they need.
LONG Distribute(KEL_GroupLine *lines, LONG count, LONG available, LONG gap) {
    LONG visible = 0, weights = 0;
    for (LONG k = 0; k < count; k++)
        if (lines[k].gl_Visible) visible++, weights += lines[k].gl_Weight;
    if (!visible) return 0;
    if (visible > 1) available -= (visible - 1) * gap;
    auto run = [&](LONG length) {
        for (LONG k = 0; k < count; k++)
            if (lines[k].gl_Visible) lines[k].gl_Size = 0;
        return Sweep(lines, count, length, weights);
    };
    const LONG rem = run(available);
    if (rem >= 0) return 0;
    run(available - rem);
    return -rem;
}

struct Inner {
    LONG left, top, width, height;
    ULONG flags;
};

// A child in a rectangle, narrowed to its maxima and placed in it by the group's
// alignments; returns whether it was narrowed, and in *ok the child's layout result.
bool PlaceAligned(Object *group, Object *child, LONG x, LONG y, LONG w, LONG h, ULONG flags, bool *ok) {
    const KEL_MinMax &m = KEL_AREADATA(child)->mad_MinMax;
    if (m.MaxWidth >= w && m.MaxHeight >= h) {
        *ok = KEL_LayoutObj(child, x, y, w, h, flags);
        return false;
    }
    const ULONG gf = Data(group)->gd_Flags;
    const LONG cw = Smaller(w, m.MaxWidth), ch = Smaller(h, m.MaxHeight);
    const LONG dx = Aligned((gf & KELGDF_HALIGNMASK) >> KELGDF_HALIGNSHIFT, w, cw);
    const LONG dy = Aligned((gf & KELGDF_VALIGNMASK) >> KELGDF_VALIGNSHIFT, h, ch);
    *ok = KEL_LayoutObj(child, x + dx, y + dy, cw, ch, flags);
    return true;
}

// Each child that does not float (or that does) at the top-left corner, in the whole inner
// rectangle narrowed to its maxima.
bool PlaceInCorner(Object *group, const Inner &in, bool floating) {
    bool ok = true;
    ForEachChild(group, [&](Object *c) {
        if (IsFloating(c) != floating || (!floating && !ok)) return;
        const KEL_MinMax &m = KEL_AREADATA(c)->mad_MinMax;
        if (!KEL_LayoutObj(c, in.left, in.top, Smaller(in.width, m.MaxWidth), Smaller(in.height, m.MaxHeight),
                           in.flags))
            ok = false;
    });
    return ok;
}

bool LayOutHook(Object *group, const Inner &in, LONG excess[2], LONG results[2]) {
    KEL_GroupData *g = Data(group);
    if (!g->gd_LayoutHook) return false;
    KEL_LayoutMsg m{};
    m.lm_Type = KEL_LAYOUT_LAYOUT;
    m.lm_Children = &g->gd_Children;
    m.lm_Width = in.width;
    m.lm_Height = in.height;
    if (!IUtility->CallHookPkt(g->gd_LayoutHook, group, &m)) return false;
    excess[0] = m.lm_Width - in.width;
    excess[1] = m.lm_Height - in.height;
    results[0] = m.lm_Result1;
    results[1] = m.lm_Result2;
    return true;
}

bool LayOutPage(Object *group, const Inner &in) {
    const LONG active = Data(group)->gd_ActivePage;
    Object *page = nullptr;
    LONG index = 0;
    ForEachChild(group, [&](Object *c) {
        if (!IsFloating(c) && index++ == active) page = c;
    });
    if (!page) return true;
    bool ok = false;
    PlaceAligned(group, page, in.left, in.top, in.width, in.height, in.flags, &ok);
    return ok;
}

bool LayOutGrid(Object *group, const Inner &in, LONG excess[2]) {
    KEL_GroupData *g = Data(group);
    if (!g->gd_Columns) return PlaceInCorner(group, in, false);
    const LONG hs = ResolveSpacing(group, true), vs = ResolveSpacing(group, false);
    excess[0] = Distribute(g->gd_Columns, g->gd_ColumnCount, in.width, hs);
    excess[1] = Distribute(g->gd_Rows, g->gd_RowCount, in.height, vs);
    g->gd_Flags &= ~ULONG(KELGDF_UNCOVEREDCELLS);
    LONG x = in.left, y = in.top;
    bool ok = true;
    ForEachCell(group, [&](LONG row, LONG col, Object *child) {
        const KEL_GroupLine &c = g->gd_Columns[col], &r = g->gd_Rows[row];
        if (c.gl_Visible) {
            if (r.gl_Visible) {
                if (!child) g->gd_Flags |= KELGDF_UNCOVEREDCELLS;
                else if (PlaceAligned(group, child, x, y, c.gl_Size, r.gl_Size, in.flags, &ok))
                    g->gd_Flags |= KELGDF_UNCOVEREDCELLS;
                if (!ok) return false;
            }
            x += c.gl_Size + hs;
        }
        if (col == g->gd_ColumnCount - 1) {
            x = in.left;
            if (r.gl_Visible) y += r.gl_Size + vs;
        }
        return true;
    });
    return ok;
}

} // namespace

ULONG m_Group_Layout(KELP_Class *, Object *obj, Msg msg) {
    if (!m_Area_Layout(AreaClass, obj, msg)) return FALSE;
    const Inner in = {LONG(Word(msg, 1)), LONG(Word(msg, 2)), LONG(Word(msg, 3)), LONG(Word(msg, 4)), Word(msg, 5)};
    KEL_GroupData *g = Data(obj);
    LONG excess[2] = {0, 0}, results[2] = {0, 0};
    if (g->gd_Flags & KELGDF_LAYOUTHOOK) {
        if (!LayOutHook(obj, in, excess, results)) return FALSE;
    } else if (g->gd_Flags & KELGDF_PAGEMODE) {
        if (!LayOutPage(obj, in)) return FALSE;
    } else if (!LayOutGrid(obj, in, excess)) {
        return FALSE;
    }
    PlaceInCorner(obj, in, true);
    if (KEL_AREADATA(obj)->mad_Flags & KELADF_VIRTUALGROUP)
        return kel::DoMethod(obj, KELM_Virtgroup_Correct, ULONG(in.width), ULONG(in.height), ULONG(excess[0]),
                             ULONG(excess[1]), ULONG(results[0]), ULONG(results[1]));
    return excess[0] <= 0 && excess[1] <= 0;
}

ULONG m_Group_AdjustLayout2(Object *obj, LONG level) {
    KEL_GroupData *g = Data(obj);
    if (!g->gd_Columns) return FALSE;
    KEL_GroupLine *lines = g->gd_Columns;
    const LONG count = g->gd_ColumnCount + g->gd_RowCount;
    if (level == 0) {
        for (LONG k = 0; k < count; k++) lines[k].gl_Visible = 1;
        MarkInvisibleLines(obj);
        g->gd_Flags &= ~ULONG(KELGDF_LINESHIDDEN);
        return FALSE;
    }
    bool hid = false;
    ForEachChild(obj, [&](Object *c) {
        if (!IsFloating(c) && kel::area::IsGroup(c) && m_Group_AdjustLayout2(c, level)) hid = true;
    });
    for (LONG k = 0; k < count; k++)
        if (lines[k].gl_Visible && lines[k].gl_Disappear == level) lines[k].gl_Visible = 0, hid = true;
    if (!hid) return FALSE;
    g->gd_Flags |= KELGDF_LINESHIDDEN;
    return TRUE;
}
