// The drag image engine: bitmap nodes painted onto the screen bitmap with the background
// under each saved. A move that overlaps the last position builds the new frame in the
// scratch bitmap and puts it on the screen in one blit, restoring only the strips the
// image leaves, so the image never flickers.
#include "drag_drop.h"
#include "../render/render.h"
#include <graphics/blit.h>
#include <intuition/screens.h>
#include <tavro/tagwalk.h>

namespace {

constexpr UBYTE kCopy = 0xC0;
constexpr UBYTE kThroughMask = 0xE0;
constexpr ULONG kHalfAlpha = 0x7FFFFFFF;

struct Box {
    LONG x, y, w, h;
    bool Empty() const { return w <= 0 || h <= 0; }
};
Box Intersect(const Box &a, const Box &b) {
    const LONG x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
    const LONG x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
    const LONG y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
    return {x0, y0, x1 - x0, y1 - y0};
}
Box LastBox(const BitMapNode *n) { return {n->lastX, n->lastY, n->lastWidth, n->lastHeight}; }
bool OnScreen(const BitMapNode *n) { return n->lastWidth > 0 && n->lastHeight > 0; }

BitMap *ScreenBitMap(DragNDrop *dnd) { return dnd->screen->RastPort.BitMap; }
RastPort *OnBitMap(DragNDrop *dnd, BitMap *bm) {
    dnd->rastPort.BitMap = bm;
    return &dnd->rastPort;
}

template <typename Visit> void ForEachNode(DragNDrop *dnd, Visit visit) {
    for (MinNode *n = dnd->nodes.mlh_Head; n->mln_Succ;) {
        MinNode *next = n->mln_Succ;
        visit(reinterpret_cast<BitMapNode *>(n));
        n = next;
    }
}

// A plain copy of part of one bitmap to another, clipped to both.
void Copy(BitMap *src, LONG sx, LONG sy, BitMap *dst, LONG dx, LONG dy, LONG w, LONG h) {
    if (LimitCoords(src, &sx, &sy, dst, &dx, &dy, &w, &h))
        IGraphics->BltBitMap(src, WORD(sx), WORD(sy), dst, WORD(dx), WORD(dy), WORD(w), WORD(h), kCopy, 0xff, nullptr);
}

// Draws part of the node's image into a rastport: opaque, blended at half strength on deep
// screens, or through the checkerboard mask.
void BltBitMapNode(BitMapNode *node, LONG sx, LONG sy, RastPort *rp, LONG dx, LONG dy, LONG w, LONG h) {
    if (!LimitCoords(node->image, &sx, &sy, rp->BitMap, &dx, &dy, &w, &h)) return;
    DragNDrop *dnd = node->owner;
    IGraphics->SetPensAndMode(rp, 0, 0, JAM1);
    if (!dnd->ghosted || !node->mask) {
        // The fill clears the planes an image of fewer planes leaves alone.
        IGraphics->FillRastRect(rp, WORD(dx), WORD(dy), WORD(dx + w - 1), WORD(dy + h - 1));
        IGraphics->BlitBitMapToRastPort(node->image, WORD(sx), WORD(sy), rp, WORD(dx), WORD(dy), WORD(w), WORD(h), kCopy);
    } else if (dnd->deep) {
        TagItem tags[] = {{BLITA_Source, reinterpret_cast<ULONG>(node->image)},
                          {BLITA_SrcType, BLITT_BITMAP},
                          {BLITA_SrcX, ULONG(sx)},
                          {BLITA_SrcY, ULONG(sy)},
                          {BLITA_Dest, reinterpret_cast<ULONG>(rp)},
                          {BLITA_DestType, BLITT_RASTPORT},
                          {BLITA_DestX, ULONG(dx)},
                          {BLITA_DestY, ULONG(dy)},
                          {BLITA_Width, ULONG(w)},
                          {BLITA_Height, ULONG(h)},
                          {BLITA_Alpha, kHalfAlpha},
                          {TAG_DONE, 0}};
        IGraphics->BlitBitMapTagList(tags);
    } else {
        // The masked blit copies the image where the mask is set and leaves the rest.
        IGraphics->BlitMaskedToRastPort(node->image, WORD(sx), WORD(sy), rp, WORD(dx), WORD(dy), WORD(w), WORD(h),
                                        kThroughMask, node->mask);
    }
}

// Paints, into a bitmap whose top-left lies at (ox, oy) on the screen, the parts of every
// other node drawn in this pass that fall inside area.
void RepaintOthers(BitMapNode *node, BitMap *into, LONG ox, LONG oy, const Box &area) {
    DragNDrop *dnd = node->owner;
    ForEachNode(dnd, [&](BitMapNode *o) {
        if (o == node || !o->drawnThisPass || !OnScreen(o)) return;
        const Box part = Intersect(area, LastBox(o));
        if (part.Empty()) return;
        BltBitMapNode(o, part.x - o->lastX, part.y - o->lastY, OnBitMap(dnd, into), part.x - ox, part.y - oy, part.w,
                      part.h);
    });
}

// What the screen shows under (x, y, w, h), without the other nodes: into the scratch or
// into the node's save-under.
void BltBackgroundBitMap(BitMapNode *node, LONG x, LONG y, LONG w, LONG h, bool toScratch) {
    DragNDrop *dnd = node->owner;
    BitMap *into = toScratch ? dnd->scratch : node->saveUnder;
    Copy(ScreenBitMap(dnd), x, y, into, 0, 0, w, h);
    const Box area{x, y, w, h};
    ForEachNode(dnd, [&](BitMapNode *o) {
        if (o == node || !OnScreen(o) || !o->saveUnder) return;
        const Box part = Intersect(area, LastBox(o));
        if (!part.Empty()) Copy(o->saveUnder, part.x - o->lastX, part.y - o->lastY, into, part.x - x, part.y - y, part.w, part.h);
    });
}

// Puts the node's saved background back where it was drawn, with the nodes drawn over it
// in this pass painted again.
void RestoreBackground(BitMapNode *node) {
    DragNDrop *dnd = node->owner;
    Copy(node->saveUnder, 0, 0, ScreenBitMap(dnd), node->lastX, node->lastY, node->lastWidth, node->lastHeight);
    RepaintOthers(node, ScreenBitMap(dnd), 0, 0, LastBox(node));
}

// The parts of the old box that the new one does not cover, at most four strips.
int Uncovered(const Box &old, const Box &now, Box out[4]) {
    const Box both = Intersect(old, now);
    if (both.Empty()) {
        out[0] = old;
        return 1;
    }
    int n = 0;
    if (both.y > old.y) out[n++] = {old.x, old.y, old.w, both.y - old.y};
    if (both.y + both.h < old.y + old.h) out[n++] = {old.x, both.y + both.h, old.w, old.y + old.h - both.y - both.h};
    if (both.x > old.x) out[n++] = {old.x, both.y, both.x - old.x, both.h};
    if (both.x + both.w < old.x + old.w) out[n++] = {both.x + both.w, both.y, old.x + old.w - both.x - both.w, both.h};
    return n;
}

} // namespace

