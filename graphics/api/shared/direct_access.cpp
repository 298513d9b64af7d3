// Surfaces, the software pointer's rectangle and change reports for drawing into a
// bitmap's memory, for the public and the older library.
#include "direct_access.h"

namespace graphicsapi {

// Describes where a bitmap's pixels lie and works out which rectangles a direct drawing touches.
// The surface functions read a board record or the planes in main memory, UnderPointer builds on
// Intersect, and ReportChange passes a rectangle to the bitmap's hook.
SurfaceInfo SurfaceOf(const BoardBitMap *rec) {
    SurfaceInfo s{};
    s.Memory = reinterpret_cast<ULONG>(rec->surface.address);
    s.BytesPerRow = WORD(rec->surface.bytesPerRow);
    s.Format = rec->surface.pixelFormat;
    return s;
}

bool MainSurfaceOf(const BitMap *bm, SurfaceInfo *out) {
    *out = SurfaceInfo{};
    if (!bm || !IsVidcoreBitMap(bm) || !bm->Planes[2]) return false;
    out->Memory = reinterpret_cast<ULONG>(bm->Planes[1]);
    out->BytesPerRow = WORD(bm->BytesPerRow);
    out->Format = bm->pad & 0x1F;
    return true;
}

// Edges are inclusive: {0,0,9,9} and {9,9,20,20} give {9,9,9,9}, one shared pixel, and true. On
// false, out still holds the crossed edges and is no rectangle.
bool Intersect(const WORD *a, const WORD *b, WORD *out) {
    out[0] = a[0] > b[0] ? a[0] : b[0];
    out[1] = a[1] > b[1] ? a[1] : b[1];
    out[2] = a[2] < b[2] ? a[2] : b[2];
    out[3] = a[3] < b[3] ? a[3] : b[3];
    return out[0] <= out[2] && out[1] <= out[3];
}

bool UnderPointer(const BoardBitMap *rec, LONG x, LONG y, LONG w, LONG h, WORD *cut) {
    if (!(rec->flags & BBMF_POINTER_SHOWN)) return false;
    const WORD mine[4] = {WORD(x), WORD(y), WORD(x + w - 1), WORD(y + h - 1)};
    return Intersect(mine, rec->board->PointerRect, cut);
}

namespace {
struct RectMessage {
    ULONG kind;
    WORD left, top, right, bottom;
};
} // namespace

void ReportChange(const CoreCalls &calls, BitMap *bm, LONG x, LONG y, LONG w, LONG h) {
    if (!bm || !IsVidcoreBitMap(bm)) return;
    BitMapExtension *ext = ExtensionOf(bm);
    auto *hook = static_cast<Hook *>(ext->rectHook);
    if (!(ext->flags & BMEF_RECTHOOK) || !hook || !hook->h_Data) return;
    // Width and height become inclusive corners: x 10 with w 5 gives left 10 and right 14.
    RectMessage msg{0, WORD(x), WORD(y), WORD(x + w - 1), WORD(y + h - 1)};
    calls.utility->CallHookPkt(hook, bm, &msg);
}

} // namespace graphicsapi
