// The List's entry area and its painter. Rows are painted one at a time into an off-screen
// line buffer as wide as all columns and copied to the window clipped to the entry area;
// after a scroll the pixels are moved and only the rows that came into view are painted,
// a change of the active entry repaints its two rows and a changed entry its own.
#include "classes/list/list.h"
#include <graphics/rastport.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::list;

KEL_CustomClass *kel::list::cl_listrender;

namespace {

constexpr ULONG kScrollSettingItem = 27, kHorizScrollerItem = 229;
constexpr ULONG kImageSelected = 9, kImageCursor = 8, kImageSelectedCursor = 10;
constexpr ULONG kEvents = IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW | 0x08000000;
// A List without input listens for keys and the wheel but for no mouse buttons.
constexpr ULONG kReadOnlyEvents = IDCMP_RAWKEY | 0x08000000;

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
// The entry area keeps no state of its own for painting; it reaches the List's data through its
// user data field.
KEL_ListData *OfRenderer(Object *renderer) { return reinterpret_cast<KEL_ListData *>(KEL_NOTIFYDATA(renderer)->nd_UserData); }
bool Disabled(Object *obj) { return KEL_AREADATA(obj)->mad_Flags & KELADF_DISABLED; }

// The List's font for entries.
TextFont *ListFont(Object *list) { return KEL_AREADATA(list)->mad_Font; }

LONG FontHeight(Object *list) {
    const TextFont *f = ListFont(list);
    return f ? f->tf_YSize : 0;
}

bool RowVisible(KEL_ListData *d, LONG i, LONG innerHeight) {
    // A row cut by an edge counts as visible. With height 10 and top 25, row 2 starts at -5 and is
    // visible, while row 1 at -15 is not.
    const LONG h = d->ld_EntryHeight, y = i * h - d->ld_TopPixel;
    return -h < y && y < innerHeight;
}

// Repaints what the positions and the active entry moved since the last paint.
void UpdatePosition(Object *list);

// Compares the wanted positions with the drawn ones and paints the difference: first a scroll or a
// full paint, then the two cursor rows, the changed entry and the rows from ld_RepaintFrom on. The
// drawn values are only read here; RenderDraw records them afterwards.
void UpdatePosition(Object *list) {
    KEL_ListData *d = Data(list);
    const LONG h = d->ld_EntryHeight, top = d->ld_TopPixel;
    const Inner in = EntryAreaInner(list);
    const LONG H = in.height;
    // Leaves before the divisions by the row height below, and when there is no room to paint in.
    if (h <= 0 || H <= 0 || in.width <= 0) return;
    bool all = false;
    auto rowsFrom = [&](LONG first) {
        // The offset is where the first row starts in the view, negative if the top edge cuts it.
        // With height 10, top 25 and view height 40, row 2 starts at -5 and (9 + 40 + 5) / 10 = 5
        // rows fill the view.
        const LONG offset = first * h - top;
        PrintLines(list, first, (h - 1 + H - offset) / h, offset);
    };
    auto full = [&] {
        rowsFrom(top / h);
        // Remembered so that the repaint from ld_RepaintFrom at the end is not done a second time.
        all = true;
    };
    // A drawn position of -1 means that what is on screen can't be relied on, so nothing is
    // scrolled.
    if (d->ld_TopPixelDrawn == -1 || d->ld_LeftPixelDrawn == -1) {
        full();
    } else {
        const LONG dy = top - d->ld_TopPixelDrawn;
        // After a scroll by more than the view's height no old pixel is still of use.
        if (dy > H || dy < -H) {
            full();
        } else if (dy != 0) {
            KEL_RenderInfo *ri = KEL_AREADATA(list)->mad_RenderInfo;
            KELP_ScrollRaster(ri->RastPort, 0, dy, in.left, in.top, in.left + in.width - 1, in.top + H - 1);
            // The scroll may pull in parts that were hidden behind other windows. They are
            // repainted from the topmost object down, with drawing limited to the damaged area
            // between Begin and End.
            if (KEL_BeginRefresh(ri, 0)) {
                Object *topmost = list;
                while (kel::area::Parent(topmost)) topmost = kel::area::Parent(topmost);
                KEL_Redraw(topmost, KELADF_DRAWCOMPLETE | KELADF_DRAWACTIVITY | KELADF_DRAWUPDATE);
                KEL_EndRefresh(ri, 0);
            }
            LONG first, count;
            if (dy > 0) {
                // Scrolling down uncovers a strip at the bottom, and the first row is the one at
                // its upper edge. With height 10, view 40 and a move from 20 to 30, first is 60 /
                // 10 = 6, its offset 30 and the count 1.
                first = (H - dy + top) / h;
                const LONG offset = first * h - top;
                count = (h - 1 + H - offset) / h;
                PrintLines(list, first, count, offset);
            } else {
                // Scrolling up uncovers a strip at the top, as high as -dy. Going from 30 to 20
                // with height 10 paints just row 2.
                first = top / h;
                const LONG offset = first * h - top;
                count = (h - 1 - dy - offset) / h;
                PrintLines(list, first, count, offset);
            }
        } else if (d->ld_LeftPixel != d->ld_LeftPixelDrawn) {
            // A sideways move is not scrolled; the rows are painted again and copied from the new
            // left position.
            full();
        }
    }
    if (d->ld_ActiveDrawn != d->ld_Active) {
        const LONG old = d->ld_ActiveDrawn;
        // The old row loses its cursor simply by being painted again, because RowImage goes by the
        // current ld_Active.
        if (old >= 0 && RowVisible(d, old, H)) PrintLines(list, old, 1, old * h - top);
        // The new active row is painted whatever the cursor flag says: a List without input
        // shows its active entry the same way whether it was painted now or later.
        if (d->ld_Active >= 0 && RowVisible(d, d->ld_Active, H))
            PrintLines(list, d->ld_Active, 1, d->ld_Active * h - top);
    }
    if (d->ld_RedrawEntry >= 0) {
        const LONG i = d->ld_RedrawEntry;
        if (RowVisible(d, i, H)) PrintLines(list, i, 1, i * h - top);
        d->ld_RedrawEntry = -2;
    }
    if (d->ld_RepaintFrom >= 0) {
        // Rows above the view are left out by starting at the first visible one.
        if (!all) rowsFrom(d->ld_RepaintFrom > top / h ? d->ld_RepaintFrom : top / h);
        d->ld_RepaintFrom = -1;
    }
}

// ---- the entry area ----

ULONG RenderSetup(KELP_Class *cl, Object *obj, Msg msg) {
    for (Object *o = obj; o; o = kel::area::Parent(o)) {
        ULONG count = 0;
        // A parent that answers for the List's Entries attribute is taken to be the List. Its
        // frame is passed on before the superclass does its setup, so the setup already works with
        // it.
        if (o != obj && IIntuition->GetAttr(KELA_List_Entries, o, &count)) {
            IIntuition->SetAttrs(obj, KELA_Area_Frame, KEL_AREADATA(o)->mad_Frame, TAG_DONE);
            break;
        }
    }
    return kel::DoSuper(cl, obj, msg);
}

void RenderMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    KEL_ListData *d = OfRenderer(obj);
    KEL_MinMax &mm = KEL_AREADATA(obj)->mad_MinMax;
    const LONG h = d->ld_EntryHeight;
    mm.MaxWidth = WORD(mm.MaxWidth + 10000);
    mm.DefWidth = WORD(mm.DefWidth + 80);
    // With a height fitted to the entries, minimum, default and maximum grow by the same amount,
    // at least three rows: 5 entries of height 10 add 50 to each. Otherwise, or with no entries,
    // the area asks for three rows at least and eight by default.
    if (d->ld_AdjustHeight && d->ld_Store->ls_Count > 0) {
        const LONG n = d->ld_Store->ls_Count > 3 ? d->ld_Store->ls_Count : 3;
        mm.MinHeight = WORD(mm.MinHeight + n * h);
        mm.DefHeight = WORD(mm.DefHeight + n * h);
        mm.MaxHeight = WORD(mm.MaxHeight + n * h);
    } else {
        mm.MinHeight = WORD(mm.MinHeight + 3 * h);
        mm.DefHeight = WORD(mm.DefHeight + 8 * h);
        mm.MaxHeight = 10000;
    }
}

