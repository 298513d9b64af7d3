// Animation objects: InsertBob, DrawGelList and RemoveBobNow for bobs on vidcore's bitmaps
// and in board screen modes. Every background is saved and restored, and every image drawn,
// through BltBitMap, BlitBitMapToRastPort and BlitMaskedToRastPort (vidcore's own), so a
// bob works on any bitmap the blits know; a vidcore bitmap keeps each bob's background in
// a save bitmap of its own format. Native displays in chip memory stay the platform's.
#include "../fills/drawing_replacements.h"
#include "../frame/kept_slot.h"
#include <graphics/clip.h>
#include <graphics/gels.h>
#include <graphics/view.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>
#include <algorithm>
#include <utility>

namespace vidcore {

using KeptInsertBob = VIDCORE_KEPT(GfxIFace, InsertBob);
using KeptDrawGelList = VIDCORE_KEPT(GfxIFace, DrawGelList);
using KeptRemoveBobNow = VIDCORE_KEPT(GfxIFace, RemoveBobNow);

namespace {

// For these bobs SprColors does not hold colours but the save bitmap, owned by the bob until
// FreeSave.
BitMap *SaveBitMapOf(const VSprite *vs) { return reinterpret_cast<BitMap *>(vs->SprColors); }
void SetSaveBitMap(VSprite *vs, BitMap *bm) { vs->SprColors = reinterpret_cast<WORD *>(bm); }

// The field is cleared after the free, so a second call does nothing.
void FreeSave(VSprite *vs) {
    if (BitMap *save = SaveBitMapOf(vs)) IGraphics->FreeBitMap(save);
    SetSaveBitMap(vs, nullptr);
}

// Width counts words of 16 pixels. The limit of 256 words means 4096 pixels and 512 bytes per row,
// which fit the WORD and UWORD casts used below.
bool Valid(const VSprite *vs) { return vs->Width > 0 && vs->Height > 0 && vs->Width <= 256; }

struct GelRect {
    LONG x, y, w, h;
};

// The bob's rectangle at (x, y) cut to the bitmap; false only when nothing is left of it
// on one axis beyond its edge (a negative size).
bool ClipGelRect(const RastPort *rp, const VSprite *vs, LONG x, LONG y, GelRect &r) {
    const LONG bw = LONG(IGraphics->GetBitMapAttr(rp->BitMap, BMA_WIDTH)), bh = rp->BitMap->Rows;
    r = {x, y, LONG(vs->Width) * 16, vs->Height};
    if (r.x < 0) r.w += r.x, r.x = 0;
    if (r.y < 0) r.h += r.y, r.y = 0;
    if (r.x + r.w > bw) r.w = bw - r.x;
    if (r.y + r.h > bh) r.h = bh - r.y;
    // On a bitmap 320 wide, a bob at x = 320 gets width 0 and still counts if its height is
    // positive, while x = 321 gives -1 and does not. Callers use only this answer and pass the
    // uncut position to the blits.
    return r.w >= 0 && r.h >= 0 && (r.w > 0 || r.h > 0);
}

// The positions are passed apart from the sprites because one bob's old place is compared with
// another's old or new one. Touching edges do not overlap: a bob one word wide at x = 0 ends
// before x = 16.
bool Overlap(LONG ax, LONG ay, LONG bx, LONG by, const VSprite *a, const VSprite *b) {
    return ax < bx + 16 * b->Width && bx < ax + 16 * a->Width && ay < by + b->Height && by < ay + a->Height;
}

// Planes one after the other over a buffer of the bob's size (its save buffer or image).
BitMap PlanesOver(const VSprite *vs, WORD *memory, ULONG depth) {
    // Only a header is built, pointing into the bob's own memory, which must outlive it. A bob 2
    // words wide and 10 rows high has 4 bytes per row and 40 per plane, so plane 1 starts at byte
    // 40.
    BitMap bm{};
    bm.BytesPerRow = UWORD(vs->Width * 2);
    bm.Rows = UWORD(vs->Height);
    bm.Depth = UBYTE(depth);
    const ULONG planeBytes = ULONG(vs->Width) * 2 * ULONG(vs->Height);
    for (ULONG p = 0; p < depth && p < 8; p++)
        bm.Planes[p] = memory ? reinterpret_cast<PLANEPTR>(reinterpret_cast<UBYTE *>(memory) + p * planeBytes) : nullptr;
    return bm;
}

// A BitMap has eight plane pointers, so deeper destinations also get an image of eight planes.
ULONG PlanarDepth(const BitMap *bm) { return std::min<ULONG>(bm->Depth, 8); }

// The state of one pass over the list. drawTail is the last bob drawn so far; DrawBob hangs the
// next one behind it, which builds the DrawPath.
struct Gels {
    RastPort *rp;
    ViewPort *vp;
    GelsInfo *gi;
    VSprite *drawTail;
    bool vidcoreBitMap;

