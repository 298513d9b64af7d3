// Bitmaps between main memory and card memory: frame sizes, the record of a bitmap
// placed on a board, and the copies in both directions.
#include "card_memory.h"
#include "board_calls.h"
#include <pixelengine/surface.h>
#include <pixelengine/planar.h>
#include <vidcore/pixel_format.h>
#include <graphics/gfx.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstring>

namespace vidcore {
namespace {

// The tallest bitmap, in rows, that MoveBitMapToBoard will place on a card.
constexpr ULONG kLargestCardHeight = 4096;

// The pixel format sits in the low six bits of pad; the upper bits are masked off.
ULONG FormatOf(const BitMap *bm) { return bm->pad & 0x3F; }
// For a bitmap that is not vidcore's own, the record's hashKey is itself the address of the pixels
// in main memory. A vidcore bitmap keeps that address in Planes[1], and null means there is
// nothing to copy to or from.
UBYTE *MainCopyOf(BoardBitMap *rec) {
    BitMap *bm = rec->bitMap;
    if (!IsVidcoreBitMap(bm)) return static_cast<UBYTE *>(rec->hashKey);
    return HasMainMemoryCopy(bm) ? bm->Planes[1] : nullptr;
}

enum class Direction { ToMain, ToCard };

// Row by row when the two layouts differ, else the whole frame with its chroma planes.
void CopyFrame(BoardContext *board, BoardBitMap *rec, UBYTE *main, Direction dir) {
    BitMap *bm = rec->bitMap;
    const ULONG format = rec->surface.pixelFormat;
    const ULONG mainBpr = bm->BytesPerRow, cardBpr = ULONG(rec->surface.bytesPerRow);
    // The smaller height bounds the copy, so neither side is read or written past its last row.
    const ULONG rows = std::min<ULONG>(bm->Rows, rec->heightRows);
    auto *card = static_cast<UBYTE *>(rec->surface.address);
    // The blitter must be idle before the CPU touches the frame, or the copy could mix with
    // drawing still in progress.
    SlotWaitBlitterIdle::Call(board);
    SlotSetApertureFormat::Call(board, format);
    if (mainBpr == cardBpr) {
        const ULONG bytes = PlanarFrameBytes(format, mainBpr, rows);
        if (dir == Direction::ToMain) memcpy(main, card, bytes);
        else memcpy(card, main, bytes);
        return;
    }
    // Each side advances by its own row length, but only the shorter one is copied: with 640 bytes
    // in main memory and 1024 on the card, 640 bytes move per row and the card's other 384 stay
    // untouched.
    const ULONG rowBytes = std::min(mainBpr, cardBpr);
    for (ULONG y = 0; y < rows; y++) {
        if (dir == Direction::ToMain) memcpy(main + y * mainBpr, card + y * cardBpr, rowBytes);
        else memcpy(card + y * cardBpr, main + y * mainBpr, rowBytes);
    }
}

// A bitmap of bit planes: its card copy is a chunky picture made from the planes, and the
// planes stay where they are.
bool PlanarBitMap(const BitMap *bm) {
    return !IsVidcoreBitMap(bm) && bm->Depth && bm->Depth <= 8 && IGraphics->GetBitMapAttr(bm, BMA_BYTESPERPIXEL) == 0;
}
// One bit per plane: depth 5 gives 0x1F, and depth 8 or more gives 0xFF without a shift.
ULONG PlaneMaskOf(const BitMap *bm) { return bm->Depth >= 8 ? 0xFF : (1UL << bm->Depth) - 1; }
SurfaceInfo CardSurface(const BoardBitMap *rec) {
    SurfaceInfo s{};
    s.Memory = ULONG(rec->surface.address);
    s.BytesPerRow = rec->surface.bytesPerRow;
    s.Format = rec->surface.pixelFormat;
    return s;
}
constexpr ULONG kCopyMinterm = 12; // the four-bit copy minterm of the planar conversions

} // namespace

// Format 19 adds half a frame and format 20 an eighth: 640 bytes by 480 rows is 307200, which
// becomes 460800 or 345600.
ULONG PlanarFrameBytes(ULONG format, ULONG bytesPerRow, ULONG rows) {
    const ULONG frame = bytesPerRow * rows;
    if (format == 19) return frame + (frame >> 1);
    if (format == 20) return frame + (frame >> 3);
    return frame;
}

void SaveBitMapFromBoard(BoardContext *board, BoardBitMap *rec) {
    if (PlanarBitMap(rec->bitMap)) {
        BitMap *bm = rec->bitMap;
        // Without BBMF_CONTENT the card holds no picture yet, and converting it would overwrite
        // good planes with leftovers.
        if ((rec->flags & BBMF_CONTENT) && rec->surface.pixelFormat == PIXFMT_CLUT8) {
            SlotSetApertureFormat::Call(board, rec->surface.pixelFormat);
            SlotWaitBlitterIdle::Call(board);
            const SurfaceInfo s = CardSurface(rec);
            const LONG w = LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH)), h = bm->Rows;
            pixelengine::BlitChunkyToPlanar(&s, bm, 0, 0, 0, 0, w, h, kCopyMinterm, PlaneMaskOf(bm));
        }
        rec->flags &= UWORD(~(BBMF_CONTENT | BBMF_DIRTY));
        return;
    }
    UBYTE *main = MainCopyOf(rec);
    if (!main) return;
    if (rec->flags & BBMF_CONTENT) CopyFrame(board, rec, main, Direction::ToMain);
    // Planes[0] follows the current pixels: here it returns to main memory, while
    // LoadBitMapToBoard points it at the card.
    rec->bitMap->Planes[0] = main;
}