ULONG RenderDraw(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_ListData *d = OfRenderer(obj);
    Object *list = d->ld_Object;
    // The titles must be in place before rows are painted, as the rows take their column positions
    // from them.
    PlaceTitle(list);
    // Area hands the pending draw requests on in the message.
    const ULONG result = kel::DoSuper(cl, obj, msg);
    const ULONG flags = Word(msg, 1);
    const Inner in = EntryAreaInner(list);
    const KEL_AreaData *la = KEL_AREADATA(list);
    const LONG listInnerW = la->mad_Width - la->mad_SubWidth, listInnerH = la->mad_Height - la->mad_SubHeight;
    // A change of the inner size counts like a full update: the drawn positions are dropped, so
    // UpdatePosition paints the whole view.
    if ((flags & KELADF_DRAWUPDATE) || listInnerW != d->ld_InnerWidthDrawn || listInnerH != d->ld_InnerHeightDrawn) {
        d->ld_TopPixelDrawn = d->ld_LeftPixelDrawn = -1;
        UpdatePosition(list);
        UpdateTitle(list);
        if (Disabled(list))
            KELP_DrawDisablePattern(la->mad_RenderInfo, la->mad_Left, la->mad_Top, la->mad_Width, la->mad_Height);
    } else if (flags & KELADF_DRAWPARTIAL) {
        // A new line cut by the top edge moves the one it pushes down by more than the part
        // of that one the scroll brings along: that line is painted too.
        LONG pushed = -1;
        if (d->ld_InsertScroll) {
            d->ld_InsertScroll = 0;
            LONG y = d->ld_RedrawEntry * d->ld_EntryHeight - d->ld_TopPixel;
            // With height 10 and top 25, a new entry 2 starts at -5. The scroll then begins at the
            // top edge, and entry 3, which was pushed down, is noted for painting.
            if (y < 0) y = 0, pushed = d->ld_RedrawEntry + 1;
            if (y < in.height && d->ld_EntryHeight != 0)
                KELP_ScrollRaster(la->mad_RenderInfo->RastPort, 0, -d->ld_EntryHeight, in.left, in.top + y,
                                  in.left + in.width - 1, in.top + in.height - 1);
        }
        UpdatePosition(list);
        // Comes after UpdatePosition, which has painted the new line itself.
        if (pushed > 0 && RowVisible(d, pushed, in.height))
            PrintLines(list, pushed, 1, pushed * d->ld_EntryHeight - d->ld_TopPixel);
    }
    // These are recorded last, because the comparisons above and in UpdatePosition need the values
    // of the previous paint.
    d->ld_InnerWidthDrawn = listInnerW;
    d->ld_InnerHeightDrawn = listInnerH;
    d->ld_LeftPixelDrawn = d->ld_LeftPixel;
    d->ld_ActiveDrawn = d->ld_Active;
    d->ld_TopPixelDrawn = d->ld_TopPixel;
    return result;
}

