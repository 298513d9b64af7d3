// Surfaces of bitmaps: the description of a bitmap's pixels, the direct-access lock that
// pins a bitmap in one board's card memory, the report of drawn rectangles to a
// bitmap's hook, and the one-bit mask of a colour.
#include "card_memory.h"
#include <graphics/clip.h>
#include <pixelengine/surface.h>
#include <pixelengine/yuv_planes.h>
#include "../boards/board_calls.h"
#include <proto/exec.h>
#include <cstring>

namespace vidcore {
namespace {

// The fewest bytes LockBitMapSurface accepts: it writes the whole head, so a shorter buffer would
// be overrun.
constexpr ULONG kSurfaceHead = 12; // address, bytes per row, format

// What a rectangle hook receives. Both corners are inclusive, and the message lives on
// CallRectHook's stack, so a hook may use it only until it returns.
struct RectMessage {
    ULONG kind;
    WORD x0, y0, x1, y1;
};

// Sets one bit per pixel of a row: 1 where the masked pixel equals the colour.
template <typename Read>
void ExtractRows(const SurfaceInfo *s, LONG x, LONG y, UBYTE *plane, LONG px, LONG py, LONG w, LONG h,
                 ULONG planeBpr, ULONG colour, ULONG mask, ULONG bpp, Read read) {
    for (LONG row = 0; row < h; row++) {
        const UBYTE *src = reinterpret_cast<const UBYTE *>(s->Memory) + (y + row) * LONG(s->BytesPerRow) + x * LONG(bpp);
        UBYTE *dst = plane + (py + row) * LONG(planeBpr);
        for (LONG k = 0; k < w; k++, src += bpp) {
            // Counted from the start of the plane row, so px need not be a multiple of 8: px 3 and
            // k 6 give bit 9, mask 0x40 in byte 1. The byte's other bits are kept.
            const LONG bit = px + k;
            // Most significant bit first in 16-bit words: byte order on this machine keeps
            // that the same as byte by byte.
            const UBYTE m = UBYTE(0x80 >> (bit & 7));
            if ((read(src) & mask) == colour) dst[bit >> 3] |= m;
            else dst[bit >> 3] &= UBYTE(~m);
        }
    }
}

} // namespace

// With a layer, x and y are layer coordinates and become bitmap ones: x 5 in a layer at MinX 100
// scrolled by 20 is 85, and a width of 10 then ends at 94.
void CallRectHook(Hook *hook, APTR object, Layer *layer, LONG x, LONG y, LONG width, LONG height) {
    if (layer) {
        x += layer->bounds.MinX - layer->Scroll_X;
        y += layer->bounds.MinY - layer->Scroll_Y;
    }
    RectMessage msg{0, WORD(x), WORD(y), WORD(x + width - 1), WORD(y + height - 1)};
    IUtility->CallHookPkt(hook, object, &msg);
}

ULONG GetBitMapSurface(VidcoreIFace *, SurfaceInfo *surface, BitMap *bm) {
    if (!surface || !bm || !IsVidcoreBitMap(bm)) return 0;
    if (BoardBitMap *rec = ExtensionOf(bm)->record) return SlotDescribeBitMap::Call(rec->board, surface, bm);
    return pixelengine::DescribeYuvPlanes(nullptr, surface, bm);
}

ULONG LockBitMapSurface(VidcoreIFace *, BitMap *bm, ULONG boardNumber, SurfaceInfo *surface, ULONG size) {
    if (!bm || !surface || boardNumber >= gBase->boardCount) return 0;
    // Only the bytes the caller offered are cleared. The other failures leave the surface as it
    // was.
    if (size < kSurfaceHead) {
        memset(surface, 0, size);
        return 0;
    }
    if (!IsVidcoreBitMap(bm)) return 0;
    BoardContext *board = gBase->boards[boardNumber];
    BitMapExtension *ext = ExtensionOf(bm);
    PriLockNode *hold = ISelf->LockRender(1);
    BoardBitMap *rec = FindBitMapRecord(nullptr, bm);
    if (rec && rec->board != board) {
        // A pinned or busy bitmap cannot change boards, and one without a main memory copy has
        // nowhere to go. An earlier lock leaves BMEF_MUSTBOARD set, so while it lasts a further
        // lock succeeds only for the same board.
        if ((ext->flags & (BMEF_MUSTBOARD | BMEF_INUSE)) || !HasMainMemoryCopy(bm)) {
            ISelf->UnlockRender(hold);
            return 0;
        }
        BoardContext *other = rec->board;
        // This semaphore is released before the target board's is obtained, so the two are not
        // held together here.
        IExec->ObtainSemaphore(&other->BoardSemaphore);
        EvictBoardBitMap(other, rec);
        IExec->ReleaseSemaphore(&other->BoardSemaphore);
        rec = nullptr;
    }
    if (!rec) {
        IExec->ObtainSemaphore(&board->BoardSemaphore);
        rec = MoveBitMapToBoard(board, bm, 0);
        if (rec) LoadBitMapToBoard(board, rec);
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
        if (!rec) {
            ISelf->UnlockRender(hold);
            return 0;
        }
    }
    // Pinned only once the bitmap has its place, so a failed call adds no pin.
    ext->flags |= BMEF_MUSTBOARD;
    surface->Memory = ULONG(rec->surface.address);
    surface->BytesPerRow = WORD(rec->surface.bytesPerRow);
    surface->Reserved = 0;
    surface->Format = rec->surface.pixelFormat;
    IExec->ObtainSemaphore(&ext->lock);
    ext->transferCount++;
    IExec->ReleaseSemaphore(&ext->lock);
    ISelf->UnlockRender(hold);
    return 1;
}

void UnlockBitMapSurface(VidcoreIFace *, BitMap *bm, ULONG changed) {
    if (!bm || !IsVidcoreBitMap(bm)) return;
    BitMapExtension *ext = ExtensionOf(bm);
    PriLockNode *hold = ISelf->LockRender(0);
    BoardBitMap *rec = FindBitMapRecord(nullptr, bm);
    if (changed) {
        // The record's size is that of the card layout, padding included; the hook below gets the
        // width and height the bitmap reports.
        if (rec) AddDirtyRect(nullptr, rec, 0, 0, WORD(rec->widthPixels - 1), WORD(rec->heightRows - 1));
        auto *hook = static_cast<Hook *>(ext->rectHook);
        if ((ext->flags & BMEF_RECTHOOK) && hook && hook->h_Data)
            CallRectHook(hook, bm, nullptr, 0, 0, LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH)),
                         LONG(IGraphics->GetBitMapAttr(bm, BMA_HEIGHT)));
    }
    IExec->ObtainSemaphore(&ext->lock);
    // With two locks open the first unlock leaves 1 and the pin stays; the second drops it. An
    // unlock too many would give -1 and is set back to 0, so the next lock counts from 1 again.
    if (--ext->transferCount <= 0) {
        ext->transferCount = 0;
        if (rec) ext->flags &= ~BMEF_MUSTBOARD;
    }
    IExec->ReleaseSemaphore(&ext->lock);
    ISelf->UnlockRender(hold);
}

