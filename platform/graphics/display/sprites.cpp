// Simple sprites and animation objects, kept as records: there are no sprite channels,
// and the drawing of virtual sprites and bobs belongs to whatever replaces these methods.
// The lists and flags behave as callers expect, so code that builds and walks them works.
#include "../graphics_private.h"
#include "../../exec/kernel.h"

namespace tavro::gfx {
namespace {

// --- Simple sprites ------------------------------------------------------------------

SimpleSprite **SpriteTable() { return Base()->SimpleSprites; }

// A sprite number (0-7), or -1 for any free one; returns the number taken or -1.
WORD GetSprite(GfxIFace *, SimpleSprite *ss, WORD num) {
    SimpleSprite **table = SpriteTable();
    if (!ss || !table || num < -1 || num >= SPRITE_COUNT) return -1;
    gIExec->Forbid();
    WORD taken = -1;
    if (num >= 0) {
        if (!table[num]) taken = num;
    } else {
        for (WORD k = 0; k < SPRITE_COUNT && taken < 0; k++)
            if (!table[k]) taken = k;
    }
    if (taken >= 0) {
        table[taken] = ss;
        ss->num = UWORD(taken);
    }
    gIExec->Permit();
    return taken;
}

void FreeSprite(GfxIFace *, WORD num) {
    SimpleSprite **table = SpriteTable();
    if (!table || num < 0 || num >= SPRITE_COUNT) return;
    gIExec->Forbid();
    if (SimpleSprite *ss = table[num]) ss->num = UWORD(-1);
    table[num] = nullptr;
    gIExec->Permit();
}

// A viewport shown by a display driver gets the sprite through the driver's table.
void ChangeSprite(GfxIFace *self, ViewPort *vp, SimpleSprite *ss, UWORD *data) {
    if (!ss || !data) return;
    if (const ViewPortVectors *v = VectorsOf(vp); v && v->changeSprite) return v->changeSprite(self, vp, ss, data);
    ss->posctldata = data;
}

void MoveSprite(GfxIFace *self, ViewPort *vp, SimpleSprite *ss, WORD x, WORD y) {
    if (!ss) return;
    if (const ViewPortVectors *v = VectorsOf(vp); v && v->moveSprite) return v->moveSprite(self, vp, ss, x, y);
    ss->x = UWORD(x);
    ss->y = UWORD(y);
}

// --- Virtual sprites and bobs ------------------------------------------------------------

// The list runs from gelHead to gelTail, sorted by Y and then X.
bool Before(const VSprite *a, const VSprite *b) { return a->Y < b->Y || (a->Y == b->Y && a->X < b->X); }

void Unlink(VSprite *vs) {
    if (vs->PrevVSprite) vs->PrevVSprite->NextVSprite = vs->NextVSprite;
    if (vs->NextVSprite) vs->NextVSprite->PrevVSprite = vs->PrevVSprite;
    vs->NextVSprite = vs->PrevVSprite = nullptr;
}

void LinkBefore(VSprite *vs, VSprite *at) {
    vs->NextVSprite = at;
    vs->PrevVSprite = at->PrevVSprite;
    if (at->PrevVSprite) at->PrevVSprite->NextVSprite = vs;
    at->PrevVSprite = vs;
}

void InitGels(GfxIFace *, VSprite *head, VSprite *tail, GelsInfo *gi) {
    if (!head || !tail || !gi) return;
    head->PrevVSprite = nullptr;
    head->NextVSprite = tail;
    tail->PrevVSprite = head;
    tail->NextVSprite = nullptr;
    // Sentinels sort before and after every real object.
    head->Y = head->X = -32768;
    tail->Y = tail->X = 32767;
    head->Flags = tail->Flags = 0;
    gi->gelHead = head;
    gi->gelTail = tail;
}

GelsInfo *GelsOf(RastPort *rp) { return rp ? rp->GelsInfo : nullptr; }

void InsertVSprite(GfxIFace *, VSprite *vs, RastPort *rp) {
    GelsInfo *gi = GelsOf(rp);
    if (!vs || !gi || !gi->gelHead || !gi->gelTail) return;
    vs->OldX = vs->X;
    vs->OldY = vs->Y;
    vs->Flags &= ~(VS_BACKSAVED | VS_GELGONE);
    VSprite *at = gi->gelHead->NextVSprite;
    while (at && at != gi->gelTail && !Before(vs, at)) at = at->NextVSprite;
    LinkBefore(vs, at ? at : gi->gelTail);
}

void RemoveVSprite(GfxIFace *, VSprite *vs) {
    if (vs) Unlink(vs);
}

void InsertBob(GfxIFace *, Bob *bob, RastPort *rp) {
    if (!bob || !bob->BobVSprite) return;
    bob->BobVSprite->VSBob = bob;
    bob->Flags &= ~(BF_BOBSAWAY | BF_BOBNIX | BF_BDRAWN);
    Gfx()->InsertVSprite(bob->BobVSprite, rp);
}

// Takes the bob off the list now; no background is restored.
void RemoveBobNow(GfxIFace *, Bob *bob, RastPort *, ViewPort *) {
    if (!bob || !bob->BobVSprite) return;
    Gfx()->RemoveVSprite(bob->BobVSprite);
    bob->BobVSprite->Flags &= ~VS_BACKSAVED;
    bob->Flags = WORD((bob->Flags & ~(BF_BDRAWN | BF_BOBSAWAY)) | BF_BOBNIX);
}

void SortGelList(GfxIFace *, RastPort *rp) {
    GelsInfo *gi = GelsOf(rp);
    if (!gi || !gi->gelHead || !gi->gelTail) return;
    // Insertion sort: the list is nearly sorted after each frame's moves.
    VSprite *vs = gi->gelHead->NextVSprite;
    while (vs && vs != gi->gelTail) {
        VSprite *next = vs->NextVSprite;
        VSprite *prev = vs->PrevVSprite;
        if (prev != gi->gelHead && Before(vs, prev)) {
            Unlink(vs);
            VSprite *after = prev->PrevVSprite;
            while (after != gi->gelHead && Before(vs, after)) after = after->PrevVSprite;
            LinkBefore(vs, after->NextVSprite);
        }
        vs = next;
    }
}

// Records a frame: bobs asked to go leave the list, the others are marked drawn where
// they stand now.
void DrawGelList(GfxIFace *, RastPort *rp, ViewPort *) {
    GelsInfo *gi = GelsOf(rp);
    if (!gi || !gi->gelHead || !gi->gelTail) return;
    VSprite *vs = gi->gelHead->NextVSprite;
    while (vs && vs != gi->gelTail) {
        VSprite *next = vs->NextVSprite;
        Bob *bob = vs->VSBob;
        if (bob && (bob->Flags & BF_BOBSAWAY)) {
            Gfx()->RemoveBobNow(bob, rp, nullptr);
        } else {
            if (vs->Flags & VS_SAVEBACK) vs->Flags |= VS_BACKSAVED;
            if (bob) bob->Flags |= BF_BDRAWN;
            vs->OldX = vs->X;
            vs->OldY = vs->Y;
        }
        vs = next;
    }
}

// The collision mask is the union of the image planes; the border line the union of its rows.
void InitMasks(GfxIFace *, VSprite *vs) {
    if (!vs || !vs->ImageData || vs->Width <= 0 || vs->Height <= 0 || vs->Depth <= 0) return;
    const int words = vs->Width, rows = vs->Height, depth = vs->Depth;
    if (vs->CollMask) {
        for (int i = 0; i < words * rows; i++) {
            WORD m = 0;
            for (int p = 0; p < depth; p++) m |= vs->ImageData[p * words * rows + i];
            vs->CollMask[i] = m;
        }
    }
    if (vs->BorderLine) {
        for (int w = 0; w < words; w++) {
            WORD m = 0;
            for (int r = 0; r < rows; r++)
                for (int p = 0; p < depth; p++) m |= vs->ImageData[p * words * rows + r * words + w];
            vs->BorderLine[w] = m;
        }
    }
}

} // namespace

const ViewPortVectors *VectorsOf(const ViewPort *vp) {
    const ViewPortExtra *vpe = vp && vp->ColorMap ? vp->ColorMap->cm_vpe : nullptr;
    return vpe ? static_cast<const ViewPortVectors *>(vpe->VecTable) : nullptr;
}

void InstallSpriteMethods(GfxIFace *g) {
    g->GetSprite.fn = GetSprite;
    g->FreeSprite.fn = FreeSprite;
    g->ChangeSprite.fn = ChangeSprite;
    g->MoveSprite.fn = MoveSprite;
    g->InitGels.fn = InitGels;
    g->InsertVSprite.fn = InsertVSprite;
    g->RemoveVSprite.fn = RemoveVSprite;
    g->InsertBob.fn = InsertBob;
    g->RemoveBobNow.fn = RemoveBobNow;
    g->SortGelList.fn = SortGelList;
    g->DrawGelList.fn = DrawGelList;
    g->InitMasks.fn = InitMasks;
}

void StartSprites(GfxBase *base) {
    base->SimpleSprites =
        static_cast<SimpleSprite **>(KernelAlloc(SPRITE_COUNT * sizeof(SimpleSprite *), MEMF_CLEAR | MEMF_SHARED));
}

} // namespace tavro::gfx
