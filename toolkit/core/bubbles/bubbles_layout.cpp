// Where a help bubble goes: the text wrapped to the configured proportion, the comic
// balloon above the pointer with its tail pointing at it, the framed look below it, both
// kept on the screen.
#include "bubbles.h"
#include <kel/frame.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>

namespace kel::bubbles {

namespace {

// With kMinInnerWidth 69, kMinInnerHeight 42 and kTailHeight 15, the smallest balloon is 69 by 57.
// These numbers must agree with the piece positions in PaintComic, which hold the same geometry as
// plain literals.
constexpr LONG kMinRatio = 10, kMaxRatio = 200, kFirstWrapWidth = 200, kFirstStep = 64, kMaxPasses = 10,
               kTolerance = 10;
// The comic balloon: its smallest body, the room around the text, the tail below the
// body, and where the tail's tip lies from the bubble's left edge.
constexpr LONG kMinInnerWidth = 69, kMinInnerHeight = 42, kTextMarginX = 40, kTextMarginY = 16, kTailHeight = 15,
               kTipX = 45, kTaillessDrop = 21, kOffScreenSlack = 4;
// The framed look lies this far below the pointer.
constexpr LONG kFramedDrop = 12;

// A text size travels as one ULONG, with the width in the low 16 bits and the height in the high
// 16.
LONG Width(ULONG size) { return LONG(size & 0xffff); }
LONG Height(ULONG size) { return LONG(size >> 16); }

// The result is base plus a multiple of 4, so 70 with base 69 becomes 73. PaintComic tiles the
// balloon's edges with 4-pixel pieces, which then end exactly at the corners.
LONG RoundUpToStep(LONG value, LONG base) {
    while ((value - base) % 4) value++;
    return value;
}

// Every line feed becomes a space, including those the text came with, so a text that must keep
// its own breaks cannot go through WrapText.
void Unwrap(STRPTR text) {
    for (STRPTR p = text; *p; p++)
        if (*p == '\n') *p = ' ';
}

// Breaks the text at the first space of each line where the line reaches the width.
void BreakLines(KEL_RenderInfo *ri, STRPTR text, LONG wrapWidth) {
    STRPTR lineStart = text;
    for (STRPTR p = text; *p; p++) {
        if (*p != ' ') continue;
        // The width runs up to the space but excludes it, so a line may exceed wrapWidth by part
        // of its last word. The words after the final space are never measured.
        const LONG width = Width(KELP_TextDimA(ri, nullptr, lineStart, LONG(p - lineStart), nullptr, nullptr));
        if (width >= wrapWidth) {
            *p = '\n';
            lineStart = p + 1;
        }
    }
}

} // namespace

// Searches for a wrap width whose height * 100 / width comes within 10 of ratio, rewriting text in
// place. Its length stays the same, because only spaces and line feeds are exchanged.
void WrapText(KEL_RenderInfo *ri, STRPTR text, LONG ratio) {
    if (ratio < kMinRatio) ratio = kMinRatio;
    if (ratio > kMaxRatio) ratio = kMaxRatio;
    LONG wrapWidth = kFirstWrapWidth, step = kFirstStep, previous = 0;
    for (LONG pass = 0; pass < kMaxPasses; pass++) {
        // Each pass has to start from unbroken text, or the breaks for the previous width would
        // remain.
        Unwrap(text);
        BreakLines(ri, text, wrapWidth);
        const ULONG size = KELP_TextDimA(ri, nullptr, text, -1, nullptr, nullptr);
        const LONG h = Height(size), w = Width(size);
        if (h <= 0 || w <= 0) return;
        // Positive means too tall, so the width grows. A text of 200 by 40 gives 20; against a
        // ratio of 40, d is -20 and the next width is 200 - 64 = 136.
        const LONG d = h * 100 / w - ratio;
        // A change of sign means the target was overstepped, so the step halves. When it reaches 0
        // the breaks of this pass stay.
        if (pass > 0 && (d < 0) != (previous < 0)) {
            step /= 2;
            if (!step) return;
        }
        previous = d;
        if (d > kTolerance) wrapWidth += step;
        else if (d < -kTolerance) wrapWidth -= step;
        else return;
    }
}

// Needs textWidth, textHeight and screen set, and tailless and tailOffset at zero, since it only
// sets or adds to them. On false no position has been set and comicLaidOut is untouched.
bool LayOutComic(KEL_Bubble *b, const Window *owner, LONG x, LONG y) {
    const LONG screenWidth = b->screen->Width, screenHeight = b->screen->Height;
    b->innerWidth = RoundUpToStep(b->textWidth + kTextMarginX > kMinInnerWidth ? b->textWidth + kTextMarginX
                                                                                 : kMinInnerWidth,
                                  kMinInnerWidth);
    b->innerHeight = RoundUpToStep(b->textHeight + kTextMarginY > kMinInnerHeight ? b->textHeight + kTextMarginY
                                                                                    : kMinInnerHeight,
                                   kMinInnerHeight);
    b->width = b->innerWidth;
    if (b->width > screenWidth) {
        b->width = b->innerWidth = screenWidth;
        // The text gives up width along with the body: on a 640-pixel screen it gets 600.
        b->textWidth = screenWidth - kTextMarginX;
    }
    b->height = b->innerHeight + kTailHeight;
    if (b->height > screenHeight) return false;

    // The offsets keep the wished position relative to the owner window, before any shift onto the
    // screen; only screenLeft and screenTop hold the shifted one.
    b->xOffset = x - kTipX;
    b->yOffset = y - kTailHeight - b->innerHeight;
    LONG left = owner->LeftEdge + b->xOffset, top = owner->TopEdge + b->yOffset;
    if (left < 0) {
        if (left < -kOffScreenSlack) b->tailless = 1;
        left = 0;
    } else if (left + b->width > screenWidth) {
        const LONG over = left + b->width - screenWidth;
        left -= over;
        // The tail moves right as the body moves left, so the tip stays within a pixel of the
        // pointer. The shift is rounded down to even: 7 pixels over gives 6, 8 gives 8.
        b->tailOffset += over & ~1;
    }
    if (top < 0) {
        if (top < -kOffScreenSlack) b->tailless = 1;
        top = 0;
    } else if (top + b->height > screenHeight) {
        top = screenHeight - b->height;
        b->tailless = 1;
    }
    if (b->tailless) {
        // Without a tail the balloon moves 21 pixels down, so one wished at top -5 lands at 21.
        // The next line pulls it back if that passes the bottom.
        top += kTaillessDrop;
        if (top + b->height > screenHeight) top = screenHeight - b->height;
    }
    b->screenLeft = left;
    b->screenTop = top;
    b->comicLaidOut = 1;
    return true;
}

void LayOutFramed(KEL_Bubble *b, const Window *owner, LONG x, LONG y, CONST_STRPTR frameSpec) {
    b->width = b->textWidth;
    b->height = b->textHeight;
    // Without a frame design the bubble is just as large as its text.
    if (const auto *design = reinterpret_cast<const KEL_FrameDesign *>(KELP_GetFrame(ULONG(frameSpec)))) {
        b->width += design->LeftWidth + design->RightWidth + FrameSpecSpacing(frameSpec, 2) +
                    FrameSpecSpacing(frameSpec, 3);
        b->height += design->TopWidth + design->BottomWidth + FrameSpecSpacing(frameSpec, 4) +
                     FrameSpecSpacing(frameSpec, 5);
    }
    const LONG screenWidth = b->screen->Width;
    if (b->width > screenWidth) {
        // Must come before width is overwritten, as it needs the excess: 700 pixels on a 640-pixel
        // screen take 60 from the text.
        b->textWidth -= b->width - screenWidth;
        b->width = screenWidth;
    }
    b->xOffset = x;
    b->yOffset = y + kFramedDrop;
    const LONG left = owner->LeftEdge + x, top = owner->TopEdge + y + kFramedDrop;
    b->screenLeft = left < 0 ? 0 : left;
    b->screenTop = top < 0 ? 0 : top;
}

} // namespace kel::bubbles
