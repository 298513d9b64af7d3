// Rectangle.kel: the filler object. An empty rectangle that shows only Area's background,
// an engraved horizontal or vertical bar, or a horizontal bar with a centred title.
#include "classes/area/area.h"
#include <kel/attribute_table.h>
#include <graphics/rastport.h>
#include <graphics/text.h>
#include <intuition/screens.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <utility>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>

using namespace kel::area;

namespace {

// Sizes and draws a filler rectangle, optionally with engraved bars and a title. The attribute
// table drives creation, Set and Get; Set also learns from it how much of the object a change
// makes it redraw. AskMinMax and Draw read the same fields and must agree, because the room one
// asks for is what the lines and the title of the other take up. A title counts only together with
// the horizontal bar.
struct RectangleData {
    CONST_STRPTR barTitle;
    UBYTE horizBar, vertBar, swapPens, altPens;
    WORD minWidth, minHeight;
};
static_assert(sizeof(RectangleData) == 12);

constexpr ULONG kStyleItem = 16;
constexpr LONG kNoLimit = 10000;

RectangleData *Rect(KELP_Class *cl, Object *obj) { return static_cast<RectangleData *>(INST_DATA(cl, obj)); }
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// The sizes are stored for the asker, but the answer is Area's, which knows neither.
template <WORD RectangleData::*size> bool StoreThenArea(Object *, const void *data, ULONG *store) {
    *store = ULONG(LONG(static_cast<const RectangleData *>(data)->*size));
    return false;
}

// The title can be given at creation and read, but not set later. Bars ask for an update redraw,
// pens for a complete one; the minimum sizes ask for none and count the next time AskMinMax runs.
constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Rectangle_BarTitle, RectangleData, barTitle, Long, IG),
    KEL_ATTR(KELA_Rectangle_HorizBar, RectangleData, horizBar, Bool, ISG, kel::attr::Update),
    KEL_ATTR(KELA_Rectangle_VertBar, RectangleData, vertBar, Bool, ISG, kel::attr::Update),
    KEL_ATTR(KELA_Rectangle_SwapPens, RectangleData, swapPens, Bool, ISG, kel::attr::Complete),
    KEL_ATTR(KELA_Rectangle_AltPens, RectangleData, altPens, Bool, ISG, kel::attr::Complete),
    KEL_ATTR(KELA_Rectangle_MinWidth, RectangleData, minWidth, Word, ISG).WithGot(StoreThenArea<&RectangleData::minWidth>),
    KEL_ATTR(KELA_Rectangle_MinHeight, RectangleData, minHeight, Word, ISG).WithGot(StoreThenArea<&RectangleData::minHeight>),
};

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG made = kel::DoSuper(cl, obj, msg);
    if (!made) return 0;
    Object *o = reinterpret_cast<Object *>(made);
    kel::attr::Apply(kAttributes, o, Rect(cl, o), reinterpret_cast<opSet *>(msg)->ops_AttrList, kel::attr::I);
    return made;
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    // Apply stores the new values before the redraws, since Draw reads them. One call that changes
    // a bar and a pen sets both bits and redraws twice.
    const UBYTE takes =
        kel::attr::Apply(kAttributes, obj, Rect(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList, kel::attr::S);
    if (takes & kel::attr::Update) KEL_Redraw(obj, KELADF_DRAWUPDATE);
    if (takes & kel::attr::Complete) KEL_Redraw(obj, KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY);
    return kel::DoSuper(cl, obj, msg);
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) { return kel::attr::Get(kAttributes, cl, obj, msg); }

ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    const RectangleData *d = Rect(cl, obj);
    const KEL_AreaData *a = Data(obj);
    KEL_MinMax *mm = reinterpret_cast<KEL_MinMax *>(Word(msg, 1));
    if (d->horizBar && d->barTitle) {
        // The answer packs the height above the width: 0x00080030 is 8 high and 48 wide and adds 9
        // and 60. With 60 pixels inside, DrawTitle has room for 50, so the title is not cut.
        const ULONG dim = KELP_TextDimA(a->mad_RenderInfo, a->mad_RenderInfo->FontTitle, d->barTitle, -1, nullptr, nullptr);
        mm->MinWidth = WORD(mm->MinWidth + 12 + (dim & 0xffff));
        mm->MinHeight = WORD(mm->MinHeight + (dim >> 16) + 1);
    } else if (d->horizBar || d->vertBar) {
        mm->MinHeight = WORD(mm->MinHeight + 2);
        // Two pixels match the single pair of lines Draw makes for a vertical bar with this flag,
        // four the double pair without it.
        mm->MinWidth = WORD(mm->MinWidth + ((a->mad_RenderInfo->Flags & KELRIF_BUILTMARK) ? 2 : 4));
    }
    // A floor for the total, Area's share included, and not an addition: 24 stays 24 when minWidth
    // is 20.
    if (mm->MinWidth < d->minWidth) mm->MinWidth = d->minWidth;
    if (mm->MinHeight < d->minHeight) mm->MinHeight = d->minHeight;
    mm->MaxWidth = mm->MaxHeight = kNoLimit;
    return result;
}

