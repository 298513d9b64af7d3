// Rearranging layers. A change records every layer's bounds, scroll and flags before the
// caller edits them; Apply then works out the new parts of the layers that can have
// changed, and for the layers whose parts did change it takes their pixels out through the
// old parts (into a working copy in layer coordinates, or the super bitmap), builds the new
// parts and puts the pixels back. What a layer had no pixels for is backfilled, and for a
// layer that existed before also recorded as damage; what no layer covers any more gets
// the layer info's backfill.
//
// A layer's parts follow from its bounds and the shown layers in front of it that overlap
// it, in their order. So when some layers are new, gone, moved in the order, resized or
// shown or hidden, only the layers overlapping where those were or are now can have new
// parts; the others keep theirs, and a change costs what it touches.
#include "layers_internal.h"
#include <algorithm>
#include <cstdint>

namespace tavro::layers {
namespace {

using Piece = Change::Piece;

bool SameRect(const Rectangle &a, const Rectangle &b) {
    return a.MinX == b.MinX && a.MinY == b.MinY && a.MaxX == b.MaxX && a.MaxY == b.MaxY;
}

// Parts in reading order, so lists can be compared whatever order SortLayerCR left them in.
void SortPieces(std::vector<Piece> &pieces) {
    std::sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) {
        return a.bounds.MinY != b.bounds.MinY ? a.bounds.MinY < b.bounds.MinY : a.bounds.MinX < b.bounds.MinX;
    });
}

bool Overlap(const Rectangle &a, const Rectangle &b) {
    return a.MinX <= b.MaxX && b.MinX <= a.MaxX && a.MinY <= b.MaxY && b.MinY <= a.MaxY;
}
bool OverlapsAny(const Rectangle &r, const Rects &rects) {
    return std::any_of(rects.begin(), rects.end(), [&r](const Rectangle &o) { return Overlap(r, o); });
}

// A layer's parts given the layers in front of it: each obscured part names the frontmost
// layer over it. A hidden layer is one part it obscures itself, kept like obscured parts.
// A layer in front that misses what is still uncovered leaves the rest as it is (the same
// banded list), so it is passed over.
std::vector<Piece> PiecesOf(Layer *l, const std::vector<Layer *> &order, size_t index) {
    if (IsHidden(l)) return {{l->bounds, l}};
    std::vector<Piece> out;
    Rects rest{l->bounds};
    for (size_t k = 0; k < index && !rest.empty(); k++) {
        Layer *f = order[k];
        if (IsHidden(f) || !Overlap(f->bounds, l->bounds)) continue;
        bool covers = false;
        for (const Rectangle &r : rest) {
            Rectangle i = Intersection(r, f->bounds);
            if (IsEmpty(i)) continue;
            out.push_back({i, f});
            covers = true;
        }
        if (covers) rest = Subtract(rest, f->bounds);
    }
    for (const Rectangle &r : rest) out.push_back({r, nullptr});
    SortPieces(out);
    return out;
}

std::vector<Piece> PiecesIn(const ClipRect *list) {
    std::vector<Piece> out;
    for (const ClipRect *cr = list; cr; cr = cr->Next) out.push_back({cr->bounds, cr->lobs});
    SortPieces(out);
    return out;
}

// The own clip list for these parts, with backing store for the obscured parts of a
// smart-refresh layer. NULL when out of memory.
ClipRect *BuildList(Layer *l, const std::vector<Piece> &pieces) {
    ClipRect *head = nullptr, **tail = &head;
    for (const Piece &p : pieces) {
        ClipRect *cr = NewClipRect(p.bounds, p.lobs);
        if (cr && p.lobs && IsSmart(l)) {
            const LONG w = (p.bounds.MinX & 15) + p.bounds.MaxX - p.bounds.MinX + 1;
            cr->BitMap = NewLikeBitMap(l->LayerInfo, w, p.bounds.MaxY - p.bounds.MinY + 1);
        }
        if (cr) {
            *tail = cr;
            tail = &cr->Next;
        }
        if (!cr || (p.lobs && IsSmart(l) && !cr->BitMap)) {
            FreeClipList(head, true);
            return nullptr;
        }
    }
    return head;
}

// Which of the layers, in their new order, kept their places relative to one another: the
// longest run of them in their old order (old places rising); the rest were moved. `was`
// holds each layer's old place, or -1 for a new layer.
std::vector<bool> KeptInOrder(const std::vector<long> &was) {
    std::vector<size_t> tails;                       // tails[k]: the end of the best run of k + 1
    std::vector<size_t> link(was.size(), SIZE_MAX); // the layer before it in its run
    for (size_t i = 0; i < was.size(); i++) {
        if (was[i] < 0) continue;
        auto at = std::lower_bound(tails.begin(), tails.end(), was[i], [&was](size_t t, long v) { return was[t] < v; });
        if (at != tails.begin()) link[i] = *(at - 1);
        if (at == tails.end()) tails.push_back(i);
        else *at = i;
    }
    std::vector<bool> kept(was.size(), false);
    for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = link[i]) kept[i] = true;
    return kept;
}

