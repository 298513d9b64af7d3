// Callbacks through a rastport's layer: the caller's function runs once per visible piece
// of a point or rectangle, with the piece's position in the bitmap that holds it and the
// rastport's layer switched off, so that it may draw straight into that bitmap. Native
// functions get the main interface first; 68k ones run through the emulation with the
// library base in A6.
#include "../frame/vidcore_private.h"
#include <exec/emulation.h>
#include <graphics/clip.h>
#include <graphics/rastport.h>
#include <proto/exec.h>
#include <algorithm>

namespace vidcore {
namespace {

enum class Form { Pixel, Rect, Array, ArrayEx };

struct ClipHookRecord {
    Hook hook;        // h_Data: the main interface (native) or the library base (68k)
    APTR function;
    bool native;
    Form form;
    WORD sx, sy;      // source position (array forms)
    APTR data;        // the caller's data pointer (array forms)
    WORD dx, dy;      // the rectangle's origin after clipping
    ULONG value1, value2;
};

using PixelFn = void (*)(APTR, RastPort *, LONG, LONG);
using RectFn = void (*)(APTR, RastPort *, LONG, LONG, LONG, LONG);
using ArrayFn = void (*)(APTR, APTR, LONG, LONG, RastPort *, LONG, LONG, LONG, LONG);
using ArrayExFn = void (*)(APTR, APTR, LONG, LONG, RastPort *, LONG, LONG, LONG, LONG, ULONG, ULONG);

ULONG RunPiece(Hook *hook, RastPort *rp, BackFillMessage *msg) {
    const ClipHookRecord &r = *reinterpret_cast<ClipHookRecord *>(hook);
    rp->Layer = nullptr;
    const LONG x = msg->Bounds.MinX, y = msg->Bounds.MinY;
    const LONG w = WORD(msg->Bounds.MaxX + 1 - msg->Bounds.MinX), h = WORD(msg->Bounds.MaxY + 1 - msg->Bounds.MinY);
    LONG sx = r.sx, sy = r.sy;
    if (msg->Layer) sx = WORD(r.sx + msg->OffsetX - r.dx), sy = WORD(r.sy + msg->OffsetY - r.dy);
    if (r.native) {
        switch (r.form) {
        case Form::Pixel: reinterpret_cast<PixelFn>(r.function)(r.hook.h_Data, rp, x, y); break;
        case Form::Rect: reinterpret_cast<RectFn>(r.function)(r.hook.h_Data, rp, x, y, w, h); break;
        case Form::Array: reinterpret_cast<ArrayFn>(r.function)(r.hook.h_Data, r.data, sx, sy, rp, x, y, w, h); break;
        case Form::ArrayEx:
            reinterpret_cast<ArrayExFn>(r.function)(r.hook.h_Data, r.data, sx, sy, rp, x, y, w, h, r.value1, r.value2);
            break;
        }
    } else {
        const bool array = r.form == Form::Array || r.form == Form::ArrayEx;
        const TagItem tags[] = {{ET_RegisterA6, ULONG(uintptr_t(r.hook.h_Data))},
                                {ET_RegisterA(1), ULONG(uintptr_t(rp))},
                                {ET_RegisterA(0), ULONG(uintptr_t(r.data))},
                                {ET_RegisterD(0), ULONG(array ? sx : x)},
                                {ET_RegisterD(1), ULONG(array ? sy : y)},
                                {ET_RegisterD(2), ULONG(x)},
                                {ET_RegisterD(3), ULONG(y)},
                                {ET_RegisterD(4), ULONG(w)},
                                {ET_RegisterD(5), ULONG(h)},
                                {ET_RegisterD(6), r.value1},
                                {ET_RegisterD(7), r.value2},
                                {ET_SaveParamRegs, 1},
                                {TAG_DONE, 0}};
        IExec->EmulateTagList(r.function, tags);
    }
    rp->Layer = msg->Layer;
    return 0;
}

// Fills the record and walks the rectangle: through the layer's pieces, or once over the
// rectangle clipped to the bitmap. The clipping is done on the full values (64 bits, since
// x + width may pass 2^31) and only what is left is taken as 16-bit coordinates; with a
// layer the rectangle is held to what 16-bit coordinates can name.
void Walk(RastPort *rp, Form form, LONG x, LONG y, LONG w, LONG h, APTR function, APTR data, LONG sx, LONG sy,
          ULONG value1, ULONG value2) {
    if (!rp || !function) return;
    if (form != Form::Pixel && (w <= 0 || h <= 0)) return;
    QUAD left = -32768, top = -32768, right = 32768, bottom = 32768; // exclusive right and bottom
    if (!rp->Layer) {
        if (!rp->BitMap) return;
        left = top = 0;
        right = QUAD(IGraphics->GetBitMapAttr(rp->BitMap, BMA_WIDTH));
        bottom = QUAD(IGraphics->GetBitMapAttr(rp->BitMap, BMA_HEIGHT));
    }
    QUAD x0 = x, y0 = y, x1 = QUAD(x) + (form == Form::Pixel ? 1 : w), y1 = QUAD(y) + (form == Form::Pixel ? 1 : h);
    QUAD sx0 = sx, sy0 = sy;
    if (form == Form::Pixel) {
        if (x0 < left || y0 < top || x0 >= right || y0 >= bottom) return;
    } else {
        if (x0 < left) sx0 += left - x0, x0 = left;
        if (y0 < top) sy0 += top - y0, y0 = top;
        x1 = std::min(x1, right), y1 = std::min(y1, bottom);
        if (x1 <= x0 || y1 <= y0) return;
    }
    ClipHookRecord r{};
    r.hook.h_Entry = reinterpret_cast<ULONG (*)(Hook *, APTR, APTR)>(RunPiece);
    r.native = IExec->IsNative(function);
    r.hook.h_Data = r.native ? static_cast<APTR>(ISelf) : static_cast<APTR>(gBase);
    r.function = function, r.form = form, r.data = data;
    r.sx = WORD(sx0), r.sy = WORD(sy0), r.dx = WORD(x0), r.dy = WORD(y0);
    r.value1 = value1, r.value2 = value2;
    const Rectangle rect{WORD(x0), WORD(y0), WORD(x1 - 1), WORD(y1 - 1)};
    ILayers->DoHookClipRects(&r.hook, rp, &rect);
}

} // namespace

void DoPixelHookClipped(VidcoreIFace *, RastPort *rp, LONG x, LONG y, APTR function) {
    Walk(rp, Form::Pixel, x, y, 1, 1, function, nullptr, 0, 0, 0, 0);
}

void DoRectHookClipped(VidcoreIFace *, RastPort *rp, LONG x, LONG y, LONG width, LONG height, APTR function) {
    Walk(rp, Form::Rect, x, y, width, height, function, nullptr, 0, 0, 0, 0);
}

void WritePixelArrayClipped(VidcoreIFace *, APTR data, LONG sx, LONG sy, RastPort *rp, LONG x, LONG y, LONG width,
                            LONG height, APTR function) {
    // The height of the array forms is a 16-bit number.
    Walk(rp, Form::Array, x, y, width, WORD(height), function, data, WORD(sx), WORD(sy), 0, 0);
}

void WritePixelArrayClippedEx(APTR data, LONG sx, LONG sy, RastPort *rp, LONG x, LONG y, LONG width, LONG height,
                              APTR function, ULONG value1, ULONG value2) {
    Walk(rp, Form::ArrayEx, x, y, width, WORD(height), function, data, WORD(sx), WORD(sy), value1, value2);
}

} // namespace vidcore
