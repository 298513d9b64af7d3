// Group.kel's drawing: after Area, the group fills with its background only what no child
// covers (gaps, cell margins, the space around a page), has its children draw themselves,
// and lays the disabled pattern over itself when disabled. Parts of the window that other
// windows cover are neither filled nor drawn into.
#include "classes/group/group.h"
#include <graphics/clip.h>
#include <graphics/regions.h>
#include <intuition/intuition.h>
#include <proto/graphics.h>
#include <proto/layers.h>
#include <kel/ids/group.h>

using namespace kel::group;
using kel::area::IsShown;

namespace {

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
constexpr ULONG kRedrawComplete = KELADF_DRAWCOMPLETE | KELADF_DRAWACTIVITY | KELADF_DRAWUPDATE;

LONG Smaller(LONG a, LONG b) { return a < b ? a : b; }

// Whether any part of the rectangle (window coordinates) lies in a part of the window's
// layer that shows.
bool Visible(KEL_RenderInfo *ri, LONG x0, LONG y0, LONG x1, LONG y1) {
    Layer *layer = ri && ri->Window ? ri->Window->WLayer : nullptr;
    if (!layer) return true;
    ILayers->LockLayer(0, layer);
    x0 += layer->bounds.MinX, x1 += layer->bounds.MinX;
    y0 += layer->bounds.MinY, y1 += layer->bounds.MinY;
    bool visible = false;
    for (ClipRect *cr = layer->ClipRect; cr && !visible; cr = cr->Next)
        visible = !cr->lobs && cr->bounds.MaxX >= x0 && cr->bounds.MaxY >= y0 && cr->bounds.MinX <= x1 &&
                  cr->bounds.MinY <= y1;
    ILayers->UnlockLayer(layer);
    return visible;
}

bool BoxVisible(Object *obj) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    return Visible(a->mad_RenderInfo, a->mad_Left, a->mad_Top, a->mad_Left + a->mad_Width - 1,
                   a->mad_Top + a->mad_Height - 1);
}

struct Inner {
    LONG left, top, width, height;
    LONG right() const { return left + width - 1; }
    LONG bottom() const { return top + height - 1; }
};

void Fill(Object *group, LONG x0, LONG y0, LONG x1, LONG y1) {
    FillAreaBackground(AreaClass, group, x0, y0, x1, y1, 0, 0, 0, 0);
}

// Where the grid's first cell starts: the inner corner, less a virtual group's scroll
// position.
void GridOrigin(Object *group, const Inner &in, LONG *x, LONG *y) {
    *x = in.left, *y = in.top;
    if (!(KEL_AREADATA(group)->mad_Flags & KELADF_VIRTUALGROUP)) return;
    if (const LONG *scroll = VirtgroupScrollOffsets(group)) *x -= scroll[0], *y -= scroll[1];
}

// The inner area less the boxes of the shown children, filled rectangle by rectangle.
void FillAroundChildren(Object *group, const Inner &in) {
    Region *region = IGraphics->NewRegion();
    if (!region) return;
    const Rectangle inner = {WORD(in.left), WORD(in.top), WORD(in.right()), WORD(in.bottom())};
    IGraphics->OrRectRegion(region, &inner);
    ForEachChild(group, [&](Object *c) {
        if (IsFloating(c) || !IsShown(c)) return;
        const KEL_AreaData *a = KEL_AREADATA(c);
        const Rectangle box = {a->mad_Left, a->mad_Top, WORD(a->mad_Left + a->mad_Width - 1),
                               WORD(a->mad_Top + a->mad_Height - 1)};
        IGraphics->ClearRectRegion(region, &box);
    });
    for (RegionRectangle *r = region->RegionRectangle; r; r = r->Next)
        Fill(group, region->bounds.MinX + r->bounds.MinX, region->bounds.MinY + r->bounds.MinY,
             region->bounds.MinX + r->bounds.MaxX, region->bounds.MinY + r->bounds.MaxY);
    IGraphics->DisposeRegion(region);
}