bool LimitCoords(BitMap *src, LONG *sx, LONG *sy, BitMap *dst, LONG *dx, LONG *dy, LONG *w, LONG *h) {
    if (!src || !dst) return false;
    if (*sx < 0) *dx -= *sx, *w += *sx, *sx = 0;
    if (*sy < 0) *dy -= *sy, *h += *sy, *sy = 0;
    if (*dx < 0) *sx -= *dx, *w += *dx, *dx = 0;
    if (*dy < 0) *sy -= *dy, *h += *dy, *dy = 0;
    const LONG srcW = LONG(IGraphics->GetBitMapAttr(src, BMA_WIDTH)), srcH = LONG(IGraphics->GetBitMapAttr(src, BMA_HEIGHT));
    const LONG dstW = LONG(IGraphics->GetBitMapAttr(dst, BMA_WIDTH)), dstH = LONG(IGraphics->GetBitMapAttr(dst, BMA_HEIGHT));
    if (*sx + *w > srcW) *w = srcW - *sx;
    if (*sy + *h > srcH) *h = srcH - *sy;
    if (*dx + *w > dstW) *w = dstW - *dx;
    if (*dy + *h > dstH) *h = dstH - *dy;
    return *w > 0 && *h > 0;
}

DragNDrop *CreateDragNDropA(const TagItem *) {
    auto *dnd = static_cast<DragNDrop *>(IExec->AllocVec(sizeof(DragNDrop), MEMF_SHARED | MEMF_CLEAR));
    if (!dnd) return nullptr;
    IExec->NewList(reinterpret_cast<List *>(&dnd->nodes));
    IGraphics->InitRastPort(&dnd->rastPort);
    return dnd;
}