ULONG ListrenderDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: {
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        // The area gets no frame and no fill on updates, since PrintLines paints a background for
        // the rows itself. The caller's own tags follow through TAG_MORE.
        return ULONG(mmDoSuperNew(cl, obj, KELA_Area_Frame, 0, KELA_Area_FillOnUpdate, 0, TAG_MORE, ULONG(tags)));
    }
    case KELM_Area_Setup: return RenderSetup(cl, obj, msg);
    case KELM_Area_AskMinMax: RenderMinMax(cl, obj, msg); return 0;
    case KELM_Area_Draw: return RenderDraw(cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}

// The line image a row is painted on.
KEL_ImageHandle RowImage(KEL_ListData *d, LONG i) {
    // Image 0 is for a selected row, 1 for the active one and 2 for a row that is both. A result
    // of 0 means the List's own background, which PrintLines uses to join neighbouring rows.
    const bool active = i == d->ld_Active;
    if (i >= 0 && i < d->ld_Store->ls_Count && (d->ld_Store->ls_Entries[i] & KEL_LISTENTRY_SELECTED))
        return active ? d->ld_LineImages[2] : d->ld_LineImages[0];
    return active ? d->ld_LineImages[1] : 0;
}

// The marks of row i: the drop mark and the decoration the display hook asked for.
void DrawRowMarks(Object *list, KEL_RenderInfo *ri, LONG i, LONG x, LONG y, LONG planeX) {
    KEL_ListData *d = Data(list);
    const LONG h = d->ld_EntryHeight, count = d->ld_Store->ls_Count;
    const Inner in = EntryAreaInner(list);
    // A drop mark entry of -1 means no mark. One equal to the number of entries means behind the
    // last, which is drawn as a line at the bottom of the last row.
    if (d->ld_DropMarkEntry != -1) {
        LONG mx = x, mw = in.width;
        if (d->ld_DropMarkColumn != -1)
            if (KEL_ListColumn *c = ColumnNumbered(list, d->ld_DropMarkColumn)) {
                // Column positions are in window coordinates; taking off the area's left edge and
                // adding x moves them to where this row is painted.
                mx = c->lc_InnerLeft - in.left + x;
                mw = c->lc_InnerWidth;
            }
        if (d->ld_DropMarkEntry == i) {
            DrawDropMark(ri, mx, y, mw);
            if (d->ld_DropMarkBox || (d->ld_AppDropMark >= 0 && d->ld_AppDropMarkBelow)) DrawDropMark(ri, mx, y + h - 1, mw);
        }
        if (i == count - 1 && d->ld_DropMarkEntry == count) DrawDropMark(ri, mx, y + h - 1, mw);
    }
    // The upper two bits ask for a line at the top and at the bottom of the row, the lower 16 give
    // its indent: 0x80000010 is a line at the top, 16 pixels in. The value belongs to the row
    // PrintSingleLine handled last, so the marks must be drawn right after it.
    const ULONG decoration = d->ld_Display.dr_Decoration;
    const LONG indent = LONG(decoration & 0xffff);
    // The width grows by the horizontal position, so the line still reaches the right edge when
    // scrolled: an area of 200 scrolled by 50 needs 250 pixels of the row.
    if (decoration & 0x80000000) DrawDropMark(ri, x + indent, y, in.width - indent + planeX);
    if (decoration & 0x40000000) DrawDropMark(ri, x + indent, y + h - 1, in.width - indent + planeX);
}

} // namespace