// What one layer needs while a change is applied.
struct Work {
    Layer *layer;
    const Change::Before *before; // NULL for a new layer
    std::vector<Piece> old;       // its parts before the change
    std::vector<Piece> pieces;
    ClipRect *list = nullptr;     // the new own list
    Rects valid;                  // where the old pixels are good, in old layer coordinates
    BitMap *copy = nullptr;       // the old pixels in old layer coordinates
};

// The old pixels a layer can give: all of a smart-refresh layer (visible parts and
// backing store), only the visible parts of a simple-refresh one.
Rects ValidBefore(const Work &w) {
    const Change::Before &b = *w.before;
    if (IsSmart(w.layer)) return {{0, 0, WORD(b.bounds.MaxX - b.bounds.MinX), WORD(b.bounds.MaxY - b.bounds.MinY)}};
    Rects valid;
    for (const Piece &p : w.old)
        if (!p.lobs) valid.push_back(Shifted(p.bounds, -b.bounds.MinX, -b.bounds.MinY));
    return valid;
}

// Takes the layer's pixels out through its old parts, before anything is drawn.
void TakeOut(Work &w) {
    Layer *l = w.layer;
    const Change::Before &b = *w.before;
    const LONG ox = b.bounds.MinX - b.scrollX, oy = b.bounds.MinY - b.scrollY;
    if (IsSuper(l)) {
        VisibleToSuper(l, OwnList(l), ox, oy);
        return;
    }
    if (!w.copy) return;
    for (const ClipRect *cr = OwnList(l); cr; cr = cr->Next) {
        BitMap *bm;
        LONG fx, fy;
        if (!PieceTarget(l, cr, ox, oy, &bm, &fx, &fy)) continue;
        CopyBlock(bm, cr->bounds.MinX + fx, cr->bounds.MinY + fy, w.copy, cr->bounds.MinX - b.bounds.MinX,
                  cr->bounds.MinY - b.bounds.MinY, cr->bounds.MaxX - cr->bounds.MinX + 1,
                  cr->bounds.MaxY - cr->bounds.MinY + 1);
    }
}

// Puts the pixels back through the new parts; backfills (and damages) what has none.
void PutBack(Work &w) {
    Layer *l = w.layer;
    const LONG ox = OriginX(l), oy = OriginY(l);
    if (IsSuper(l)) {
        Gfx()->CopySBitMap(l);
        return;
    }
    // Old layer coordinates = new ones + the change of scroll.
    const LONG sx = w.before ? l->Scroll_X - w.before->scrollX : 0;
    const LONG sy = w.before ? l->Scroll_Y - w.before->scrollY : 0;
    const LONG mx = l->bounds.MinX, my = l->bounds.MinY;
    for (const ClipRect *cr = OwnList(l); cr; cr = cr->Next) {
        BitMap *bm;
        LONG fx, fy;
        if (!PieceTarget(l, cr, ox, oy, &bm, &fx, &fy)) continue;
        const Rectangle old = Shifted(cr->bounds, sx - mx, sy - my);
        Rects rest{old};
        for (const Rectangle &v : w.valid) {
            Rectangle i = Intersection(old, v);
            if (IsEmpty(i)) continue;
            CopyBlock(w.copy, i.MinX, i.MinY, bm, i.MinX - sx + mx + fx, i.MinY - sy + my + fy, i.MaxX - i.MinX + 1,
                      i.MaxY - i.MinY + 1);
            rest = Subtract(rest, v);
        }
        for (const Rectangle &r : rest) {
            const Rectangle onScreen = Shifted(r, mx - sx, my - sy);
            RunBackFill(l->BackFill, l, l->rp, bm, Shifted(onScreen, fx, fy), onScreen.MinX - ox, onScreen.MinY - oy);
            if (w.before) AddDamage(l, Shifted(r, -sx, -sy));
        }
    }
}

} // namespace

bool Change::Piece::operator==(const Piece &o) const { return SameRect(bounds, o.bounds) && lobs == o.lobs; }

Change::Change(Layer_Info *li) : li_(li) {
    Self()->LockLayerInfo(li);
    order_ = OrderOf(li);
    oldOrder_ = order_;
    for (Layer *l : order_) {
        Self()->LockLayer(0, l);
        locked_.push_back(l);
        index_.emplace(l, before_.size());
        before_.push_back({l, l->bounds, l->Scroll_X, l->Scroll_Y, l->Flags});
    }
}

Change::~Change() {
    for (auto it = locked_.rbegin(); it != locked_.rend(); ++it) Self()->UnlockLayer(*it);
    Self()->UnlockLayerInfo(li_);
}

void Change::Forget(Layer *l) {
    auto it = std::find(locked_.begin(), locked_.end(), l);
    if (it == locked_.end()) return;
    Self()->UnlockLayer(l);
    locked_.erase(it);
}