BitMapNode *CreateBitMapNodeA(const TagItem *tags) {
    BitMapNode made{};
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case kNodeImage: made.image = reinterpret_cast<BitMap *>(t->ti_Data); break;
        case kNodeMask: made.mask = reinterpret_cast<UBYTE *>(t->ti_Data); break;
        case kNodeXOffset: made.xOffset = LONG(t->ti_Data); break;
        case kNodeYOffset: made.yOffset = LONG(t->ti_Data); break;
        case kNodeWidth: made.width = LONG(t->ti_Data); break;
        case kNodeHeight: made.height = LONG(t->ti_Data); break;
        }
    }
    if (!made.image) return nullptr;
    auto *node = static_cast<BitMapNode *>(IExec->AllocVec(sizeof(BitMapNode), MEMF_SHARED | MEMF_CLEAR));
    if (node) *node = made;
    return node;
}

void AttachBitMapNode(DragNDrop *dnd, BitMapNode *node) {
    IExec->AddTail(reinterpret_cast<List *>(&dnd->nodes), reinterpret_cast<Node *>(&node->node));
    node->owner = dnd;
    if (node->xOffset + node->width > dnd->extentWidth) dnd->extentWidth = node->xOffset + node->width;
    if (node->yOffset + node->height > dnd->extentHeight) dnd->extentHeight = node->yOffset + node->height;
}

void DetachBitMapNode(BitMapNode *node) {
    if (!node->owner) return;
    IExec->Remove(reinterpret_cast<Node *>(&node->node));
    node->owner = nullptr;
}

void DeleteBitMapNode(BitMapNode *node) {
    if (!node) return;
    KELP_FreeBitMap(node->saveUnder);
    IExec->FreeVec(node);
}

void FinishDragNDrop(DragNDrop *dnd) {
    IGraphics->WaitBlit();
    KELP_FreeBitMap(dnd->scratch);
    dnd->scratch = nullptr;
    ForEachNode(dnd, [](BitMapNode *n) {
        KELP_FreeBitMap(n->saveUnder);
        n->saveUnder = nullptr;
    });
}

bool PrepareDragNDrop(DragNDrop *dnd, Screen *screen) {
    FinishDragNDrop(dnd);
    dnd->screen = screen;
    if (dnd->layer) return true;
    if (!screen || !dnd->nodes.mlh_Head->mln_Succ) return false;
    BitMap *friendBitMap = ScreenBitMap(dnd);
    const ULONG depth = IGraphics->GetBitMapAttr(friendBitMap, BMA_DEPTH);
    LONG width = 0, height = 0;
    bool ok = true;
    ForEachNode(dnd, [&](BitMapNode *n) {
        n->lastWidth = n->lastHeight = 0;
        if (n->width <= 0 || n->height <= 0) ok = false;
        if (!ok) return;
        n->saveUnder = KELP_AllocBitMap(ULONG(n->width), ULONG(n->height), depth, 0, friendBitMap);
        if (!n->saveUnder) ok = false;
        if (n->width > width) width = n->width;
        if (n->height > height) height = n->height;
    });
    if (ok) dnd->scratch = KELP_AllocBitMap(ULONG(width), ULONG(height), depth, 0, friendBitMap);
    if (!ok || !dnd->scratch) {
        FinishDragNDrop(dnd);
        return false;
    }
    return true;
}