namespace kel::list {

void PlaceTitle(Object *list) {
    KEL_ListData *d = Data(list);
    // Places the titles once and then leaves them until the mark is cleared. They take their left
    // edge and width from the entry area, so that titles and columns line up.
    if (!d->ld_TitleGroup || (d->ld_TitlePlaced & 0xffff)) return;
    const KEL_AreaData *r = KEL_AREADATA(d->ld_EntryArea), *t = KEL_AREADATA(d->ld_TitleGroup);
    kel::DoMethod(d->ld_TitleGroup, KELM_Titlegroup_Place, ULONG(LONG(r->mad_Left)), ULONG(LONG(t->mad_Top)),
                  ULONG(LONG(r->mad_Width)), ULONG(LONG(t->mad_Height)), ULONG(d->ld_LeftPixel));
    d->ld_TitlePlaced = 1;
}

bool InitRenderClass() {
    cl_listrender = KEL_CreateCustomClass(nullptr, "Area.kel", nullptr, sizeof(ULONG),
                                          reinterpret_cast<APTR>(kel::ClassDispatch<ListrenderDispatcher>::Custom));
    return cl_listrender != nullptr;
}

Inner EntryAreaInner(Object *list) {
    // Without an entry area the List's own inner box is used, so callers need not check for one.
    Object *r = Data(list)->ld_EntryArea ? Data(list)->ld_EntryArea : list;
    const KEL_AreaData *a = KEL_AREADATA(r);
    return {a->mad_Left + a->mad_AddLeft, a->mad_Top + a->mad_AddTop, a->mad_Width - a->mad_SubWidth,
            a->mad_Height - a->mad_SubHeight};
}

void DrawDropMark(KEL_RenderInfo *ri, LONG x, LONG y, LONG width) {
    if (!ri || !ri->RastPort || width <= 0) return;
    RastPort *rp = ri->RastPort;
    IGraphics->SetAPen(rp, ri->Pens[0] & 0xff);
    IGraphics->SetBPen(rp, ri->Pens[4] & 0xff);
    rp->LinePtrn = 0xF0F0;
    // Starts the dash pattern at its first bit. JAM2 also paints the gaps, in the second pen, so
    // the line shows on any background.
    rp->linpatcnt = 15;
    IGraphics->SetDrMd(rp, JAM2);
    IGraphics->Move(rp, WORD(x), WORD(y));
    IGraphics->Draw(rp, WORD(x + width - 1), WORD(y));
    // The pattern and drawing mode are put back because the same RastPort goes on to draw text and
    // bars.
    rp->LinePtrn = 0xFFFF;
    IGraphics->SetDrMd(rp, JAM1);
}

// Rows index.. (rows of them, all on the same image) from y down. In the line buffer
// (wholeRows) an image that paints by place is laid over the buffer's whole rows, which
// are filled a plane at a time; only the columns from x on are copied to the window.
void PaintRowBackground(Object *list, KEL_RenderInfo *ri, KEL_ImageHandle image, LONG x, LONG y, LONG index, LONG plane,
                        LONG rows, bool wholeRows) {
    KEL_ListData *d = Data(list);
    KEL_AreaData *a = KEL_AREADATA(list);
    // The List's own area data is lent to the background method: its box, image and flags are
    // changed for one call and put back at the end. Nothing between may return early, or the List
    // would keep the size of a row plane.
    KEL_RenderInfo *savedRi = a->mad_RenderInfo;
    const ULONG savedBackground = a->mad_Background;
    const WORD savedW = a->mad_Width, savedH = a->mad_Height, savedL = a->mad_Left, savedT = a->mad_Top;
    const ULONG savedFlags = a->mad_Flags;
    const LONG h = d->ld_EntryHeight;
    a->mad_RenderInfo = ri;
    if (image) a->mad_Background = image;
    // The pattern lines up across rows and scrolls with the list: the box it is laid in is
    // the whole list plane (a row for gradients that run across a row).
    const bool rowBox = image && KELP_GetImageAttr(image, 0, savedRi) == 6 && KELP_GetImageAttr(image, 13, savedRi) == 1;
    const LONG count = d->ld_Store->ls_Count;
    a->mad_Width = WORD(plane);
    // The box is as high as all rows together, or as the List if that is higher: 20 rows of 10 in
    // a List of 100 give 200 plus the titles.
    a->mad_Height = WORD(rowBox ? h : (savedH > count * h ? savedH : count * h) + TitleHeight(list));
    a->mad_Flags &= ~ULONG(KELADF_SELECTED | KELADF_CUSTOMBACKFILL);
    a->mad_Left = WORD(x);
    // Moves the box up so that its origin is row 0: row 5 of height 10 painted at y 0 gives -50. A
    // pattern therefore continues from row to row however they are painted.
    a->mad_Top = WORD(y - (rowBox ? 0 : index * h));
    LONG fillLeft = x, fillWidth = plane;
    if (BitMap *bm = wholeRows && ri->RastPort ? ri->RastPort->BitMap : nullptr;
        bm && KELP_ImagePaintsByPlace(a->mad_Background) && IGraphics->GetBitMapAttr(bm, BMA_PIXFMT) == PIXF_CLUT &&
        (IGraphics->GetBitMapAttr(bm, BMA_FLAGS) & BMF_STANDARD)) {
        const LONG width = LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH));
        // Fills the buffer's full width only if that covers the plane; otherwise the fill keeps to
        // the plane.
        if (width >= x + plane) fillLeft = 0, fillWidth = width;
    }
    const ULONG background[] = {KELM_Area_DrawBackground, ULONG(fillLeft), ULONG(y), ULONG(fillWidth), ULONG(h * rows), 0, 0};
    // Called directly and not through DoMethod, so the background is painted by Area's own
    // function even if a subclass of List replaces the method.
    m_Area_DrawBackground(AreaClass, list, reinterpret_cast<Msg>(const_cast<ULONG *>(background)));
    a->mad_RenderInfo = savedRi;
    a->mad_Background = savedBackground;
    a->mad_Width = savedW, a->mad_Height = savedH, a->mad_Left = savedL, a->mad_Top = savedT;
    a->mad_Flags = savedFlags;
}