    void MarkLayer() {
        if (rp->Layer) gi->Flags = UBYTE(rp->Flags & RPF_DBUFFER);
    }

    // The piece-by-piece copy of the background into the save target.
    static void SaveBobPiece(APTR, APTR data, LONG sx, LONG sy, RastPort *piece, LONG x, LONG y, LONG w, LONG h) {
        // The piece of the screen is the source here and the save bitmap the destination, with sx
        // and sy as the place inside the save.
        IGraphics->BltBitMap(piece->BitMap, WORD(x), WORD(y), static_cast<BitMap *>(data), WORD(sx), WORD(sy), WORD(w),
                             WORD(h), 0xC0, piece->Mask, nullptr);
    }

    // Backgrounds must go back in the reverse order of drawing. If B was drawn over A, B's save
    // holds pixels of A, and restoring it after A would bring them back on screen.
    void EraseBob(VSprite *v, ULONG depth = 0) {
        if (depth > 256) return; // the paths are the list's order: never deeper than that
        // The bobs drawn after this one over its old place go first.
        ULONG steps = 0;
        // The step limit ends the walk even if the path loops. A bob erased by a deeper call has
        // lost VS_BACKSAVED and is passed over.
        for (VSprite *e = v->ClearPath; e && e != gi->gelTail && steps < 4096; e = e->ClearPath, steps++)
            if ((e->Flags & VS_BACKSAVED) && Overlap(e->OldX, e->OldY, v->OldX, v->OldY, e, v)) EraseBob(e, depth + 1);
        if (!(v->Flags & VS_BACKSAVED)) return;
        v->Flags &= ~VS_BACKSAVED;
        Bob *b = v->VSBob;
        // With BF_SAVEBOB the old image stays on the bitmap; only the saved state is forgotten.
        if (!b || (b->Flags & BF_SAVEBOB)) return;
        GelRect r;
        if (!ClipGelRect(rp, v, v->OldX, v->OldY, r)) return;
        MarkLayer();
        if (vidcoreBitMap) {
            if (BitMap *save = SaveBitMapOf(v))
                IGraphics->BlitBitMapToRastPort(save, 0, 0, rp, v->OldX, v->OldY, WORD(v->Width * 16), v->Height, 0xC0);
        } else if (b->SaveBuffer) {
            BitMap save = PlanesOver(v, b->SaveBuffer, PlanarDepth(rp->BitMap));
            IGraphics->BlitBitMapToRastPort(&save, 0, 0, rp, v->OldX, v->OldY, WORD(v->Width * 16), v->Height, 0xC0);
        }
    }

    void DrawBob(VSprite *v, ULONG depth = 0) {
        Bob *b = v->VSBob;
        if (!b || depth > 256) return;
        // A bob with an After partner waits until that one is drawn. If the list meets B first and
        // B's After is A, B is marked waiting, and the end of A's DrawBob draws it through A's
        // Before.
        if (b->After && !(b->After->Flags & BF_BDRAWN)) {
            b->Flags |= BF_BWAITING;
            return;
        }
        GelRect r;
        const bool visible = ClipGelRect(rp, v, v->X, v->Y, r);
        if (visible) v->Flags &= ~VS_GELGONE;
        else v->Flags |= VS_GELGONE;
        bool draw = visible;
        if (v->Flags & VS_SAVEBACK) {
            // The bob's own old image goes first, then that of each bob whose old place touches
            // the new one, or the save would pick up stale images. Bobs saved earlier in this pass
            // carry VS_BOBUPDATE instead of VS_BACKSAVED, so they are not erased again.
            if (v->Flags & VS_BACKSAVED) EraseBob(v);
            for (VSprite *e = gi->gelHead->NextVSprite; e && e != gi->gelTail; e = e->NextVSprite)
                if (e != v && (e->Flags & VS_BACKSAVED) && Overlap(e->OldX, e->OldY, v->X, v->Y, e, v)) EraseBob(e);
            if (!visible) return;
            // InsertBob normally allocates the save; a bob without one gets another try here.
            if (vidcoreBitMap && !SaveBitMapOf(v))
                SetSaveBitMap(v, IGraphics->AllocBitMap(ULONG(v->Width) * 16, ULONG(v->Height), rp->BitMap->Depth, 0,
                                                        rp->BitMap));
            MarkLayer();
            BitMap planar = PlanesOver(v, b->SaveBuffer, PlanarDepth(rp->BitMap));
            BitMap *target = vidcoreBitMap ? SaveBitMapOf(v) : (b->SaveBuffer ? &planar : nullptr);
            if (target)
                ISelf->WritePixelArrayClipped(target, 0, 0, rp, v->X, v->Y, LONG(v->Width) * 16, v->Height,
                                              reinterpret_cast<APTR>(SaveBobPiece));
            // The second loop of DrawGelListReplacement turns this into VS_BACKSAVED once all bobs
            // are drawn.
            v->Flags |= VS_BOBUPDATE;
        }
        if (draw) {
            drawTail->DrawPath = v;
            drawTail = v;
            MarkLayer();
            const ULONG format = rp->BitMap->pad & 0x1F;
            // On a vidcore bitmap other than CLUT8, a bob without a save bitmap is not drawn.
            if (!(vidcoreBitMap && format != PIXFMT_CLUT8 && !SaveBitMapOf(v))) DrawImage(v, b);
        }
        b->Flags = WORD((b->Flags & ~BF_BWAITING) | BF_BDRAWN);
        if (b->Before && (b->Before->Flags & BF_BWAITING) && b->Before->BobVSprite) DrawBob(b->Before->BobVSprite, depth + 1);
    }