// Every visible cell: all of it when it holds no shown child, else what the child's box
// leaves of it.
void FillCellMargins(Object *group, const Inner &in, LONG hs, LONG vs) {
    KEL_GroupData *g = Data(group);
    KEL_RenderInfo *ri = KEL_AREADATA(group)->mad_RenderInfo;
    LONG startX = 0, y = 0;
    GridOrigin(group, in, &startX, &y);
    LONG x = startX;
    ForEachCell(group, [&](LONG row, LONG col, Object *child) {
        const KEL_GroupLine &c = g->gd_Columns[col], &r = g->gd_Rows[row];
        if (c.gl_Visible) {
            if (r.gl_Visible) {
                const LONG x0 = x, y0 = y, x1 = Smaller(x + c.gl_Size - 1, in.right()),
                           y1 = Smaller(y + r.gl_Size - 1, in.bottom());
                if (Visible(ri, x0, y0, x1, y1)) {
                    if (!child || !IsShown(child)) {
                        Fill(group, x0, y0, x1, y1);
                    } else {
                        const KEL_AreaData *a = KEL_AREADATA(child);
                        const LONG l = a->mad_Left, t = a->mad_Top;
                        const LONG rt = l + a->mad_Width - 1, b = t + a->mad_Height - 1;
                        if (x0 < l) Fill(group, x0, y0, l - 1, y1);
                        Fill(group, x0, y0, x1, t - 1);
                        Fill(group, rt + 1, y0, x1, y1);
                        Fill(group, x0, b + 1, x1, y1);
                    }
                }
            }
            x += c.gl_Size + hs;
        }
        if (col == g->gd_ColumnCount - 1) {
            x = startX;
            if (r.gl_Visible) y += r.gl_Size + vs;
        }
        return true;
    });
}

// Only the gaps between the visible columns and between the visible rows.
void FillGaps(Object *group, const Inner &in, LONG hs, LONG vs) {
    KEL_GroupData *g = Data(group);
    KEL_RenderInfo *ri = KEL_AREADATA(group)->mad_RenderInfo;
    LONG startX = 0, startY = 0;
    GridOrigin(group, in, &startX, &startY);
    auto gaps = [&](const KEL_GroupLine *lines, LONG count, LONG gap, bool columns) {
        if (gap <= 0) return;
        LONG at = columns ? startX : startY;
        bool first = true;
        for (LONG k = 0; k < count; k++) {
            if (!lines[k].gl_Visible) continue;
            if (!first) {
                const LONG x0 = columns ? at - gap : startX, y0 = columns ? startY : at - gap;
                const LONG x1 = columns ? at - 1 : startX + in.width - 1;
                const LONG y1 = columns ? startY + in.height - 1 : at - 1;
                if (Visible(ri, x0, y0, x1, y1)) Fill(group, x0, y0, x1, y1);
            }
            first = false;
            at += lines[k].gl_Size + gap;
        }
    };
    gaps(g->gd_Columns, g->gd_ColumnCount, hs, true);
    gaps(g->gd_Rows, g->gd_RowCount, vs, false);
}

void FillBackground(Object *group, const Inner &in) {
    KEL_GroupData *g = Data(group);
    if ((g->gd_Flags & KELGDF_LAYOUTHOOK) || !g->gd_Columns) {
        if (!(KEL_AREADATA(group)->mad_Flags & KELADF_FILLONUPDATE))
            Fill(group, in.left, in.top, in.right(), in.bottom());
        return;
    }
    const LONG hs = ResolveSpacing(group, true), vs = ResolveSpacing(group, false);
    if (g->gd_Flags & KELGDF_LINESHIDDEN) FillAroundChildren(group, in);
    else if (g->gd_Flags & KELGDF_UNCOVEREDCELLS) {
        // The margins of the cells leave the spacing between them: that is filled too, or
        // what was drawn there before (a child since removed) stays on the screen.
        FillCellMargins(group, in, hs, vs);
        FillGaps(group, in, hs, vs);
    } else {
        FillGaps(group, in, hs, vs);
    }
}

