// The pieces every drawing replacement uses: sides, masks, pens, the software pointer,
// chip memory, the rectangle hook, board semaphores and the move of a bitmap onto a board.
#include "drawing_support.h"
#include <pixelengine/colour.h>
#include <pixelengine/pen_table.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>

namespace vidcore {

DrawSide DescribeSide(const BitMap *bm) {
    DrawSide side;
    side.bm = const_cast<BitMap *>(bm);
    side.flagged = IsVidcoreBitMap(bm);
    side.rec = FindBitMapRecord(ISelf, bm);
    if (side.rec) {
        side.board = side.rec->board;
        side.format = side.rec->surface.pixelFormat;
        side.surface.Memory = ULONG(side.rec->surface.address);
        side.surface.BytesPerRow = WORD(side.rec->surface.bytesPerRow);
    } else if (side.flagged) {
        side.format = bm->pad & 0x1F;
        side.surface.Memory = HasMainMemoryCopy(bm) ? ULONG(bm->Planes[1]) : 0;
        side.surface.BytesPerRow = WORD(bm->BytesPerRow);
    }
    side.surface.Format = side.format;
    return side;
}

DrawMasks MasksOf(const RastPort *rp, const BitMap *bm) {
    const ULONG full = FullMask(bm->Depth);
    const ULONG effective = full & rp->Mask;
    return {effective, effective == full ? 0xFFu : effective};
}

ULONG TablePenValue(const BitMap *bm, ULONG pen) {
    const ULONG *table = pixelengine::PenPixelTableOf(bm);
    return table ? table[pixelengine::kPenTablePens + (pen & 0xFF)] : 0;
}

ULONG PenValue(const RastPort *rp, const BitMap *bm, ULONG format, bool background, ULONG mask) {
    const ULONG pen = UBYTE(background ? rp->BgPen : rp->FgPen);
    if (format == PIXFMT_CLUT8) return pen & mask;
    if (rp->Flags & (background ? RPF_BGRGB : RPF_FGRGB)) {
        // Opaque, as the pens' colours are.
        const ULONG colour = background ? rp->BgColor : rp->FgColor;
        return pixelengine::EncodeColorComponents(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF, format);
    }
    return TablePenValue(bm, pen & mask);
}

bool PointerOver(const DrawSide &side, WORD *rect) {
    if (!side.rec || !(side.rec->flags & BBMF_POINTER_SHOWN)) return false;
    const WORD *p = side.board->PointerRect;
    if (rect[0] > p[2] || rect[2] < p[0] || rect[1] > p[3] || rect[3] < p[1]) return false;
    if (rect[0] < p[0]) rect[0] = p[0];
    if (rect[1] < p[1]) rect[1] = p[1];
    if (rect[2] > p[2]) rect[2] = p[2];
    if (rect[3] > p[3]) rect[3] = p[3];
    return true;
}

PointerGuard::PointerGuard(const DrawSide &side, LONG x0, LONG y0, LONG x1, LONG y1, bool hideFirst)
    : board(side.board), rec(side.rec), rect{WORD(x0), WORD(y0), WORD(x1), WORD(y1)} {
    active = PointerOver(side, rect);
    if (active && hideFirst) ISelf->CopyRectIn(board, rec, rect, board->PointerX, board->PointerY);
}

PointerGuard::~PointerGuard() {
    if (!active) return;
    SlotWaitBlitterIdle::Call(board);
    ISelf->CopyRectOut(board, rec, rect, board->PointerX, board->PointerY);
    ISelf->DrawSoftPointer(board, rec);
}

bool InChipMemory(const void *address) { return IExec->TypeOfMem(address) & MEMF_CHIP; }

bool PlanesInChipMemory(const BitMap *bm) {
    for (ULONG p = 0; p < bm->Depth && p < 8; p++)
        if (!InChipMemory(bm->Planes[p])) return false;
    return true;
}

void NotifyRectHook(BitMap *bm, Layer *layer, LONG x, LONG y, LONG width, LONG height) {
    if (!IsVidcoreBitMap(bm)) return;
    const BitMapExtension *ext = ExtensionOf(bm);
    auto *hook = static_cast<Hook *>(ext ? ext->rectHook : nullptr);
    if (ext && (ext->flags & BMEF_RECTHOOK) && hook && hook->h_Data) CallRectHook(hook, bm, layer, x, y, width, height);
}

BoardPairHold::BoardPairHold(BoardContext *source, BoardContext *destination) {
    first = destination ? destination : source;
    second = destination && source && source != destination ? source : nullptr;
    if (second && second->BoardNumber < first->BoardNumber) std::swap(first, second);
    if (first) IExec->ObtainSemaphore(&first->BoardSemaphore);
    if (second) IExec->ObtainSemaphore(&second->BoardSemaphore);
}

BoardPairHold::~BoardPairHold() {
    if (second) IExec->ReleaseSemaphore(&second->BoardSemaphore);
    if (first) IExec->ReleaseSemaphore(&first->BoardSemaphore);
}

void MigrateForBlit(BitMap *a, BitMap *b) {
    RenderHold exclusive(1);
    BoardBitMap *ra = FindBitMapRecord(ISelf, a), *rb = FindBitMapRecord(ISelf, b);
    if (!ra == !rb) return;
    BoardBitMap *found = ra ? ra : rb;
    BitMap *other = ra ? b : a;
    const BitMapExtension *ext = ExtensionOf(other);
    if (ext && (ext->flags & (BMEF_STAYPUT | BMEF_NEVERBOARD))) return;
    BoardContext *board = found->board;
    if (!(board->BoardFlags & BOARDF_ACCELERATOR)) return;
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    if (BoardBitMap *placed = MoveBitMapToBoard(board, other, 0)) LoadBitMapToBoard(board, placed);
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
}

} // namespace vidcore