    // The image as a planar bitmap of the destination's depth: picked planes from the
    // image data, the shadow where only the on-off bit is set, empty planes otherwise.
    void DrawImage(VSprite *v, Bob *b) {
        const ULONG depth = PlanarDepth(rp->BitMap);
        BitMap image{};
        image.BytesPerRow = UWORD(v->Width * 2);
        image.Rows = UWORD(v->Height);
        image.Depth = UBYTE(depth);
        const ULONG planeWords = ULONG(v->Width) * ULONG(v->Height);
        ULONG next = 0;
        for (ULONG p = 0; p < depth; p++) {
            // Image planes are stored only for the picked ones: PlanePick 0x05 puts the first
            // stored plane in plane 0 and the second in plane 2. next therefore moves only here.
            if (UBYTE(v->PlanePick) & (1u << p)) {
                image.Planes[p] = v->ImageData ? reinterpret_cast<PLANEPTR>(v->ImageData + next * planeWords) : nullptr;
                next++;
            } else if (UBYTE(v->PlaneOnOff) & (1u << p)) {
                image.Planes[p] = reinterpret_cast<PLANEPTR>(b->ImageShadow);
            }
        }
        // Minterm 0xE0 draws the image where the shadow mask is set and keeps the background
        // elsewhere. Without the overlay flag the whole rectangle is copied.
        if ((v->Flags & VS_OVERLAY) && b->ImageShadow)
            IGraphics->BlitMaskedToRastPort(&image, 0, 0, rp, v->X, v->Y, WORD(v->Width * 16), v->Height, 0xE0,
                                            reinterpret_cast<const UBYTE *>(b->ImageShadow));
        else
            IGraphics->BlitBitMapToRastPort(&image, 0, 0, rp, v->X, v->Y, WORD(v->Width * 16), v->Height, 0xC0);
    }

