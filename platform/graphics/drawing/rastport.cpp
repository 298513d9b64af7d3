// Rastport state: initialisation, pens, draw modes, write mask, attributes, the pen
// position, area and scratch records, and the layer lock drawing holds.
#include "../graphics_private.h"
#include "../../core/tagwalk.h"
#include "../../exec/kernel.h"
#include <cstring>

namespace tavro::gfx {
namespace {

// Sets, reads and resets the drawing state held in a RastPort, and fills the interface slots
// through which callers reach these functions. Setters store pens, mode and mask in the record and
// use flag bits to say whether a pen or an RGB colour is in force; Painter reads those fields
// later, when pixels are drawn. The tag calls translate a list into single setter calls made
// through Gfx(), so a replaced method takes effect there too. A rastport has to be initialised
// before the other calls rely on its fields.
void InitRastPort(GfxIFace *, RastPort *rp) {
    if (!rp) return;
    // Clears every pointer as well, so a bitmap, layer or font attached earlier is dropped; attach
    // them after this call.
    memset(rp, 0, sizeof(*rp));
    rp->Mask = 0xFF;
    // Pens are stored as signed bytes: -1 reads back as 255 through the UBYTE casts in the getters
    // and in Painter.
    rp->FgPen = -1;
    rp->BgPen = 0;
    rp->AOlPen = -1;
    rp->DrawMode = JAM2;
    rp->LinePtrn = 0xFFFF;
    rp->linpatcnt = 15;
    rp->Flags = RPF_FRST_DOT;
    rp->PenWidth = 1;
    rp->PenHeight = 1;
    if (GfxBase *base = Base(); base && base->DefaultFont) Gfx()->SetFont(rp, base->DefaultFont);
}

void SetAPen(GfxIFace *, RastPort *rp, ULONG pen) {
    rp->FgPen = BYTE(pen);
    // With the flag clear, Painter takes the colour from the pen again; FgColor keeps its old
    // value but is ignored.
    rp->Flags &= ~RPF_FGRGB;
}
void SetBPen(GfxIFace *, RastPort *rp, ULONG pen) {
    rp->BgPen = BYTE(pen);
    rp->Flags &= ~RPF_BGRGB;
}
// Bits outside these three modes are dropped, so the value always fits the byte it is stored in.
void SetDrMd(GfxIFace *, RastPort *rp, ULONG mode) { rp->DrawMode = BYTE(mode & (JAM2 | COMPLEMENT | INVERSVID)); }
// Also switches area outlining on and makes the pen win over an outline RGB colour. Returns the
// previous pen as 0..255, which is 255 on a fresh rastport.
ULONG SetOutlinePen(GfxIFace *, RastPort *rp, ULONG pen) {
    ULONG old = UBYTE(rp->AOlPen);
    rp->AOlPen = BYTE(pen);
    rp->Flags |= RPF_AREAOUTLINE;
    rp->Flags &= ~RPF_OUTLINERGB;
    return old;
}
// Writes the fields directly instead of calling the three setters, so a replacement of SetAPen,
// SetBPen or SetDrMd is not reached from here.
void SetPensAndMode(GfxIFace *, RastPort *rp, ULONG apen, ULONG bpen, ULONG mode) {
    rp->FgPen = BYTE(apen);
    rp->BgPen = BYTE(bpen);
    rp->DrawMode = BYTE(mode & (JAM2 | COMPLEMENT | INVERSVID));
    rp->Flags &= ~(RPF_FGRGB | RPF_BGRGB);
}
ULONG GetAPen(GfxIFace *, RastPort *rp) { return UBYTE(rp->FgPen); }
ULONG GetBPen(GfxIFace *, RastPort *rp) { return UBYTE(rp->BgPen); }
ULONG GetDrMd(GfxIFace *, RastPort *rp) { return UBYTE(rp->DrawMode); }
ULONG GetOutlinePen(GfxIFace *, RastPort *rp) { return UBYTE(rp->AOlPen); }

ULONG SetPlaneMask(GfxIFace *, RastPort *rp, ULONG mask) {
    rp->Mask = UBYTE(mask);
    return 1;
}
// The write mask covering pens 0..maxPen; returns the mask set.
ULONG LimitPens(GfxIFace *, RastPort *rp, ULONG maxPen) {
    // Grows a run of low one bits until it reaches maxPen: 5 gives 1, 3, 7, so pens 0..7 stay
    // writable. A maxPen of 0 leaves the mask 0, and only the low byte of maxPen counts.
    ULONG mask = 0;
    while (mask < (maxPen & 0xFF)) mask = (mask << 1) | 1;
    rp->Mask = UBYTE(mask);
    return mask;
}

// Tags take effect in list order, so a later one overrides an earlier one: RPTAG_APen after
// RPTAG_APenColor clears the RGB flag and the pen wins, while the reverse order leaves the RGB
// colour in force.
void SetRastPortAttrs(GfxIFace *, RastPort *rp, const TagItem *tags) {
    if (!rp) return;
    const TagItem *cursor = tags;
    while (const TagItem *tag = NextTag(&cursor)) {
        switch (tag->ti_Tag) {
        case RPTAG_Font: Gfx()->SetFont(rp, reinterpret_cast<TextFont *>(tag->ti_Data)); break;
        case RPTAG_APen: Gfx()->SetAPen(rp, tag->ti_Data); break;
        case RPTAG_BPen: Gfx()->SetBPen(rp, tag->ti_Data); break;
        case RPTAG_DrMd: Gfx()->SetDrMd(rp, tag->ti_Data); break;
        case RPTAG_OutlinePen: Gfx()->SetOutlinePen(rp, tag->ti_Data); break;
        case RPTAG_WriteMask: Gfx()->SetPlaneMask(rp, tag->ti_Data); break;
        case RPTAG_MaxPen: Gfx()->LimitPens(rp, tag->ti_Data); break;
        case RPTAG_APenColor: rp->FgColor = tag->ti_Data; rp->Flags |= RPF_FGRGB; break;
        case RPTAG_BPenColor: rp->BgColor = tag->ti_Data; rp->Flags |= RPF_BGRGB; break;
        case RPTAG_OPenColor:
            rp->OColor = tag->ti_Data;
            rp->Flags |= RPF_OUTLINERGB | RPF_AREAOUTLINE;
            break;
        case RPTAG_RemapColorFonts:
            // The flag has the opposite sense to the tag: a nonzero value clears it.
            // GetRastPortAttrs turns it round again when reading.
            if (tag->ti_Data) rp->Flags &= ~RPF_FONTCOLORS;
            else rp->Flags |= RPF_FONTCOLORS;
            break;
        default: break;
        }
    }
}

// Each tag's data points at the ULONG that receives the value.
void GetRastPortAttrs(GfxIFace *, RastPort *rp, const TagItem *tags) {
    if (!rp) return;
    const TagItem *cursor = tags;
    while (const TagItem *tag = NextTag(&cursor)) {
        auto *out = reinterpret_cast<ULONG *>(tag->ti_Data);
        // A tag with a null destination is skipped, and an unknown tag leaves its destination
        // untouched.
        if (!out) continue;
        switch (tag->ti_Tag) {
        case RPTAG_Font: *out = ULONG(rp->Font); break;
        case RPTAG_APen: *out = UBYTE(rp->FgPen); break;
        case RPTAG_BPen: *out = UBYTE(rp->BgPen); break;
        case RPTAG_DrMd: *out = UBYTE(rp->DrawMode); break;
        case RPTAG_OutlinePen: *out = UBYTE(rp->AOlPen); break;
        case RPTAG_WriteMask: *out = rp->Mask; break;
        case RPTAG_MaxPen: *out = rp->Mask; break;
        case RPTAG_APenColor: *out = rp->FgColor; break;
        case RPTAG_BPenColor: *out = rp->BgColor; break;
        case RPTAG_OPenColor: *out = rp->OColor; break;
        case RPTAG_RemapColorFonts: *out = (rp->Flags & RPF_FONTCOLORS) ? 0 : 1; break;
        default: break;
        }
    }
}
void SetRastPortAttrsTags(GfxIFace *, RastPort *rp, ...) {
    va_list ap;
    va_start(ap, rp);
    VarTags<64> tags;
    // No tag is a named parameter, so the first one is itself a variadic argument and is fetched
    // separately before the rest are collected.
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    Gfx()->SetRastPortAttrs(rp, tags.items);
}
void GetRastPortAttrsTags(GfxIFace *, RastPort *rp, ...) {
    va_list ap;
    va_start(ap, rp);
    VarTags<64> tags;
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    Gfx()->GetRastPortAttrs(rp, tags.items);
}

// The pen position; the next line starts its pattern afresh and draws its first dot.
void Move(GfxIFace *, RastPort *rp, WORD x, WORD y) {
    rp->cp_x = x;
    rp->cp_y = y;
    // 15 is the top bit of the 16-bit line pattern, the same start that InitRastPort sets.
    rp->linpatcnt = 15;
    rp->Flags |= RPF_FRST_DOT;
}

// The buffer holds maxVectors vertex pairs followed by their flag bytes (5 bytes each).
void InitArea(GfxIFace *, AreaInfo *ai, APTR buffer, WORD maxVectors) {
    memset(ai, 0, sizeof(*ai));
    ai->VctrTbl = ai->VctrPtr = static_cast<WORD *>(buffer);
    // Each vertex is two WORDs, 4 bytes, so with maxVectors 10 the flags start at byte 40 and the
    // buffer needs 50 bytes. A negative count is treated as 0.
    ai->FlagTbl = ai->FlagPtr = static_cast<BYTE *>(buffer) + 4 * (maxVectors > 0 ? maxVectors : 0);
    ai->MaxCount = maxVectors > 0 ? maxVectors : 0;
}
// Only records the buffer and its size; nothing is allocated or cleared, so the buffer must
// outlive its use through tr.
TmpRas *InitTmpRas(GfxIFace *, TmpRas *tr, PLANEPTR buffer, LONG size) {
    tr->RasPtr = reinterpret_cast<BYTE *>(buffer);
    tr->Size = size;
    return tr;
}

// Exec semaphores nest for the task that holds them, so each lock needs its own unlock; LayerHold
// pairs the two. A null layer is ignored by both.
void LockLayerDirect(GfxIFace *, Layer *layer) {
    if (layer) gIExec->ObtainSemaphore(&layer->Lock);
}
void UnlockLayerDirect(GfxIFace *, Layer *layer) {
    if (layer) gIExec->ReleaseSemaphore(&layer->Lock);
}
// Never waits. FALSE means nothing was locked, also for a null layer, so unlock only after TRUE.
BOOL TryLockLayerDirect(GfxIFace *, Layer *layer) {
    return layer && gIExec->AttemptSemaphore(&layer->Lock) ? TRUE : FALSE;
}

} // namespace

// Runs on the vector before the library exists, so it may only store pointers; Gfx() is not valid
// yet at this point.
void InstallRastPortMethods(GfxIFace *g) {
    g->InitRastPort.fn = InitRastPort;
    g->SetAPen.fn = SetAPen;
    g->SetBPen.fn = SetBPen;
    g->SetDrMd.fn = SetDrMd;
    g->SetOutlinePen.fn = SetOutlinePen;
    g->SetPensAndMode.fn = SetPensAndMode;
    g->GetAPen.fn = GetAPen;
    g->GetBPen.fn = GetBPen;
    g->GetDrMd.fn = GetDrMd;
    g->GetOutlinePen.fn = GetOutlinePen;
    g->SetPlaneMask.fn = SetPlaneMask;
    g->LimitPens.fn = LimitPens;
    g->SetRastPortAttrs.fn = SetRastPortAttrs;
    g->GetRastPortAttrs.fn = GetRastPortAttrs;
    g->SetRastPortAttrsTags.fn = SetRastPortAttrsTags;
    g->GetRastPortAttrsTags.fn = GetRastPortAttrsTags;
    g->Move.fn = Move;
    g->InitArea.fn = InitArea;
    g->InitTmpRas.fn = InitTmpRas;
    g->LockLayerDirect.fn = LockLayerDirect;
    g->UnlockLayerDirect.fn = UnlockLayerDirect;
    g->TryLockLayerDirect.fn = TryLockLayerDirect;
}

} // namespace tavro::gfx
