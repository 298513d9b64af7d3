// Painting a help bubble into its off-screen bitmap: the comic balloon cut from its
// picture and laid over a copy of the screen behind it, or the framed look, then the text.
#include "bubbles.h"
#include "../text/text_engine.h"
#include <kel/frame.h>
#include <intuition/screens.h>
#include <kel/ids/services.h>
#include <kel/ids/widgets.h>

namespace kel::bubbles {

namespace {

// Blitter minterms: the first copies the source as it is, the second copies only where the mask is
// set and keeps the destination elsewhere.
constexpr UBYTE kCopy = 0xC0, kMasked = 0xE0;

// The ILBM header of the balloon brush.
const BitMapHeader kBalloonHeader = {kPictureWidth, kPictureHeight, 0, 0, 4, 2, 1, 0, 0, 22, 26, 640, 480};

// Copies one region of the balloon picture into the bubble.
void bltimg(KEL_Bubble *b, LONG sx, LONG sy, LONG width, LONG height, LONG dx, LONG dy) {
    // Uses whichever form MakePicture left: a bitmap with mask, a bitmap alone, copied as full
    // rectangles, or the Pixmap object, which draws through renderInfo instead of this RastPort.
    RastPort *rp = &b->rastPort;
    if (b->picture && b->pictureMask) {
        IGraphics->BlitMaskedToRastPort(b->picture, WORD(sx), WORD(sy), rp, WORD(dx), WORD(dy), WORD(width),
                                        WORD(height), kMasked, b->pictureMask->Planes[0]);
    } else if (b->picture) {
        IGraphics->BlitBitMapToRastPort(b->picture, WORD(sx), WORD(sy), rp, WORD(dx), WORD(dy), WORD(width),
                                        WORD(height), kCopy);
    } else if (b->pictureObject) {
        kel::DoMethod(b->pictureObject, KELM_Pixmap_DrawSection, sx, sy, width, height, b->renderInfo, dx, dy);
    }
}

void Fill(RastPort *rp, LONG left, LONG top, LONG right, LONG bottom) {
    IGraphics->FillRastRect(rp, WORD(left), WORD(top), WORD(right), WORD(bottom));
}

} // namespace

// Up to 8 bits of depth the picture is a bitmap, above that a Pixmap object, so at most one of
// picture and pictureObject is set. A bitmap without a mask still counts as success.
bool MakePicture(KEL_Bubble *b) {
    if (b->depth <= 8) {
        b->picture = KELP_GetMBR(b->renderInfo, &kBalloonHeader, kBalloonBody, &b->pictureMask);
        // The masked blit reads the mask with the picture's row width.
        if (b->picture && b->pictureMask && b->pictureMask->BytesPerRow != b->picture->BytesPerRow) DropPicture(b);
        // DropPicture has cleared the pointer if the row widths differed, so that case answers
        // false too.
        return b->picture != nullptr;
    }
    b->pictureObject = KEL_NewObject("Pixmap.kel", KELA_Pixmap_Width, kPictureWidth, KELA_Pixmap_Height,
                                     kPictureHeight, KELA_Pixmap_Data, kBalloonPixels, KELA_Pixmap_Format, 2,
                                     KELA_Pixmap_Compression, 2, KELA_Pixmap_CompressedSize, kBalloonPixelsSize,
                                     TAG_DONE);
    return b->pictureObject != nullptr;
}

void DropPicture(KEL_Bubble *b) {
    if (b->pictureObject) KEL_DisposeObject(b->pictureObject);
    if (b->pictureMask) KELP_FreeBitMap(b->pictureMask);
    if (b->picture) KELP_FreeBitMap(b->picture);
    // Clearing the pointers makes a second call harmless and tells bltimg that there is nothing to
    // draw.
    b->pictureObject = nullptr;
    b->pictureMask = b->picture = nullptr;
}

// Needs the position and size from LayOutComic and the picture from MakePicture.
void PaintComic(KEL_Bubble *b) {
    const LONG w = b->width, h = b->height;
    RastPort *rp = &b->rastPort;
    // The screen copy comes first because the pieces leave it showing around the corners and the
    // tail. Anything displayed there at this moment becomes part of the bubble.
    IGraphics->BltBitMap(ScreenBitMapOf(b->screen), WORD(b->screenLeft), WORD(b->screenTop), b->drawing, 0, 0, WORD(w),
                         WORD(h), kCopy, 0xff, nullptr);
    IGraphics->SetAPen(rp, b->fillPen & 0xffff);
    Fill(rp, 21, 2, w - 21, 19);
    Fill(rp, 21, h - 37, w - 21, h - 22);
    // At the smallest height, 57, the two bands above already meet at row 20, and this rectangle
    // would end above its start.
    if (h - 37 > 20) Fill(rp, 2, 20, w - 6, h - 38);
    // At width 69 seven pieces cover columns 21 to 48 and the right corner starts at 49.
    for (LONG x = 21; x < w - 20; x += 4) {
        bltimg(b, 49, 0, 4, 2, x, 0);
        bltimg(b, 49, 40, 4, 6, x, h - 21);
    }
    for (LONG y = 20; y < h - 37; y += 4) {
        bltimg(b, 0, 20, 2, 4, 0, y);
        bltimg(b, 68, 20, 5, 4, w - 5, y);
    }
    // The corners follow the edges so that they cover an overrunning edge piece, as happens when
    // the width was cut to the screen's.
    bltimg(b, 0, 0, 21, 20, 0, 0);
    bltimg(b, 53, 0, 20, 20, w - 20, 0);
    bltimg(b, 0, 24, 21, 22, 0, h - 37);
    bltimg(b, 53, 24, 20, 22, w - 20, h - 37);
    // Drawn last, since it replaces part of the bottom edge and, when shifted, of the right
    // corner: at width 69 an offset of 6 puts it on columns 27 to 54.
    if (!b->tailless) bltimg(b, 21, 40, 28, 21, b->tailOffset + 21, h - 21);
}

void PaintFramed(KEL_Bubble *b, CONST_STRPTR frameSpec) {
    // The background fills the whole area, so the frame has to be drawn after it.
    KELP_DrawImage(b->renderInfo, b->background, 0, 0, b->width, b->height, 0, 0, 0, b->width, b->height);
    KELP_DrawFrame(b->renderInfo, ULONG(frameSpec), 0, 0, b->width, b->height, 0);
}

void PrintText(KEL_Bubble *b) {
    KEL_RenderInfo *ri = b->renderInfo;
    const UWORD fill = UWORD(b->fillPen & 0xffff);
    // White text on a white balloon would not show: another toolkit pen draws it.
    static const char kShadowPen[] = {TE_ESC, '4', 0}, kOtherPen[] = {TE_ESC, '7', 0};
    CONST_STRPTR prefix = nullptr;
    // Compares pen numbers, not colours. The shadow pen is the first substitute; if it is the fill
    // pen as well, the other one is used.
    if (fill == ri->Pens[KELPEN_TEXT]) prefix = fill == ri->Pens[KELPEN_SHADOW] ? kOtherPen : kShadowPen;
    LONG left, top;
    if (b->comicLaidOut) {
        // Centres in the body alone, leaving out the tail: a text 20 wide in a body of 69 starts
        // at 24.
        left = (b->innerWidth - b->textWidth) / 2;
        top = (b->innerHeight - b->textHeight - 1) / 2;
    } else {
        left = (b->width - b->textWidth) / 2;
        // An odd remainder is rounded up here, while the comic look rounds down: height 15 with
        // text 8 gives 4.
        top = (b->height + 1 - b->textHeight) / 2;
    }
    KELP_TextPrint(ri, left, top, b->textWidth, b->textHeight, b->textCopy, -1, prefix, 0);
}

} // namespace kel::bubbles
