// Drawing and measuring image handles: values carried in the handle are painted here,
// cache records by their kind's own draw function.
#include "image_cache.h"
#include "../render/render.h"
#include <graphics/rastport.h>
#include <intuition/screens.h>
#include <proto/graphics.h>

namespace {

// Paints an image handle into a rastport and answers questions about its size, kind and colour.
// ImagespaceDrawImage unpacks the arguments, hands a live cache record to its own ir_Draw, and
// decodes other handles by their bits into pen, colour, gradient or pattern painting. Gradients
// are cut into one-pixel strips that go through FillRGB, which picks a pen or a direct colour to
// suit the target bitmap. The attribute and size calls split the same way, between the record's
// stored values and fixed answers for coded handles.
constexpr ULONG kDrawGradientOffsets = 1UL << 28;

// The fixed patterns 128..147: pens (i >= 0 toolkit pen i, -i draw-info pen i) and the
// two rows of the dither.
struct Pattern {
    WORD fore, back;
    UWORD rows[2];
};
const Pattern kPatterns[kPatternLast - kPatternFirst + 1] = {
    {2, 2, {0xAAAA, 0x5555}}, {4, 4, {0xAAAA, 0x5555}}, {0, 0, {0xAAAA, 0x5555}}, {6, 6, {0xAAAA, 0x5555}},
    {4, 2, {0xAAAA, 0x5555}}, {4, 6, {0xAAAA, 0x5555}}, {4, 0, {0xAAAA, 0x5555}}, {6, 2, {0xAAAA, 0x5555}},
    {6, 0, {0xAAAA, 0x5555}}, {0, 2, {0xAAAA, 0x5555}}, {6, 2, {0x7777, 0xDDDD}}, {1, 2, {0xAAAA, 0x5555}},
    {3, 2, {0xAAAA, 0x5555}}, {1, 0, {0xAAAA, 0x5555}}, {3, 4, {0xAAAA, 0x5555}}, {7, 0, {0xAAAA, 0x5555}},
    {7, 1, {0xAAAA, 0x5555}}, {7, 2, {0xAAAA, 0x5555}}, {0, 0, {0xAAAA, 0x5555}}, {0, 0, {0xAAAA, 0x5555}},
};

// Without a pen table the answer is pen 0; just the low byte of an entry is used as the pen
// number.
ULONG ToolkitPen(const KEL_RenderInfo *ri, ULONG index) { return ri->Pens ? ri->Pens[index] & 0xff : 0; }

ULONG PatternPen(const KEL_RenderInfo *ri, WORD value) {
    if (value >= 0) return ToolkitPen(ri, ULONG(value));
    return ri->DrawInfo && ri->DrawInfo->dri_Pens ? ri->DrawInfo->dri_Pens[-value] & 0xff : 0;
}

void Fill(RastPort *rp, LONG left, LONG top, LONG right, LONG bottom) {
    IGraphics->FillRastRect(rp, WORD(left), WORD(top), WORD(right), WORD(bottom));
}

void FillPen(KEL_RenderInfo *ri, ULONG pen, LONG left, LONG top, LONG width, LONG height) {
    IGraphics->SetAPen(ri->RastPort, pen);
    Fill(ri->RastPort, left, top, left + width - 1, top + height - 1);
}

// A palette bitmap paints pens only: the colour goes through a pen kept for it.
void FillRGB(KEL_RenderInfo *ri, ULONG rgb, LONG left, LONG top, LONG right, LONG bottom) {
    RastPort *rp = ri->RastPort;
    const bool palette = rp->BitMap ? IGraphics->GetBitMapAttr(rp->BitMap, BMA_PIXFMT) == PIXF_CLUT
                                    : !(ri->Flags & KELRIF_DIRECTCOLOUR);
    if (palette) IGraphics->SetAPen(rp, ULONG(KeptFillPen(ri->Screen, rgb)));
    else IGraphics->SetRastPortAttrsTags(rp, RPTAG_APenColor, 0xFF000000 | rgb, TAG_END);
    Fill(rp, left, top, right, bottom);
}

void FillPattern(KEL_RenderInfo *ri, ULONG handle, LONG left, LONG top, LONG width, LONG height) {
    const Pattern &p = kPatterns[handle - kPatternFirst];
    RastPort *rp = ri->RastPort;
    IGraphics->SetAPen(rp, PatternPen(ri, p.fore));
    // Equal pens make a solid fill, so the dither setup is skipped: handle 128 is plain toolkit
    // pen 2, while 138 mixes pens 6 and 2.
    if (p.fore == p.back) {
        Fill(rp, left, top, left + width - 1, top + height - 1);
        return;
    }
    IGraphics->SetBPen(rp, PatternPen(ri, p.back));
    IGraphics->SetDrMd(rp, JAM2);
    rp->AreaPtrn = const_cast<UWORD *>(p.rows);
    // AreaPtSz is a power of two: 1 means the two rows of the dither.
    rp->AreaPtSz = 1;
    Fill(rp, left, top, left + width - 1, top + height - 1);
    // The pattern stays in the rastport until it is cleared, and a later fill would still be
    // dithered.
    rp->AreaPtrn = nullptr;
    rp->AreaPtSz = 0;
    IGraphics->SetDrMd(rp, JAM1);
}

// The two colours of a gradient handle, 8 bits per gun.
struct GradientColours {
    ULONG start, end;
};
// Repeats the top bits in the low ones so that the full range is reached: 31 gives 248 | 7 = 255.
ULONG Gun5(ULONG g) { return g << 3 | g >> 2; }
// Red and green have five bits each; blue has four and is just shifted up, so it reaches 240 at
// most.
ULONG Colour(ULONG bits14) {
    return Gun5(bits14 >> 9 & 31) << 16 | Gun5(bits14 >> 4 & 31) << 8 | (bits14 & 15) << 4;
}
// Bits 14 to 27 hold the start colour and bits 0 to 13 the end colour; the top four bits are the
// type.
GradientColours GradientOf(ULONG handle) { return {Colour(handle >> 14 & 0x3fff), Colour(handle & 0x3fff)}; }

// Signed guns let a ramp fall as well as rise: from 32 to 16, step 1 of 4 gives 28. The step has
// to stay within 0..steps, or a gun would spill into its neighbour. A ramp one pixel long has
// steps 0 and yields a.
ULONG Mix(ULONG a, ULONG b, LONG step, LONG steps) {
    ULONG out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const LONG ga = LONG(a >> shift & 0xff), gb = LONG(b >> shift & 0xff);
        out |= ULONG(ga + (gb - ga) * step / (steps > 0 ? steps : 1)) << shift;
    }
    return out;
}

