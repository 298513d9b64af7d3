// The software surface entry points of the main interface: each checks the pixel format
// and calls the member of its family for that format with the caller's arguments.
// Coordinates and sizes are signed 16-bit numbers carried in 32-bit arguments.
#include "../frame/vidcore_private.h"
#include <pixelengine/engine.h>
#include <pixelengine/families.h>
#include <pixelengine/lines.h>
#include <pixelengine/pixel_access.h>
#include <pixelengine/vector_rect.h>

namespace vidcore {
namespace {

using pixelengine::DrawFamilyTable;

LONG Word(LONG v) { return WORD(v); }

// Card memory of a board in the table (in table order; none without boards).
bool InBoardMemory(ULONG address) {
    for (ULONG i = 0; i < gBase->boardCount && i < VIDCORE_MAX_BOARDS; i++) {
        const BoardContext *b = gBase->boards[i];
        if (b && address >= b->MemoryBase && address - b->MemoryBase < b->MemorySize) return true;
    }
    return false;
}

// Wide fills into main memory go to the vector unit when it is on; it never runs on a
// processor without one, whatever the flags say.
bool VectorFillMayRun(const SurfaceInfo *s, LONG width) {
    return (gBase->optionFlags & OPTF_VECTORUNIT) && pixelengine::Engine().HasVectorUnit && width > 63 &&
           !InBoardMemory(s->Memory);
}

} // namespace

void FillSurfaceRect(VidcoreIFace *, const SurfaceInfo *s, LONG x, LONG y, LONG w, LONG h, ULONG pen, ULONG mask,
                     ULONG format) {
    if (format > kLastPixelFormat) return;
    x = Word(x), y = Word(y), w = Word(w), h = Word(h);
    if (VectorFillMayRun(s, w) && s->Format < pixelengine::kPixelFormats &&
        pixelengine::VectorFillPays(s, x, pixelengine::PixelBytes[s->Format]) &&
        pixelengine::VectorFillRect(s, x, y, w, h, pen, mask))
        return;
    if (auto member = DrawFamilyTable.fill[format]) member(s, x, y, w, h, pen, mask, format);
}

void InvertSurfaceRect(VidcoreIFace *, const SurfaceInfo *s, LONG x, LONG y, LONG w, LONG h, ULONG mask,
                       ULONG format) {
    if (format > kLastPixelFormat) return;
    if (auto member = DrawFamilyTable.invert[format]) member(s, Word(x), Word(y), Word(w), Word(h), mask, format);
}

void CopySurfaceRect(VidcoreIFace *, const SurfaceInfo *s, LONG sx, LONG sy, LONG dx, LONG dy, LONG w, LONG h,
                     ULONG mask, ULONG format) {
    if (format > kLastPixelFormat) return;
    if (auto member = DrawFamilyTable.copy[format])
        member(s, Word(sx), Word(sy), Word(dx), Word(dy), Word(w), Word(h), mask);
}

void DrawSurfaceTemplate(VidcoreIFace *, const SurfaceInfo *s, const Template *t, LONG x, LONG y, LONG w, LONG h,
                         ULONG mask, ULONG format) {
    if (format > kLastPixelFormat) return;
    if (auto member = DrawFamilyTable.drawTemplate[format])
        member(s, t, Word(x), Word(y), Word(w), Word(h), mask, format);
}

void DrawSurfacePattern(VidcoreIFace *, const SurfaceInfo *s, const Pattern *p, LONG x, LONG y, LONG w, LONG h,
                        ULONG mask, ULONG format) {
    if (format > kLastPixelFormat) return;
    if (auto member = DrawFamilyTable.pattern[format]) member(s, p, Word(x), Word(y), Word(w), Word(h), mask, format);
}

// Ellipse outlines: no clipping, the caller keeps the box inside the surface.
void DrawSurfaceEllipse(VidcoreIFace *, const SurfaceInfo *s, LONG cx, LONG cy, LONG a, LONG b, ULONG colour, ULONG mask,
                        ULONG format) {
    if (format > kLastPixelFormat) return;
    pixelengine::DrawSurfaceEllipse(s, Word(cx), Word(cy), Word(a), Word(b), colour, mask, format);
}

void InvertSurfaceEllipse(VidcoreIFace *, const SurfaceInfo *s, LONG cx, LONG cy, LONG a, LONG b, ULONG mask,
                          ULONG format) {
    if (format > kLastPixelFormat) return;
    pixelengine::InvertSurfaceEllipse(s, Word(cx), Word(cy), Word(a), Word(b), mask, format);
}

void DrawSurfaceLine(VidcoreIFace *, const SurfaceInfo *s, const LineInfo *line, ULONG mask, ULONG format) {
    if (format > kLastPixelFormat) return;
    if (auto member = DrawFamilyTable.line[format]) member(s, &line->line, mask, format);
}

// A copy within one memory is a surface copy (whose format check decides).
void BlitSurfaceRect(VidcoreIFace *self, const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy,
                     LONG dx, LONG dy, LONG w, LONG h, ULONG minterm, ULONG format) {
    minterm &= 0xFF;
    if (minterm == 12 && source->Memory == destination->Memory) {
        self->CopySurfaceRect(source, sx, sy, dx, dy, w, h, 0xFF, format);
        return;
    }
    if (format > kLastPixelFormat) return;
    if (auto member = DrawFamilyTable.blit[format])
        member(source, destination, Word(sx), Word(sy), Word(dx), Word(dy), Word(w), Word(h), minterm);
}

void WriteSurfacePixel(VidcoreIFace *, APTR memory, LONG bytesPerRow, LONG x, LONG y, ULONG colour, ULONG format) {
    pixelengine::WriteSurfacePixel(memory, bytesPerRow, x, y, colour, format);
}

ULONG ReadSurfacePixel(VidcoreIFace *, CONST_APTR memory, LONG bytesPerRow, LONG x, LONG y, ULONG format) {
    return pixelengine::ReadSurfacePixel(memory, bytesPerRow, x, y, format);
}

} // namespace vidcore
