#ifndef VIDCORE_CARD_MEMORY_H
#define VIDCORE_CARD_MEMORY_H
// Card memory of the boards and the moves of bitmaps between it and main memory.
#include "../frame/vidcore_private.h"

namespace vidcore {

// The allocator (card_memory.cpp): main slots 30 and 31.
ULONG AllocVideoMemory(VidcoreIFace *, BoardContext *board, ULONG size, LONG evict, LONG force);
ULONG FreeVideoMemory(VidcoreIFace *, BoardContext *board, ULONG address);
// Writes the record's pixels back to main memory, frees its card block and drops it.
void EvictBoardBitMap(BoardContext *board, BoardBitMap *rec);

// A bitmap's pixel memory: the main-memory copy of a vidcore bitmap, else its first
// plane. A vidcore bitmap allocated without pixel memory has no copy to go back to.
const void *PixelMemoryOf(const BitMap *bm);
bool SamePixelMemory(const BitMap *a, const BitMap *b);
bool HasMainMemoryCopy(const BitMap *bm);

// Transfers (card_transfers.cpp). The frame size of a format; the card copy written back
// to the main-memory copy (the first plane then points there) and filled from it (the
// first plane then points into card memory).
ULONG PlanarFrameBytes(ULONG format, ULONG bytesPerRow, ULONG rows);
void SaveBitMapFromBoard(BoardContext *board, BoardBitMap *rec);
void LoadBitMapToBoard(BoardContext *board, BoardBitMap *rec);
// A card block and a record for a bitmap that lives in main memory (its pixels are not
// copied yet); NULL when the board cannot take it.
BoardBitMap *MoveBitMapToBoard(BoardContext *board, BitMap *bm, LONG evict);

// vidcore bitmaps (bitmap_alloc.cpp): main slots 37 to 41.
BitMap *AllocBitMapTagList(VidcoreIFace *, BoardContext *board, ULONG width, ULONG height, const TagItem *tags);
BitMap *AllocBitMapTags(VidcoreIFace *, BoardContext *board, ULONG width, ULONG height, ...);
ULONG FreeBitMapTagList(VidcoreIFace *, BoardContext *board, BitMap *bm, const TagItem *tags);
ULONG FreeBitMapTags(VidcoreIFace *, BoardContext *board, BitMap *bm, ...);
ULONG GetBitMapAttr(VidcoreIFace *, BoardContext *board, BitMap *bm, ULONG attribute);

// The platform's bitmap calls (bitmap_replacements.cpp).
BitMap *AllocBitMapReplacement(GfxIFace *, ULONG width, ULONG height, ULONG depth, ULONG flags, const BitMap *friendBitMap);
void FreeBitMapReplacement(GfxIFace *, BitMap *bm);
ULONG GetBitMapAttrReplacement(GfxIFace *, const BitMap *bm, ULONG attribute);
PLANEPTR AllocPlaneReplacement(GfxIFace *, ULONG width, ULONG height);
void FreePlaneReplacement(GfxIFace *, PLANEPTR plane, ULONG width, ULONG height);
// Planar bitmaps of vidcore's own in shared memory (planar_bitmaps.cpp): interleaved when
// asked for or when the friend is, else plane by plane. The free answers false for a
// bitmap vidcore did not build this way, and then leaves it alone.
BitMap *AllocSharedPlanarBitMap(ULONG width, ULONG height, ULONG depth, ULONG flags, const BitMap *friendBitMap);
bool FreeSharedPlanarBitMap(BitMap *bm);

// Surfaces (surfaces.cpp): main slots 57, 74, 79 and 80, and the report of a drawn
// rectangle to a bitmap's hook (a layer's rectangle moves by its bounds and scroll).
ULONG GetBitMapSurface(VidcoreIFace *, SurfaceInfo *surface, BitMap *bm);
ULONG LockBitMapSurface(VidcoreIFace *, BitMap *bm, ULONG boardNumber, SurfaceInfo *surface, ULONG size);
void UnlockBitMapSurface(VidcoreIFace *, BitMap *bm, ULONG changed);
ULONG ExtractColorPlane(VidcoreIFace *, const SurfaceInfo *s, LONG x, LONG y, UBYTE *plane, LONG px, LONG py,
                        LONG w, LONG h, ULONG planeBpr, ULONG colour);
void CallRectHook(Hook *hook, APTR object, Layer *layer, LONG x, LONG y, LONG width, LONG height);

// The software pointer (soft_pointer.cpp): main slots 17 to 19. A rectangle is four
// WORDs x0, y0, x1, y1 on the record's bitmap, inclusive.
void CopyRectOut(VidcoreIFace *, BoardContext *board, BoardBitMap *rec, const WORD *rect, LONG dx, LONG dy);
void CopyRectIn(VidcoreIFace *, BoardContext *board, BoardBitMap *rec, const WORD *rect, LONG dx, LONG dy);
void DrawSoftPointer(VidcoreIFace *, BoardContext *board, BoardBitMap *rec);

// Video overlays (overlays.cpp): main slots 32 to 36, 42 and 43.
OverlayNode *CreateOverlayTagList(VidcoreIFace *, Screen *screen, ULONG type, const TagItem *tags);
OverlayNode *CreateOverlayTags(VidcoreIFace *, Screen *screen, ULONG type, ...);
LONG DeleteOverlay(VidcoreIFace *, OverlayNode *ov);
ULONG SetOverlayAttrsTagList(VidcoreIFace *, OverlayNode *ov, const TagItem *tags);
ULONG SetOverlayAttrs(VidcoreIFace *, OverlayNode *ov, ...);
ULONG GetOverlayAttrsTagList(VidcoreIFace *, OverlayNode *ov, const TagItem *tags);
ULONG GetOverlayAttrs(VidcoreIFace *, OverlayNode *ov, ...);

} // namespace vidcore

#endif