void PrintSingleLine(Object *list, KEL_RenderInfo *ri, LONG i, LONG x, LONG y) {
    KEL_ListData *d = Data(list);
    KEL_ListStore *s = d->ld_Store;
    const LONG h = d->ld_EntryHeight;
    // Cleared before the display hook runs, or a row whose hook sets nothing would show the
    // decoration of the one before.
    d->ld_Display.dr_Decoration = 0;
    // The hook is called for an existing entry that is not 0, and for index -1. For other rows no
    // text is fetched, but the column bars are still drawn.
    const bool called = (i >= 0 && i < s->ls_Count && EntryAt(s, i)) || i == -1 ? CallDisplay(list, i) : false;
    if (!d->ld_TitleGroup) return;
    const Inner in = EntryAreaInner(list);
    ForEachColumn(list, [&](KEL_ListColumn *c, Object *) {
        if (c->lc_InnerWidth <= 0) return;
        const LONG cx = c->lc_InnerLeft - in.left + x;
        APTR slot = called ? d->ld_Texts[c->lc_Column] : nullptr;
        if (slot && !c->lc_IsObject) {
            // The font chosen by the display hook applies to column 0 only; the others use the
            // List's font.
            TextFont *font = d->ld_Display.dr_Font && c->lc_Column == 0 ? d->ld_Display.dr_Font : ListFont(list);
            if (font) KELP_SetFont(ri->RastPort, font);
            KELP_TextPrint(ri, cx, y, c->lc_InnerWidth, h, static_cast<CONST_STRPTR>(slot), -2, c->lc_Preparse, 0);
        } else if (slot) {
            auto *o = static_cast<Object *>(slot);
            KEL_AreaData *oa = KEL_AREADATA(o);
            // An object is drawn only where the column is at least its default width.
            if (c->lc_InnerWidth >= oa->mad_MinMax.DefWidth) {
                LONG oh = oa->mad_MinMax.DefHeight;
                if (oh > h) oh = h;
                // Centres the object in the row: height 20 with an object of 11 gives (21 - 11) /
                // 2 = 5. An object higher than the row has been cut to it above.
                const LONG oy = y + (h + 1 - oh) / 2;
                kel::DoMethod(o, KELM_Area_AdjustLayout2, 0);
                // The object is laid out again whenever it is drawn, because the same one may
                // stand in several rows at different places.
                kel::DoMethod(o, KELM_Area_Layout, ULONG(cx), ULONG(oy), ULONG(LONG(oa->mad_MinMax.DefWidth)), ULONG(oh), 0);
                KEL_RenderInfo *saved = oa->mad_RenderInfo;
                // Lends the object the render info being painted with, so that it draws into the
                // line buffer. Its own is put back right after the draw.
                oa->mad_RenderInfo = ri;
                oa->mad_Flags = (oa->mad_Flags & ~ULONG(KELADF_DRAWREQUESTS)) | 0x805;
                kel::DoMethod(o, KELM_Area_Draw, 0);
                oa->mad_RenderInfo = saved;
            }
        }
        if (c->lc_Bar) KELP_DrawFrame(ri, 15, cx + c->lc_Right - c->lc_InnerLeft, y, 2, h, 1);
    });
}

