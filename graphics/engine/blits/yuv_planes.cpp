// Plane layout of the planar YUV formats, and the reset blanker: format 19 has two chroma planes of half rows side
// by side at full row length, format 20 two of half length.
#include <pixelengine/yuv_planes.h>
#include <pixelengine/engine.h>
#include <graphics/gfx.h>

namespace pixelengine {

ULONG DescribeYuvPlanes(APTR, SurfaceInfo *s, const BitMap *bm) {
    const LONG b = s->BytesPerRow;
    const ULONG m = s->Memory;
    s->Pad = 0;
    if (s->Format != 19 && s->Format != 20) {
        for (int i = 0; i < 3; i++) s->PlaneMemory[i] = 0, s->PlaneBytesPerRow[i] = 0;
        return 0;
    }
    const ULONG chroma = m + ULONG(LONG(bm->Rows) * b);
    const LONG chromaRow = s->Format == 19 ? b : b / 2;
    s->PlaneMemory[0] = m, s->PlaneBytesPerRow[0] = WORD(b);
    s->PlaneMemory[1] = chroma, s->PlaneBytesPerRow[1] = WORD(chromaRow);
    s->PlaneMemory[2] = chroma + ULONG(s->Format == 19 ? b / 2 : b / 4), s->PlaneBytesPerRow[2] = WORD(chromaRow);
    return 1;
}

ULONG BlankAllBoards(APTR const *boards, const BoardBlankCalls &calls) {
    for (ULONG i = 0; i < kMaxBoards && boards[i]; i++) {
        calls.switchDisplay(boards[i], 0);
        calls.setDisplayLevel(boards[i], 0);
        if (calls.boardFlags(boards[i]) & kBoardFlagInterrupt) calls.setBoardInterrupt(boards[i], 0);
    }
    return 0;
}

} // namespace pixelengine
