// Making and deleting layers. Every layer of an info lies wholly on the one bitmap the info's
// layers share; a super-bitmap layer also lies wholly within its super bitmap.
#include "layers_internal.h"
#include "../core/tagwalk.h"
#include "../exec/kernel.h"
#include <algorithm>
#include <new>

namespace tavro::layers {
namespace {

// Where a new layer goes among the others of its kind.
enum class Place { Front, Back, InFrontOf };

// One request for both ways of creating a layer, the fixed-argument calls and the tag list. The
// initial values are what a tag caller gets for a tag it leaves out; bounds has no usable default,
// so CreateLayerTagList insists on it.
struct NewLayer {
    Layer_Info *li = nullptr;
    BitMap *bm = nullptr;
    Rectangle bounds{};
    ULONG flags = LAYERSIMPLE;
    Hook *backFill = LAYERS_BACKFILL;
    // Used only when flags contains LAYERSUPER; otherwise MakeLayer drops it.
    BitMap *super = nullptr;
    Place place = Place::Front;
    Layer *inFrontOf = nullptr;
    bool stayTop = false;
    ULONG opacity = 255;
    ULONG hitThreshold = 0;
};

// The flags a caller may give; the rest are the library's own state.
constexpr UWORD kStateFlags = LAYERUPDATING | LAYERREFRESH | LAYER_CLIPRECTS_LOST | LAYERIREFRESH | LAYERIREFRESH2;

// Checks the request, builds the record, then lets a Change insert the layer and give it parts and
// pixels. Returns NULL on failure, with the record freed and the old order back in place.
Layer *MakeLayer(const NewLayer &spec) {
    Layer_Info *li = spec.li;
    if (!li) return nullptr;
    // The bitmap may be left out once the info has one; the first layer has to name it.
    BitMap *bm = spec.bm ? spec.bm : li->BitMap;
    if (!bm || (li->BitMap && li->BitMap != bm)) {
        KernelLog("layers: a layer must lie on its layer info's bitmap\n");
        return nullptr;
    }
    if (!FitsBitMap(bm, spec.bounds)) {
        KernelLog("layers: layer bounds %d,%d-%d,%d do not lie on the bitmap\n", spec.bounds.MinX, spec.bounds.MinY,
                  spec.bounds.MaxX, spec.bounds.MaxY);
        return nullptr;
    }
    const bool super = (spec.flags & LAYERSUPER) != 0;
    if (super) {
        // The layer's size moved to the origin, with inclusive edges: bounds from 10 to 109 become
        // 0 to 99, so the super bitmap must be at least 100 pixels wide.
        Rectangle origin{0, 0, WORD(spec.bounds.MaxX - spec.bounds.MinX), WORD(spec.bounds.MaxY - spec.bounds.MinY)};
        if (!spec.super || !FitsBitMap(spec.super, origin)) {
            KernelLog("layers: a super-bitmap layer needs a super bitmap at least its size\n");
            return nullptr;
        }
    }
    // Layer, rastport and private state share this one block, so a single FreeVec releases all
    // three.
    void *mem = gIExec->AllocVec(sizeof(LayerExtra), MEMF_SHARED | MEMF_CLEAR);
    if (!mem) return nullptr;
    LayerExtra *x = new (mem) LayerExtra;
    Layer *l = &x->layer;
    l->DamageList = Gfx()->NewRegion();
    if (!l->DamageList) {
        gIExec->FreeVec(mem);
        return nullptr;
    }
    l->rp = &x->rastPort;
    Gfx()->InitRastPort(l->rp);
    l->rp->Layer = l;
    l->rp->BitMap = bm;
    l->bounds = spec.bounds;
    // Dropping LAYERHIDDEN as well means a new layer starts out shown.
    l->Flags = UWORD(spec.flags) & ~kStateFlags & ~LAYERHIDDEN;
    l->SuperBitMap = super ? spec.super : nullptr;
    l->LayerInfo = li;
    gIExec->InitSemaphore(&l->Lock);
    l->BackFill = spec.backFill;
    l->Opacity = spec.opacity > 255 ? 255 : spec.opacity;
    l->HitThreshold = UWORD(spec.hitThreshold > 255 ? 255 : spec.hitThreshold);
    x->stayTop = spec.stayTop;

    const bool firstOnBitMap = li->BitMap == nullptr;
    // Set before the layer gets pixels or parts, because both Apply and GiveOwnPixels work from
    // the info's bitmap.
    if (firstOnBitMap) li->BitMap = bm;
    bool made = !IsComposited(l) || GiveOwnPixels(l);
    if (made) {
        // The new layer is not yet in the order, so the Change neither locks nor records it, and
        // Apply treats it as new: backfilled, but not damaged. The scope releases the locks before
        // a failed record is freed.
        Change change(li);
        std::vector<Layer *> &order = change.Order();
        // The order runs front to back, so begin() is the front. Apply then sorts stably by tier,
        // so the place chosen here holds only among layers of the same tier.
        auto at = order.begin();
        if (spec.place == Place::Back) at = order.end();
        if (spec.place == Place::InFrontOf) at = std::find(order.begin(), order.end(), spec.inFrontOf);
        // For Back, end() is a proper place, but for InFrontOf it means the named layer is not on
        // this info.
        made = at != order.end() || spec.place != Place::InFrontOf;
        if (made) {
            order.insert(at, l);
            made = change.Apply();
        }
    }
    if (!made) {
        // Undone only while the info still has no layers, since any layer there relies on the
        // bitmap.
        if (firstOnBitMap && !li->top_layer) li->BitMap = nullptr;
        FreeLayerRecord(l);
        return nullptr;
    }
    return l;
}

Layer *MakeSimple(Layer_Info *li, BitMap *bm, LONG x0, LONG y0, LONG x1, LONG y1, LONG flags, Hook *hook,
                  BitMap *super, Place place) {
    NewLayer spec;
    spec.li = li;
    spec.bm = bm;
    if (x0 < -32768 || y0 < -32768 || x1 > 32767 || y1 > 32767) return nullptr;
    spec.bounds = {WORD(x0), WORD(y0), WORD(x1), WORD(y1)};
    spec.flags = ULONG(flags);
    spec.backFill = hook;
    spec.super = super;
    spec.place = place;
    return MakeLayer(spec);
}

} // namespace

// Edges are inclusive, and an empty rectangle never fits.
bool FitsBitMap(const BitMap *bm, const Rectangle &r) {
    if (!bm || IsEmpty(r)) return false;
    const Rectangle area = AreaOf(bm);
    return r.MinX >= 0 && r.MinY >= 0 && r.MaxX <= area.MaxX && r.MaxY <= area.MaxY;
}

// The layer must already be out of the order and unlocked. The super bitmap is the caller's and is
// left alone.
void FreeLayerRecord(Layer *l) {
    // Must come first: narrowed parts share the backing store of the own list, which has to be
    // back in ClipRect before it is freed with its bitmaps.
    DropDrawList(l);
    FreeClipList(l->ClipRect, true);
    l->ClipRect = nullptr;
    if (l->DamageList) Gfx()->DisposeRegion(l->DamageList);
    FreeOwnPixels(l);
    gIExec->FreeVec(ExtraOf(l));
}

const CompositeRecord *CompositeRecordOf(const Layer *l) { return l ? &ExtraOf(l)->composite : nullptr; }

Layer *CreateFrontLayer(LayersIFace *, Layer_Info *li, BitMap *bm, LONG x0, LONG y0, LONG x1, LONG y1, LONG flags,
                        BitMap *super) {
    return MakeSimple(li, bm, x0, y0, x1, y1, flags, LAYERS_BACKFILL, super, Place::Front);
}
Layer *CreateBackLayer(LayersIFace *, Layer_Info *li, BitMap *bm, LONG x0, LONG y0, LONG x1, LONG y1, LONG flags,
                       BitMap *super) {
    return MakeSimple(li, bm, x0, y0, x1, y1, flags, LAYERS_BACKFILL, super, Place::Back);
}
// Unless this is a super-bitmap layer, the hook already runs during this call, with the layers
// locked, to fill the new layer.
Layer *CreateFrontHookLayer(LayersIFace *, Layer_Info *li, BitMap *bm, LONG x0, LONG y0, LONG x1, LONG y1,
                            LONG flags, Hook *hook, BitMap *super) {
    return MakeSimple(li, bm, x0, y0, x1, y1, flags, hook, super, Place::Front);
}
Layer *CreateBackHookLayer(LayersIFace *, Layer_Info *li, BitMap *bm, LONG x0, LONG y0, LONG x1, LONG y1,
                           LONG flags, Hook *hook, BitMap *super) {
    return MakeSimple(li, bm, x0, y0, x1, y1, flags, hook, super, Place::Back);
}

Layer *CreateLayerTagList(LayersIFace *, Layer_Info *li, const TagItem *tags) {
    NewLayer spec;
    spec.li = li;
    bool haveBounds = false;
    // Later tags overwrite earlier ones. LAYA_Behind and LAYA_InFrontOf both set the place, so
    // LAYA_InFrontOf followed by LAYA_Behind with 0 gives a front layer.
    for (const TagItem *cursor = tags; TagItem *t = NextTag(&cursor);) {
        switch (t->ti_Tag) {
        case LAYA_BitMap: spec.bm = reinterpret_cast<BitMap *>(t->ti_Data); break;
        case LAYA_Bounds:
            if (t->ti_Data) {
                spec.bounds = *reinterpret_cast<const Rectangle *>(t->ti_Data);
                haveBounds = true;
            }
            break;
        case LAYA_SuperBitMap: spec.super = reinterpret_cast<BitMap *>(t->ti_Data); break;
        case LAYA_BackFill: spec.backFill = reinterpret_cast<Hook *>(t->ti_Data); break;
        case LAYA_Behind: spec.place = t->ti_Data ? Place::Back : Place::Front; break;
        case LAYA_InFrontOf:
            spec.inFrontOf = reinterpret_cast<Layer *>(t->ti_Data);
            spec.place = spec.inFrontOf ? Place::InFrontOf : Place::Front;
            break;
        // Replaces the LAYERSIMPLE default outright instead of adding to it.
        case LAYA_Flags: spec.flags = t->ti_Data; break;
        case LAYA_StayTop: spec.stayTop = t->ti_Data != 0; break;
        case LAYA_Opacity: spec.opacity = t->ti_Data; break;
        case LAYA_HitThreshold: spec.hitThreshold = t->ti_Data; break;
        default: break;
        }
    }
    if (!haveBounds) {
        KernelLog("layers: CreateLayerTagList needs LAYA_Bounds\n");
        return nullptr;
    }
    return MakeLayer(spec);
}

Layer *CreateLayerTags(LayersIFace *, Layer_Info *li, ...) {
    VarTags<64> tags;
    va_list ap;
    va_start(ap, li);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return Self()->CreateLayerTagList(li, tags.items);
}

LONG DisposeLayer(LayersIFace *, LONG, Layer *l) {
    if (!l || !l->LayerInfo) return FALSE;
    {
        // With the layer gone from the order, Apply gives the layers behind it new parts and
        // backfills what nothing covers any more.
        Change change(l->LayerInfo);
        std::vector<Layer *> &order = change.Order();
        order.erase(std::remove(order.begin(), order.end(), l), order.end());
        // On failure Apply has restored the old order, so the layer lives on and stays usable.
        if (!change.Apply()) return FALSE;
        // Unlocks the layer now and takes it off the destructor's list, so its lock is released
        // once, before the record is freed.
        change.Forget(l);
    }
    FreeLayerRecord(l);
    return TRUE;
}

} // namespace tavro::layers