void PrintLines(Object *list, LONG first, LONG count, LONG offset) {
    KEL_ListData *d = Data(list);
    KEL_AreaData *la = KEL_AREADATA(list);
    KEL_RenderInfo *ri = la->mad_RenderInfo;
    if (!ri || !ri->RastPort || count <= 0) return;
    const LONG h = d->ld_EntryHeight, plane = PlaneWidth(list);
    const Inner in = EntryAreaInner(list);
    // Rows are painted into the buffer a few at a time, at the sub-byte phase they have on
    // the screen, so that each copy to the window moves whole bytes of several rows.
    constexpr LONG kBatchRows = 8;
    // With the area's left edge at 13 and a horizontal position of 2 the phase is 11 & 7 = 3. The
    // mask also gives 0 to 7 when the difference is negative.
    const LONG phase = (in.left - d->ld_LeftPixel) & 7, batch = count < kBatchRows ? count : kBatchRows;
    // The buffer is kept in ld_LineBuffer between calls, and m_List_Cleanup gives it up with the
    // same function and a size of 0. If there is none, the rows are painted straight into the
    // window below.
    KEL_RenderInfo *buffer =
        KELP_GetKRIBuffer(reinterpret_cast<KEL_RenderInfo **>(&d->ld_LineBuffer), list, plane + phase, h * batch, 0);
    LONG y = in.top + offset;
    for (LONG i = first; i < first + count;) {
        if (buffer) {
            const LONG n = first + count - i < batch ? first + count - i : batch;
            // Buffer column phase corresponds to the left edge of the entry area, so the buffer's
            // origin lies phase pixels to the left of it.
            buffer->BufferLeft = in.left - phase;
            buffer->BufferTop = y;
            // Neighbouring rows on the list's own background get it in one go.
            for (LONG k = 0, same = 0; k < n; k += same) {
                const KEL_ImageHandle image = RowImage(d, i + k);
                // Joins only rows without an image. If the second of three plain rows is active,
                // they are painted as three runs of one.
                for (same = 1; !image && k + same < n && !RowImage(d, i + k + same);) same++;
                PaintRowBackground(list, buffer, image, phase, k * h, i + k, plane, same, true);
            }
            for (LONG k = 0; k < n; k++) {
                PrintSingleLine(list, buffer, i + k, phase, k * h);
                if (i + k < d->ld_Store->ls_Count) DrawRowMarks(list, buffer, i + k, phase, k * h, d->ld_LeftPixel);
            }
            LONG sy = 0, dy = y, rows = n * h;
            // The counters move on before the clipping, so that the continue below skips to the
            // next batch and can't repeat this one.
            i += n;
            y += n * h;
            // Cuts the batch at the top edge: with the edge at 20, a batch at 15 of 80 rows of
            // pixels skips 5 in the buffer and copies 75 to 20. The bottom edge is cut the same
            // way after it.
            if (dy < in.top) {
                sy = in.top - dy;
                rows -= sy;
                dy = in.top;
            }
            if (dy + rows > in.top + in.height) rows = in.top + in.height - dy;
            if (rows <= 0) continue;
            // The horizontal position is applied here, as the start column in the buffer, so the
            // buffer always holds the whole width of the columns.
            IGraphics->ClipBlit(buffer->RastPort, WORD((d->ld_LeftPixel & 0xffff) + phase), WORD(sy), ri->RastPort,
                                WORD(in.left), WORD(dy), WORD(in.width), WORD(rows), 0xc0);
            // The pattern goes over the copied pixels in the window, not into the buffer.
            if (Disabled(list)) KELP_DrawDisablePattern(ri, in.left, dy, in.width, rows);
        } else {
            // Without a buffer the rows are painted straight in, shifted by the horizontal
            // position and cut to the entry area.
            APTR clip = KEL_AddClipping(ri, WORD(in.left), WORD(in.top), WORD(in.width), WORD(in.height));
            // Shifting x to the left stands in for the start column of the copy, and the clipping
            // keeps the shifted row inside the entry area.
            const LONG x = in.left - d->ld_LeftPixel;
            PaintRowBackground(list, ri, RowImage(d, i), x, y, i, plane);
            PrintSingleLine(list, ri, i, x, y);
            if (i < d->ld_Store->ls_Count) DrawRowMarks(list, ri, i, x, y, d->ld_LeftPixel);
            KEL_RemoveClipping(ri, clip);
            i++;
            y += h;
        }
    }
}

