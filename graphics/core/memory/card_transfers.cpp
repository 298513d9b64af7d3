// Bitmaps between main memory and card memory: frame sizes, the record of a bitmap
// placed on a board, and the copies in both directions.
#include "card_memory.h"
#include "../boards/board_calls.h"
#include <pixelengine/surface.h>
#include <pixelengine/planar.h>
#include <pixelengine/families.h>
#include <pixelengine/direct_blit.h>
#include <vidcore/pixel_format.h>
#include <graphics/gfx.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstring>

namespace vidcore {
namespace {

constexpr ULONG kLargestCardHeight = 4096;

// The format number sits in the low six bits of the pad field.
ULONG FormatOf(const BitMap *bm) { return bm->pad & 0x3F; }
// For a bitmap that is not vidcore's the record's hash key serves as the main-memory address. Null
// tells the callers there is nothing to copy to or from.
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
    // The card copy and the bitmap may differ in height, so only rows that both have are copied.
    const ULONG rows = std::min<ULONG>(bm->Rows, rec->heightRows);
    auto *card = static_cast<UBYTE *>(rec->surface.address);
    // The processor copies the pixels itself, so the blitter must have finished with them first.
    SlotWaitBlitterIdle::Call(board);
    SlotSetApertureFormat::Call(board, format);
    if (mainBpr == cardBpr) {
        const ULONG bytes = PlanarFrameBytes(format, mainBpr, rows);
        if (dir == Direction::ToMain) memcpy(main, card, bytes);
        else memcpy(card, main, bytes);
        return;
    }
    // The shorter row limits the copy: with 640 bytes in main memory and 768 on the card, 640 are
    // copied and the card's last 128 are left alone.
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
// One bit per plane: depth 5 gives 0x1F. Depths from 8 up are capped at 0xFF, which also keeps the
// shift within range.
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

ULONG PlanarFrameBytes(ULONG format, ULONG bytesPerRow, ULONG rows) {
    const ULONG frame = bytesPerRow * rows;
    // Formats 19 and 20 carry extra data behind the first plane, a half and an eighth of its size.
    // For 640 bytes by 480 rows, 307200 bytes become 460800 and 345600; other formats stay at
    // 307200.
    if (format == 19) return frame + (frame >> 1);
    if (format == 20) return frame + (frame >> 3);
    return frame;
}

namespace {

// A bitmap's own loader or saver hook: (card surface, bitmap, width, height, format, the
// extension's hook data, main-memory surface); 68k code gets them in A0, A1, D0, D1, D2,
// A2 and A3. The card surface stands where the board calls have the record.
using TransferHook = BoardSlotCall<0, void(BitMap *, LONG, LONG, ULONG, APTR, const SurfaceInfo *), A1, D0, D1, D2, A2, A3>;
void CallTransferHook(APTR hook, const SurfaceInfo *card, BitMap *bm, LONG w, LONG h, ULONG format, APTR data,
                      const SurfaceInfo *main) {
    // The cast only fits the card surface into the argument position that board calls use for the
    // board; the hook receives a surface there.
    TransferHook::CallAt(hook, reinterpret_cast<BoardContext *>(const_cast<SurfaceInfo *>(card)), bm, w, h, format, data,
                         main);
}

// Describes the bitmap's own format and row length, which can differ from those of the card copy.
// The address may be null when a hook is called for a bitmap without a main-memory copy.
SurfaceInfo MainSurface(const BitMap *bm, UBYTE *main) {
    SurfaceInfo s{};
    s.Memory = ULONG(main);
    s.BytesPerRow = WORD(bm->BytesPerRow);
    s.Format = FormatOf(bm);
    return s;
}

// The part of the bitmap the card copy holds.
struct Extent {
    LONG w, h;
};
Extent ExtentOf(const BoardBitMap *rec) {
    const BitMap *bm = rec->bitMap;
    LONG w = LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH));
    // The row length also bounds the width: 1280 bytes at 2 bytes a pixel allow at most 640. The
    // checks before it keep the table index in range and avoid dividing by zero.
    if (IsVidcoreBitMap(bm) && FormatOf(bm) < pixelengine::kPixelFormats && pixelengine::PixelBytes[FormatOf(bm)])
        w = std::min<LONG>(w, bm->BytesPerRow / pixelengine::PixelBytes[FormatOf(bm)]);
    return {std::min<LONG>(w, rec->widthPixels), std::min<LONG>(bm->Rows, rec->heightRows)};
}

// A card copy in another format than its bitmap's is converted on the way, both ways; a
// pair with an 8-bit side has no conversion and is not copied.
enum class Copy { Same, Convert, None };
Copy CopyKind(const BoardBitMap *rec) {
    const BitMap *bm = rec->bitMap;
    // Bitmaps that are not vidcore's are taken to match the card format, as the format bits are
    // read only for vidcore bitmaps.
    if (!IsVidcoreBitMap(bm)) return Copy::Same;
    const ULONG from = FormatOf(bm), to = rec->surface.pixelFormat;
    if (from == to) return Copy::Same;
    const bool convertible = from != PIXFMT_CLUT8 && to != PIXFMT_CLUT8 && from >= PIXFMT_RGB24 && to >= PIXFMT_RGB24 &&
                             from < pixelengine::kPixelFormats && to < pixelengine::kPixelFormats;
    return convertible ? Copy::Convert : Copy::None;
}

// Smart copy-back: only the dirty box goes back, in one piece when it spans whole rows of
// equal length.
void CopyDirtyBox(BoardBitMap *rec, UBYTE *main, Extent e) {
    if (!(rec->flags & BBMF_DIRTY)) return;
    // The box has inclusive edges and is clipped to the shared extent. Columns 10 to 19 make a
    // width of 10, and a box wholly outside comes out inverted and copies nothing.
    const LONG x0 = std::max<LONG>(rec->dirtyX0, 0), y0 = std::max<LONG>(rec->dirtyY0, 0);
    const LONG x1 = std::min<LONG>(rec->dirtyX1, e.w - 1), y1 = std::min<LONG>(rec->dirtyY1, e.h - 1);
    if (x1 < x0 || y1 < y0) return;
    const LONG bw = x1 + 1 - x0, bh = y1 + 1 - y0;
    const BitMap *bm = rec->bitMap;
    // With full width and equal row lengths the rows are contiguous in both places, so one copy
    // starting at row y0 is enough.
    if (bw == e.w && bm->BytesPerRow == rec->surface.bytesPerRow) {
        const ULONG bpr = bm->BytesPerRow;
        memcpy(main + y0 * bpr, static_cast<UBYTE *>(rec->surface.address) + y0 * bpr, ULONG(bh) * bpr);
        return;
    }
    const SurfaceInfo card = CardSurface(rec), to = MainSurface(bm, main);
    pixelengine::CopySurfaceBlock(&card, &to, x0, y0, x0, y0, bw, bh);
}

// The card copy's parts the bitmap does not cover are cleared to pen 0: the spare row in
// front of it and the columns and rows past the bitmap's edges.
using SlotFill = SlotFillRect<BOARD_FILL_RECT>;
void ClearMargins(BoardContext *board, const BoardBitMap *rec, Extent e) {
    const ULONG format = rec->surface.pixelFormat;
    const SurfaceInfo card = CardSurface(rec);
    // A 1024 by 600 card copy of a 1000 by 590 bitmap gets a 24 by 600 strip cleared at column
    // 1000, then a 1024 by 10 strip at row 590.
    if (rec->widthPixels > e.w) {
        const ULONG block = SlotPixelAddressForFormat::Call(board, rec->cardAddress, format);
        // The pixels start later than the block when there is a gap in front of them; one row at
        // the block's start is then cleared as well.
        if (block != ULONG(rec->surface.address)) {
            SurfaceInfo spare = card;
            spare.Memory = block;
            SlotFill::Call(board, &spare, 0, 0, rec->widthPixels, 1, 0, 0xFF, format);
            SlotWaitBlitterIdle::Call(board);
        }
        SlotFill::Call(board, &card, e.w, 0, rec->widthPixels - e.w, rec->heightRows, 0, 0xFF, format);
        SlotWaitBlitterIdle::Call(board);
    }
    if (rec->heightRows > e.h) {
        SlotFill::Call(board, &card, 0, e.h, rec->widthPixels, rec->heightRows - e.h, 0, 0xFF, format);
        SlotWaitBlitterIdle::Call(board);
    }
}

} // namespace