void LoadBitMapToBoard(BoardContext *board, BoardBitMap *rec) {
    if (PlanarBitMap(rec->bitMap)) {
        BitMap *bm = rec->bitMap;
        SlotWaitBlitterIdle::Call(board);
        SlotSetApertureFormat::Call(board, rec->surface.pixelFormat);
        if (rec->surface.pixelFormat == PIXFMT_CLUT8) {
            const SurfaceInfo s = CardSurface(rec);
            const LONG w = LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH)), h = bm->Rows;
            // The planes are the source here, so native drawing into them has to finish first.
            IGraphics->WaitNativeBlitter();
            SlotPlanarToChunky<BOARD_BLIT_PLANAR_TO_CHUNKY>::Call(board, bm, &s, 0, 0, 0, 0, w, h, kCopyMinterm,
                                                                   PlaneMaskOf(bm));
            SlotWaitBlitterIdle::Call(board);
        }
        rec->flags = UWORD((rec->flags & ~BBMF_DIRTY) | BBMF_CONTENT);
        return;
    }
    if (UBYTE *main = MainCopyOf(rec)) CopyFrame(board, rec, main, Direction::ToCard);
    rec->flags = UWORD((rec->flags & ~BBMF_DIRTY) | BBMF_CONTENT);
    rec->bitMap->Planes[0] = static_cast<PLANEPTR>(rec->surface.address);
}

// Reserves card memory and registers a record, but copies no pixels: the flags start at 0, so
// BBMF_CONTENT stays unset until LoadBitMapToBoard runs. Every refusal returns null.
BoardBitMap *MoveBitMapToBoard(BoardContext *board, BitMap *bm, LONG evict) {
    if (!board || !bm || !IsVidcoreBitMap(bm)) return nullptr;
    const ULONG format = FormatOf(bm);
    // Checked before the format is used as an index into PixelBytes.
    if (format >= pixelengine::kPixelFormats) return nullptr;
    const ULONG pixelBytes = pixelengine::PixelBytes[format];
    const ULONG width = bm->BytesPerRow / pixelBytes, height = bm->Rows;
    const ULONG bytesPerRow = SlotRowBytesForWidth::Call(board, width, format);
    // Bit n set means format n may share the board with this one; a single placed bitmap of
    // another format refuses the move. The answer -2 skips the test.
    const LONG coexist = SlotCoexistFormatMask::Call(board, format);
    if (coexist != -2)
        for (auto *rec = reinterpret_cast<BoardBitMap *>(BoardBitMapsOf(board)->mlh_Head); rec->succ; rec = rec->succ)
            if (!(ULONG(coexist) & (1UL << rec->surface.pixelFormat))) return nullptr;
    const ULONG widest = format >= 6 && format <= 9 ? 4032 : 4096;
    if (width > widest || height > kLargestCardHeight || !bytesPerRow) return nullptr;
    BitMapExtension *ext = ExtensionOf(bm);
    const bool aligned = (ext->flags & BMEF_ALIGNED) && ext->alignment > 1;
    // The spare alignment - 1 bytes leave room to round the start up: with alignment 64, address
    // 0x1010 becomes 0x1040. The mask used below needs a power of two.
    const ULONG size = PlanarFrameBytes(format, bytesPerRow, height) + (aligned ? ext->alignment - 1 : 0);
    const ULONG address = SlotAllocVideoMem::Call(board, size, evict, 0);
    if (!address) return nullptr;
    BoardBitMap *rec = AllocBitMapRecord(nullptr);
    if (!rec) {
        SlotFreeVideoMem::Call(board, address);
        return nullptr;
    }
    memset(rec, 0, sizeof *rec);
    rec->heightRows = UWORD(height);
    rec->bitMap = bm;
    rec->board = board;
    rec->surface.bytesPerRow = LONG(bytesPerRow);
    rec->surface.pixelFormat = format;
    rec->widthPixels = UWORD(bytesPerRow / pixelBytes);
    // The address as allocated, before rounding and translation; surface.address may differ from
    // it.
    rec->cardAddress = address;
    const ULONG start = aligned ? (address + ext->alignment - 1) & ~(ext->alignment - 1) : address;
    rec->surface.address = reinterpret_cast<APTR>(SlotPixelAddressForFormat::Call(board, start, format));
    AddBitMapRecord(nullptr, rec);
    return rec;
}

} // namespace vidcore