ULONG m_List_Setup(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_AreaData *a = KEL_AREADATA(obj);
    // An object already set up reports success and takes nothing a second time.
    if (a->mad_SetupMark) return 1;
    a->mad_Flags2 |= KELADF2_FRAMESOFF;
    if (!kel::DoSuper(cl, obj, msg)) return 0;
    KEL_ListData *d = Data(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    d->ld_ScrollSetting = UWORD(kel::area::ConfigItem(obj, kScrollSettingItem));
    // KELP_GetImage gets a small number in place of a string here. The images belong to this setup
    // and are released in m_List_Cleanup.
    d->ld_LineImages[2] = KELP_GetImage(ri, reinterpret_cast<CONST_STRPTR>(kImageSelectedCursor), 0);
    d->ld_LineImages[0] = KELP_GetImage(ri, reinterpret_cast<CONST_STRPTR>(kImageSelected), 0);
    d->ld_LineImages[1] = KELP_GetImage(ri, reinterpret_cast<CONST_STRPTR>(kImageCursor), 0);
    // The row height is the largest of the minimum line height, the content height and the font's
    // height.
    LONG h = d->ld_MinLineHeight > d->ld_ContentHeight ? d->ld_MinLineHeight : d->ld_ContentHeight;
    if (FontHeight(obj) > h) h = FontHeight(obj);
    d->ld_EntryHeight = h;
    // Only noted here, since there is no layout yet to scroll in. m_List_Show makes the jump and
    // resets it to -1.
    d->ld_MakeVisible = d->ld_KeepActiveVisible ? d->ld_Active : -1;
    if (d->ld_VertScroller)
        IIntuition->SetAttrs(d->ld_VertScroller, KELA_Prop_DeltaFactor, ULONG(h), KELA_Prop_Smooth,
                             ULONG(d->ld_ScrollSetting), TAG_DONE);
    // The node lives in the List's own data and stays known to the window, so m_List_Cleanup must
    // remove it before the object goes.
    KEL_EventHandlerNode &n = d->ld_EventHandler;
    n.ehn_Priority = -1;
    n.ehn_Flags = KELEHF_ONLYWHENSHOWN;
    n.ehn_Object = obj;
    n.ehn_Class = cl;
    n.ehn_Events = d->ld_Input ? kEvents : kReadOnlyEvents;
    d->ld_ShowCursor = d->ld_Input != 0;
    if (ri && ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_AddEventHandler, ULONG(&n));
    return 1;
}

ULONG m_List_Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    // A button still held is forgotten, so that a later show does not continue an old drag.
    d->ld_ButtonHeld = 0;
    if (Object *window = kel::area::WindowOf(obj)) kel::DoMethod(window, KELM_Window_RemEventHandler, ULONG(&d->ld_EventHandler));
    // A size of 0 frees the line buffer and clears the pointer, while the render info it was made
    // for still exists.
    KELP_GetKRIBuffer(reinterpret_cast<KEL_RenderInfo **>(&d->ld_LineBuffer), obj, 0, 0, 0);
    for (ULONG &image : d->ld_LineImages) {
        if (image) KELP_ReleaseImage(image);
        image = 0;
    }
    // Takes back method calls still queued for this List, which would otherwise arrive after the
    // cleanup.
    if (Object *app = kel::ApplicationOf(obj)) kel::DoMethod(app, KELM_Application_UnpushMethod, ULONG(obj), 0, 0);
    return kel::DoSuper(cl, obj, msg);
}

ULONG m_List_AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    UpdateTitle(obj);
    if (d->ld_Store->ls_Count > 0 && (d->ld_AdjustWidth || d->ld_AutoColumnWidth)) {
        // Resets the measured limits, so that the columns are measured from the entries again
        // before the superclass asks for sizes.
        ForEachColumn(obj, [](KEL_ListColumn *c, Object *) { c->lc_MinPercent = c->lc_MaxPercent = -1; });
        ColinfoUpdateAll(obj);
    }
    return kel::DoSuper(cl, obj, msg);
}