void SaveBitMapFromBoard(BoardContext *board, BoardBitMap *rec) {
    BitMap *bm = rec->bitMap;
    const ULONG format = rec->surface.pixelFormat;
    // A record of bit planes on the board holds nothing the bitmap lacks.
    if (format != PIXFMT_PLNR4) {
        SlotSetApertureFormat::Call(board, format);
        SlotWaitBlitterIdle::Call(board);
        // Done before the pixels are read, so that a pointer drawn into the card copy does not end
        // up in the bitmap's main-memory copy.
        if (rec->flags & BBMF_POINTER_DRAWN)
            CopyRectIn(nullptr, board, rec, board->PointerRect, board->PointerX, board->PointerY);
        const Extent e = ExtentOf(rec);
        if (PlanarBitMap(bm)) {
            // Without BBMF_CONTENT the card block was never filled, and converting it would
            // overwrite good planes with stray pixels.
            if ((rec->flags & BBMF_CONTENT) && format == PIXFMT_CLUT8) {
                const SurfaceInfo s = CardSurface(rec);
                pixelengine::BlitChunkyToPlanar(&s, bm, 0, 0, 0, 0, e.w, e.h, kCopyMinterm, PlaneMaskOf(bm));
            }
        } else if (IsVidcoreBitMap(bm) && ExtensionOf(bm)->saverHook) {
            // A saver hook replaces the built-in copy and is called whatever the content flag
            // says. The main surface it gets has a null address if there is no copy.
            BitMapExtension *ext = ExtensionOf(bm);
            const SurfaceInfo card = CardSurface(rec), main = MainSurface(bm, HasMainMemoryCopy(bm) ? bm->Planes[1] : nullptr);
            CallTransferHook(ext->saverHook, &card, bm, e.w, e.h, format, ext->hookData, &main);
            if (HasMainMemoryCopy(bm)) bm->Planes[0] = bm->Planes[1];
        } else if (UBYTE *main = MainCopyOf(rec)) {
            const Copy kind = CopyKind(rec);
            if (kind == Copy::Convert) {
                const SurfaceInfo card = CardSurface(rec), to = MainSurface(bm, main);
                if (rec->flags & BBMF_CONTENT) pixelengine::BlitDirectMinterm(&card, &to, 0, 0, 0, 0, e.w, e.h, kCopyMinterm);
            } else if (kind == Copy::Same) {
                // With smart copy-back the dirty flag decides, otherwise the content flag does and
                // the whole frame is written.
                if (gBase->optionFlags & OPTF_SMARTCOPYBACK) CopyDirtyBox(rec, main, e);
                else if (rec->flags & BBMF_CONTENT) CopyFrame(board, rec, main, Direction::ToMain);
            }
            // Set even when no pixels were copied, because the caller may free the card block next
            // and the first plane must not point into it.
            bm->Planes[0] = main;
        }
    }
    // With the flags cleared, a repeated save copies no pixels on its own. The cast undoes the
    // promotion to int.
    rec->flags &= UWORD(~(BBMF_CONTENT | BBMF_DIRTY | BBMF_POINTER_DRAWN | BBMF_POINTER_SHOWN));
}

