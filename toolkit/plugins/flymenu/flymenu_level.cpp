// One open menu level: measured and laid out (columns, or a horizontal bar), placed by its
// anchor or its parent, opened as a pop-up window and drawn: background, frames, titles,
// bars, entries with their glyphs, and a dithered drop shadow.
#include "flymenu_private.h"
#include <kel/frame.h>
#include <kel/ids/services.h>
#include <graphics/blit.h>
#include <graphics/gfx.h>
#include <graphics/regions.h>
#include <intuition/screens.h>
#include <cstring>

namespace flymenu {
namespace {

// The literals are split after the escape byte where the next letter is a hexadecimal digit:
// written as one, \x1bc would be read as a single longer escape. M, g and r need no split.
constexpr char kPrefixItem[] = "\x1bM", kPrefixItemCentred[] = "\x1b" "c\x1bM", kPrefixGhost[] = "\x1bg",
               kPrefixGhostCentred[] = "\x1b" "c\x1bg", kPrefixShortcut[] = "\x1br\x1bM",
               kPrefixShortcutGhost[] = "\x1br\x1bg";
constexpr const char *kTitleStyles[] = {"\x1b" "c", "\x1b" "c\x1b" "b", "\x1b" "c\x1bg"};
constexpr ULONG kImageFlag = 0x10000000;
// Each Odd pair holds the same two rows swapped, which shifts the dither by one pixel. The arrays
// are writable because the rast port takes a plain UWORD pointer.
UWORD kShadowPattern[2] = {0x5555, 0xAAAA}, kShadowPatternOdd[2] = {0xAAAA, 0x5555}, kGhostPattern[2] = {0x2222, 0x8888};

struct GlyphKind {
    LONG x, width, height;
};
// Positions and sizes repeat those of the table the strip is built from, in the same order, and
// must change with it. The index is the kind DrawMenuImage takes: 2 is the empty radio box and 3
// the marked one.
constexpr GlyphKind kGlyphKinds[] = {{0, 17, 12}, {18, 16, 12}, {35, 11, 10}, {47, 11, 10}, {59, 7, 7}};

LONG FrameAttr(const FlymenuData *d, CONST_STRPTR spec, ULONG attr) {
    return IKELMaster->KELP_GetFrameAttr(d->renderInfo, reinterpret_cast<ULONG>(spec), attr);
}

// Width in the low and height in the high 16 bits of a text measured in the menu font.
void Measure(const FlymenuData *d, CONST_STRPTR text, CONST_STRPTR prefix, LONG *width, LONG *height) {
    // A null text measures 0 by 0, so an entry without text still gets a rectangle made of its
    // spacing.
    const ULONG dim = text ? IKELMaster->KELP_TextDimA(d->renderInfo, d->font, text, -1, prefix, nullptr) : 0;
    *width = LONG(dim & 0xFFFF);
    *height = LONG(dim >> 16);
}

// A style above 2 falls back to the last one.
const char *TitleStyle(const FlymenuData *d) { return kTitleStyles[d->titleStyle <= 2 ? d->titleStyle : 2]; }

bool IsChoice(ULONG type) { return type == kItem || type == kSubMenu; }

// Gives the entries from from up to, but not including, to a common width. Those with an empty
// rectangle stay empty, so they can never be hit by the pointer.
void SetSize(FlymenuWindow *level, LONG from, LONG to, LONG width) {
    for (LONG k = from; k < to; k++)
        if (Rect(level, k)[2] || Rect(level, k)[3]) Rect(level, k)[2] = WORD(width);
}

// Stacks the entries downwards from (x0, y0) and starts a new column when the height runs out. On
// entry *height is the lowest usable row; on return *width and *height are the right and bottom
// ends of the contents, to which Create adds the frame.
void Layout(FlymenuWindow *level, LONG x0, LONG y0, LONG *width, LONG *height) {
    const FlymenuData *d = level->data;
    LONG available = *height, x = x0, y = y0, columnStart = 0, columnWidth = 0, firstColumnEnd = -1;
    bool keyGlyph = false;
    const LONG titleExtra = FrameAttr(d, d->frameSpec, KELFA_ADDBOTTOM), titleGap = FrameAttr(d, d->frameSpec, KELFA_ADDTOP);
    for (LONG i = 0; i < level->count; i++) {
        const FlymenuEntry *e = Entry(level, i);
        WORD *r = Rect(level, i);
        LONG w = 0, h = 0, tw, th;
        switch (e->type) {
        case kItem:
        case kSubMenu: {
            // The reserves match DrawEntry: 18 for the check mark or radio box, by which the text
            // is indented, and 20 for the arrow at the right.
            LONG extra = (e->type == kSubMenu ? 20 : 0) + ((e->flags & (kToggle | kRadio)) ? 18 : 0);
            if (e->shortcut && e->shortcut[0]) {
                // A shortcut of one character is drawn with the key glyph. Its room is added once
                // per column, not per entry, so that these shortcuts line up at the right.
                if (!e->shortcut[1]) keyGlyph = true;
                else {
                    Measure(d, e->shortcut, kPrefixGhost, &tw, &th);
                    extra += tw;
                }
            }
            Measure(d, e->text, kPrefixGhost, &tw, &th);
            w = extra + level->horizSpacing + tw;
            h = th + level->vertSpacing;
            break;
        }
        case kTitle:
            Measure(d, e->text, TitleStyle(d), &tw, &th);
            w = tw;
            h = th + titleExtra;
            break;
        case kBar:
            w = level->horizSpacing + 4;
            h = level->vertSpacing + 4;
            break;
        default:
            // Other types get no area; SetSize skips them and the pointer test cannot match a
            // width of 0.
            r[0] = r[1] = -1;
            r[2] = r[3] = 0;
            continue;
        }
        LONG ex = x, ey = y;
        y += h;
        // A column takes at least two entries before it breaks, so an entry taller than the room
        // cannot cause empty columns.
        if (y > available && i > columnStart + 1) {
            if (keyGlyph) columnWidth += level->keyWidth + 39;
            SetSize(level, columnStart, i, columnWidth);
            x += columnWidth + 10;
            // The first break fixes the height for all later columns. With 200 available, entries
            // 15 high and y0 at 4, the 13th ends at 199 and the 14th would end at 214: it opens
            // column two, and 199 becomes the limit from then on.
            if (firstColumnEnd < 0) firstColumnEnd = available = ey;
            ex = x;
            ey = y0;
            y = y0 + h;
            columnStart = i;
            columnWidth = 0;
            // The entry that caused the break already belongs to the new column, so the flag
            // restarts from that entry rather than from false.
            keyGlyph = e->type == kItem && e->shortcut && e->shortcut[0] && !e->shortcut[1];
        }
        r[0] = WORD(ex), r[1] = WORD(ey), r[2] = WORD(w), r[3] = WORD(h);
        if (w > columnWidth) columnWidth = w;
        // The gap is added after the rectangle is stored, so it separates the title from the next
        // entry without enlarging the title.
        if (e->type == kTitle) y += titleGap;
    }
    // The last column never reaches the break above and is finished here. The minimum width
    // applies to the root level alone.
    if (keyGlyph) columnWidth += level->keyWidth + 39;
    if (!level->parent && columnWidth < d->minWidth) columnWidth = d->minWidth;
    SetSize(level, columnStart, level->count, columnWidth);
    *width = x + columnWidth;
    *height = firstColumnEnd >= 0 ? firstColumnEnd : y;
}

// Puts the choices in one row with 8 pixels between them and no wrapping. Titles and bars get an
// empty rectangle. The incoming *height is not used.
void BarLayout(FlymenuWindow *level, LONG x0, LONG y0, LONG *width, LONG *height) {
    const FlymenuData *d = level->data;
    LONG x = x0, h = 0;
    for (LONG i = 0; i < level->count; i++) {
        const FlymenuEntry *e = Entry(level, i);
        WORD *r = Rect(level, i);
        if (!IsChoice(e->type)) {
            r[0] = r[1] = r[2] = r[3] = 0;
            continue;
        }
        LONG tw, th;
        Measure(d, e->text, nullptr, &tw, &th);
        r[0] = WORD(x), r[1] = WORD(y0), r[2] = WORD(tw + level->horizSpacing), r[3] = WORD(th + level->vertSpacing);
        x += r[2] + 8;
        if (y0 + r[3] > h) h = y0 + r[3];
    }
    *width = x0 + (x > d->minWidth ? x : d->minWidth);
    *height = h;
}

// A bitmap copy of the glyph strip in the pens of the map, for the level's window.
BitMap *Remap(BitMap *strip, const UBYTE *penMap, BitMap *friendBitMap) {
    const ULONG depth = IKELMaster->KELP_GetBitMapAttr(friendBitMap, BMA_DEPTH);
    BitMap *remapped = IKELMaster->KELP_RemapBitMap(strip, depth, penMap);
    if (!remapped) return nullptr;
    // If the clone cannot be made, the remapped bitmap itself serves; either way the caller owns
    // one bitmap.
    if (BitMap *copy = IKELMaster->KELP_CloneBitMap(remapped, friendBitMap)) {
        IKELMaster->KELP_FreeBitMap(remapped);
        return copy;
    }
    return remapped;
}

// The mask plane repacked to the rows the blit reads for a source of the glyphs' kind.
UBYTE *MaskPlaneFor(const BitMap *mask, BitMap *glyphs) {
    const ULONG width = IKELMaster->KELP_GetBitMapAttr(glyphs, BMA_WIDTH);
    // For sources deeper than 8 bits the row is the width rounded up to whole words: 80 pixels
    // give (95 >> 4) * 2 = 10 bytes. Otherwise the mask takes the row length of the source.
    const ULONG rowBytes = IKELMaster->KELP_GetBitMapAttr(glyphs, BMA_DEPTH) > 8 ? ((width + 15) >> 4) * 2 : glyphs->BytesPerRow;
    const ULONG rows = glyphs->Rows < mask->Rows ? glyphs->Rows : mask->Rows;
    // The memory is cleared, so bytes beyond the copied part of a row, and rows the mask lacks,
    // stay masked out. FreeGlyphs frees the plane.
    auto *plane = static_cast<UBYTE *>(IExec->AllocVec(rowBytes * glyphs->Rows, MEMF_SHARED | MEMF_CLEAR));
    if (!plane) return nullptr;
    const ULONG copy = rowBytes < mask->BytesPerRow ? rowBytes : mask->BytesPerRow;
    for (ULONG y = 0; y < rows; y++) memcpy(plane + y * rowBytes, mask->Planes[0] + y * mask->BytesPerRow, copy);
    return plane;
}

// Makes two coloured copies of the strip, for normal and active entries, and one mask. The pens
// are fixed at this moment; a later change shows only after FreeGlyphs has run and the glyphs are
// built again.
void BuildGlyphs(FlymenuData *d, BitMap *friendBitMap) {
    // This is just a header on the stack; its three planes point into the static strip, 250 bytes
    // apart, and nothing is copied until Remap runs.
    BitMap strip{};
    strip.BytesPerRow = 10;
    strip.Rows = 25;
    strip.Depth = 3;
    for (int p = 0; p < 3; p++) strip.Planes[p] = GlyphStrip + 250 * p;
    // The position in the map is the pixel digit of the strip, so the order must follow the
    // digits.
    UBYTE map[8] = {0,
                    UBYTE(d->screenShadowPen),
                    UBYTE(d->screenShinePen),
                    UBYTE(d->screenFillPen),
                    UBYTE(d->backgroundDarkPen),
                    UBYTE(d->backgroundBrightPen),
                    UBYTE(d->screenBackgroundPen),
                    UBYTE(d->accentPen)};
    d->glyphs = Remap(&strip, map, friendBitMap);
    // An active entry has another background, so just the two edge pens 4 and 5 are exchanged for
    // it.
    map[4] = UBYTE(d->selectedDarkPen);
    map[5] = UBYTE(d->selectedBrightPen);
    d->selectedGlyphs = Remap(&strip, map, friendBitMap);
    d->glyphMask = IKELMaster->KELP_MaskBitMap(&strip);
    // Without this plane DrawMenuImage falls back to an unmasked blit.
    if (d->glyphMask && d->glyphs) d->glyphMaskPlane = MaskPlaneFor(d->glyphMask, d->glyphs);
}

// One glyph, vertically centred in (y, height); state bit 0 disabled, bit 1 active.
void DrawMenuImage(FlymenuWindow *level, LONG x, LONG y, LONG height, ULONG state, int kind) {
    FlymenuData *d = level->data;
    if (!GlyphStrip) return;
    // The glyphs are built at the first drawing, when a window's bitmap is at hand to match. If
    // both copies failed, the next drawing tries again.
    if (!d->glyphs && !d->selectedGlyphs) BuildGlyphs(d, level->window->RPort->BitMap);
    BitMap *source = (state & 2) ? d->selectedGlyphs : d->glyphs;
    if (!source) return;
    const GlyphKind &g = kGlyphKinds[kind];
    // The ghosted forms start 13 rows down in the strip. The glyph is centred in its entry: 12
    // rows in a height of 15 start 1 row down, 7 rows start 4 down. The minterm and the mask tag
    // switch together, and TAG_IGNORE takes the mask tag out when there is no plane.
    TagItem tags[] = {{BLITA_Source, reinterpret_cast<ULONG>(source)},
                      {BLITA_SrcType, BLITT_BITMAP},
                      {BLITA_SrcX, ULONG(g.x)},
                      {BLITA_SrcY, (state & 1) ? 13UL : 0UL},
                      {BLITA_Dest, reinterpret_cast<ULONG>(level->window->RPort)},
                      {BLITA_DestType, BLITT_RASTPORT},
                      {BLITA_DestX, ULONG(x)},
                      {BLITA_DestY, ULONG(y + (height - g.height) / 2)},
                      {BLITA_Width, ULONG(g.width)},
                      {BLITA_Height, ULONG(g.height)},
                      {BLITA_Minterm, d->glyphMaskPlane ? 0xE0UL : 0xC0UL},
                      {d->glyphMaskPlane ? ULONG(BLITA_MaskPlane) : ULONG(TAG_IGNORE),
                       reinterpret_cast<ULONG>(d->glyphMaskPlane)},
                      {TAG_DONE, 0}};
    IGraphics->BlitBitMapTagList(tags);
}

// Draws a two-row groove, a dark line over a bright one with closed ends. The rows used are the
// middle two of the 4 that Layout adds to a bar's height.
void Separator(FlymenuWindow *level, const WORD *r) {
    const FlymenuData *d = level->data;
    RastPort *rp = level->window->RPort;
    const LONG x1 = r[0] + level->leftSpacing, x2 = r[0] + r[2] - 1 - FrameAttr(d, d->selectedFrameSpec, KELFA_ADDRIGHT);
    const LONG yb = r[1] + level->topSpacing;
    ULONG dark = d->backgroundDarkPen, bright = d->backgroundBrightPen;
    // With all three pens equal the groove would vanish, so the screen's shadow and shine pens
    // take over.
    if (d->screenBackgroundPen == bright && bright == dark) dark = d->screenShadowPen, bright = d->screenShinePen;
    IGraphics->SetAPen(rp, dark);
    IGraphics->FillRastRect(rp, WORD(x1), WORD(yb + 1), WORD(x2 - 1), WORD(yb + 1));
    IGraphics->FillRastRect(rp, WORD(x1), WORD(yb + 1), WORD(x1), WORD(yb + 2));
    IGraphics->SetAPen(rp, bright);
    IGraphics->FillRastRect(rp, WORD(x1 + 1), WORD(yb + 2), WORD(x2), WORD(yb + 2));
    IGraphics->FillRastRect(rp, WORD(x2), WORD(yb + 1), WORD(x2), WORD(yb + 2));
}

// Fills with a two-row pattern, since the pattern size is given as a power of two. Create sets the
// JAM1 mode, so the zero bits leave the pixels below as they are. The rast port's own pattern is
// put back afterwards.
void PatternFill(RastPort *rp, UWORD *pattern, ULONG pen, LONG x0, LONG y0, LONG x1, LONG y1) {
    UWORD *saved = rp->AreaPtrn;
    const BYTE savedSize = rp->AreaPtSz;
    rp->AreaPtrn = pattern;
    rp->AreaPtSz = 1;
    IGraphics->SetAPen(rp, pen);
    IGraphics->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
    rp->AreaPtrn = saved;
    rp->AreaPtSz = savedSize;
}

// Draws an entry in its present state, taken from level->active and its flags. With fill the
// background is laid first, for redrawing; without it the entry goes on the background Create has
// just drawn. The render info must already point at this level's window.
void DrawEntry(FlymenuWindow *level, LONG i, bool fill) {
    FlymenuData *d = level->data;
    FlymenuEntry *e = Entry(level, i);
    const WORD *r = Rect(level, i);
    const LONG x = r[0], y = r[1], w = r[2], h = r[3];
    KEL_RenderInfo *ri = level->renderInfo;
    const bool disabled = (e->flags & kDisabled) || (level->flags & kLevelDisabled), active = i == level->active;
    // A disabled entry never looks active, so after the first drawing there is nothing to change.
    if (fill && disabled) return;
    if (fill) {
        const KEL_ImageHandle image = active ? d->selectedBackground : d->background;
        // A normal entry passes its place within the whole level along with the level's size,
        // while an active one passes its own size, as its background belongs to the entry alone.
        LONG rx = x, ry = y, rw = LONG(level->width), rh = LONG(level->height);
        if (active) {
            rw = w, rh = h;
            if (IKELMaster->KELP_GetImageAttr(image, 0, ri) == 6) rx = ry = rw = rh = 0;
        }
        IKELMaster->KELP_DrawImage(ri, image, x, y, w, h, kImageFlag, rx, ry, rw, rh);
    }
    ri->Pens[KELPEN_MARK] = UWORD(active ? d->selectedTextPen : d->textPen);
    const bool centred = d->mode == 2;
    const char *prefix = disabled ? (centred ? kPrefixGhostCentred : kPrefixGhost) : (centred ? kPrefixItemCentred : kPrefixItem);
    const LONG indent = (e->flags & (kToggle | kRadio)) ? 18 : 0;
    if (e->text)
        IKELMaster->KELP_TextPrint(ri, x + level->leftSpacing + indent, y + level->topSpacing, w - level->horizSpacing,
                                   h - level->vertSpacing, e->text, -1, prefix, 0);
    // The bits are those DrawMenuImage expects: bit 1 picks the selected colours and bit 0 the
    // ghosted rows.
    const ULONG state = (active ? 2 : 0) | (disabled ? 1 : 0);
    const LONG gy = y + level->topSpacing, gh = h - level->vertSpacing;
    // A toggle shows its mark just when checked, but a radio entry has a box in both states. The
    // arrow sits flush with the inner right edge: with w 100, left spacing 4 and horizontal
    // spacing 8 it starts at 89 and its 7 pixels end at 95, where the text area ends too.
    if ((e->flags & kToggle) && (e->flags & kChecked)) DrawMenuImage(level, x + level->leftSpacing, gy, gh, state, 1);
    else if (e->flags & kRadio) DrawMenuImage(level, x + level->leftSpacing + 3, gy, gh, state, (e->flags & kChecked) ? 3 : 2);
    else if (e->type == kSubMenu) DrawMenuImage(level, x + level->leftSpacing + w - 7 - level->horizSpacing, gy, gh, state, 4);
    if (e->type == kItem && e->shortcut && e->shortcut[0]) {
        if (e->shortcut[1]) {
            IKELMaster->KELP_TextPrint(ri, x + level->leftSpacing - 3, y + level->topSpacing, w, h - level->vertSpacing,
                                       e->shortcut, -1, disabled ? kPrefixShortcutGhost : kPrefixShortcut, 0);
        } else {
            // The key glyph starts 19 pixels before the letter: its 17 columns and a gap of 2. One
            // key width is reserved for the letter whatever its own width, so the glyphs stand in
            // line.
            DrawMenuImage(level, x + level->leftSpacing + w - 22 - level->keyWidth, gy, gh, state, 0);
            IKELMaster->KELP_TextPrint(ri, x + level->leftSpacing + w - 3 - level->keyWidth, y + level->topSpacing,
                                       level->keyWidth, h - level->vertSpacing, e->shortcut, 1, prefix, 0);
        }
    }
    // The frame is drawn after the contents so that it lies on top of them.
    if (active) IKELMaster->KELP_DrawFrame(ri, reinterpret_cast<ULONG>(d->selectedFrameSpec), x, y, w, h, 0);
    if (disabled && d->backgroundDarkPen == d->backgroundBrightPen &&
        (d->backgroundDarkPen == d->textPen || d->backgroundDarkPen == d->screenBackgroundPen))
        PatternFill(level->window->RPort, kGhostPattern, d->screenBackgroundPen, x, y, x + w - 1, y + h - 1);
}

// A bar entry is drawn as a plain item: no glyphs, no check mark, no shortcut.
void BarDrawEntry(FlymenuWindow *level, LONG i, bool fill) {
    // The entry itself is changed for the time of the drawing and then restored, so DrawEntry can
    // be shared with the vertical levels.
    FlymenuEntry *e = Entry(level, i);
    if (!IsChoice(e->type)) return;
    const ULONG type = e->type, flags = e->flags;
    CONST_STRPTR shortcut = e->shortcut;
    e->type = kItem;
    e->flags &= ~kChecked;
    e->shortcut = nullptr;
    DrawEntry(level, i, fill);
    e->type = type, e->flags = flags, e->shortcut = shortcut;
}

// Collects the shadow's area in a region and fills it with the dither. W and H are the window's
// size, which includes the room for the shadow. If a region call fails, the level is left without
// a shadow.
void Shadow(FlymenuWindow *level, LONG s, LONG W, LONG H) {
    const FlymenuData *d = level->data;
    Region *region = IGraphics->NewRegion();
    if (!region) return;
    Rectangle r{WORD(s), WORD(s), WORD(W - 1), WORD(H - 1)};
    bool ok = IGraphics->OrRectRegion(region, &r);
    const LONG w = LONG(level->width), h = LONG(level->height);
    if (ok && level->parent) {
        const Window *pw = level->parent->window, *win = level->window;
        // The parent's position is taken relative to this window, so px is negative when the
        // parent starts further left.
        const LONG px = pw->LeftEdge - win->LeftEdge, py = pw->TopEdge - win->TopEdge;
        // Of A only what lies right of or below the parent window.
        if (px + pw->Width > 0 && py + pw->Height > 0) {
            Rectangle beside{0, 0, WORD(px + pw->Width - 1), WORD(py + pw->Height - 1)};
            ok = IGraphics->ClearRectRegion(region, &beside);
        }
        // On the parent the shadow is just 2 pixels deep and must end at the parent's own edge,
        // not on its shadow. Since s is the parent's shadow plus 2, a parent window 206 wide with
        // a shadow of 6 and px = -150 gives 206 + 1 - 150 - 8 = 49, the last column of its 200
        // visible ones.
        const LONG bx = (w + 1 < pw->Width + 1 + px - s) ? w + 1 : pw->Width + 1 + px - s;
        const LONG by = (h + 1 < pw->Height + 1 + py - s) ? h + 1 : pw->Height + 1 + py - s;
        if (ok && bx > 1 && by > 1) {
            Rectangle onParent{2, 2, WORD(bx), WORD(by)};
            ok = IGraphics->OrRectRegion(region, &onParent);
        }
    }
    // The level's own area is cut out last, so no part added before can darken the menu itself.
    Rectangle own{0, 0, WORD(w - 1), WORD(h - 1)};
    if (ok) ok = IGraphics->ClearRectRegion(region, &own);
    if (ok) {
        RastPort *rp = level->window->RPort;
        // The parity of the window's position selects the pattern: at 31, 20 the sum is odd and
        // the shifted pair is used, so the dither of windows one pixel apart keeps in step.
        UWORD *pattern = ((level->window->LeftEdge + level->window->TopEdge) & 1) ? kShadowPatternOdd : kShadowPattern;
        // The rectangles of a region are stored relative to its bounds, hence the added MinX and
        // MinY.
        for (const RegionRectangle *rr = region->RegionRectangle; rr; rr = rr->Next)
            PatternFill(rp, pattern, d->screenShadowPen, region->bounds.MinX + rr->bounds.MinX,
                        region->bounds.MinY + rr->bounds.MinY, region->bounds.MinX + rr->bounds.MaxX,
                        region->bounds.MinY + rr->bounds.MaxY);
    }
    IGraphics->DisposeRegion(region);
}

// Turns the request into a usable index: -3 gives the first selectable entry, -2 the last, and
// another index is kept if it can be selected. All else becomes -1, no active entry.
LONG ResolveActive(const FlymenuWindow *level, LONG active) {
    if (active == -3) {
        for (LONG i = 0; i < level->count; i++)
            if (Selectable(level, i)) return i;
        return -1;
    }
    if (active == -2) {
        for (LONG i = level->count - 1; i >= 0; i--)
            if (Selectable(level, i)) return i;
        return -1;
    }
    return active >= 0 && active < level->count && Selectable(level, active) ? active : -1;
}

} // namespace

// Also checks the range, so callers may pass -1 or the result of a failed search.
bool Selectable(const FlymenuWindow *level, LONG index) {
    if (index < 0 || index >= level->count || (level->flags & kLevelDisabled)) return false;
    const FlymenuEntry *e = Entry(level, index);
    return IsChoice(e->type) && !(e->flags & (kDisabled | kUnselectable));
}

// The render info is shared by all levels, so this has to run before drawing in a level whenever
// another may have been drawn in since.
void PointAt(FlymenuWindow *level) {
    level->renderInfo->Window = level->window;
    level->renderInfo->RastPort = level->window->RPort;
}

// Builds a level in a fixed order: count the entries, measure, place, open the window, draw.
// Returns nullptr with everything freed if memory or the window cannot be had. A parent is read
// but not changed; the caller stores the new level as its child and later releases it with
// Dispose.
FlymenuWindow *Create(FlymenuData *d, LONG x, LONG y, LONG shadowSize, FlymenuEntry *entries, LONG active, UWORD flags,
                      FlymenuWindow *parent) {
    auto *level = static_cast<FlymenuWindow *>(IKELMaster->KELP_AllocVec(sizeof(FlymenuWindow)));
    if (!level) return nullptr;
    memset(level, 0, sizeof *level);
    // A null list counts as empty, and the limit keeps the count within a WORD.
    LONG count = 0;
    while (entries && entries[count].type != kEnd && count < 0x3FFF) count++;
    level->entries = entries;
    level->count = WORD(count);
    const bool bar = !parent && d->mode == 1;
    level->layout = bar ? BarLayout : Layout;
    level->drawEntry = bar ? BarDrawEntry : DrawEntry;
    // An entry needs four WORDs, 8 bytes; an empty list still gets room for one, so the allocation
    // is never of size 0.
    level->rects = static_cast<WORD *>(IKELMaster->KELP_AllocVec(8 * ULONG(count ? count : 1)));
    if (!level->rects) {
        IKELMaster->KELP_FreeVec(level);
        return nullptr;
    }
    memset(level->rects, 0, 8 * size_t(count ? count : 1));
    level->data = d;
    level->parent = parent;
    level->flags = flags;
    level->renderInfo = d->renderInfo;
    // Selectable reads the entries, count and flags, so these must be set before the active entry
    // is resolved.
    level->active = WORD(ResolveActive(level, active));
    level->shadowSize = WORD(d->shadowSwitch ? shadowSize : 0);
    level->leftSpacing = WORD(FrameAttr(d, d->selectedFrameSpec, KELFA_ADDLEFT));
    level->horizSpacing = WORD(FrameAttr(d, d->selectedFrameSpec, KELFA_SUBWIDTH));
    level->topSpacing = WORD(FrameAttr(d, d->selectedFrameSpec, KELFA_ADDTOP));
    level->vertSpacing = WORD(FrameAttr(d, d->selectedFrameSpec, KELFA_SUBHEIGHT));
    LONG kw, kh;
    Measure(d, "W", kPrefixGhost, &kw, &kh);
    // The width of a W stands for any single-character shortcut, and the layout and the drawing
    // must use the same value.
    level->keyWidth = WORD(kw);

    Screen *screen = d->renderInfo->Screen;
    // The limit for a column leaves the lower frame and 10 more rows free: 600 rows with a frame
    // of 4 give 586.
    LONG width = 0, height = screen->Height - FrameAttr(d, d->frameSpec, KELFA_ADDBOTTOM) - 10;
    level->layout(level, FrameAttr(d, d->frameSpec, KELFA_ADDLEFT), FrameAttr(d, d->frameSpec, KELFA_ADDTOP), &width, &height);
    width += FrameAttr(d, d->frameSpec, KELFA_ADDRIGHT);
    height += FrameAttr(d, d->frameSpec, KELFA_ADDBOTTOM);
    level->width = ULONG(width);
    level->height = ULONG(height);

    if (!parent) {
        // The anchor's left is the middle of the menu for 0, its right end for 2 and its left edge
        // for other values.
        x = d->alignX == 0 ? d->left - width / 2 : d->alignX == 2 ? d->left - width : d->left;
        switch (d->alignY) {
        case 2: y = d->top - height; break;
        case 3: {
            y = d->top;
            if (level->active >= 0) {
                const TextFont *font = d->font ? d->font : d->renderInfo->FontNormal;
                // The active entry is laid over the anchor, with d->top as its baseline: for top
                // 300, an entry at row 64 and a baseline of 12, the level opens at 224. Without an
                // active entry the top is used as it is.
                y = d->top - Rect(level, level->active)[1] - (font ? font->tf_Baseline : 0);
            }
            break;
        }
        case 0: y = d->top - height / 2; break;
        default: y = d->top;
        }
        if (x < 0) x = 0;
        if (y < 0) y = 0;
    } else if (!(parent->flags & kLevelBar)) {
        // A sub-menu must reach at least 20 pixels past its parent's window. With the parent at
        // 100 and 150 wide, a child 80 wide may start no further left than 190, so narrow children
        // move right.
        const LONG beside = parent->window->LeftEdge + parent->window->Width + 20 - width;
        if (beside > x) x = beside;
    }
    const LONG roomRight = screen->Width - x - width > 0 ? screen->Width - x - width : 0;
    const LONG roomBelow = screen->Height - y - height > 0 ? screen->Height - y - height : 0;
    const LONG s = level->shadowSize;
    // The window grows by the shadow only as far as the screen has room: with a shadow of 6 and 4
    // pixels free at the right, W is width + 4.
    const LONG W = width + (s < roomRight ? s : roomRight), H = height + (s < roomBelow ? s : roomBelow);
    level->window = IIntuition->OpenWindowTags(nullptr, WA_Left, x, WA_Top, y, WA_Width, W, WA_Height, H, WA_RMBTrap,
                                               FALSE, WA_RptQueue, 1, WA_Activate, TRUE, WA_Borderless, TRUE, WA_PubScreen,
                                               reinterpret_cast<ULONG>(screen), WA_PopUp, 1, WA_Opaqueness, 255,
                                               WA_StayTop, 1, TAG_END);
    if (!level->window) {
        IKELMaster->KELP_FreeVec(level->rects);
        IKELMaster->KELP_FreeVec(level);
        return nullptr;
    }
    RastPort *rp = level->window->RPort;
    if (TextFont *font = d->font ? d->font : d->renderInfo->FontNormal) IKELMaster->KELP_SetFont(rp, font);
    IGraphics->SetDrMd(rp, JAM1);
    PointAt(level);

    KEL_RenderInfo *ri = d->renderInfo;
    // The background is drawn once for the whole level, so the entries below need no fill unless
    // active.
    IKELMaster->KELP_DrawImage(ri, d->background, 0, 0, width, height, kImageFlag, 0, 0, 0, 0);
    // A title in first place gets a frame of its own, and a second frame encloses the rest of the
    // level.
    if (level->count && Entry(level, 0)->type == kTitle) {
        const LONG titleBottom = Rect(level, 0)[1] + Rect(level, 0)[3];
        IKELMaster->KELP_DrawFrame(ri, reinterpret_cast<ULONG>(d->frameSpec), 0, 0, width, titleBottom, 0);
        IKELMaster->KELP_DrawFrame(ri, reinterpret_cast<ULONG>(d->frameSpec), 0, titleBottom, width, height - titleBottom, 0);
    } else {
        IKELMaster->KELP_DrawFrame(ri, reinterpret_cast<ULONG>(d->frameSpec), 0, 0, width, height, 0);
    }
    for (LONG i = 0; i < level->count; i++) {
        const FlymenuEntry *e = Entry(level, i);
        const WORD *r = Rect(level, i);
        if (IsChoice(e->type)) {
            level->drawEntry(level, i, i == level->active);
        } else if (e->type == kTitle && e->text) {
            // Slots 1 and 3 hold the title's pens for this print and are then set to the
            // background pens, whatever they held before.
            ri->Pens[1] = UWORD(d->screenShadowPen);
            ri->Pens[3] = UWORD(d->screenShinePen);
            IKELMaster->KELP_TextPrint(ri, r[0], r[1], r[2], r[3], e->text, -1, TitleStyle(d), 0);
            ri->Pens[1] = UWORD(d->backgroundBrightPen);
            ri->Pens[3] = UWORD(d->backgroundDarkPen);
        } else if (e->type == kBar && !bar) {
            Separator(level, r);
        }
    }
    Shadow(level, shadowSize, W, H);
    return level;
}

// Derives a lighter and a darker pen from the image's colour, or from defaultRGB if the image
// reports none. The pens are handed to the caller; nothing here releases them.
void MakeShineShadowPens(KEL_RenderInfo *ri, KEL_ImageHandle image, ULONG *bright, ULONG *dark, ULONG defaultRGB) {
    ULONG colour = IKELMaster->KELP_GetImageAttr(image, 8, ri);
    if (colour == ~0UL) colour = defaultRGB;
    ULONG up[3], down[3];
    for (int k = 0; k < 3; k++) {
        // Multiplying by 0x01010101 spreads an 8-bit component over 32 bits, and the step is about
        // a tenth of the range: 0x80 gives 0x9A9A9A9A for the bright and 0x66666666 for the dark
        // pen. Both ends are clamped so the sums cannot wrap round.
        const ULONG c = ((colour >> (16 - 8 * k)) & 0xFF) * 0x01010101u;
        up[k] = c <= 0xE5E5E5E4u ? c + 0x1A1A1A1Au : 0xFFFFFFFFu;
        down[k] = c > 0x1A1A1A1Au ? c - 0x1A1A1A1Au : 0;
    }
    ColorMap *cm = ri->Screen->ViewPort.ColorMap;
    *bright = ULONG(IKELMaster->KELP_ObtainBestPenA(cm, up[0], up[1], up[2], nullptr));
    *dark = ULONG(IKELMaster->KELP_ObtainBestPenA(cm, down[0], down[1], down[2], nullptr));
}

// May be called repeatedly, as the pointers are cleared and FreeVec accepts null. The cleared
// pointers also make DrawMenuImage build the glyphs anew with the pens then in force.
void FreeGlyphs(FlymenuData *d) {
    for (BitMap **bm : {&d->glyphs, &d->selectedGlyphs, &d->glyphMask}) {
        if (*bm) IKELMaster->KELP_FreeBitMap(*bm);
        *bm = nullptr;
    }
    IExec->FreeVec(d->glyphMaskPlane);
    d->glyphMaskPlane = nullptr;
}

} // namespace flymenu
