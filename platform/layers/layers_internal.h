#ifndef TAVRO_LAYERS_INTERNAL_H
#define TAVRO_LAYERS_INTERNAL_H
// What the parts of layers.library share. The library reaches its own methods only
// through Self() and graphics only through Gfx(), so a replaced method of either
// interface is used by the library's own work too.
#include <interfaces/layers.h>
#include <interfaces/graphics.h>
#include <unordered_map>
#include <vector>

namespace tavro::layers {

// The library's own "main" interface, and graphics.library's (opened with the library).
LayersIFace *Self();
GfxIFace *Gfx();

// Every method of the vector, as a function taking the interface first (one per slot;
// library.cpp fills the vector from the same list).
template <typename Sig> struct MethodOf;
template <typename R, typename... A> struct MethodOf<R(A...)> {
    using type = R(LayersIFace *, A...);
};
template <typename R, typename... A> struct MethodOf<R(A..., ...)> {
    using type = R(LayersIFace *, A..., ...);
};
#define TAVRO_LAYERS_DECLARE(slot, name, sig) MethodOf<sig>::type name;
#define TAVRO_LAYERS_DECLARE2(slot, name, other, sig) MethodOf<sig>::type name;
#define TAVRO_LAYERS_SKIP(first, last)
TAVRO_LAYERS_METHODS(TAVRO_LAYERS_DECLARE, TAVRO_LAYERS_DECLARE2, TAVRO_LAYERS_SKIP)
#undef TAVRO_LAYERS_DECLARE
#undef TAVRO_LAYERS_DECLARE2
#undef TAVRO_LAYERS_SKIP

// A layer as this library makes it: the record, its rastport and the library's own state.
struct LayerExtra {
    Layer layer;             // first, so a Layer * is a LayerExtra *
    RastPort rastPort;
    bool stayTop = false;    // kept in front of layers without it
    bool derived = false;    // layer.ClipRect is built from the own list (layer._cliprects)
    int updateHolds = 0;     // layer locks BeginUpdate holds until EndUpdate
    CompositeRecord composite{};
    BitMap *alphaMap = nullptr; // a composited layer's coverage, a byte a pixel (GetLayerBitMap kind 2)
};
inline LayerExtra *ExtraOf(Layer *l) { return reinterpret_cast<LayerExtra *>(l); }
inline const LayerExtra *ExtraOf(const Layer *l) { return reinterpret_cast<const LayerExtra *>(l); }

// --- rectangles (rects.cpp) ---
using Rects = std::vector<Rectangle>;
inline bool IsEmpty(const Rectangle &r) { return r.MaxX < r.MinX || r.MaxY < r.MinY; }
Rectangle Intersection(const Rectangle &a, const Rectangle &b);
Rectangle Shifted(const Rectangle &r, LONG dx, LONG dy);
// The parts of `from` outside `cut`.
Rects Subtract(const Rects &from, const Rectangle &cut);
// The rectangles of a region, in the coordinates its bounds give (NULL: none).
Rects RectsOf(const Region *region);
// The same area as `rects` (which may overlap), as disjoint rectangles.
Rects Disjoint(const Rects &rects);

// --- layer geometry ---
// Where rastport (0, 0) of the layer lies on the shared bitmap.
inline LONG OriginX(const Layer *l) { return l->bounds.MinX - l->Scroll_X; }
inline LONG OriginY(const Layer *l) { return l->bounds.MinY - l->Scroll_Y; }
inline LONG WidthOf(const Layer *l) { return l->bounds.MaxX - l->bounds.MinX + 1; }
inline LONG HeightOf(const Layer *l) { return l->bounds.MaxY - l->bounds.MinY + 1; }
inline bool IsSuper(const Layer *l) { return (l->Flags & LAYERSUPER) && l->SuperBitMap; }
inline bool IsSmart(const Layer *l) { return (l->Flags & LAYERSMART) && !IsSuper(l); }
inline bool IsHidden(const Layer *l) { return (l->Flags & LAYERHIDDEN) != 0; }
// 0 backdrop, 1 ordinary, 2 kept in front: layers stay ordered by tier, front to back.
int TierOf(const Layer *l);

// --- clip rectangles (cliprects.cpp) ---
ClipRect *NewClipRect(const Rectangle &bounds, Layer *lobs);
// Frees a list; with ownsBacking also the backing bitmaps of its parts.
void FreeClipList(ClipRect *list, bool ownsBacking);
// The layer's own clip list (all its parts, before a clip region or an update narrows it).
ClipRect *OwnList(const Layer *l);
// Makes `list` the layer's own list and the list drawing uses. A narrowed list goes; the
// old own list is the caller's to free.
void SetOwnList(Layer *l, ClipRect *list);
// Drops the narrowed drawing list, leaving drawing on the own list.
void DropDrawList(Layer *l);
// Builds the drawing list from the own list, the clip region and, while updating, the
// damage list. Out of memory the layer draws nowhere and says so with LAYER_CLIPRECTS_LOST.
void RebuildDrawList(Layer *l);
// Where the pixels of a part lie: the bitmap and the offset from shared-bitmap coordinates
// into it, for a layer whose rastport origin is (ox, oy). False for parts not kept.
bool PieceTarget(const Layer *l, const ClipRect *cr, LONG ox, LONG oy, BitMap **bm, LONG *offX, LONG *offY);

// --- pixels (pixels.cpp) ---
// The pixels of a bitmap, (0, 0) to its width and height less one.
Rectangle AreaOf(const BitMap *bm);
// Copies a w x h block between bitmaps (a plain copy through BltBitMap).
void CopyBlock(const BitMap *src, LONG sx, LONG sy, BitMap *dst, LONG dx, LONG dy, LONG w, LONG h);
// A bitmap like the layers' shared one, for backing store and working copies.
BitMap *NewLikeBitMap(const Layer_Info *li, LONG width, LONG height);
void FreeLikeBitMap(BitMap *bm);
// Copies the visible parts of `list` into l's super bitmap, for rastport origin (ox, oy):
// the layer's geometry before a change, which graphics' SyncSBitMap cannot be told.
void VisibleToSuper(Layer *l, const ClipRect *list, LONG ox, LONG oy);

// --- backfill (backfill.cpp) and damage (damage.cpp) ---
// Fills `bounds` of `target` as `hook` says: LAYERS_BACKFILL clears to pen 0, the
// LAYERS_NOBACKFILL values leave the pixels, a hook gets (hook, rastport, BackFillMessage)
// with a copy of `model` (or a fresh rastport) drawing straight into `target`. Layer l is
// NULL for the parts no layer covers; (offX, offY) is where bounds lies in the layer's
// rastport (on the bitmap, for the background).
void RunBackFill(const Hook *hook, Layer *l, const RastPort *model, BitMap *target, const Rectangle &bounds,
                 LONG offX, LONG offY);
// Adds a rectangle (layer coordinates) to the layer's damage list.
void AddDamage(Layer *l, const Rectangle &rect);

// --- composited layers (composite.cpp) ---
// A layer made with LAYERCOMPOSITE on a LIFLG_COMPOSITED layer info keeps its pixels in a
// bitmap of its own (Layer.OwnBitMap, like the shared one, rastport (0, 0) at its (0, 0)).
bool IsComposited(const Layer *l);
bool GiveOwnPixels(Layer *l);
void FreeOwnPixels(Layer *l);

// --- layers (create.cpp) ---
// Frees a layer and everything it holds (no pixels are touched).
void FreeLayerRecord(Layer *l);
// Whether a rectangle lies wholly on the bitmap.
bool FitsBitMap(const BitMap *bm, const Rectangle &r);

// --- changes of the arrangement (change.cpp) ---
// One change of a layer info's layers: locks the info and every layer, records how they
// were; the caller then edits Order() and the layers' bounds, scroll and hidden flag, and
// Apply() rebuilds the clip lists of the layers that changed, moves their pixels, fills
// and damages what was uncovered. Only the layers that the changed ones overlap (where
// they were or where they are now) are worked out again. When Apply fails (out of memory)
// everything is as before.
class Change {
public:
    explicit Change(Layer_Info *li);
    ~Change();
    Change(const Change &) = delete;
    Change &operator=(const Change &) = delete;

    // The layers front to back; Apply keeps them ordered by tier.
    std::vector<Layer *> &Order() { return order_; }
    // Unlocks a layer that is about to be freed.
    void Forget(Layer *l);
    bool Apply();

    struct Piece {
        Rectangle bounds;
        Layer *lobs;
        bool operator==(const Piece &o) const;
    };
    struct Before {
        Layer *layer;
        Rectangle bounds;
        WORD scrollX, scrollY;
        UWORD flags;
    };

private:
    void Restore();
    Layer_Info *li_;
    std::vector<Layer *> order_;
    std::vector<Layer *> oldOrder_;
    std::vector<Before> before_;                      // in the old order
    std::unordered_map<const Layer *, size_t> index_; // a layer's place in before_
    std::vector<Layer *> locked_;
};

// Relinks the info's layers in this order, front to back (layerinfo.cpp).
void LinkOrder(Layer_Info *li, const std::vector<Layer *> &order);
std::vector<Layer *> OrderOf(const Layer_Info *li);

} // namespace tavro::layers

#endif