struct Box {
    LONG left, top, right, bottom; // inclusive
};

// One run from colour a to colour b across the domain, painted where it meets the box.
void PaintRamp(KEL_RenderInfo *ri, Box domain, Box box, ULONG a, ULONG b, bool alongX) {
    const Box cut{domain.left > box.left ? domain.left : box.left, domain.top > box.top ? domain.top : box.top,
                  domain.right < box.right ? domain.right : box.right,
                  domain.bottom < box.bottom ? domain.bottom : box.bottom};
    if (cut.left > cut.right || cut.top > cut.bottom) return;
    // Colours are counted from the domain's edge, not from the cut, so a partial repaint gets the
    // same shades as a full one: in a domain 0..99, pixel 40 takes step 40 of 99 whatever the box.
    const LONG start = alongX ? domain.left : domain.top;
    const LONG steps = alongX ? domain.right - domain.left : domain.bottom - domain.top;
    const LONG from = alongX ? cut.left : cut.top, to = alongX ? cut.right : cut.bottom;
    for (LONG p = from; p <= to; p++) {
        const ULONG rgb = Mix(a, b, p - start, steps);
        if (alongX) FillRGB(ri, rgb, p, cut.top, p, cut.bottom);
        else FillRGB(ri, rgb, cut.left, p, cut.right, p);
    }
}

