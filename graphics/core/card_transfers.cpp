// Bitmaps between main memory and card memory: frame sizes, the record of a bitmap
// placed on a board, and the copies in both directions.
#include "card_memory.h"
#include "board_calls.h"
#include <pixelengine/surface.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstring>

namespace vidcore {
namespace {

constexpr ULONG kLargestCardHeight = 4096;

ULONG FormatOf(const BitMap *bm) { return bm->pad & 0x3F; }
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
    const ULONG rows = std::min<ULONG>(bm->Rows, rec->heightRows);
    auto *card = static_cast<UBYTE *>(rec->surface.address);
    SlotWaitBlitterIdle::Call(board);
    SlotSetApertureFormat::Call(board, format);
    if (mainBpr == cardBpr) {
        const ULONG bytes = PlanarFrameBytes(format, mainBpr, rows);
        if (dir == Direction::ToMain) memcpy(main, card, bytes);
        else memcpy(card, main, bytes);
        return;
    }
    const ULONG rowBytes = std::min(mainBpr, cardBpr);
    for (ULONG y = 0; y < rows; y++) {
        if (dir == Direction::ToMain) memcpy(main + y * mainBpr, card + y * cardBpr, rowBytes);
        else memcpy(card + y * cardBpr, main + y * mainBpr, rowBytes);
    }
}

} // namespace

ULONG PlanarFrameBytes(ULONG format, ULONG bytesPerRow, ULONG rows) {
    const ULONG frame = bytesPerRow * rows;
    if (format == 19) return frame + (frame >> 1);
    if (format == 20) return frame + (frame >> 3);
    return frame;
}

void SaveBitMapFromBoard(BoardContext *board, BoardBitMap *rec) {
    UBYTE *main = MainCopyOf(rec);
    if (!main) return;
    if (rec->flags & BBMF_CONTENT) CopyFrame(board, rec, main, Direction::ToMain);
    rec->bitMap->Planes[0] = main;
}

void LoadBitMapToBoard(BoardContext *board, BoardBitMap *rec) {
    if (UBYTE *main = MainCopyOf(rec)) CopyFrame(board, rec, main, Direction::ToCard);
    rec->flags = UWORD((rec->flags & ~BBMF_DIRTY) | BBMF_CONTENT);
    rec->bitMap->Planes[0] = static_cast<PLANEPTR>(rec->surface.address);
}

BoardBitMap *MoveBitMapToBoard(BoardContext *board, BitMap *bm, LONG evict) {
    if (!board || !bm || !IsVidcoreBitMap(bm)) return nullptr;
    const ULONG format = FormatOf(bm);
    if (format >= pixelengine::kPixelFormats) return nullptr;
    const ULONG pixelBytes = pixelengine::PixelBytes[format];
    const ULONG width = bm->BytesPerRow / pixelBytes, height = bm->Rows;
    const ULONG bytesPerRow = SlotRowBytesForWidth::Call(board, width, format);
    const LONG coexist = SlotCoexistFormatMask::Call(board, format);
    if (coexist != -2)
        for (auto *rec = reinterpret_cast<BoardBitMap *>(BoardBitMapsOf(board)->mlh_Head); rec->succ; rec = rec->succ)
            if (!(ULONG(coexist) & (1UL << rec->surface.pixelFormat))) return nullptr;
    const ULONG widest = format >= 6 && format <= 9 ? 4032 : 4096;
    if (width > widest || height > kLargestCardHeight || !bytesPerRow) return nullptr;
    BitMapExtension *ext = ExtensionOf(bm);
    const bool aligned = (ext->flags & BMEF_ALIGNED) && ext->alignment > 1;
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
    rec->cardAddress = address;
    const ULONG start = aligned ? (address + ext->alignment - 1) & ~(ext->alignment - 1) : address;
    rec->surface.address = reinterpret_cast<APTR>(SlotPixelAddressForFormat::Call(board, start, format));
    AddBitMapRecord(nullptr, rec);
    return rec;
}

} // namespace vidcore
