// Where the software pointer sits on a bitmap, how much of its image is cut off, and
// which colours it takes. The display code calls these before it saves the background
// under the pointer and draws the pointer.
#include <vidcore/pointer_state.h>
#include "../boards/board_calls.h"
#include <algorithm>

namespace vidcore {
namespace {

constexpr LONG kSmallWidth = 32, kSmallHeight = 48, kLargeSide = 64;
constexpr ULONG kFirstPointerPen = 17;

struct Span {
    LONG from, to, cut;
};
// One axis: from the position on, as much of the image as the pointer may show, up to the
// clip's far edge.
Span ClipAxis(LONG position, LONG image, LONG largest, LONG clipEnd) {
    return {std::max<LONG>(position, 0), std::min(position - 1 + std::min(image, largest), clipEnd),
            std::max<LONG>(-position, 0)};
}

} // namespace

ULONG PointerImageHeader(const BoardContext *board) {
    return board->PointerImage ? static_cast<const ULONG *>(board->PointerImage)[-1] : 0;
}

bool LargePointerSize(const BoardContext *board, ULONG format, LONG &width, LONG &height) {
    if (!board->PointerBuffer || format < 2 || format > 13) return false;
    const ULONG header = PointerImageHeader(board);
    const LONG w = LONG((header >> 16) & 0xFF), h = LONG(header & 0xFF);
    if (w < 1 || w > kLargeSide || h < 1 || h > kLargeSide) return false;
    width = w;
    height = h;
    return true;
}

ULONG ClipPointerRect(BoardBitMap *rec, const WORD *clip) {
    BoardContext *board = rec->board;
    LONG imageW = board->PointerWidth, imageH = board->PointerHeight, largestW = kSmallWidth, largestH = kSmallHeight;
    if (LargePointerSize(board, rec->surface.pixelFormat, imageW, imageH)) largestW = largestH = kLargeSide;
    const Span x = ClipAxis(board->PointerX, imageW, largestW, clip[2]);
    const Span y = ClipAxis(board->PointerY, imageH, largestH, clip[3]);
    if (x.to < x.from || y.to < y.from) {
        std::fill_n(board->PointerRect, 4, WORD(0));
        board->PointerClipX = board->PointerClipY = 0;
        return 0;
    }
    const WORD rect[4] = {WORD(x.from), WORD(y.from), WORD(x.to), WORD(y.to)};
    std::copy_n(rect, 4, board->PointerRect);
    // Something is visible, so fewer than the image's columns and rows are cut.
    board->PointerClipX = BYTE(x.cut);
    board->PointerClipY = BYTE(y.cut);
    return 1;
}

void LoadPointerColors(BoardBitMap *rec) {
    BoardContext *board = rec->board;
    const ULONG format = rec->surface.pixelFormat;
    if (format < 16 && (board->SoftSpriteFormats & (1U << format))) {
        for (ULONG i = 0; i < 3; i++) board->PointerPens[1 + i] = UBYTE(kFirstPointerPen + i);
        return;
    }
    for (ULONG i = 0; i < 3; i++) {
        const UBYTE *rgb = board->Palette[kFirstPointerPen + i];
        SlotSetSpriteColor::Call(board, i, rgb[0], rgb[1], rgb[2], format);
    }
}

} // namespace vidcore