void DrawGradient(KEL_RenderInfo *ri, ULONG handle, LONG left, LONG top, LONG width, LONG height, ULONG state,
                  LONG x0, LONG y0, LONG w0, LONG h0) {
    // The top digit 0xA to 0xD gives type 0 to 3: even types run along x, and types 2 and 3 go
    // there and back.
    const ULONG type = (handle >> 28) - 0xA;
    const bool alongX = type == 0 || type == 2;
    LONG x = 0, y = 0;
    if (state & kDrawGradientOffsets) {
        x = x0 + ri->BufferLeft;
        y = y0 + ri->BufferTop;
    }
    // Pulls the offset back when the box would pass the gradient's end: width 100, box 30 and
    // offset 80 give 69. This has to come before the zero defaults below: with w0 at 0 the offset
    // turns negative, is cut to 0, and the gradient then takes the box's width.
    if (alongX && w0 <= x + width) x = w0 - width - 1;
    if (!alongX && h0 <= y + height) y = h0 - height - 1;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (w0 == 0) w0 = width;
    if (h0 == 0) h0 = height;
    const Box box{left, top, left + width - 1, top + height - 1};
    // Where the gradient's own first pixel falls in the rastport; it may lie outside the box.
    const LONG dl = left - x, dt = top - y;
    const GradientColours c = GradientOf(handle);
    if (type < 2) {
        PaintRamp(ri, {dl, dt, dl + w0 - 1, dt + h0 - 1}, box, c.start, c.end, alongX);
        return;
    }
    // Two halves: there and back again.
    if (alongX) {
        // An odd length gives its extra pixel to the second half: 5 splits into 2 and 3. With
        // length 1 the first half is empty and PaintRamp returns at once.
        const LONG half = w0 / 2;
        PaintRamp(ri, {dl, dt, dl + half - 1, dt + h0 - 1}, box, c.start, c.end, true);
        PaintRamp(ri, {dl + half, dt, dl + w0 - 1, dt + h0 - 1}, box, c.end, c.start, true);
    } else {
        const LONG half = h0 / 2;
        PaintRamp(ri, {dl, dt, dl + w0 - 1, dt + half - 1}, box, c.start, c.end, false);
        PaintRamp(ri, {dl, dt + half, dl + w0 - 1, dt + h0 - 1}, box, c.end, c.start, false);
    }
}

ULONG PenColour(const KEL_RenderInfo *ri, ULONG pen) {
    if (!ri || !ri->Screen) return 0;
    ULONG rgb[3] = {};
    KELP_GetRGB32(ri->Screen->ViewPort.ColorMap, pen, rgb);
    return (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24;
}

// Each gun is averaged alone so that no carry reaches the next one; halves round down, so 255 and
// 0 give 127.
ULONG Average(ULONG a, ULONG b) {
    ULONG out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) out |= (((a >> shift & 0xff) + (b >> shift & 0xff)) / 2) << shift;
    return out;
}

// The colour that stands for a handle that is no record.
ULONG HandleColour(ULONG handle, const KEL_RenderInfo *ri) {
    if (handle == 0) return PenColour(ri, ToolkitPen(ri, 2));
    if (IsColourHandle(handle)) return handle & 0xffffff;
    if (IsPenHandle(handle)) return PenColour(ri, handle & 0xff);
    if (handle >= kPatternFirst && handle <= kPatternLast) {
        const Pattern &p = kPatterns[handle - kPatternFirst];
        return Average(PenColour(ri, PatternPen(ri, p.fore)), PenColour(ri, PatternPen(ri, p.back)));
    }
    if (IsGradientHandle(handle)) {
        auto plain = [](ULONG bits) { return (bits >> 9 & 31) << 19 | (bits >> 4 & 31) << 11 | (bits & 15) << 4; };
        return Average(plain(handle >> 14 & 0x3fff), plain(handle & 0x3fff));
    }
    return 0x808080;
}

ULONG HandleAttr(ULONG handle, ULONG attr, const KEL_RenderInfo *ri) {
    const ULONG type = IsGradientHandle(handle) ? (handle >> 28) - 0xA : 0;
    switch (attr) {
    case 0: return IsColourHandle(handle) || IsPenHandle(handle) ? 5 : IsGradientHandle(handle) ? 6 : 0;
    // The size answers above repeat what ImagespaceGetImageSize returns for coded handles, so the
    // two have to change together.
    case 3:
    case 4: return 10000;
    case 5:
    case 6: return 8;
    case 8: return HandleColour(handle, ri);
    case 11: return IsGradientHandle(handle) && type >= 2;
    case 12: return IsGradientHandle(handle);
    case 13: return IsGradientHandle(handle) && (type == 1 || type == 3);
    }
    return 0;
}

