// Layer info records and the locks: the info's lock guards the arrangement of its layers,
// each layer's lock guards drawing into it. Arranging takes the info first, then layers.
#include "layers_internal.h"
#include "../exec/kernel.h"
#include <cstring>

namespace tavro::layers {

void InitLayers(LayersIFace *, Layer_Info *li) {
    if (!li) return;
    memset(li, 0, sizeof(*li));
    gIExec->InitSemaphore(&li->Lock);
    li->gs_Head.mlh_Head = reinterpret_cast<MinNode *>(&li->gs_Head.mlh_Tail);
    li->gs_Head.mlh_Tail = nullptr;
    li->gs_Head.mlh_TailPred = reinterpret_cast<MinNode *>(&li->gs_Head);
    li->BlankHook = LAYERS_BACKFILL;
}

Layer_Info *NewLayerInfo(LayersIFace *) {
    auto *li = static_cast<Layer_Info *>(gIExec->AllocVec(sizeof(Layer_Info), MEMF_SHARED | MEMF_CLEAR));
    if (!li) return nullptr;
    Self()->InitLayers(li);
    li->Flags |= NEWLAYERINFO_CALLED;
    return li;
}

// Layers still on the info go with it (through DisposeLayer, so a replacement of it sees
// them go), so nothing is left behind.
void DisposeLayerInfo(LayersIFace *, Layer_Info *li) {
    if (!li) return;
    Self()->LockLayerInfo(li);
    while (Layer *l = li->top_layer) {
        KernelLog("layers: layer %p still open when its layer info goes; deleted with it\n", static_cast<void *>(l));
        if (!Self()->DisposeLayer(0, l)) {
            // Out of memory for the rearrangement: the pixels no longer matter.
            li->top_layer = l->back;
            if (l->back) l->back->front = nullptr;
            FreeLayerRecord(l);
        }
    }
    Self()->UnlockLayerInfo(li);
    if (li->Flags & NEWLAYERINFO_CALLED) gIExec->FreeVec(li);
}

void LockLayerInfo(LayersIFace *, Layer_Info *li) {
    if (li) gIExec->ObtainSemaphore(&li->Lock);
}
void UnlockLayerInfo(LayersIFace *, Layer_Info *li) {
    if (li) gIExec->ReleaseSemaphore(&li->Lock);
}

void LockLayer(LayersIFace *, LONG, Layer *l) {
    if (l) gIExec->ObtainSemaphore(&l->Lock);
}
void UnlockLayer(LayersIFace *, Layer *l) {
    if (l) gIExec->ReleaseSemaphore(&l->Lock);
}

void LockAllLayers(LayersIFace *, Layer_Info *li) {
    if (!li) return;
    Self()->LockLayerInfo(li);
    for (Layer *l = li->top_layer; l; l = l->back) Self()->LockLayer(0, l);
}
void UnlockAllLayers(LayersIFace *, Layer_Info *li) {
    if (!li) return;
    for (Layer *l = li->top_layer; l; l = l->back) Self()->UnlockLayer(l);
    Self()->UnlockLayerInfo(li);
}

// The frontmost shown layer at a point of the bitmap. Until a compositor gives layers
// their pixels, a layer's opacity stands for the alpha its hit threshold is held against.
Layer *WhichLayer(LayersIFace *, Layer_Info *li, LONG x, LONG y) {
    if (!li) return nullptr;
    Self()->LockLayerInfo(li);
    Layer *hit = nullptr;
    for (Layer *l = li->top_layer; l && !hit; l = l->back) {
        if (IsHidden(l) || l->Opacity < l->HitThreshold) continue;
        if (x >= l->bounds.MinX && x <= l->bounds.MaxX && y >= l->bounds.MinY && y <= l->bounds.MaxY) hit = l;
    }
    Self()->UnlockLayerInfo(li);
    return hit;
}

int TierOf(const Layer *l) {
    if (l->Flags & LAYERBACKDROP) return 0;
    return ExtraOf(l)->stayTop ? 2 : 1;
}

std::vector<Layer *> OrderOf(const Layer_Info *li) {
    std::vector<Layer *> order;
    for (Layer *l = li->top_layer; l; l = l->back) order.push_back(l);
    return order;
}

void LinkOrder(Layer_Info *li, const std::vector<Layer *> &order) {
    li->top_layer = order.empty() ? nullptr : order.front();
    for (size_t i = 0; i < order.size(); i++) {
        order[i]->front = i ? order[i - 1] : nullptr;
        order[i]->back = i + 1 < order.size() ? order[i + 1] : nullptr;
    }
}

} // namespace tavro::layers