    void Remove(VSprite *v, Bob *b) {
        // The erase comes first because it reads both the save bitmap and the clear path; the save
        // is freed last.
        if (v->Flags & VS_BACKSAVED) EraseBob(v);
        IGraphics->RemoveVSprite(v);
        b->Flags |= BF_BOBNIX;
        if (vidcoreBitMap) FreeSave(v);
    }
};

// The platform keeps animating native displays in chip memory itself.
bool PlatformAnimates(const RastPort *rp, const ViewPort *vp) {
    // Callers ask this before HasList, which follows rp without a test of its own.
    if (!rp || !rp->BitMap || !gRenderLock || IsPlatformDirect(rp->BitMap)) return true;
    if (gBase->optionFlags & OPTF_NONATIVEBLIT) return false;
    if (IsVidcoreBitMap(rp->BitMap)) return false;
    if (vp && vp->ColorMap && ISelf->FindDisplayRecord(vp->ColorMap->VPModeID)) return false;
    return PlanesInChipMemory(rp->BitMap);
}

bool HasList(const RastPort *rp) {
    const GelsInfo *gi = rp->GelsInfo;
    return gi && gi->gelHead && gi->gelTail;
}

} // namespace

void InsertBobReplacement(GfxIFace *self, Bob *bob, RastPort *rp) {
    if (!bob || !bob->BobVSprite || !rp || !rp->BitMap || !gRenderLock) return KeptInsertBob::old(self, bob, rp);
    VSprite *vs = bob->BobVSprite;
    // Only the low byte of the flags survives; the drawing state in the high byte starts afresh.
    bob->Flags &= 0x00FF;
    vs->VSBob = bob;
    vs->DrawPath = vs->ClearPath = nullptr; // no frame has drawn it yet
    BitMap *save = nullptr;
    if (IsVidcoreBitMap(rp->BitMap) && Valid(vs))
        save = IGraphics->AllocBitMap(ULONG(vs->Width) * 16, ULONG(vs->Height), rp->BitMap->Depth, 0, rp->BitMap);
    // Stored even when null, so that a leftover SprColors value is never taken for a save bitmap.
    SetSaveBitMap(vs, save);
    IGraphics->InsertVSprite(vs, rp);
}

void DrawGelListReplacement(GfxIFace *self, RastPort *rp, ViewPort *vp) {
    if (PlatformAnimates(rp, vp) || !HasList(rp)) return KeptDrawGelList::old(self, rp, vp);
    Layer *layer = rp->Layer;
    // Held over both loops, so a return added between here and the release would leave the layer
    // locked.
    if (layer) IExec->ObtainSemaphore(&layer->Lock);
    Gels g{rp, vp, rp->GelsInfo, rp->GelsInfo->gelHead, IsVidcoreBitMap(rp->BitMap)};
    VSprite *const tail = g.gi->gelTail;
    for (VSprite *v = g.gi->gelHead->NextVSprite, *next; v && v != tail; v = next) {
        // Read before the bob is handled, because Remove takes it out of the list.
        next = v->NextVSprite;
        Bob *b = v->VSBob;
        if ((v->Flags & VS_VSPRITE) || !b || !Valid(v)) continue;
        b->Flags &= ~(BF_BWAITING | BF_BDRAWN);
        if (!(b->Flags & BF_BOBSAWAY)) {
            // A double-buffered bob that is going away needs two frames: the first call erases it
            // here and sets BF_OUTSTEP, the next finds that flag and removes it. Without a second
            // buffer it is removed at once.
            g.DrawBob(v);
        } else if (b->DBuffer && !(b->Flags & BF_OUTSTEP)) {
            if (v->Flags & VS_BACKSAVED) g.EraseBob(v);
            b->Flags |= BF_OUTSTEP;
        } else {
            g.Remove(v, b);
        }
    }
    // Ends the path at the list's tail, where EraseBob stops.
    g.drawTail->DrawPath = tail;
    for (VSprite *v = g.gi->gelHead->NextVSprite; v && v != tail; v = v->NextVSprite) {
        Bob *b = v->VSBob;
        if ((v->Flags & VS_VSPRITE) || !b || !Valid(v)) continue;
        // Still marked saved but not saved anew in this frame, so the old image has to go now.
        if ((v->Flags & VS_BACKSAVED) && !(v->Flags & VS_BOBUPDATE)) g.EraseBob(v);
        if (v->Flags & VS_BOBUPDATE) v->Flags = WORD((v->Flags & ~VS_BOBUPDATE) | VS_BACKSAVED);
        b->Flags &= ~(BF_BWAITING | BF_BDRAWN);
        // The bob's old place, clear path, save buffer and saved flag trade places with those of
        // the other buffer, which the next frame draws into. BF_SAVEPRESERVE keeps the saved flag
        // of the buffer not in use. Both flags are read before either is written, or one would be
        // lost.
        if (DBufPacket *db = b->DBuffer) {
            v->OldX = db->BufX, v->OldY = db->BufY;
            db->BufX = v->X, db->BufY = v->Y;
            v->ClearPath = db->BufPath;
            db->BufPath = v->DrawPath;
            std::swap(b->SaveBuffer, db->BufBuffer);
            const bool otherSaved = b->Flags & BF_SAVEPRESERVE, thisSaved = v->Flags & VS_BACKSAVED;
            v->Flags = WORD(otherSaved ? v->Flags | VS_BACKSAVED : v->Flags & ~VS_BACKSAVED);
            b->Flags = WORD(thisSaved ? b->Flags | BF_SAVEPRESERVE : b->Flags & ~BF_SAVEPRESERVE);
        } else {
            v->OldX = v->X, v->OldY = v->Y;
            // This frame's drawing order is the next frame's order for erasing.
            v->ClearPath = v->DrawPath;
        }
    }
    if (layer) IExec->ReleaseSemaphore(&layer->Lock);
}

void RemoveBobNowReplacement(GfxIFace *self, Bob *bob, RastPort *rp, ViewPort *vp) {
    if (!bob || !bob->BobVSprite || PlatformAnimates(rp, vp) || !HasList(rp)) return KeptRemoveBobNow::old(self, bob, rp, vp);
    Gels g{rp, vp, rp->GelsInfo, rp->GelsInfo->gelHead, IsVidcoreBitMap(rp->BitMap)};
    // The bob is erased and unlinked at once, without waiting for the next DrawGelList.
    g.Remove(bob->BobVSprite, bob);
}

} // namespace vidcore
