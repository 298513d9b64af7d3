// Drawing: the tree column's text per line style (indentation, line object, expander,
// node text, drop-mark word) and the private class that draws the tree lines.
#include "branchview_private.h"
#include <proto/graphics.h>
#include <cstdio>
#include <cstring>
#include <utility>
#include <kel/ids/area.h>

namespace bv {

// A null image counts as width 0, so a caller can compare the result with a minimum without
// testing the pointer first.
LONG ImageDefaultWidth(Object *image) {
    return image ? KEL_AREADATA(image)->mad_MinMax.DefWidth : 0;
}

// Sets the image part of the indentation unit, levelSpace + imageWidth, that DisplayEntry,
// DrawLines and HandleEvent all derive their positions from. Style 3 takes 11 because DrawLines
// paints its box from xC - 5 to xC + 5. Styles other than 3 and 6 take the wider of the two images
// but at least 8: widths of 6 and 14 give 14, no images give 8.
void ComputeImageWidth(BranchviewData *d) {
    if (d->lineStyle == 3) d->imageWidth = 11;
    else if (d->lineStyle == 6) d->imageWidth = 20;
    else {
        LONG w = 8;
        if (d->closedImage) w = ImageDefaultWidth(d->closedImage) > w ? ImageDefaultWidth(d->closedImage) : w;
        if (d->openImage) w = ImageDefaultWidth(d->openImage) > w ? ImageDefaultWidth(d->openImage) : w;
        d->imageWidth = UBYTE(w);
    }
}

namespace {

// An append-only writer over a buffer of kTextBufferSize bytes that it does not own. After an Add
// the text is terminated, and used counts the characters without the terminator.
struct Text {
    char *buf;
    size_t used = 0;
    void Add(const char *s) {
        // One byte stays reserved for the terminator, so used never passes kTextBufferSize - 1 and
        // the unsigned subtraction cannot wrap. Text that does not fit is cut off without notice.
        const size_t n = strlen(s), room = kTextBufferSize - 1 - used;
        const size_t take = n < room ? n : room;
        memcpy(buf + used, s, take);
        used += take;
        buf[used] = 0;
    }
    // An image escape with no handle, only a width: Blank(40) reserves 40 pixels of empty space in
    // the row.
    void Blank(LONG n) {
        char b[24];
        snprintf(b, sizeof b, "\033O[,%ld LT]", long(n));
        Add(b);
    }
    void Image(ULONG handle, LONG width) {
        char b[32];
        snprintf(b, sizeof b, "\033O[%08lx,%ld LT]", static_cast<unsigned long>(handle), long(width));
        Add(b);
    }
};

// The image at its own width, then the rest of the unit, so that the text starts one
// unit on whatever the image. The List lays a registered image out at no less than 8 x 8
// pixels, wider than the default width of a small one, and that is the width the row
// gives it.
void AddExpander(BranchviewData *d, Text &t, TreeNode *n, LONG u) {
    // The picture follows the open state. The image object gives the laid-out width, the handle is
    // what the text refers to, so both must be picked by the same test.
    Object *image = IsOpen(n) ? d->openImage : d->closedImage;
    const ULONG handle = IsOpen(n) ? d->openHandle : d->closedHandle;
    if (!image) return;
    char b[32];
    snprintf(b, sizeof b, "\033O[%08lx LT]", static_cast<unsigned long>(handle));
    t.Add(b);
    // With a unit of 24 and an image laid out 8 wide, 16 pixels of blank follow. An image as wide
    // as the unit or wider gets none.
    const LONG rest = u - KEL_AREADATA(image)->mad_Width;
    if (rest > 0) t.Blank(rest);
}

void AddLineObject(BranchviewData *d, Text &t, TreeNode *n, LONG scroll, LONG width) {
    if (!d->lineObject) return;
    // The line object keeps just the last node it was given and DrawLines reads that one, so the
    // node of this row has to be set before the row is drawn.
    kel::DoMethod(d->lineObject, KELM_Win95_SetNode, d, n, scroll);
    t.Image(d->lineHandle, width);
}

} // namespace

// Builds one row for the List. The same pointer is used in two ways: upwards it is the array of
// column strings, and the words just below it carry the row position (-1), the scroll value (-2)
// and the drop-mark word written here (-3).
ULONG DisplayEntry(Hook *hook, APTR texts, APTR entry) {
    auto *d = static_cast<BranchviewData *>(hook->h_Data);
    auto **slots = static_cast<const char **>(texts);
    auto *words = static_cast<LONG *>(texts);
    auto *n = static_cast<TreeNode *>(entry);
    if (!n) {
        if (d->display) IUtility->CallHookPkt(d->display, texts, nullptr);
        else slots[0] = "TITLE BUG";
        return 0;
    }
    const LONG position = words[-1], scroll = words[-2];
    // The user's hook runs before the prefix is built, because its string for the tree column is
    // picked up further down and appended after the indentation.
    if (d->display) IUtility->CallHookPkt(d->display, texts, n);
    else slots[0] = nullptr;
    Text t{d->text};
    d->text[0] = 0;
    const LONG depth = Depth(n), u = d->levelSpace + d->imageWidth;
    const bool expander = Toggleable(d, n);
    // A node can be toggleable and still carry the NoExpander flag, so the two conditions are kept
    // apart. Styles 1 and 4 give such a node neither an image nor the blank that stands in for
    // one.
    const bool drawExpander = expander && !(n->tn_Flags & KELV_Branchview_Flag_NoExpander);
    switch (d->lineStyle) {
    case 0:
        // With a unit of 20, a node at depth 2 gets 40 pixels here, then its expander. A node
        // without an expander starts its text at 40, where its neighbours' expanders start.
        if (depth) t.Blank(depth * u);
        if (drawExpander) AddExpander(d, t, n, u);
        break;
    case 1:
        if (depth) t.Blank(depth * u);
        if (expander) {
            if (drawExpander) AddExpander(d, t, n, u);
        } else {
            // The blank unit lines up the text of plain nodes with that of expandable ones: depth
            // 2 and a unit of 20 put both at 60.
            t.Blank(u);
        }
        break;
    case 2:
    case 5:
        // DrawLines works back from the right edge of this width to find its columns, so the
        // formula here and the geometry there must change together.
        AddLineObject(d, t, n, scroll, (depth + 1) * u + 3);
        if (drawExpander) AddExpander(d, t, n, u);
        break;
    // No expander image is added, since DrawLines paints the plus or minus box itself.
    case 3: AddLineObject(d, t, n, scroll, (depth + 1) * u + 3); break;
    case 4:
        // The expander comes before the indentation, so expanders stand in one column at the left
        // whatever the depth.
        if (expander) {
            if (drawExpander) AddExpander(d, t, n, u);
        } else {
            t.Blank(u);
        }
        if (depth) t.Blank(depth * u);
        break;
    case 6:
        AddLineObject(d, t, n, scroll, depth * u + 7);
        if (drawExpander) {
            // The pad picture takes the place of the expander image and fills a whole unit. A
            // handle of 0 means there is none, and the text then follows the lines directly.
            const ULONG pad = IsOpen(n) ? d->openPadHandle : d->closedPadHandle;
            if (pad) t.Image(pad, u);
        }
        break;
    }
    if (d->dropEntry == position && d->dropEntry >= 0) {
        // The pixel where the mark begins, matched to the prefix of the style. In style 6 a plain
        // node's mark starts two pixels earlier than a list's, just as its branch in DrawLines
        // ends two pixels earlier.
        LONG x = 0;
        switch (d->lineStyle) {
        case 0: x = depth * u; break;
        case 1:
        case 4: x = (depth + 1) * u; break;
        case 6: x = depth * u + 7 - (IsList(n) ? 0 : 2); break;
        default: x = (depth + 1) * u + 2; break;
        }
        // The mark word holds the start pixel in its low 16 bits and the kind of mark in its top
        // two bits. Type 1 at x = 40 gives 0x80000028. Types 4 and 5 leave the start at 0, and
        // type 0 does not touch the word.
        const ULONG low = ULONG(x) & 0xffff;
        LONG &word = words[-3];
        switch (d->dropType) {
        case 1: word = LONG(0x80000000 + low); break;
        case 2: word = LONG(0x40000000 + low); break;
        case 3:
            word = LONG(0xC0000000 + low);
            // The escape is added after the prefix and before the node's text, so it applies to
            // the text alone.
            if (d->lineStyle == 2 || d->lineStyle == 3 || d->lineStyle == 5 || d->lineStyle == 6) t.Add("\033b");
            break;
        case 4: word = LONG(0x40000000); break;
        case 5: word = LONG(0x80000000); break;
        }
    }
    const char *own = slots[d->treeColumn];
    t.Add(own ? own : n->tn_Name);
    // The slot points into the one buffer of the tree, so the string holds only until the next row
    // is built.
    slots[d->treeColumn] = d->text;
    return 0;
}

namespace {

// Draws with the pen last set in the RastPort, so a Pen call governs the lines that follow it
// until the next one.
struct Painter {
    RastPort *rp;
    LONG scroll;
    void Pen(LONG pen) { IGraphics->SetAPen(rp, ULONG(pen) & 0xff); }
    // Both ends are included and may come in either order; DrawLines often passes the right end
    // first.
    void H(LONG y, LONG x0, LONG x1, bool dotted = false) {
        if (x0 > x1) std::swap(x0, x1);
        if (!dotted) return IGraphics->FillRastRect(rp, WORD(x0), WORD(y), WORD(x1), WORD(y));
        // The scroll value keeps the dots in place when the contents move: at y = 10 and scroll 0
        // the odd x are set, and at y = 9 and scroll 1 they are the odd x again. V uses the same
        // test, so dotted lines meet in one pattern.
        for (LONG x = x0; x <= x1; x++)
            if ((x + y + scroll) & 1) IGraphics->PutPixel(rp, WORD(x), WORD(y));
    }
    void V(LONG x, LONG y0, LONG y1, bool dotted = false) {
        if (y0 > y1) std::swap(y0, y1);
        if (!dotted) return IGraphics->FillRastRect(rp, WORD(x), WORD(y0), WORD(x), WORD(y1));
        for (LONG y = y0; y <= y1; y++)
            if ((x + y + scroll) & 1) IGraphics->PutPixel(rp, WORD(x), WORD(y));
    }
};

// Paints the branch of the node last set by KELM_Win95_SetNode: its own junction first, then the
// drop-mark lines, then the columns of its ancestors. Where strokes cross, the later one wins, so
// the order of calls within a style matters.
void DrawLines(Win95Data *w, KEL_AreaData *a) {
    BranchviewData *d = w->tree;
    TreeNode *n = w->node;
    if (!d || !n || !a->mad_RenderInfo) return;
    Painter p{a->mad_RenderInfo->RastPort, w->scroll};
    const LONG lx = a->mad_Left + a->mad_AddLeft, top = a->mad_Top + a->mad_AddTop;
    const LONG width = a->mad_Width - a->mad_SubWidth, h = a->mad_Height - a->mad_SubHeight;
    const LONG bottom = top + h - 1;
    const LONG u = d->levelSpace + d->imageWidth;
    LONG xR = lx + width - 2;
    const LONG yM = top - 1 + h / 2;
    // The column of the vertical line, in the middle of the image part of the last unit. With
    // levelSpace 6, imageWidth 14 and depth 0 in style 2, the width is 23, xR is lx + 21 and xC is
    // lx + 9.
    LONG xC = xR + 1 - d->levelSpace - d->imageWidth / 2;
    const int style = d->lineStyle;
    // A top-level row in style 6 is just 7 pixels wide, and the general formula would put the
    // column left of the object.
    if (style == 6 && !n->tn_Parent) xC = lx + 2, xR = lx + 5;
    const bool next = Next(n) != nullptr;
    // The vertical line runs through when a sibling follows and stops at the branch for the last
    // one.
    const LONG to = next ? bottom : yM;
    const LONG A = d->linePen, B = d->shadowPen;
    LONG pens[4];
    PadPens(d, pens);
    const LONG P1 = pens[0], P2 = pens[1], P3 = pens[2], P4 = pens[3];
    switch (style) {
    case 2:
        p.Pen(A), p.H(yM, xR, xC), p.V(xC, top, to);
        break;
    case 5:
        p.Pen(A), p.V(xC, top, to), p.H(yM, xR, xC);
        p.Pen(B), p.V(xC + 1, top, to), p.H(yM + 1, xR, xC + 1);
        break;
    case 3:
        p.Pen(A);
        if (!Toggleable(d, n)) {
            p.H(yM, xC, xR, true), p.V(xC, top, to, true);
        } else {
            // The box is 11 by 9 pixels around the junction. The horizontal stroke inside makes a
            // minus, and a closed node adds the vertical one to make a plus.
            p.H(yM - 4, xC - 5, xC + 5), p.H(yM + 4, xC - 5, xC + 5), p.V(xC - 5, yM - 4, yM + 4), p.V(xC + 5, yM - 4, yM + 4);
            p.H(yM, xC - 2, xC + 2);
            if (!IsOpen(n)) p.V(xC, yM - 2, yM + 2);
            if (xC + 5 < xR) p.H(yM, xC + 5, xR, true);
            // The dotted parts are drawn only where there is room outside the box. V swaps
            // reversed ends, so without the tests a low row would get dots across the box.
            if (top < yM - 4) p.V(xC, top, yM - 4, true);
            if (next && yM + 4 < bottom) p.V(xC, yM + 4, bottom, true);
        }
        break;
    case 6: {
        // The branch runs two pixels further for a list than for a plain node.
        const LONG xE = IsList(n) ? xR + 1 : xR - 1;
        p.Pen(P1), p.V(xC - 1, top, to);
        p.Pen(P3), p.V(xC, top, to);
        p.Pen(P2), p.V(xC + 1, top, to);
        p.Pen(P4), p.V(xC + 2, top, to);
        p.Pen(P1), p.H(yM - 1, xE, xC + 1);
        p.Pen(P3), p.H(yM, xE, xC + 1);
        // With a sibling below, the two lower strokes start at the vertical stroke of the same pen
        // and so form an inner corner. For the last sibling they run on to xC, and one extra pixel
        // at xC - 1 closes the outer corner.
        if (next) {
            p.Pen(P2), p.H(yM + 1, xE, xC + 1);
            p.Pen(P4), p.H(yM + 2, xE, xC + 2);
        } else {
            p.Pen(P2), p.H(yM + 1, xE, xC);
            p.Pen(P4), p.H(yM + 2, xE, xC), p.V(xC - 1, yM + 1, yM + 1);
        }
        break;
    }
    }
    // Drop-mark lines of the marked entry.
    if (d->dropType == 1 || d->dropType == 2) {
        const bool above = d->dropType == 1;
        if (style == 2) {
            p.Pen(A);
            if (above) p.H(top, xR, xC);
            else {
                p.H(bottom, xR, xC);
                // The last sibling's vertical line stopped at yM, so it is carried down to reach
                // the mark at the bottom edge.
                if (!next) p.V(xC, yM, bottom);
            }
        } else if (style == 3) {
            p.Pen(A);
            if (above) p.H(top, xC, xR, true);
            else {
                p.H(bottom, xC, xR, true);
                if (!next) p.V(xC, yM, bottom, true);
            }
        } else if (style == 5) {
            if (above) p.Pen(A), p.H(top, xR, xC), p.Pen(B), p.H(top + 1, xR, xC + 1);
            else {
                p.Pen(B), p.H(bottom, xR, xC + 1);
                if (!next) p.V(xC + 1, yM + 1, bottom);
                // The main line moves up one pixel here, which leaves the bottom row to its
                // shadow.
                p.Pen(A), p.H(bottom - 1, xR, xC);
                if (!next) p.V(xC, yM, bottom - 1);
            }
        }
    }
    // The columns of the ancestors that have a next sibling.
    LONG x = xC;
    for (TreeNode *anc = n->tn_Parent; anc; anc = anc->tn_Parent) {
        // The step comes before the sibling test, so an ancestor without a next sibling still uses
        // up its column. With a unit of 20 and xC at lx + 49, the parent's column is lx + 29 and
        // the grandparent's lx + 9.
        x -= u;
        if (style == 6 && !anc->tn_Parent) x = lx + 2;
        if (!Next(anc)) continue;
        switch (style) {
        case 2: p.Pen(A), p.V(x, top, bottom); break;
        case 5: p.Pen(A), p.V(x, top, bottom), p.Pen(B), p.V(x + 1, top, bottom); break;
        case 3: p.Pen(A), p.V(x, top, bottom, true); break;
        case 6:
            p.Pen(P1), p.V(x - 1, top, bottom), p.Pen(P3), p.V(x, top, bottom);
            p.Pen(P2), p.V(x + 1, top, bottom), p.Pen(P4), p.V(x + 2, top, bottom);
            break;
        }
    }
}

} // namespace

ULONG Win95Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    // The message read as words: w[0] is the method ID, and the arguments follow in the order in
    // which AddLineObject passes them.
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    auto *data = static_cast<Win95Data *>(INST_DATA(cl, obj));
    switch (msg->MethodID) {
    case KELM_Win95_SetNode:
        data->tree = reinterpret_cast<BranchviewData *>(w[1]);
        data->node = reinterpret_cast<TreeNode *>(w[2]);
        data->scroll = LONG(w[3]);
        return 0;
    case KELM_Area_AskMinMax:
        kel::DoSuper(cl, obj, msg);
        // Adds to the value the superclass has just filled in, so it has to come after the DoSuper
        // call.
        KEL_AREADATA(obj)->mad_MinMax.DefHeight = WORD(KEL_AREADATA(obj)->mad_MinMax.DefHeight + 200);
        return 0;
    case KELM_Area_Draw:
        kel::DoSuper(cl, obj, msg);
        // Drawn after the superclass, so that its drawing does not cover the lines.
        DrawLines(data, KEL_AREADATA(obj));
        return TRUE;
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace bv
