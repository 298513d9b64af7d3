// Callbacks through a rastport's layer: the caller's function runs once per visible piece
// of a point or rectangle, with the piece's position in the bitmap that holds it and the
// rastport's layer switched off, so that it may draw straight into that bitmap. Native
// functions get the main interface first; 68k ones run through the emulation with the
// library base in A6.
#include "vidcore_private.h"
#include <exec/emulation.h>
#include <graphics/clip.h>
#include <graphics/rastport.h>
#include <proto/exec.h>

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
// rectangle clipped to the bitmap.
void Walk(RastPort *rp, Form form, LONG x, LONG y, LONG w, LONG h, APTR function, APTR data, LONG sx, LONG sy,
          ULONG value1, ULONG value2) {
    if (!rp || !function) return;
    if (!rp->Layer) {
        if (!rp->BitMap) return;
        const LONG bw = LONG(IGraphics->GetBitMapAttr(rp->BitMap, BMA_WIDTH));
        const LONG bh = LONG(IGraphics->GetBitMapAttr(rp->BitMap, BMA_HEIGHT));
        if (form == Form::Pixel) {
            if (x < 0 || y < 0 || x >= bw || y >= bh) return;
        } else {
            if (x < 0) w += x, sx -= x, x = 0;
            if (y < 0) h += y, sy -= y, y = 0;
            if (x + w > bw) w = bw - x;
            if (y + h > bh) h = bh - y;
            x = WORD(x), y = WORD(y), w = WORD(w), h = WORD(h), sx = WORD(sx), sy = WORD(sy);
            if (w <= 0 || h <= 0) return;
        }
    } else if (form != Form::Pixel && (w <= 0 || h <= 0)) {
        return;
    }
    ClipHookRecord r{};
    r.hook.h_Entry = reinterpret_cast<ULONG (*)(Hook *, APTR, APTR)>(RunPiece);
    r.native = IExec->IsNative(function);
    r.hook.h_Data = r.native ? static_cast<APTR>(ISelf) : static_cast<APTR>(gBase);
    r.function = function, r.form = form, r.data = data;
    r.sx = WORD(sx), r.sy = WORD(sy), r.dx = WORD(x), r.dy = WORD(y);
    r.value1 = value1, r.value2 = value2;
    const Rectangle rect = form == Form::Pixel ? Rectangle{WORD(x), WORD(y), WORD(x), WORD(y)}
                                               : Rectangle{WORD(x), WORD(y), WORD(x + w - 1), WORD(y + h - 1)};
    ILayers->DoHookClipRects(&r.hook, rp, &rect);
}

} // namespace

void DoPixelHookClipped(VidcoreIFace *, RastPort *rp, LONG x, LONG y, APTR function) {
    Walk(rp, Form::Pixel, WORD(x), WORD(y), 1, 1, function, nullptr, 0, 0, 0, 0);
}

void DoRectHookClipped(VidcoreIFace *, RastPort *rp, LONG x, LONG y, LONG width, LONG height, APTR function) {
    Walk(rp, Form::Rect, WORD(x), WORD(y), WORD(width), WORD(height), function, nullptr, 0, 0, 0, 0);
}

void WritePixelArrayClipped(VidcoreIFace *, APTR data, LONG sx, LONG sy, RastPort *rp, LONG x, LONG y, LONG width,
                            LONG height, APTR function) {
    Walk(rp, Form::Array, WORD(x), WORD(y), WORD(width), WORD(height), function, data, WORD(sx), WORD(sy), 0, 0);
}

void WritePixelArrayClippedEx(APTR data, LONG sx, LONG sy, RastPort *rp, LONG x, LONG y, LONG width, LONG height,
                              APTR function, ULONG value1, ULONG value2) {
    Walk(rp, Form::ArrayEx, WORD(x), WORD(y), WORD(width), WORD(height), function, data, WORD(sx), WORD(sy), value1,
         value2);
}

} // namespace vidcore