ULONG m_List_Show(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    const LONG total = d->ld_Store->ls_Count * d->ld_EntryHeight, inner = EntryAreaInnerHeight(obj);
    // Room for the three possible attributes and the end tag; a further attribute needs a larger
    // array.
    TagItem tags[4];
    int n = 0;
    tags[n++] = {KELA_List_TotalHeight, ULONG(total)};
    if (inner != d->ld_VisibleHeightAnnounced) {
        d->ld_VisibleHeightAnnounced = inner;
        tags[n++] = {KELA_List_VisibleHeight, ULONG(inner)};
    }
    // If the entries end above the bottom of the view, the position is pulled back: 100 pixels in
    // a view of 60 with top 50 gives 40.
    if (total < inner + d->ld_TopPixel) tags[n++] = {KELA_List_TopPixel, ULONG(total - inner)};
    tags[n] = {TAG_DONE, 0};
    IIntuition->SetAttrsA(obj, tags);
    d->ld_HorizScrollerMode =
        d->ld_HorizScrollerGiven == -1 ? LONG(kel::area::ConfigItem(obj, kHorizScrollerItem)) : d->ld_HorizScrollerGiven;
    kel::DoMethod(obj, KELM_List_CheckHorizScroller);
    if (!kel::DoSuper(cl, obj, msg)) return 0;
    ColinfoUpdateAll(obj);
    // Must be set before the jump below, as m_List_Jump does nothing without it.
    d->ld_Shown = 1;
    if (d->ld_MakeVisible >= 0) {
        kel::DoMethod(obj, KELM_List_Jump, ULONG(d->ld_MakeVisible));
        d->ld_MakeVisible = -1;
    }
    return 1;
}

ULONG m_List_Redraw(KELP_Class *, Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    KEL_ListStore *s = d->ld_Store;
    if (!kel::area::IsShown(obj)) return 0;
    LONG p = LONG(Word(msg, 1));
    // Takes an index or a code: -1 the active entry, -2 the whole list and -3 the first place
    // holding the entry given in the next argument.
    if (p == -2) {
        ColinfoUpdateAll(obj);
        RedrawList(obj);
        return 0;
    }
    if (p == -3) {
        // The selection mark and other flag bits are masked off, so an entry is found whether
        // selected or not.
        const ULONG entry = Word(msg, 2) & KEL_LISTENTRY_MASK;
        p = -1;
        for (LONG i = 0; i < s->ls_Count && p < 0; i++)
            if (EntryAt(s, i) == entry) p = i;
        if (p < 0) return 0;
    } else if (p == -1) {
        p = d->ld_Active;
    }
    if (p < 0 || p >= s->ls_Count) return 0;
    // An entry whose measuring was put off is measured as new, others as changed.
    const MeasureKind kind = LedgerTakePending(obj, p) ? MeasureKind::Added : MeasureKind::Changed;
    // 0 means one row is not enough: the columns are worked out again and the whole list is
    // painted. Otherwise only this row is painted, if it is in view.
    if (ColinfoUpdate(obj, p, kind) == 0) {
        ColinfoRefresh(obj);
        RedrawList(obj);
    } else if (InView(obj, p)) {
        UpdateLine(obj, p);
    }
    return 0;
}

ULONG m_List_CreateImage(KELP_Class *, Object *obj, Msg msg) {
    auto *o = reinterpret_cast<Object *>(Word(msg, 1));
    if (!o) return 0;
    // The object is led through its life by hand, as it is no ordinary child: global info and
    // parent first, then setup, sizes, layout and show, each step building on the one before. If
    // the setup fails, 0 is returned and the object is not shown.
    kel::DoMethod(o, KELM_Notify_GlobalSetup, ULONG(kel::GlobalInfoOf(obj)));
    KEL_NOTIFYDATA(o)->nd_Parent = obj;
    if (!KELP_Setup(o, KEL_AREADATA(obj)->mad_RenderInfo)) return 0;
    KELP_AskMinMax(o);
    const KEL_MinMax &mm = KEL_AREADATA(o)->mad_MinMax;
    // Gives it its minimum size but at least 8 pixels each way: a minimum width of 5 becomes 8,
    // one of 12 stays.
    KEL_LayoutObj(o, 0, 0, mm.MinWidth > 7 ? mm.MinWidth : 8, mm.MinHeight > 7 ? mm.MinHeight : 8, 0);
    KEL_Show(o);
    return ULONG(o);
}

} // namespace kel::list
