#ifndef VIDCORE_POINTER_STATE_H
#define VIDCORE_POINTER_STATE_H
// The software pointer's place on a board bitmap and its colours, as the display code
// sets them before the pointer is saved and drawn (main slots 17 to 19).
#include <vidcore/board.h>
#include <vidcore/records.h>

namespace vidcore {

// The word in front of the pointer's ARGB image (width in bits 16..23, height in bits
// 0..7), or 0 without an image.
ULONG PointerImageHeader(const BoardContext *board);
// Whether the pointer on a bitmap of this format is the large ARGB one (the board has its
// main-memory pointer buffer, the format is direct colour 2 to 13 and the image header
// gives a size of 1 to 64 each way); its size then.
bool LargePointerSize(const BoardContext *board, ULONG format, LONG &width, LONG &height);
// Sets PointerRect and the cut columns and rows from the pointer's position and image
// size within a clip rectangle (x0, y0, x1, y1; its right and bottom edges count); 1 when
// something of the pointer is visible, else 0 with the rectangle and the cuts zeroed.
ULONG ClipPointerRect(BoardBitMap *rec, const WORD *clip);
// The pointer's three colours: the pens 17 to 19 for a software pointer, else the
// board's sprite colours from palette entries 17 to 19.
void LoadPointerColors(BoardBitMap *rec);

} // namespace vidcore

#endif
