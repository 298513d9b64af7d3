// "layout.gadget": a row or column of children placed by their sizes. A child's minimum,
// nominal and maximum come from GM_DOMAIN; the room beyond the minimums goes first to
// children of weight 0 (up to their nominal size), then to the others by weight, each up
// to its maximum. Across the row every child gets the room up to its maximum. Labels of
// the children of a column line up in a column of their own before them.
#include "layout_private.h"
#include "../frame/rivet_gadget.h"
#include <classes/window.h>
#include <tavro/tagwalk.h>
#include <algorithm>
#include <vector>

namespace tavro::rivet::layout {
namespace {

// One placed object with its overrides. A minimum or maximum of -1 means none was given. The
// object belongs to the layout unless noDispose is set; the label belongs to it in either case.
struct Child {
    Object *obj = nullptr;
    bool image = false;
    Object *label = nullptr;
    LONG minW = -1, minH = -1, maxW = -1, maxH = -1;
    LONG weightW = 100, weightH = 100;
    bool noDispose = false, cacheDomain = true;
    // Says that sizes holds an answer with the overrides already applied; changing an override has
    // to clear it.
    bool cached = false;
    Sizes sizes{};
};

// Instance data. The children sit behind a pointer because the instance is plain memory: OM_NEW
// creates the vector and OM_DISPOSE deletes it.
struct LayoutData {
    std::vector<Child> *children;
    ULONG orientation, hAlign, vAlign, bevel;
    LONG inner, left, right, top, bottom;
    // outerSet records that a margin was given explicitly, which LAYOUT_SpaceOuter then leaves
    // alone.
    bool outerSet, evenSize;
    char *label;
    Object *windowObject;
    LONG current; // the child CHILD_ tags apply to
};

constexpr LONG kDefaultSpacing = 4;

bool Vertical(const LayoutData *d) { return d->orientation == LAYOUT_VERTICAL; }

// noDispose spares the object but not its label. Resetting the entry leaves no pointer that could
// be disposed of twice.
void DisposeChild(Child &c) {
    if (c.label) IIntuition->DisposeObject(c.label);
    if (!c.noDispose && c.obj) IIntuition->DisposeObject(c.obj);
    c = Child{};
}

// Answers -1 for an object that is not a child. After LAYOUT_ModifyChild with such an object, the
// CHILD_ tags that follow have no effect.
LONG IndexOf(LayoutData *d, Object *o) {
    for (size_t k = 0; k < d->children->size(); k++)
        if ((*d->children)[k].obj == o) return LONG(k);
    return -1;
}

// Tags are read as a stream: CHILD_ tags apply to the child added or named last.
bool Set(Object *self, LayoutData *d, const TagItem *tags, bool initial) {
    bool changed = false;
    // Looked up anew for each tag, as adding or removing a child can move the entries and leave an
    // old pointer dangling.
    auto current = [&]() -> Child * {
        return d->current >= 0 && d->current < LONG(d->children->size()) ? &(*d->children)[d->current] : nullptr;
    };
    while (TagItem *t = NextTag(&tags)) {
        const ULONG v = t->ti_Data;
        Child *c = current();
        switch (t->ti_Tag) {
        case LAYOUT_Orientation: d->orientation = v; changed = true; break;
        case LAYOUT_HorizAlignment: d->hAlign = v; changed = true; break;
        case LAYOUT_VertAlignment: d->vAlign = v; changed = true; break;
        case LAYOUT_InnerSpacing: d->inner = LONG(v); changed = true; break;
        case LAYOUT_LeftSpacing: d->left = LONG(v); d->outerSet = true; changed = true; break;
        case LAYOUT_RightSpacing: d->right = LONG(v); d->outerSet = true; changed = true; break;
        case LAYOUT_TopSpacing: d->top = LONG(v); d->outerSet = true; changed = true; break;
        case LAYOUT_BottomSpacing: d->bottom = LONG(v); d->outerSet = true; changed = true; break;
        case LAYOUT_SpaceOuter:
            // Copies the inner spacing as it is at this moment, so the order of tags matters:
            // LAYOUT_SpaceOuter followed by LAYOUT_InnerSpacing 8 leaves the margins at the
            // default 4. One explicit margin earlier on keeps all four from being changed.
            if (v && !d->outerSet) d->left = d->right = d->top = d->bottom = d->inner;
            changed = true;
            break;
        case LAYOUT_EvenSize: d->evenSize = v != 0; changed = true; break;
        case LAYOUT_BevelStyle: d->bevel = v; changed = true; break;
        case LAYOUT_Label:
            FreeText(d->label);
            d->label = CopyText(reinterpret_cast<const char *>(v));
            changed = true;
            break;
        case LAYOUT_WindowObject:
            d->windowObject = reinterpret_cast<Object *>(v);
            // Reaches the children present now; those added later get the window object when they
            // are added.
            for (Child &ch : *d->children)
                if (!ch.image) PassWindowObject(ch.obj, d->windowObject);
            break;
        case LAYOUT_AddChild:
        case LAYOUT_AddImage:
            // A child that could not be made leaves a hole in the caller's list, not here.
            if (!v) {
                // With no current child, the CHILD_ tags meant for the failed one are ignored
                // instead of changing the child before it.
                d->current = -1;
                break;
            }
            d->children->push_back(Child{});
            d->children->back().obj = reinterpret_cast<Object *>(v);
            d->children->back().image = t->ti_Tag == LAYOUT_AddImage;
            d->current = LONG(d->children->size()) - 1;
            if (t->ti_Tag == LAYOUT_AddChild) PassWindowObject(d->children->back().obj, d->windowObject);
            changed = true;
            break;
        case LAYOUT_ModifyChild: d->current = IndexOf(d, reinterpret_cast<Object *>(v)); break;
        case LAYOUT_RemoveChild: {
            const LONG k = IndexOf(d, reinterpret_cast<Object *>(v));
            if (k < 0) break;
            // The window is told to take its gadgets out before the object is disposed of, so that
            // it does not keep a pointer to freed memory. During creation this step is left out.
            if (!initial) ReleaseGadgets(d->windowObject);
            DisposeChild((*d->children)[k]);
            d->children->erase(d->children->begin() + k);
            // The entries behind the removed one have moved down, so the old index would now name
            // a different child.
            d->current = -1;
            changed = true;
            break;
        }
        case CHILD_ReplaceObject:
            if (!c || !v) break;
            if (!initial) ReleaseGadgets(d->windowObject);
            // The old object is disposed of unless it was marked noDispose; the new one belongs to
            // the layout. Label, weights and size overrides stay with the place.
            if (!c->noDispose) IIntuition->DisposeObject(c->obj);
            c->obj = reinterpret_cast<Object *>(v);
            c->cached = false;
            c->noDispose = false;
            PassWindowObject(c->obj, d->windowObject);
            changed = true;
            break;
        case CHILD_Label:
            if (!c) break;
            // The old label is disposed of before the new one is stored; a null value thus just
            // removes the label.
            if (c->label) IIntuition->DisposeObject(c->label);
            c->label = reinterpret_cast<Object *>(v);
            changed = true;
            break;
        // The overrides are part of the cached sizes, so each change makes them stale. The weights
        // are applied outside the cache and need no such reset.
        case CHILD_MinWidth: if (c) c->minW = LONG(v), c->cached = false; break;
        case CHILD_MinHeight: if (c) c->minH = LONG(v), c->cached = false; break;
        case CHILD_MaxWidth: if (c) c->maxW = LONG(v), c->cached = false; break;
        case CHILD_MaxHeight: if (c) c->maxH = LONG(v), c->cached = false; break;
        case CHILD_WeightedWidth: if (c) c->weightW = LONG(v); break;
        case CHILD_WeightedHeight: if (c) c->weightH = LONG(v); break;
        case CHILD_CacheDomain: if (c) c->cacheDomain = v != 0, c->cached = false; break;
        case CHILD_NoDispose: if (c) c->noDispose = v != 0; break;
        default: break;
        }
    }
    (void)self;
    return changed;
}

// The sizes of a child with its overrides applied (a child of weight 0 along the row
// grows no further than its nominal size).
Sizes ChildSizes(LayoutData *d, Child &c, RastPort *rp, GadgetInfo *gi) {
    // Asking a child can mean measuring a whole nested group, so the answer is kept until an
    // override changes, the object is replaced or WM_RETHINK arrives. With CHILD_CacheDomain off
    // it is asked every time.
    if (!c.cached || !c.cacheDomain) {
        Sizes s = AskSizes(c.obj, c.image, rp, gi);
        if (c.minW >= 0) s.minW = c.minW;
        if (c.minH >= 0) s.minH = c.minH;
        // A maximum override below the minimum is raised to it: minimum 50 and maximum 30 give 50.
        if (c.maxW >= 0) s.maxW = std::max(c.maxW, s.minW);
        if (c.maxH >= 0) s.maxH = std::max(c.maxH, s.minH);
        s.nomW = std::clamp(s.nomW, s.minW, s.maxW);
        s.nomH = std::clamp(s.nomH, s.minH, s.maxH);
        c.sizes = s;
        c.cached = true;
    }
    // Works on a copy, so the limit for weight 0 never enters the cache and disappears again when
    // the weight changes.
    Sizes s = c.sizes;
    if (Vertical(d) ? c.weightH == 0 : c.weightW == 0) {
        if (Vertical(d)) s.maxH = s.nomH;
        else s.maxW = s.nomW;
    }
    return s;
}

LONG LabelWidthOf(Object *label, RastPort *rp, GadgetInfo *gi) { return label ? AskSizes(label, true, rp, gi).nomW : 0; }

struct Frame {
    LONG left, top, right, bottom; // the frame's edges and the spacing inside it
};

Frame FrameOf(LayoutData *d, RastPort *rp) {
    const LONG e = BevelInset(d->bevel);
    Frame f{e + d->left, e + d->top, e + d->right, e + d->bottom};
    // Makes room for the group's title, which sits on the top edge. With a font 8 high and an
    // inset of 2 this adds 7, so the content starts 9 pixels plus the top spacing below the edge.
    if (d->label) f.top += std::max<LONG>(0, FontHeight(rp) - e + 1);
    return f;
}

// The widest label decides, plus a gap of 4; without labels there is no column at all. In a row
// each label stands directly before its own child, so the result is 0.
LONG LabelColumn(LayoutData *d, RastPort *rp, GadgetInfo *gi) {
    if (!Vertical(d)) return 0;
    LONG w = 0;
    for (Child &c : *d->children) w = std::max(w, LabelWidthOf(c.label, rp, gi));
    return w ? w + 4 : 0;
}

// Keeps sums with an unlimited maximum at kNoLimit instead of growing past it.
LONG Add(LONG a, LONG b) { return std::min<LONG>(kNoLimit, a + b); }

// Along the row the children's sizes add up, across it the largest counts. Two children 30 and 50
// wide, 10 and 12 high, with spacing 4 need at least 84 by 12 before the frame is added.
Sizes GroupSizes(LayoutData *d, RastPort *rp, GadgetInfo *gi) {
    const Frame f = FrameOf(d, rp);
    const LONG column = LabelColumn(d, rp, gi);
    const bool vertical = Vertical(d);
    LONG alongMin = 0, alongNom = 0, alongMax = 0, acrossMin = 0, acrossNom = 0, acrossMax = 0;
    LONG evenMin = 0;
    const size_t n = d->children->size();
    for (Child &c : *d->children) {
        Sizes s = ChildSizes(d, c, rp, gi);
        // In a row the label takes part of its child's slot. Layout adds the same amount, and the
        // two must agree or the measured size would not fit the placement.
        if (!vertical && c.label) {
            const LONG lw = LabelWidthOf(c.label, rp, gi) + 4;
            s.minW += lw, s.nomW += lw, s.maxW = Add(s.maxW, lw);
        }
        evenMin = std::max(evenMin, vertical ? s.minH : s.minW);
        alongMin += vertical ? s.minH : s.minW;
        alongNom += vertical ? s.nomH : s.nomW;
        alongMax = Add(alongMax, vertical ? s.maxH : s.maxW);
        acrossMin = std::max(acrossMin, vertical ? s.minW : s.minH);
        acrossNom = std::max(acrossNom, vertical ? s.nomW : s.nomH);
        acrossMax = std::max(acrossMax, vertical ? s.maxW : s.maxH);
    }
    // With even sizes every slot needs the largest minimum: 30 and 50 require 100, not 80.
    if (d->evenSize) alongMin = std::max(alongMin, evenMin * LONG(n));
    // The test also covers an empty group, where n - 1 would wrap around.
    const LONG gaps = n > 1 ? d->inner * LONG(n - 1) : 0;
    const LONG alongPad = gaps + (vertical ? f.top + f.bottom : f.left + f.right);
    const LONG acrossPad = vertical ? f.left + f.right + column : f.top + f.bottom;
    if (d->label) acrossMin = std::max(acrossMin, LabelWidth(rp, d->label) + 16 - acrossPad);
    Sizes s{};
    if (vertical) {
        s = Sizes{acrossMin + acrossPad, alongMin + alongPad, acrossNom + acrossPad, alongNom + alongPad,
                  Add(acrossMax, acrossPad), Add(alongMax, alongPad)};
    } else {
        s = Sizes{alongMin + alongPad, acrossMin + acrossPad, alongNom + alongPad, acrossNom + acrossPad,
                  Add(alongMax, alongPad), Add(acrossMax, acrossPad)};
    }
    // The title or even sizes can lift the minimum above the summed maximum, so the maximum
    // follows it.
    s.maxW = std::max(s.maxW, s.minW);
    s.maxH = std::max(s.maxH, s.minH);
    return s;
}

// Shares out the room along the row.
std::vector<LONG> Distribute(LayoutData *d, const std::vector<Sizes> &sizes, LONG room) {
    // Works in three stages: each child gets its minimum, children of weight 0 grow to their
    // nominal size, and the rest is shared by weight. Whatever nobody can take is left for Layout
    // to align.
    const bool vertical = Vertical(d);
    const size_t n = sizes.size();
    std::vector<LONG> len(n);
    LONG used = 0;
    for (size_t k = 0; k < n; k++) {
        len[k] = vertical ? sizes[k].minH : sizes[k].minW;
        if (d->evenSize) len[k] = 0;
        used += len[k];
    }
    if (d->evenSize) {
        // Even sizes start each child at the largest minimum instead of its own.
        LONG evenMin = 0;
        for (const Sizes &s : sizes) evenMin = std::max(evenMin, vertical ? s.minH : s.minW);
        for (size_t k = 0; k < n; k++) len[k] = evenMin;
        used = evenMin * LONG(n);
    }
    // Can be negative when the box is too small. Both loops below are then skipped, and the
    // children keep their minimums and run past the end.
    LONG extra = room - used;
    auto weight = [&](size_t k) {
        const Child &c = (*d->children)[k];
        return vertical ? c.weightH : c.weightW;
    };
    auto nominal = [&](size_t k) { return vertical ? sizes[k].nomH : sizes[k].nomW; };
    auto maximum = [&](size_t k) { return vertical ? sizes[k].maxH : sizes[k].maxW; };
    // Children that do not stretch grow to their nominal size first.
    for (size_t k = 0; k < n && extra > 0; k++) {
        if (weight(k) != 0) continue;
        // Can be negative when even sizes already put the child above its nominal size; the test
        // below keeps it from shrinking.
        const LONG grow = std::min(extra, nominal(k) - len[k]);
        if (grow > 0) len[k] += grow, extra -= grow;
    }
    // The rest by weight; a child at its maximum drops out and the others share again.
    while (extra > 0) {
        LONG total = 0;
        // Only children that can still grow count in the total, so the room refused by a full one
        // goes to the others in the next round.
        for (size_t k = 0; k < n; k++)
            if (weight(k) > 0 && len[k] < maximum(k)) total += weight(k);
        if (total == 0) break;
        LONG given = 0;
        for (size_t k = 0; k < n; k++) {
            if (weight(k) <= 0 || len[k] >= maximum(k)) continue;
            // With 100 to share and weights 100 and 300 the shares are 25 and 75. If the second
            // can take only 40, 65 are given, and the next round offers the other 35 to the first.
            LONG share = extra * weight(k) / total;
            // Division can round a share to 0, as with 1 pixel between two equal weights. Giving
            // at least 1 makes sure that each round uses up some room and the loop ends.
            if (share == 0) share = 1;
            // No share goes past the child's maximum or past what is left of this round, which
            // matters once shares have been raised to 1.
            share = std::min({share, maximum(k) - len[k], extra - given});
            len[k] += share;
            given += share;
            if (given >= extra) break;
        }
        if (given == 0) break;
        extra -= given;
    }
    return len;
}

void Layout(LayoutData *d, Gadget *self, GadgetInfo *gi) {
    RastPort scratch;
    // The window's port carries the font in use. Without a window a scratch port is initialised,
    // only to measure text.
    RastPort *rp = gi && gi->gi_Window ? gi->gi_Window->RPort : (IGraphics->InitRastPort(&scratch), &scratch);
    const Frame f = FrameOf(d, rp);
    const LONG column = LabelColumn(d, rp, gi);
    const bool vertical = Vertical(d);
    const Box b = BoxOf(self);
    const size_t n = d->children->size();
    std::vector<Sizes> sizes;
    // Label widths in a row, one entry per child and 0 where there is none; in a column they are
    // all 0, as the shared label column is taken off separately.
    std::vector<LONG> labels;
    for (Child &c : *d->children) {
        Sizes s = ChildSizes(d, c, rp, gi);
        LONG lw = 0;
        if (!vertical && c.label) {
            lw = LabelWidthOf(c.label, rp, gi) + 4;
            s.minW += lw, s.nomW += lw, s.maxW = Add(s.maxW, lw);
        }
        sizes.push_back(s);
        labels.push_back(lw);
    }
    const LONG gaps = n > 1 ? d->inner * LONG(n - 1) : 0;
    const LONG innerX = b.x + f.left, innerY = b.y + f.top;
    const LONG innerW = b.w - f.left - f.right, innerH = b.h - f.top - f.bottom;
    // The gaps are taken off first, so Distribute shares out only what the children themselves can
    // fill.
    const std::vector<LONG> len = Distribute(d, sizes, (vertical ? innerH : innerW) - gaps);
    LONG used = gaps;
    for (LONG l : len) used += l;
    // Room nobody could take is left at the end (or shared out around, by the alignment).
    const LONG slack = std::max<LONG>(0, (vertical ? innerH : innerW) - used);
    const ULONG alongAlign = vertical ? d->vAlign : d->hAlign;
    // With 50 pixels of slack the first child starts 25 in when centred and 50 in when aligned to
    // the end.
    LONG at = (vertical ? innerY : innerX) + (alongAlign == LALIGN_CENTER ? slack / 2 : alongAlign == LALIGN_RIGHT ? slack : 0);
    for (size_t k = 0; k < n; k++) {
        Child &c = (*d->children)[k];
        const Sizes &s = sizes[k];
        Box cb{};
        if (vertical) {
            const LONG room = innerW - column;
            // Across a column the child fills the room up to its maximum, and hAlign places it in
            // the rest: a room of 100 and a maximum of 60 leave it 20 in when centred.
            const LONG w = std::clamp(room, s.minW, s.maxW);
            const LONG x = innerX + column + (d->hAlign == LALIGN_CENTER ? (room - w) / 2 : d->hAlign == LALIGN_RIGHT ? room - w : 0);
            cb = Box{x, at, w, len[k]};
        } else {
            const LONG h = std::clamp(innerH, s.minH, s.maxH);
            const LONG y = innerY + (d->vAlign == LALIGN_TOP ? 0 : d->vAlign == LALIGN_BOTTOM ? innerH - h : (innerH - h) / 2);
            // The label's width is part of the slot, so the child itself starts after it and is
            // that much narrower.
            cb = Box{at + labels[k], y, len[k] - labels[k], h};
        }
        // Nothing larger than its maximum: what is left of the slot stays empty.
        if (vertical && cb.h > s.maxH) cb.y += (cb.h - s.maxH) / 2, cb.h = s.maxH;
        // The maximum was raised by the label's width above, so it is taken off again before it
        // limits the child alone.
        if (!vertical && cb.w > s.maxW - labels[k]) cb.w = s.maxW - labels[k];
        PlaceChild(c.obj, c.image, cb, gi);
        if (c.label) {
            const Sizes ls = AskSizes(c.label, true, rp, gi);
            // Labels in a column end together, 4 pixels before the children. With the widest label
            // 40 the column is 44, and a label of 30 starts at 10. In a row the label begins where
            // the slot does.
            const LONG lx = vertical ? innerX + column - 4 - ls.nomW : cb.x - labels[k];
            PlaceChild(c.label, true, Box{lx, cb.y + (cb.h - ls.nomH) / 2, ls.nomW, ls.nomH}, gi);
        }
        // Moves on by the whole slot even if the child was made smaller, so the following children
        // keep their places.
        at += len[k] + d->inner;
    }
}

void Render(LayoutData *d, Gadget *self, RastPort *rp, GadgetInfo *gi) {
    UseScreenFont(rp, gi);
    const Box b = BoxOf(self);
    if (d->bevel != BVS_NONE) {
        Box fb = b;
        // Lowers the frame by half a line so that its top edge runs through the middle of the
        // title.
        if (d->label) fb.y += FontHeight(rp) / 2, fb.h -= FontHeight(rp) / 2;
        DrawBevel(rp, fb, d->bevel, gi);
    }
    if (d->label) {
        const LONG w = LabelWidth(rp, d->label);
        // Wipes the frame line behind the title, with two pixels to spare on both sides of the
        // text. It must come after the bevel and before the text.
        classes::Fill(rp, b.x + 6, b.y, b.x + 9 + w, b.y + FontHeight(rp) - 1, Pen(gi, BACKGROUNDPEN));
        // In the text pen: the highlight-text pen is the shine pen's white on the screens
        // the window system makes, unreadable on the grey background.
        DrawLabel(rp, b.x + 8, b.y + FontBaseline(rp), d->label, Pen(gi, TEXTPEN));
    }
    for (Child &c : *d->children) {
        DrawChild(c.obj, c.image, rp, gi);
        if (c.label) DrawChild(c.label, true, rp, gi);
    }
}

void Visit(LayoutData *d, rvmGadgets *m) {
    for (Child &c : *d->children) {
        if (c.image) continue;
        // A nested group answers the method with a nonzero result after visiting its own children.
        // A child that answers 0 is taken as a plain gadget and visited itself, so groups are
        // walked through but not reported.
        if (!IIntuition->DoMethodA(c.obj, reinterpret_cast<Msg>(m))) m->rvm_Visit(reinterpret_cast<Gadget *>(c.obj), m->rvm_Data);
    }
}

// The sizes come from GM_DOMAIN through GroupSizes, the places from GM_LAYOUT through Layout, and
// GM_RENDER only draws. Layout writes the boxes into the children, so it has to run before
// rendering shows them in the right place.
ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    case OM_NEW: {
        APTR made = reinterpret_cast<APTR>(Super(cl, o, msg));
        if (!made) return 0;
        LayoutData *d = DataOf<LayoutData>(cl, made);
        d->children = new (std::nothrow) std::vector<Child>;
        if (!d->children) {
            // This disposal comes back through OM_DISPOSE below with no vector, which is why that
            // case tests the pointer.
            IIntuition->DisposeObject(made);
            return 0;
        }
        d->bevel = BVS_NONE;
        // The defaults are stored before the tags are read, so that the caller's values replace
        // them.
        d->inner = kDefaultSpacing;
        d->vAlign = LALIGN_CENTER;
        d->current = -1;
        Set(static_cast<Object *>(made), d, AttrsOf(msg), true);
        return reinterpret_cast<ULONG>(made);
    }
    case OM_DISPOSE: {
        LayoutData *d = DataOf<LayoutData>(cl, o);
        if (d->children)
            for (Child &c : *d->children) DisposeChild(c);
        // The children go first, then the vector, and the superclass last, since it releases the
        // instance that holds these pointers.
        delete d->children;
        FreeText(d->label);
        return Super(cl, o, msg);
    }
    case OM_SET:
    case OM_UPDATE: {
        const ULONG r = Super(cl, o, msg);
        // The superclass has its turn first; any layout change then answers 1, otherwise its own
        // result stands.
        return Set(obj, DataOf<LayoutData>(cl, o), AttrsOf(msg), false) ? 1 : r;
    }
    case OM_GET:
        if (AttrOf(msg) == LAYOUT_Orientation) {
            Answer(msg, DataOf<LayoutData>(cl, o)->orientation);
            return 1;
        }
        return Super(cl, o, msg);
    // The group's box covers its children, so it claims no click for itself.
    case GM_HITTEST: return GMR_NOHIT;
    case GM_DOMAIN: {
        RastPort scratch;
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        return AnswerDomain(dm, GroupSizes(DataOf<LayoutData>(cl, o), MeasuringPort(dm, &scratch), dm->gpd_GInfo));
    }
    case GM_LAYOUT: Layout(DataOf<LayoutData>(cl, o), GadgetOf(o), reinterpret_cast<gpLayout *>(msg)->gpl_GInfo); return 1;
    case GM_RENDER: return RenderWith(cl, o, msg, Render);
    case RVM_GADGETS: Visit(DataOf<LayoutData>(cl, o), reinterpret_cast<rvmGadgets *>(msg)); return 1;
    case WM_RETHINK:
        // Sizes are asked again.
        for (Child &c : *DataOf<LayoutData>(cl, o)->children) {
            // Cleared at each level on the way down, so nested groups measure afresh as well.
            // Images are not sent the method, but their sizes are asked again too.
            c.cached = false;
            if (!c.image) IIntuition->DoMethodA(c.obj, msg);
        }
        return 1;
    default: return Super(cl, o, msg);
    }
}

} // namespace

IClass *MakeLayoutClass() { return MakeRivetClass(LAYOUTCLASS, GADGETCLASS, sizeof(LayoutData), Dispatch); }

} // namespace tavro::rivet::layout
