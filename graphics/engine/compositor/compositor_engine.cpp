// The software compositing engine: the kernels are picked once per call and run over the
// destination rectangle row by row through one or two working rows.
#include <pixelengine/compositor.h>
#include <pixelengine/engine.h>
#include <interfaces/utility.h>
#include "compositor_kernels.h"
#include "compositor_whole_rows.h"
#include "../memory/memory_access.h"
#include "../memory/scratch.h"
#include <cstring>

namespace pixelengine {

namespace {

// A colour built from a packed tag and channel tags: a channel tag wins in either order.
struct TaggedColour {
    ULONG value = 0, mask = 0xFFFFFFFF;
    void Packed(ULONG v) { value = (value & ~mask) | (v & mask); }
    void Channel(int shift, ULONG opacity) {
        const ULONG bits = 0xFFu << shift;
        value = (value & ~bits) | OpacityByte(opacity) << shift;
        mask &= ~bits;
    }
};

struct Parameters {
    ULONG sourceAlpha = 255, destinationAlpha = 255, flags = 0;
    bool solid = false;
    TaggedColour solidColour, modulate;
};

Parameters ReadTags(const TagItem *tags) {
    Parameters p;
    UtilityIFace *utility = Engine().Utility;
    if (!utility) return p;
    const TagItem *state = tags;
    // The channel tags by ID - 0x8000002C: red, green, blue, alpha.
    static const int kShift[4] = {16, 8, 0, 24};
    while (const TagItem *t = utility->NextTagItem(&state)) {
        const ULONG id = t->ti_Tag, v = t->ti_Data;
        if (id == CMP_SourceOpacity) p.sourceAlpha = OpacityByte(v);
        else if (id == CMP_DestOpacity) p.destinationAlpha = OpacityByte(v);
        else if (id == CMP_Flags) p.flags = v;
        else if (id == CMP_Source) p.solid = v == 1;
        else if (id == CMP_SolidColour) p.solidColour.Packed(v);
        else if (id == CMP_ModulateColour) p.modulate.Packed(v);
        else if (id >= CMP_SolidRed && id <= CMP_SolidAlpha) p.solidColour.Channel(kShift[id - CMP_SolidRed], v);
        else if (id >= CMP_ModulateRed && id <= CMP_ModulateAlpha) p.modulate.Channel(kShift[id - CMP_ModulateRed], v);
    }
    return p;
}

// An alpha map's step between alpha bytes; a 32-bit map is addressed at its alpha byte.
LONG AlphaStep(SurfaceInfo *map) {
    if (!map->Memory) return 0;
    const ULONG f = map->Format;
    if (f == 8 || f == 9) map->Memory += 3;
    return f >= 6 && f <= 9 ? 4 : 1;
}

// A walk down a surface from a first pixel, bytesPerRow a row.
struct RowCursor {
    UBYTE *at;
    LONG stride;
    UBYTE *Next() {
        UBYTE *here = at;
        if (at) at += stride;
        return here;
    }
};
RowCursor CursorAt(const SurfaceInfo *s, LONG x, LONG y) {
    if (!s || !s->Memory) return {nullptr, 0};
    return {PixelAddress(s, x, y, PixelBytes[s->Format & 31]), s->BytesPerRow};
}

// The bytes the rows of a rectangle of 32-bit pixels span, [first, end).
struct Span {
    QUAD first, end;
};
Span RowsSpan(const SurfaceInfo *s, const CompositeRect *r, LONG width, LONG height) {
    const QUAD top = QUAD(s->Memory) + QUAD(r->y0) * s->BytesPerRow + QUAD(r->x0) * 4;
    const QUAD bottom = top + QUAD(height - 1) * s->BytesPerRow;
    return {top < bottom ? top : bottom, (top < bottom ? bottom : top) + QUAD(width) * 4};
}

// Below this many pixels the alpha tables cost more than the row passes.
constexpr QUAD kWholeRowsFrom = 128;

bool WordRows(const SurfaceInfo *s) { return s->Format == 6 && !((s->Memory | ULONG(s->BytesPerRow)) & 3); }

// Whether the source rows can be read where they lie while the destination rows are
// written: no byte of one is a byte of the other (the row passes read each source row
// whole before its destination row is written).
bool Apart(const SurfaceInfo *source, const CompositeRect *sourceRect, const SurfaceInfo *destination,
           const CompositeRect *destinationRect, LONG width, LONG height) {
    const Span s = RowsSpan(source, sourceRect, width, height), d = RowsSpan(destination, destinationRect, width, height);
    return s.end <= d.first || d.end <= s.first;
}

} // namespace

ULONG CompositeSurfaces(ULONG op, SurfaceInfo *source, const CompositeRect *sourceRect, SurfaceInfo *destination,
                        const CompositeRect *destinationRect, LONG scaleX, LONG scaleY, SurfaceInfo *sourceAlpha,
                        SurfaceInfo *destinationAlpha, const TagItem *tags, BlendPicker pickBlend) {
    if (op < 1 || op > 12 || !source || !destination || !sourceRect || !destinationRect || !sourceAlpha ||
        !destinationAlpha)
        return 0;
    const Parameters p = ReadTags(tags);
    const LONG width = LONG(destinationRect->x1) + 1 - destinationRect->x0;
    const LONG height = LONG(destinationRect->y1) + 1 - destinationRect->y0;
    if (!DrawableRect(width, height)) return 0;

    if (p.solid) mem::StoreBE32(reinterpret_cast<UBYTE *>(uintptr_t(source->Memory)), p.solidColour.value);
    const LONG sourceStep = AlphaStep(sourceAlpha), destinationStep = AlphaStep(destinationAlpha);
    const bool srcOverride = p.flags & COMPFLAG_SrcAlphaOverride, dstOverride = p.flags & COMPFLAG_DestAlphaOverride;
    const bool keepDestAlpha = p.flags & COMPFLAG_IgnoreDestAlpha, modulate = p.flags & COMPFLAG_Modulate;
    const bool scaled = scaleX != 0x10000 || scaleY != 0x10000;
    const bool hasSourceMap = sourceAlpha->Memory != 0, hasDestMap = destinationAlpha->Memory != 0;

    const RowWriter write = PickRowWriter(destination, !keepDestAlpha);
    if (!write) return 0;
    RowReader readSource = nullptr;
    ScaledRowReader readScaled = nullptr;
    if (op != 2) {
        if (scaled) readScaled = PickScaledRowReader(source, hasSourceMap, srcOverride, p.solid);
        else readSource = PickRowReader(source, hasSourceMap, srcOverride, p.solid);
        if (!readSource && !readScaled) return 0;
    }
    RowReader readDestination = nullptr;
    if (op != 1 && !(readDestination = PickRowReader(destination, hasDestMap, dstOverride, false))) return 0;
    BlendKernel blend = nullptr;
    if (op >= 3 && (!pickBlend || !(blend = pickBlend(op)))) return 0;
    const AlphaKernel sourceAlphaStep = PickAlphaApply(true, srcOverride, p.sourceAlpha);
    const AlphaKernel destinationAlphaStep = PickAlphaApply(!keepDestAlpha, dstOverride, p.destinationAlpha);

    // An ARGB32 destination's pixels are working pixels as they lie in memory: the whole-row
    // kernels do the alpha steps and the operator on them in place, in one pass, from a
    // source row that is read into a working row or, ARGB32 too, used where it lies. (A
    // destination alpha map or the modulation between the steps needs the row passes.)
    const ULONG count = ULONG(width), filter = p.flags & COMPFLAG_SrcFilter;
    const bool wholeRows = !modulate && !hasDestMap && QUAD(width) * height >= kWholeRowsFrom && WordRows(destination);
    const bool sourceInPlace = wholeRows && op != 2 && !scaled && !p.solid && !hasSourceMap && WordRows(source) &&
                               Apart(source, sourceRect, destination, destinationRect, width, height);
    using compositor::AlphaTable;
    // A pair of the 4:2:2 formats holds the chroma of both its pixels: a row starting on
    // the odd pixel of a pair is read from the pair's start, one pixel more, and moved down.
    const ULONG sf = source->Format;
    const bool oddPair = readSource && !p.solid && (sf == 14 || sf == 17 || sf == 18) && (sourceRect->x0 & 1);
    const ULONG lead = oddPair ? 1 : 0;
    const ULONG rowBytes = WorkingRowBytes(ULONG(width) + lead);
    const ULONG rows = wholeRows ? (op == 2 || sourceInPlace ? 0 : rowBytes) : op >= 3 ? 2 * rowBytes : rowBytes;
    constexpr ULONG kProbeBytes = 256 * 4;
    Scratch scratch(rows + (wholeRows ? kProbeBytes + 2 * sizeof(AlphaTable) : 0));
    if (!scratch.get()) return 0;
    ULONG *first = reinterpret_cast<ULONG *>(scratch.get());
    ULONG *second = reinterpret_cast<ULONG *>(scratch.get() + rowBytes);
    AlphaTable *tables = reinterpret_cast<AlphaTable *>(scratch.get() + rows + kProbeBytes);
    compositor::WholeRowKernel wholeRow = nullptr;
    if (wholeRows) {
        ULONG *probe = reinterpret_cast<ULONG *>(scratch.get() + rows);
        compositor::FillAlphaTable(&tables[0], sourceAlphaStep, p.sourceAlpha, probe);
        compositor::FillAlphaTable(&tables[1], destinationAlphaStep, p.destinationAlpha, probe);
        wholeRow = compositor::PickWholeRowKernel(op, keepDestAlpha);
    }

    // A solid source is one pixel read without offsets; its alpha map is read at the
    // source rectangle's positions all the same.
    const LONG sx = p.solid ? 0 : sourceRect->x0, sy = p.solid ? 0 : sourceRect->y0;
    const LONG columns = LONG(sourceRect->x1) + 1 - sourceRect->x0;
    RowCursor src = p.solid ? RowCursor{reinterpret_cast<UBYTE *>(uintptr_t(source->Memory)), 0}
                            : CursorAt(source, sx - LONG(lead), sy);
    RowCursor srcMap = CursorAt(sourceAlpha, sourceRect->x0 - LONG(lead), sourceRect->y0);
    auto readRow = [&](ULONG *row, const UBYTE *s, const UBYTE *sm) {
        readSource(count + lead, row, s, sm, p.sourceAlpha, sourceStep);
        if (lead) memmove(row, row + 1, size_t(count) * 4);
    };
    RowCursor dst = CursorAt(destination, destinationRect->x0, destinationRect->y0);
    RowCursor dstMap = CursorAt(destinationAlpha, destinationRect->x0, destinationRect->y0);
    // Without the whole-row kernels the scalar operator kernels still work on an ARGB32
    // destination in place. (The vector kernels store whole vectors past the row's end; a
    // kept alpha byte needs the writer.)
    const bool inPlace = op >= 2 && destination->Format == 6 && !keepDestAlpha && !hasDestMap &&
                         !compositor::VectorEnabled() && !(destination->Memory & 3) && !(destination->BytesPerRow & 3);

    for (LONG r = 0; r < height; r++) {
        const UBYTE *s = src.Next(), *sm = srcMap.Next(), *dm = dstMap.Next();
        UBYTE *d = dst.Next();
        ULONG *sourceRow = first;
        if (wholeRow) {
            if (sourceInPlace) sourceRow = reinterpret_cast<ULONG *>(const_cast<UBYTE *>(s));
            else if (readSource) readRow(sourceRow, s, sm);
            else if (readScaled)
                readScaled(count, ULONG(r), sourceRow, source, sx, sy, columns, sourceAlpha, sourceRect->x0,
                           sourceRect->y0, scaleX, scaleY, filter, p.sourceAlpha, sourceStep);
            wholeRow(count, reinterpret_cast<ULONG *>(d), sourceRow, &tables[0], &tables[1]);
            continue;
        }
        ULONG *destinationRow = inPlace ? reinterpret_cast<ULONG *>(d) : op >= 3 ? second : first;
        if (op != 2) {
            if (readSource) readRow(sourceRow, s, sm);
            else
                readScaled(count, ULONG(r), sourceRow, source, sx, sy, columns, sourceAlpha, sourceRect->x0,
                           sourceRect->y0, scaleX, scaleY, filter, p.sourceAlpha, sourceStep);
        }
        if (op != 1 && !inPlace) readDestination(count, destinationRow, d, dm, p.destinationAlpha, destinationStep);
        if (op != 2) sourceAlphaStep(count, sourceRow, p.sourceAlpha);
        if (op != 1) destinationAlphaStep(count, destinationRow, p.destinationAlpha);
        if (op != 2 && modulate) ModulateRow(count, sourceRow, p.modulate.value);
        if (op >= 3) blend(count, destinationRow, sourceRow);
        if (!inPlace) write(count, destinationRow, d);
    }
    return 0;
}

} // namespace pixelengine