// The page of a page group: the space around it filled when it does not take the whole
// inner area, then drawn completely.
void DrawPage(Object *group, const Inner &in, Msg msg) {
    const LONG active = Data(group)->gd_ActivePage;
    Object *page = nullptr;
    LONG index = 0;
    ForEachChild(group, [&](Object *c) {
        if (!IsFloating(c) && index++ == active) page = c;
    });
    if (!page) return;
    KEL_AreaData *p = KEL_AREADATA(page);
    if (in.width > p->mad_MinMax.MaxWidth || in.height > p->mad_MinMax.MaxHeight) {
        const LONG pl = p->mad_Left, pt = p->mad_Top, pw = p->mad_Width, ph = p->mad_Height;
        Fill(group, in.left, in.top, in.right(), pt - 1);
        Fill(group, in.left, pt + ph, in.right(), in.bottom());
        Fill(group, in.left, pt, pl - 1, pt + ph - 1);
        Fill(group, pl + pw, pt, in.right(), pt + ph - 1);
    }
    p->mad_Flags |= kRedrawComplete;
    kel::DoMethodA(page, msg);
}

// The child after `passed` when that is still in the list, else the first child.
Object *After(Object *group, Object *passed) {
    if (passed)
        for (Object *c = FirstChild(group); c; c = NextChild(c))
            if (c == passed) return NextChild(c);
    return FirstChild(group);
}

// One pass over the children that float (or those that do not). A child cleaned up while
// an earlier one drew makes the pass start again behind the last child it passed; one met
// again straight after such a restart is passed over, so the pass always ends.
void DrawChildren(Object *group, ULONG flags, bool floating) {
    Object *passed = nullptr, *restartedAt = nullptr;
    for (Object *c = FirstChild(group); c;) {
        KEL_AreaData *a = KEL_AREADATA(c);
        if (IsFloating(c) == floating && !a->mad_RenderInfo && c != restartedAt) {
            restartedAt = c;
            c = After(group, passed);
            continue;
        }
        if (IsFloating(c) == floating && a->mad_RenderInfo && IsShown(c) && BoxVisible(c)) {
            if (!(flags & KELADF_DRAWPASSEDUP)) {
                a->mad_Flags |= kRedrawComplete;
                KELP_Draw(c, nullptr);
            } else if (a->mad_Flags & KELADF_DRAWREQUESTS) {
                KELP_Draw(c, nullptr);
            }
        }
        passed = c;
        c = NextChild(c);
    }
}

} // namespace

ULONG m_Group_Draw(KELP_Class *, Object *obj, Msg msg) {
    if (!AreaClass->cl_Dispatcher.h_Entry(&AreaClass->cl_Dispatcher, obj, msg)) return 0;
    const ULONG flags = Word(msg, 1);
    KEL_AreaData *a = KEL_AREADATA(obj);
    const Inner in = {a->mad_Left + a->mad_AddLeft, a->mad_Top + a->mad_AddTop, a->mad_Width - a->mad_SubWidth,
                      a->mad_Height - a->mad_SubHeight};
    if (in.width <= 0 || in.height <= 0 || !(flags & (KELADF_DRAWUPDATE | KELADF_DRAWPASSEDUP))) return 0;
    const bool virtualGroup = a->mad_Flags & KELADF_VIRTUALGROUP;
    if (virtualGroup && !kel::DoMethod(obj, KELM_Virtgroup_InstallClip)) return 0;
    if (Data(obj)->gd_Flags & KELGDF_PAGEMODE) {
        DrawPage(obj, in, msg);
    } else {
        if (flags & KELADF_DRAWUPDATE) FillBackground(obj, in);
        DrawChildren(obj, flags, false);
        DrawChildren(obj, flags, true);
    }
    if ((a->mad_Flags & KELADF_DISABLED) && !(a->mad_Flags2 & KELADF2_OWNDISABLEDLOOK))
        KELP_DrawDisablePattern(a->mad_RenderInfo, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height);
    if (virtualGroup) kel::DoMethod(obj, KELM_Virtgroup_RemoveClip);
    return 0;
}