void LoadBitMapToBoard(BoardContext *board, BoardBitMap *rec) {
    BitMap *bm = rec->bitMap;
    const ULONG format = rec->surface.pixelFormat;
    SlotWaitBlitterIdle::Call(board);
    SlotSetApertureFormat::Call(board, format);
    const Extent e = ExtentOf(rec);
    // The margins are cleared before the pixels arrive. Records of format PIXFMT_PLNR4 are left
    // out.
    if (format != PIXFMT_PLNR4) ClearMargins(board, rec, e);
    if (PlanarBitMap(bm)) {
        if (format == PIXFMT_CLUT8) {
            const SurfaceInfo s = CardSurface(rec);
            // The platform's blitter may still be drawing into the planes, so it must finish
            // before they are read.
            IGraphics->WaitNativeBlitter();
            SlotPlanarToChunky<BOARD_BLIT_PLANAR_TO_CHUNKY>::Call(board, bm, &s, 0, 0, 0, 0, e.w, e.h, kCopyMinterm,
                                                                   PlaneMaskOf(bm));
            SlotWaitBlitterIdle::Call(board);
        }
        // Returns before the first plane is redirected, since a planar bitmap goes on using its
        // own planes.
        rec->flags = UWORD((rec->flags & ~BBMF_DIRTY) | BBMF_CONTENT);
        return;
    }
    if (IsVidcoreBitMap(bm) && ExtensionOf(bm)->loaderHook) {
        BitMapExtension *ext = ExtensionOf(bm);
        const SurfaceInfo card = CardSurface(rec), main = MainSurface(bm, HasMainMemoryCopy(bm) ? bm->Planes[1] : nullptr);
        CallTransferHook(ext->loaderHook, &card, bm, e.w, e.h, format, ext->hookData, &main);
    } else if (UBYTE *main = MainCopyOf(rec)) {
        const Copy kind = CopyKind(rec);
        if (kind == Copy::Same) {
            CopyFrame(board, rec, main, Direction::ToCard);
        } else if (kind == Copy::Convert) {
            const SurfaceInfo from = MainSurface(bm, main), card = CardSurface(rec);
            pixelengine::BlitDirectMinterm(&from, &card, 0, 0, 0, 0, e.w, e.h, kCopyMinterm);
        }
    }
    // Both copies now agree, so nothing is dirty. The content flag lets a later save write the
    // card pixels back.
    rec->flags = UWORD((rec->flags & ~BBMF_DIRTY) | BBMF_CONTENT);
    // From here drawing through the first plane reaches card memory. The second plane still holds
    // the main-memory address that SaveBitMapFromBoard restores.
    bm->Planes[0] = static_cast<PLANEPTR>(rec->surface.address);
}

