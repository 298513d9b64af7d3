#ifndef GRAPHICS_BOARD_ACCESS_H
#define GRAPHICS_BOARD_ACCESS_H
// The pixels of a board graphics core's bitmaps (pad word BMPAD_CHUNKY, graphics/gfx.h)
// may lie in a board's card memory, where the board's accelerator may still be drawing,
// and may be moved between card and main memory by the core. A core that keeps such
// bitmaps puts this bracket into the graphics base (GfxBase.BoardAccess): the library
// calls Lock before its own drawing reads or writes such a bitmap's pixels (reading
// Planes[0] only after it) and Unlock when it is done. Lock may nest for one bitmap on
// one task; it answers 0 when it took nothing (no Unlock follows then).
#include <exec/types.h>

struct BitMap;

struct BoardPixelAccess {
    ULONG Version; // 1
    ULONG (*Lock)(struct BitMap *bm);
    void (*Unlock)(struct BitMap *bm);
};

#endif
