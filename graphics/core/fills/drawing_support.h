#ifndef VIDCORE_DRAWING_SUPPORT_H
#define VIDCORE_DRAWING_SUPPORT_H
// What the drawing replacements share: where a bitmap's pixels live (a side of a blit),
// the plane masks, the pen values of a rastport, the software pointer hidden around an
// access, the chip-memory test that keeps planar work on the platform's blitter, and the
// report to a bitmap's rectangle hook.
#include "../frame/vidcore_private.h"
#include "../boards/board_calls.h"
#include "../memory/card_memory.h"
#include <graphics/rastport.h>
#include <pixelengine/surface.h>

namespace vidcore {

// One bitmap of an operation: its board record (and board) when it has pixels in card
// memory, else its main-memory pixels (vidcore bitmaps) or nothing (planar: format 0).
struct DrawSide {
    BitMap *bm = nullptr;
    BoardBitMap *rec = nullptr;
    BoardContext *board = nullptr;
    SurfaceInfo surface{};
    ULONG format = 0;
    bool flagged = false;
    // A vidcore bitmap without a record and without main-memory pixels has nothing to draw.
    bool NoPixels() const { return flagged && !rec && !HasMainMemoryCopy(bm); }
};
// Call with the render lock held.
DrawSide DescribeSide(const BitMap *bm);

// The platform's own direct-colour bitmaps are neither vidcore's nor planar: the platform
// draws them itself.
inline bool IsPlatformDirect(const BitMap *bm) { return (bm->pad & BMPAD_DIRECT_MASK) == BMPAD_DIRECT; }

// The planes of a depth: (1 << d) - 1, 0xFF from 8 up.
inline ULONG FullMask(ULONG depth) { return depth >= 8 ? 0xFF : (1u << depth) - 1; }

// M and W of a rastport's drawing: the write mask within the bitmap's planes, and what
// boards get (0xFF when it covers every plane).
struct DrawMasks {
    ULONG effective;
    ULONG board;
};
DrawMasks MasksOf(const RastPort *rp, const BitMap *bm);

// A pen's value for a bitmap: the pen itself on CLUT8 (within the mask), else the RGB
// colour when the rastport carries one for it, else the bitmap's pen table (0 without).
ULONG PenValue(const RastPort *rp, const BitMap *bm, ULONG format, bool background, ULONG mask);
// The pixel value of a pen number from a bitmap's pen table (0 without one).
ULONG TablePenValue(const BitMap *bm, ULONG pen);

// Whether a side's board has the software pointer over a rectangle; the rectangle is then
// cut to the pointer's.
bool PointerOver(const DrawSide &side, WORD *rect);
// The pointer hidden over an inclusive rectangle of a board bitmap for the drawing in
// between, then the new pixels saved and the pointer drawn again.
struct PointerGuard {
    BoardContext *board = nullptr;
    BoardBitMap *rec = nullptr;
    WORD rect[4]{};
    bool active = false;
    // With hideFirst false the drawing covers the rectangle whole: nothing is put back first.
    PointerGuard(const DrawSide &side, LONG x0, LONG y0, LONG x1, LONG y1, bool hideFirst = true);
    ~PointerGuard();
};

// Whether all the given planes of a bitmap (constant planes included) lie in chip memory.
bool PlanesInChipMemory(const BitMap *bm);
bool InChipMemory(const void *address);

// The bitmap's rectangle hook told about a drawn rectangle.
void NotifyRectHook(BitMap *bm, Layer *layer, LONG x, LONG y, LONG width, LONG height);

// The board semaphores of two sides, lower board number first (the destination first on
// equal numbers), each once.
struct BoardPairHold {
    BoardContext *first = nullptr, *second = nullptr;
    BoardPairHold(BoardContext *source, BoardContext *destination);
    ~BoardPairHold();
};

// The render lock held for a scope.
struct RenderHold {
    PriLockNode node{};
    explicit RenderHold(ULONG exclusive = 0) { ObtainPriLock(gRenderLock, &node, exclusive); }
    ~RenderHold() { ReleasePriLock(gRenderLock, &node); }
};

// A vidcore bitmap of one format without a record moved onto the board of one with a
// record, before the two meet in an operation.
void MigrateForBlit(BitMap *a, BitMap *b);

} // namespace vidcore

#endif