ULONG RecordAttr(KEL_ImageRecord *r, ULONG attr) {
    const ULONG kind = r->ir_Flags & KELIRF_KINDMASK;
    switch (attr) {
    case 0: return kind;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: return ULONG(LONG(r->ir_Sizes[attr - 1]));
    case 7: return r->ir_Flags & KELIRF_FRAME ? 1 : 0;
    case 8: return kind == KELIRK_PICTURE ? PictureImageAttr(r, attr) : 0x808080;
    case 9:
    case 10:
    case 12: return kind == KELIRK_PICTURE ? PictureImageAttr(r, attr) : 0;
    case 13: return kind == KELIRK_PICTURE;
    case 14: return r->ir_Flags & KELIRF_ALPHA ? 1 : 0;
    }
    return 0;
}

} // namespace

ULONG ImagespaceDrawImage(const ULONG *w) {
    auto *ri = reinterpret_cast<KEL_RenderInfo *>(w[0]);
    ULONG handle = w[1];
    const LONG left = LONG(w[2]), top = LONG(w[3]), width = LONG(w[4]), height = LONG(w[5]);
    const ULONG state = w[6];
    const LONG x0 = LONG(w[7]), y0 = LONG(w[8]), w0 = LONG(w[9]), h0 = LONG(w[10]);
    if (width < 1 || height < 1 || !ri || !ri->RastPort) return 0;
    if (handle == 0) handle = kPatternFirst;
    if (IsRecordHandle(handle)) {
        auto *r = reinterpret_cast<KEL_ImageRecord *>(handle);
        // A record that is no longer live draws as a bad image.
        if (r->ir_Self != r) handle = kBadImage;
        else if (r->ir_Draw) r->ir_Draw(ri, r, left, top, width, height, state, x0, y0, w0, h0);
    }
    // A stale record has just been swapped for kBadImage and goes on below; a live one is finished
    // here.
    if (IsRecordHandle(handle)) return 0;
    // In this chain a level handle paints nothing, and a value that fits no branch ends as toolkit
    // pen 2.
    if (IsPenHandle(handle)) FillPen(ri, handle & 0xff, left, top, width, height);
    else if (IsColourHandle(handle)) FillRGB(ri, handle & 0xffffff, left, top, left + width - 1, top + height - 1);
    else if (IsGradientHandle(handle)) DrawGradient(ri, handle, left, top, width, height, state, x0, y0, w0, h0);
    else if (handle >= kPatternFirst && handle <= kPatternLast) FillPattern(ri, handle, left, top, width, height);
    else if (!IsLevelHandle(handle)) FillPen(ri, ToolkitPen(ri, 2), left, top, width, height);
    return 0;
}

// Gradients and records are left out because their painting also takes the offsets and the state;
// the fills accepted here depend on the box and the rastport alone.
bool KELP_ImagePaintsByPlace(KEL_ImageHandle handle) {
    return handle == 0 || IsPenHandle(handle) || IsColourHandle(handle) || (handle >= kPatternFirst && handle <= kPatternLast);
}

ULONG ImagespaceGetImageAttr(ULONG handle, ULONG attr, KEL_RenderInfo *ri) {
    if (IsRecordHandle(handle)) return RecordAttr(reinterpret_cast<KEL_ImageRecord *>(handle), attr);
    return HandleAttr(handle, attr, ri);
}

// The array has to hold six WORDs: minimum, maximum and default, each with width before height.
// Records keep ir_Sizes in the same order.
ULONG ImagespaceGetImageSize(ULONG handle, WORD *sizes) {
    if (!sizes) return 0;
    if (IsRecordHandle(handle)) {
        for (int k = 0; k < 6; k++) sizes[k] = reinterpret_cast<KEL_ImageRecord *>(handle)->ir_Sizes[k];
        return 0;
    }
    const WORD plain[6] = {0, 0, 10000, 10000, 8, 8};
    for (int k = 0; k < 6; k++) sizes[k] = plain[k];
    return 0;
}