void Line(RastPort *rp, ULONG pen, LONG x0, LONG y0, LONG x1, LONG y1) {
    // In a very narrow bar a piece can end before it begins: an inner width of 6 leaves the title
    // no room and ends the left piece at x0 - 1. Skipped, or it would be drawn outside the bar.
    if (x1 < x0 || y1 < y0) return;
    IGraphics->SetAPen(rp, pen);
    IGraphics->Move(rp, WORD(x0), WORD(y0));
    IGraphics->Draw(rp, WORD(x1), WORD(y1));
}

// The title in the middle of a horizontal bar, cut to what fits; its extent comes back.
TextExtent DrawTitle(Object *obj, const RectangleData *d, LONG x0, LONG y0, LONG iw, LONG ih) {
    KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
    RastPort *rp = ri->RastPort;
    KELP_SetFont(rp, ri->FontTitle);
    TextExtent extent{};
    const LONG length = LONG(strlen(d->barTitle));
    // Held at 0 because FitText gets an unsigned word: an inner width of 6 would otherwise turn -4
    // into 65532 and let the whole title through.
    const LONG room = iw - 10 > 0 ? iw - 10 : 0;
    const ULONG fits = IGraphics->FitText(rp, d->barTitle, UWORD(length), &extent, nullptr, 1, UWORD(room), 32767);
    const LONG ew = extent.te_Width, eh = extent.te_Height;
    const LONG tx = x0 + (iw - ew) / 2;
    const LONG ty = y0 - 1 + rp->TxBaseline + (ih - eh) / 2;
    const UWORD *pens = ri->Pens;
    const ULONG style = kel::area::ConfigItem(obj, kStyleItem);
    IGraphics->SetDrMd(rp, JAM1);
    // The shadow goes first, one pixel right and down, and the title over it; JAM1 leaves the
    // shadow visible between the letters. With pens[0] equal to pens[4] the shadow is left out.
    if (style == 2 && pens[0] != pens[4]) {
        IGraphics->SetAPen(rp, pens[4]);
        IGraphics->Move(rp, WORD(tx + 1), WORD(ty + 1));
        IGraphics->Text(rp, d->barTitle, UWORD(fits));
        IGraphics->SetAPen(rp, 0);
    } else if (ri->DrawInfo) {
        IGraphics->SetAPen(rp, ri->DrawInfo->dri_Pens[style == 1 ? HIGHLIGHTTEXTPEN : TEXTPEN]);
    } else {
        IGraphics->SetAPen(rp, style == 1 ? 0 : 5);
    }
    IGraphics->Move(rp, WORD(tx), WORD(ty));
    IGraphics->Text(rp, d->barTitle, UWORD(fits));
    return extent;
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    if (!(Word(msg, 1) & KELADF_DRAWUPDATE)) return result;
    const RectangleData *d = Rect(cl, obj);
    if (!d->horizBar && !d->vertBar) return result;
    const KEL_AreaData *a = Data(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    RastPort *rp = ri->RastPort;
    const UWORD *pens = ri->Pens;
    ULONG p1 = pens[d->altPens ? 1 : 0], p2 = pens[d->altPens ? 3 : 4];
    if (d->swapPens) std::swap(p1, p2);
    // An engraved bar needs two different pens; if both come out the same, pens[2] takes the
    // second place.
    if (p1 == p2) p2 = pens[2];
    const LONG x0 = a->mad_Left + a->mad_AddLeft, iw = a->mad_Width - a->mad_SubWidth;
    const LONG y0 = a->mad_Top + a->mad_AddTop, ih = a->mad_Height - a->mad_SubHeight;
    if (d->vertBar) {
        const LONG x = x0 + iw / 2, y1 = y0 + ih - 1;
        Line(rp, p2, x - 1, y0, x - 1, y1);
        Line(rp, p1, x, y0, x, y1);
        if (!(ri->Flags & KELRIF_BUILTMARK)) {
            Line(rp, p2, x - 2, y0, x - 2, y1);
            Line(rp, p1, x + 1, y0, x + 1, y1);
        }
    }
    if (d->horizBar) {
        const LONG y = y0 + ih / 2, x1 = x0 + iw - 1;
        if (!d->barTitle) {
            Line(rp, p2, x0, y - 1, x1, y - 1);
            Line(rp, p1, x0, y, x1, y);
        } else {
            // DrawTitle returns the extent of the text after cutting, so the gap fits what was
            // drawn. Inner width 60 and text 48: the left piece ends at x0 + 2, the text covers x0
            // + 6 to x0 + 53, and the right piece runs from x0 + 56 to x0 + 59.
            const LONG ew = DrawTitle(obj, d, x0, y0, iw, ih).te_Width;
            const LONG leftEnd = x0 + (iw - ew) / 2 - 4, rightStart = x0 + 2 + (iw + ew) / 2;
            Line(rp, p2, x0, y - 1, leftEnd, y - 1);
            Line(rp, p1, x0, y, leftEnd, y);
            Line(rp, p2, rightStart, y - 1, x1, y - 1);
            Line(rp, p1, rightStart, y, x1, y);
        }
    }
    return result;
}

} // namespace

ULONG RectangleGetSize() { return sizeof(RectangleData); }

ULONG RectangleDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
