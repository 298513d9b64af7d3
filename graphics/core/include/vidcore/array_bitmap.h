#ifndef VIDCORE_ARRAY_BITMAP_H
#define VIDCORE_ARRAY_BITMAP_H
// A program's chunky pixel array shown to the graphics library as a vidcore bitmap in
// main memory, so that the blit and scale replacements convert between it and any other
// bitmap. The header lives on the caller's stack for the length of one call.
#include <vidcore/records.h>
#include <graphics/gfx.h>
#include <cstring>

struct ArrayBitMap {
    struct BitMap bm;
    struct BitMapExtension ext;
};

// Describes `memory` of `bytesPerRow` and `rows` in `format`; the extension is marked as
// never to be moved to a board (plus `extraFlags`).
inline void DescribeArrayBitMap(ArrayBitMap *out, APTR memory, UWORD bytesPerRow, UWORD rows, ULONG format,
                                ULONG extraFlags = 0) {
    memset(out, 0, sizeof *out);
    out->bm.BytesPerRow = bytesPerRow;
    out->bm.Rows = rows;
    out->bm.Depth = 8;
    out->bm.pad = UWORD(VIDCORE_PAD_MARK | format);
    for (int i = 0; i < 3; i++) out->bm.Planes[i] = static_cast<PLANEPTR>(memory);
    out->bm.Planes[VIDCORE_PLANE_EXTENSION] = reinterpret_cast<PLANEPTR>(&out->ext);
    out->ext.flags = BMEF_NEVERBOARD | extraFlags;
}

#endif