ULONG ExtractColorPlane(VidcoreIFace *, const SurfaceInfo *s, LONG x, LONG y, UBYTE *plane, LONG px, LONG py,
                        LONG w, LONG h, ULONG planeBpr, ULONG colour) {
    if (!s || !plane || w < 1 || h < 1 || s->Format > 21) return 0;
    const ULONG f = s->Format;
    ULONG mask = 0xFFFFFFFF;
    // A colour given without its top byte matches whatever that byte holds: 0x00123456 finds the
    // pixel 0xFF123456. With a top byte, all 32 bits must agree. Formats 8 and 9 do the same with
    // the low byte.
    if ((f == 6 || f == 7) && colour <= 0xFFFFFF) mask = 0x00FFFFFF;
    if ((f == 8 || f == 9) && !(colour & 0xFF)) mask = 0xFFFFFF00;
    auto run = [&](ULONG bpp, auto read) {
        ExtractRows(s, x, y, plane, px, py, w, h, planeBpr, colour, mask, bpp, read);
        return 1UL;
    };
    switch (f) {
    case 1: case 21: return run(1, [](const UBYTE *p) { return ULONG(p[0]); });
    // Bytes are joined first byte highest, so the colour must be given in that form. A colour
    // above 0xFFFFFF equals no 3-byte pixel, which clears the rectangle's bits.
    case 2: case 3: return run(3, [](const UBYTE *p) { return ULONG(p[0] << 16 | p[1] << 8 | p[2]); });
    case 4: case 5: case 10: case 11: case 12: case 13:
        return run(2, [](const UBYTE *p) { return ULONG(p[0] << 8 | p[1]); });
    case 6: case 7: case 8: case 9:
        return run(4, [](const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; });
    default: return 0; // planar and YUV pixels have no colour to compare: nothing is done
    }
}

} // namespace vidcore
