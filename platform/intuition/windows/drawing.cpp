// Images, borders and texts drawn the window system's way.
#include "../classes/objects_private.h"
#include "paint.h"
#include <intuition/imageclass.h>

namespace tavro {
namespace intuition {
namespace {

// Draws images, line borders and texts into a rastport, and erases, hit-tests and measures them.
// Images take one of two ways: one marked by CUSTOMIMAGEDEPTH gets a method message through
// DoMethodA, while a plain one is decoded from its bit planes here. DrawImage goes through
// DrawImageState with the normal state, and DrawImageState ghosts plain images afterwards when the
// state is a disabled one. RastPortState guards hand the caller's pens and mode back.
// InstallImageMethods puts the functions into the interface slots.
bool IsImageObject(const Image *im) { return im->Depth == CUSTOMIMAGEDEPTH; }

bool DisabledState(ULONG state) {
    return state == IDS_DISABLED || state == IDS_INACTIVEDISABLED || state == IDS_SELECTEDDISABLED;
}

// A planar image: the picked planes come from the data, the others from PlaneOnOff. An
// image that picks no plane of its data needs none: it is a box in the PlaneOnOff pen.
void DrawPlanar(RastPort *rp, const Image *im, LONG x0, LONG y0) {
    if (im->Width <= 0 || im->Height <= 0) return;
    // Rows are padded to whole 16-bit words: a width of 16 takes one word, 17 takes two.
    const LONG words = (im->Width + 15) / 16;
    const LONG planeWords = words * im->Height;
    const UWORD *planes[8] = {};
    LONG used = 0;
    // The data holds the picked planes only, packed one after another. With PlanePick 5 and Depth
    // 2, plane 0 starts at offset 0 and plane 2 at planeWords. Picks beyond Depth have no data, so
    // their pointer stays null and their bit comes from PlaneOnOff.
    for (int p = 0; p < 8; p++)
        if ((im->PlanePick >> p) & 1) {
            if (used < im->Depth) planes[p] = im->ImageData + used * planeWords;
            used++;
        }
    // Restores the pens on the early returns below as well.
    RastPortState keep(rp);
    Gfx()->SetDrMd(rp, JAM1);
    if (used == 0 || im->Depth <= 0) {
        Gfx()->SetAPen(rp, im->PlaneOnOff);
        Gfx()->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x0 + im->Width - 1), WORD(y0 + im->Height - 1));
        return;
    }
    if (!im->ImageData) return;
    for (LONG y = 0; y < im->Height; y++)
        for (LONG x = 0; x < im->Width; x++) {
            UWORD pen = 0;
            for (int p = 0; p < 8; p++) {
                // The leftmost pixel is the highest bit of its word: x = 17 reads word 1 of the
                // row, shifted right by 14.
                const UWORD bit = planes[p] ? (planes[p][y * words + x / 16] >> (15 - (x & 15))) & 1
                                            : (im->PlaneOnOff >> p) & 1;
                pen |= UWORD(bit << p);
            }
            Gfx()->SetAPen(rp, pen);
            Gfx()->PutPixel(rp, WORD(x0 + x), WORD(y0 + y));
        }
}

void DrawImageState(IntuitionIFace *self, RastPort *rp, Image *image, LONG left, LONG top, ULONG state,
                    const DrawInfo *dri) {
    if (!rp) return;
    for (Image *im = image; im; im = im->NextImage) {
        if (IsImageObject(im)) {
            // The object gets the caller's position as it is, without LeftEdge and TopEdge added,
            // and the state with it, so the ghosting below is skipped for it.
            impDraw msg{IM_DRAW, rp, {WORD(left), WORD(top)}, state, const_cast<DrawInfo *>(dri), {0, 0}};
            self->DoMethodA(reinterpret_cast<Object *>(im), reinterpret_cast<Msg>(&msg));
            continue;
        }
        const LONG x0 = left + im->LeftEdge, y0 = top + im->TopEdge;
        DrawPlanar(rp, im, x0, y0);
        // Ghosting comes after the image so that the checker lies over its pixels. It needs a
        // guard of its own because the one in DrawPlanar has already ended.
        if (DisabledState(state)) {
            RastPortState keep(rp);
            GhostBox(rp, x0, y0, x0 + im->Width - 1, y0 + im->Height - 1, PenOf(dri, BLOCKPEN));
        }
    }
}

void DrawImage(IntuitionIFace *self, RastPort *rp, Image *image, LONG left, LONG top) {
    self->DrawImageState(rp, image, left, top, IDS_NORMAL, nullptr);
}

// Handles this one image; unlike DrawImageState it does not follow NextImage.
void EraseImage(IntuitionIFace *self, RastPort *rp, Image *image, LONG left, LONG top) {
    if (!rp || !image) return;
    if (IsImageObject(image)) {
        impErase msg{IM_ERASE, rp, {WORD(left), WORD(top)}, {0, 0}};
        self->DoMethodA(reinterpret_cast<Object *>(image), reinterpret_cast<Msg>(&msg));
        return;
    }
    const LONG x0 = left + image->LeftEdge, y0 = top + image->TopEdge;
    Gfx()->EraseRect(rp, WORD(x0), WORD(y0), WORD(x0 + image->Width - 1), WORD(y0 + image->Height - 1));
}

// The point is x in the upper, y in the lower 16 bits, relative to the image's position.
BOOL PointInImage(IntuitionIFace *self, ULONG point, Image *image) {
    if (!image) return FALSE;
    // The casts bring back the sign: 0x0005FFFE is x = 5, y = -2.
    const WORD x = WORD(point >> 16), y = WORD(point & 0xFFFF);
    if (IsImageObject(image)) {
        impHitTest msg{IM_HITTEST, {x, y}, {0, 0}};
        return self->DoMethodA(reinterpret_cast<Object *>(image), reinterpret_cast<Msg>(&msg)) ? TRUE : FALSE;
    }
    // The right and bottom ends are exclusive: LeftEdge 2 with Width 3 accepts x from 2 to 4.
    return x >= image->LeftEdge && y >= image->TopEdge && x < image->LeftEdge + image->Width &&
           y < image->TopEdge + image->Height;
}

void DrawBorder(IntuitionIFace *, RastPort *rp, const Border *border, LONG left, LONG top) {
    if (!rp) return;
    RastPortState keep(rp);
    for (const Border *b = border; b; b = b->NextBorder) {
        // An empty border is skipped, not taken as the end, so those linked after it are still
        // drawn.
        if (!b->XY || b->Count <= 0) continue;
        Gfx()->SetAPen(rp, b->FrontPen);
        Gfx()->SetBPen(rp, b->BackPen);
        Gfx()->SetDrMd(rp, b->DrawMode);
        const LONG x0 = left + b->LeftEdge, y0 = top + b->TopEdge;
        Gfx()->Move(rp, WORD(x0 + b->XY[0]), WORD(y0 + b->XY[1]));
        // A single point has no line to draw, and the loop below would not run, so a line onto
        // itself sets the pixel.
        if (b->Count == 1) Gfx()->Draw(rp, WORD(x0 + b->XY[0]), WORD(y0 + b->XY[1]));
        for (LONG k = 1; k < b->Count; k++) Gfx()->Draw(rp, WORD(x0 + b->XY[2 * k]), WORD(y0 + b->XY[2 * k + 1]));
    }
}

ULONG TextLen(const UBYTE *s) {
    ULONG n = 0;
    while (s && s[n]) n++;
    return n;
}

// Each text in its own font when it names one, else in the rastport's.
void PrintIText(IntuitionIFace *, RastPort *rp, const IntuiText *itext, LONG left, LONG top) {
    if (!rp) return;
    RastPortState keep(rp);
    // RastPortState does not keep the font, so it is remembered here.
    TextFont *oldFont = rp->Font;
    for (const IntuiText *t = itext; t; t = t->NextText) {
        if (!t->IText) continue;
        TextFont *font = t->ITextFont ? Gfx()->OpenFont(t->ITextFont) : nullptr;
        if (font) Gfx()->SetFont(rp, font);
        Gfx()->SetAPen(rp, t->FrontPen);
        Gfx()->SetBPen(rp, t->BackPen);
        Gfx()->SetDrMd(rp, t->DrawMode);
        // Move places the baseline while TopEdge means the top of the text. TxBaseline belongs to
        // the current font, so it is read after SetFont: top 10, TopEdge 2 and baseline 6 give y =
        // 18.
        Gfx()->Move(rp, WORD(left + t->LeftEdge), WORD(top + t->TopEdge + rp->TxBaseline));
        Gfx()->Text(rp, reinterpret_cast<CONST_STRPTR>(t->IText), UWORD(TextLen(t->IText)));
        if (font) {
            // The rastport's own font goes back before this one is closed, so a following text
            // that names no font is drawn in it.
            if (oldFont) Gfx()->SetFont(rp, oldFont);
            Gfx()->CloseFont(font);
        }
    }
}

// The width of the first text, in its font or the system's.
LONG IntuiTextLength(IntuitionIFace *, const IntuiText *itext) {
    if (!itext || !itext->IText) return 0;
    // A scratch rastport does the measuring, so no caller's rastport is needed or changed.
    RastPort rp;
    Gfx()->InitRastPort(&rp);
    TextFont *font = itext->ITextFont ? Gfx()->OpenFont(itext->ITextFont) : nullptr;
    if (font) Gfx()->SetFont(&rp, font);
    const LONG width = Gfx()->TextLength(&rp, reinterpret_cast<CONST_STRPTR>(itext->IText), UWORD(TextLen(itext->IText)));
    if (font) Gfx()->CloseFont(font);
    return width;
}

} // namespace

void InstallImageMethods(IntuitionIFace *i) {
    i->DrawImage.fn = DrawImage;
    i->DrawImageState.fn = DrawImageState;
    i->EraseImage.fn = EraseImage;
    i->PointInImage.fn = PointInImage;
    i->DrawBorder.fn = DrawBorder;
    i->PrintIText.fn = PrintIText;
    i->IntuiTextLength.fn = IntuiTextLength;
}

} // namespace intuition
} // namespace tavro