void Change::Restore() {
    order_ = oldOrder_;
    LinkOrder(li_, oldOrder_);
    for (const Before &b : before_) {
        b.layer->bounds = b.bounds;
        b.layer->Scroll_X = b.scrollX;
        b.layer->Scroll_Y = b.scrollY;
        b.layer->Flags = b.flags;
    }
}

bool Change::Apply() {
    std::stable_sort(order_.begin(), order_.end(), [](Layer *a, Layer *b) { return TierOf(a) > TierOf(b); });
    LinkOrder(li_, order_);

    // Each layer's old place; the layers that change the stack's shape (new, gone, moved in
    // the order, resized, shown or hidden), and the area they reach: where they were shown
    // and where they are shown now.
    const size_t n = order_.size();
    std::vector<long> was(n, -1);
    std::vector<bool> stays(before_.size(), false);
    for (size_t i = 0; i < n; i++) {
        auto found = index_.find(order_[i]);
        if (found == index_.end()) continue;
        was[i] = long(found->second);
        stays[found->second] = true;
    }
    const std::vector<bool> kept = KeptInOrder(was);
    Rects reach, vacated;
    std::vector<bool> itself(n, false); // the layer changed in itself
    for (size_t i = 0; i < n; i++) {
        Layer *l = order_[i];
        const Before *b = was[i] < 0 ? nullptr : &before_[size_t(was[i])];
        const bool reshaped = !b || !kept[i] || !SameRect(b->bounds, l->bounds) ||
                              (b->flags & LAYERHIDDEN) != (l->Flags & LAYERHIDDEN);
        itself[i] = reshaped || b->scrollX != l->Scroll_X || b->scrollY != l->Scroll_Y;
        if (!reshaped) continue;
        if (b && !(b->flags & LAYERHIDDEN)) vacated.push_back(b->bounds);
        if (!IsHidden(l)) reach.push_back(l->bounds);
    }
    for (size_t k = 0; k < before_.size(); k++)
        if (!stays[k] && !(before_[k].flags & LAYERHIDDEN)) vacated.push_back(before_[k].bounds);
    reach.insert(reach.end(), vacated.begin(), vacated.end());

    std::vector<Work> work;
    for (size_t i = 0; i < n; i++) {
        Layer *l = order_[i];
        if (!itself[i] && !OverlapsAny(l->bounds, reach)) continue;
        const Before *b = was[i] < 0 ? nullptr : &before_[size_t(was[i])];
        std::vector<Piece> old = PiecesIn(OwnList(l)), pieces = PiecesOf(l, order_, i);
        if (b && SameRect(b->bounds, l->bounds) && b->scrollX == l->Scroll_X && b->scrollY == l->Scroll_Y &&
            (b->flags & LAYERHIDDEN) == (l->Flags & LAYERHIDDEN) && old == pieces)
            continue;
        work.push_back({l, b, std::move(old), std::move(pieces)});
    }

    // Everything that can fail comes first, so a failure leaves the pixels untouched.
    bool ok = true;
    for (Work &w : work) {
        w.list = BuildList(w.layer, w.pieces);
        if (!w.list) ok = false;
        if (ok && w.before && !IsSuper(w.layer)) {
            w.valid = ValidBefore(w);
            if (!w.valid.empty()) {
                w.copy = NewLikeBitMap(li_, w.before->bounds.MaxX - w.before->bounds.MinX + 1,
                                       w.before->bounds.MaxY - w.before->bounds.MinY + 1);
                if (!w.copy) ok = false;
            }
        }
        if (!ok) break;
    }
    if (!ok) {
        for (Work &w : work) {
            FreeClipList(w.list, true);
            FreeLikeBitMap(w.copy);
        }
        Restore();
        return false;
    }

    for (Work &w : work)
        if (w.before) TakeOut(w);
    for (Work &w : work) {
        ClipRect *old = OwnList(w.layer);
        SetOwnList(w.layer, w.list);
        FreeClipList(old, true);
        w.layer->Width = WORD(WidthOf(w.layer));
        w.layer->Height = WORD(HeightOf(w.layer));
    }
    for (Work &w : work) PutBack(w);
    // Clip regions and updates narrow the new lists once the damage is known.
    for (Work &w : work) RebuildDrawList(w.layer);

    // Only where a layer stopped being shown can the bitmap have been uncovered.
    Rects uncovered = Disjoint(vacated);
    for (size_t i = 0; i < n && !uncovered.empty(); i++)
        if (!IsHidden(order_[i]) && OverlapsAny(order_[i]->bounds, uncovered))
            uncovered = Subtract(uncovered, order_[i]->bounds);
    for (const Rectangle &r : uncovered) RunBackFill(li_->BlankHook, nullptr, nullptr, li_->BitMap, r, r.MinX, r.MinY);

    for (Work &w : work) FreeLikeBitMap(w.copy);
    return true;
}

} // namespace tavro::layers