BoardBitMap *MoveBitMapToBoard(BoardContext *board, BitMap *bm, LONG evict) {
    if (!board || !bm || !IsVidcoreBitMap(bm)) return nullptr;
    const ULONG format = FormatOf(bm);
    if (format >= pixelengine::kPixelFormats) return nullptr;
    const ULONG pixelBytes = pixelengine::PixelBytes[format];
    // The width comes from the row length, so padding pixels count: 1280 bytes at 2 bytes a pixel
    // make 640.
    const ULONG width = bm->BytesPerRow / pixelBytes, height = bm->Rows;
    const ULONG bytesPerRow = SlotRowBytesForWidth::Call(board, width, format);
    const LONG coexist = SlotCoexistFormatMask::Call(board, format);
    // A result of -2 skips the check. Otherwise each record already on the board needs its
    // format's bit in the mask: 0x0A admits formats 1 and 3, and a single record of another format
    // refuses the move.
    if (coexist != -2)
        for (auto *rec = reinterpret_cast<BoardBitMap *>(BoardBitMapsOf(board)->mlh_Head); rec->succ; rec = rec->succ)
            if (!(ULONG(coexist) & (1UL << rec->surface.pixelFormat))) return nullptr;
    const ULONG widest = format >= 6 && format <= 9 ? 4032 : 4096;
    if (width > widest || height > kLargestCardHeight || !bytesPerRow) return nullptr;
    BitMapExtension *ext = ExtensionOf(bm);
    const bool aligned = (ext->flags & BMEF_ALIGNED) && ext->alignment > 1;
    // The extra alignment - 1 bytes leave room to move the start up to an aligned address without
    // the frame running past the block.
    const ULONG size = PlanarFrameBytes(format, bytesPerRow, height) + (aligned ? ext->alignment - 1 : 0);
    const ULONG address = SlotAllocVideoMem::Call(board, size, evict, 0);
    if (!address) return nullptr;
    BoardBitMap *rec = AllocBitMapRecord(nullptr);
    if (!rec) {
        // The block has no owner yet, so it must be given back here or it would be lost.
        SlotFreeVideoMem::Call(board, address);
        return nullptr;
    }
    // Zeroed flags mean no content yet, so a save before the first load does not overwrite the
    // main-memory copy. It has to precede AddBitMapRecord, as it would wipe the list links too.
    memset(rec, 0, sizeof *rec);
    rec->heightRows = UWORD(height);
    rec->bitMap = bm;
    rec->board = board;
    rec->surface.bytesPerRow = LONG(bytesPerRow);
    rec->surface.pixelFormat = format;
    // Taken from the board's row length, which can exceed the bitmap's; ClearMargins clears the
    // surplus columns on loading.
    rec->widthPixels = UWORD(bytesPerRow / pixelBytes);
    // Keeps the block's own start, not the aligned one, because the block is freed by this
    // address.
    rec->cardAddress = address;
    // Rounds up with a mask, so the alignment must be a power of two. A block at 0x1020 with
    // alignment 64 starts its pixels at 0x1040.
    const ULONG start = aligned ? (address + ext->alignment - 1) & ~(ext->alignment - 1) : address;
    rec->surface.address = reinterpret_cast<APTR>(SlotPixelAddressForFormat::Call(board, start, format));
    // The record is linked in last, once its fields are complete, so list walks never meet a
    // half-filled one.
    AddBitMapRecord(nullptr, rec);
    return rec;
}

} // namespace vidcore