void DrawBitMapNode(BitMapNode *node, LONG x, LONG y) {
    DragNDrop *dnd = node->owner;
    if (!dnd || !dnd->screen || !node->saveUnder) return;
    const Box now{x, y, node->width, node->height};
    const bool drawn = OnScreen(node);
    if (!dnd->scratch || !drawn || Intersect(LastBox(node), now).Empty()) {
        if (drawn) RestoreBackground(node);
        BltBackgroundBitMap(node, x, y, now.w, now.h, false);
        BltBitMapNode(node, 0, 0, OnBitMap(dnd, ScreenBitMap(dnd)), x, y, now.w, now.h);
    } else {
        const Box old = LastBox(node);
        BltBackgroundBitMap(node, x, y, now.w, now.h, true);
        // Under the part the old position shared, the old save-under holds the background.
        const Box both = Intersect(old, now);
        Copy(node->saveUnder, both.x - old.x, both.y - old.y, dnd->scratch, both.x - x, both.y - y, both.w, both.h);
        Box strips[4];
        const int count = Uncovered(old, now, strips);
        for (int k = 0; k < count; k++)
            Copy(node->saveUnder, strips[k].x - old.x, strips[k].y - old.y, ScreenBitMap(dnd), strips[k].x, strips[k].y,
                 strips[k].w, strips[k].h);
        Copy(dnd->scratch, 0, 0, node->saveUnder, 0, 0, now.w, now.h);
        BltBitMapNode(node, 0, 0, OnBitMap(dnd, dnd->scratch), 0, 0, now.w, now.h);
        RepaintOthers(node, dnd->scratch, x, y, now);
        Copy(dnd->scratch, 0, 0, ScreenBitMap(dnd), x, y, now.w, now.h);
    }
    node->lastX = x, node->lastY = y, node->lastWidth = now.w, node->lastHeight = now.h;
    node->drawnThisPass = 1;
}

void UndrawBitMapNode(BitMapNode *node) {
    DragNDrop *dnd = node->owner;
    if (dnd && dnd->screen && node->saveUnder && OnScreen(node))
        Copy(node->saveUnder, 0, 0, ScreenBitMap(dnd), node->lastX, node->lastY, node->lastWidth, node->lastHeight);
    node->drawnThisPass = 0;
    node->lastWidth = node->lastHeight = 0;
}

void UndrawDragNDrop(DragNDrop *dnd) {
    ForEachNode(dnd, [](BitMapNode *n) { UndrawBitMapNode(n); });
}

void DrawDragNDrop(DragNDrop *dnd, LONG x, LONG y) {
    if (!dnd->screen) return;
    const LONG dx = x - dnd->x, dy = y - dnd->y;
    const bool vertical = (dy < 0 ? -dy : dy) >= (dx < 0 ? -dx : dx);
    auto before = [vertical](const BitMapNode *a, const BitMapNode *b) {
        if (vertical) return a->yOffset != b->yOffset ? a->yOffset < b->yOffset : a->xOffset < b->xOffset;
        return a->xOffset != b->xOffset ? a->xOffset < b->xOffset : a->yOffset < b->yOffset;
    };
    // Bubble sort over the list links: the node lists are short.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (MinNode *n = dnd->nodes.mlh_Head; n->mln_Succ && n->mln_Succ->mln_Succ;) {
            auto *a = reinterpret_cast<BitMapNode *>(n), *b = reinterpret_cast<BitMapNode *>(n->mln_Succ);
            if (before(b, a)) {
                IExec->Remove(reinterpret_cast<Node *>(&b->node));
                IExec->Insert(reinterpret_cast<List *>(&dnd->nodes), reinterpret_cast<Node *>(&b->node),
                              reinterpret_cast<Node *>(a->node.mln_Pred->mln_Pred ? a->node.mln_Pred : nullptr));
                swapped = true;
            } else {
                n = n->mln_Succ;
            }
        }
    }
    ForEachNode(dnd, [](BitMapNode *n) { n->drawnThisPass = 0; });
    // The node leading the motion is drawn first.
    const bool fromEnd = vertical ? dy > 0 : dx > 0;
    if (fromEnd) {
        for (MinNode *n = dnd->nodes.mlh_TailPred; n->mln_Pred; n = n->mln_Pred) {
            auto *b = reinterpret_cast<BitMapNode *>(n);
            DrawBitMapNode(b, x + b->xOffset, y + b->yOffset);
        }
    } else {
        ForEachNode(dnd, [&](BitMapNode *b) { DrawBitMapNode(b, x + b->xOffset, y + b->yOffset); });
    }
}

void DeleteDragNDrop(DragNDrop *dnd) {
    if (!dnd) return;
    FinishDragNDrop(dnd);
    while (MinNode *n = reinterpret_cast<MinNode *>(IExec->RemHead(reinterpret_cast<List *>(&dnd->nodes))))
        DeleteBitMapNode(reinterpret_cast<BitMapNode *>(n));
    if (dnd->layer) ILayers->DeleteLayer(0, dnd->layer);
    IExec->FreeVec(dnd);
}
