// Compositing through the 3D engine: the source becomes texture unit 0, an alpha mask
// unit 1, the operator the blend unit's factors, and the geometry a textured rectangle or
// the caller's triangles. A destination with alpha is first multiplied by its alpha (the
// destination pass), as the software compositor works on premultiplied pixels. Requests
// the engine cannot take are declined (3) and the graphics core composites in software.
#include "composite_private.h"
#include "../radeon2d.h"
#include <proto/exec.h>
#include <proto/utility.h>

namespace radeon2d::composite {
namespace {

// Carries one compositing request from the graphics core's hook to the engine and back.
// InstallComposite puts the entry for the board's family into the hook, and both entries hand over
// to Composite. That takes the board lock, reads the request from its tags, checks it, runs an
// optional destination pass and then the main pass, and leaves through one shared exit. The passes
// fill one state block, which must be emitted before the packet that relies on it. A result of 0
// also covers requests that turn out to have nothing to draw.
enum : ULONG { kDone = 0, kNotHere = 3, kNoState = 4, kBadOperator = 6, kNoTriangleCount = 7 };
// Members without a value take the previous one plus one, so their order is part of the interface:
// kSourceAlpha is 0x80000008 and kTriangleCount 0x80000021. A member inserted in the middle would
// shift all that follow it up to the next explicit value.
enum Tag : ULONG {
    kSourceX = 0x80000000, kSourceY, kSourceWidth, kSourceHeight,
    kClipX, kClipY, kClipWidth, kClipHeight,
    kSourceAlpha, kDestAlpha, kScaleX, kScaleY, kMaskMap, kDestAlphaMap, kMaskX, kMaskY,
    kFlags = 0x80000012, kDestX = 0x80000014, kDestY,
    kVertices = 0x8000001E, kIndices, kVertexFormat, kTriangleCount,
};
// Bit 0x1 is not tested by name here: SetupStages gets the whole flag word and tests it as flags &
// 1.
enum Flag : ULONG { kOwnAlphaUnused = 0x1, kDestAlphaOverride = 0x2, kFilter = 0x4, kIgnoreDestAlpha = 0x10 };
constexpr LONG kOne16 = 0x10000;

// Holds bare Factor codes; SourceFactor and DestFactor move them into place later. kOne as source
// becomes 0x00210000, kInvSrcAlpha as destination 0x27000000.
struct Factors {
    ULONG source, destination;
};
// Indexed by the operator, so Composite must have refused operators above 12 first. Both tables
// need the same row order: the opaque one is this one with kDstAlpha replaced by kOne and
// kInvDstAlpha by kZero, so row 4 turns from {kInvDstAlpha, kOne} into {kZero, kOne}.
constexpr Factors kOperatorFactors[13] = {
    {kZero, kZero}, {kOne, kZero}, {kZero, kOne}, {kOne, kInvSrcAlpha}, {kInvDstAlpha, kOne},
    {kDstAlpha, kZero}, {kZero, kSrcAlpha}, {kInvDstAlpha, kZero}, {kZero, kInvSrcAlpha},
    {kDstAlpha, kInvSrcAlpha}, {kInvDstAlpha, kSrcAlpha}, {kInvDstAlpha, kInvSrcAlpha}, {kOne, kOne},
};
// A destination without alpha: its alpha is one.
constexpr Factors kOperatorFactorsOpaque[13] = {
    {kZero, kZero}, {kOne, kZero}, {kZero, kOne}, {kOne, kInvSrcAlpha}, {kZero, kOne},
    {kOne, kZero}, {kZero, kSrcAlpha}, {kZero, kZero}, {kZero, kInvSrcAlpha},
    {kOne, kInvSrcAlpha}, {kZero, kSrcAlpha}, {kZero, kInvSrcAlpha}, {kOne, kOne},
};

// 16.16 alpha to a byte; 1.0 (and above) is 255.
ULONG AlphaByte(ULONG value) { return value >= 0x10000 ? 255 : value >> 8; }

// A missing tag and a tag that holds the fallback value look the same here; where the difference
// matters, callers ask HasTag as well.
ULONG TagData(const TagItem *tags, ULONG tag, ULONG fallback) { return IUtility->GetTagData(tag, fallback, tags); }
bool HasTag(const TagItem *tags, ULONG tag) { return IUtility->FindTagItem(tag, tags) != nullptr; }

// The geometry of a pass: a rectangle or the caller's triangles.
struct Geometry {
    const Triangles *triangles; // null: the rectangle
    Rect rect;
};

// An untextured fill of the destination with the block's state and these factors. The
// R200 reads its vertex size from the vertex format, which must say "position only" for
// the fill's two-word vertices.
bool Fill(Chip c, RadeonStateBlock *s, ULONG source, ULONG destination, ULONG planeMask, const Geometry &g) {
    // The factors arrive already shifted. Triangles take their own route because
    // DestinationTriangles writes the state words and emits the block itself.
    if (g.triangles) return DestinationTriangles(c, s, source, destination, planeMask, *g.triangles, false);
    state::SetTexCoordFormat(s, 0);
    state::SetPlaneMask(c.board, s, planeMask);
    state::SetBlendFactors(c.board, s, source, destination);
    cp::EmitState(c.board, s);
    FillRect(c, g.rect);
    return true;
}

// The same with texture unit 0 sampled at destination coordinates.
bool TexturedFill(Chip c, RadeonStateBlock *s, ULONG source, ULONG destination, ULONG planeMask, const Geometry &g) {
    if (g.triangles) return DestinationTriangles(c, s, source, destination, planeMask, *g.triangles, true);
    MaskedRect(c, s, source, destination, planeMask, g.rect);
    return true;
}

// Lives for one Composite call and only borrows its pointers. destAlpha is 1.0 when the tag is
// missing, so destAlphaGiven tells a given 1.0 from none.
struct Request {
    Chip c;
    RadeonStateBlock *s;
    const TagItem *tags;
    ULONG flags;
    bool destAlphaGiven;
    ULONG destAlpha;
    const BitMap *destAlphaBitMap;
    const BoardBitMap *destAlphaRecord;
};

// Multiplies the destination by its alpha (or by the given one, or sets it) before the
// main pass; the source factor is zero throughout.
ULONG DestinationPass(const Request &q, const Geometry &g) {
    const Chip c = q.c;
    RadeonStateBlock *s = q.s;
    // With a source factor of zero the drawn colour adds nothing: each blended fill leaves
    // destination times factor, and the drawn alpha matters only as that factor.
    const ULONG zero = SourceFactor(kZero), bySourceAlpha = DestFactor(kSrcAlpha), byDestAlpha = DestFactor(kDstAlpha);
    const bool fromBitMap = q.destAlphaRecord || HasTag(q.tags, kDestAlphaMap);
    state::SetTextureUnits(c.board, s, 0);
    // The constant's top byte is the alpha: a given 0x8000 (one half) becomes 0x80000000, and with
    // none given the alpha is 255.
    state::SetSolidColor(c.board, s, q.destAlphaGiven ? AlphaByte(q.destAlpha) << 24 : 0xFF000000);
    state::SetAlphaBlend(c.board, s, 1);
    bool ok = true;
    if (q.flags & kDestAlphaOverride) {
        SetupDestinationStage(c, s, false);
        if (c.r100) {
            // R100 takes two fills: the colour planes are multiplied by the constant alpha, then,
            // with blending off, the alpha plane is overwritten with it. Blending stays off
            // afterwards; SetupMainPass turns it on again.
            ok = Fill(c, s, zero, bySourceAlpha, 0x00FFFFFF, g);
            state::SetAlphaBlend(c.board, s, 0);
            ok = ok && Fill(c, s, zero, bySourceAlpha, 0xFF000000, g);
        } else {
            // R200 needs one fill: alpha gets factors of its own, one and zero, so it is replaced
            // while the colour is multiplied. The setting is withdrawn afterwards so that the main
            // pass blends alpha with the operator's factors.
            state::SetSeparateAlpha(c.board, s, 1, kOne, kZero);
            ok = Fill(c, s, zero, bySourceAlpha, 0xFFFFFFFF, g);
            state::SetSeparateAlpha(c.board, s, 0, 0, 0);
        }
    } else if (fromBitMap) {
        // Fails before anything is drawn, also when the tag names a bitmap that has no board
        // record, since a null record is not usable as a texture.
        if (!SetupTexture(c, s, 0, q.destAlphaBitMap, false, q.destAlphaRecord)) return kNotHere;
        state::SetTextureUnits(c.board, s, 1);
        SetupDestinationStage(c, s, true);
        if (c.r100) {
            ok = TexturedFill(c, s, zero, bySourceAlpha, 0xFFFFFFFF, g);
            state::SetAlphaBlend(c.board, s, 0);
            ok = ok && TexturedFill(c, s, zero, bySourceAlpha, 0xFF000000, g);
        } else {
            state::SetSeparateAlpha(c.board, s, 1, kOne, kZero);
            ok = TexturedFill(c, s, zero, bySourceAlpha, 0xFFFFFFFF, g);
            state::SetSeparateAlpha(c.board, s, 0, 0, 0);
        }
    } else {
        SetupDestinationStage(c, s, false);
        // The alpha plane must come first, as the colour fill below reads the alpha this one
        // stores. With a stored alpha of 128 and a given one half, alpha becomes about 64, and a
        // colour of 200 then about 50.
        if (q.destAlphaGiven) ok = Fill(c, s, zero, bySourceAlpha, 0xFF000000, g);
        ok = ok && Fill(c, s, zero, byDestAlpha, 0x00FFFFFF, g);
    }
    // The fills above may have narrowed the mask to colour or alpha planes; the main pass starts
    // again from all planes.
    state::SetPlaneMask(c.board, s, 0xFFFFFFFF);
    return ok ? kDone : kNotHere;
}

// Texture units, constant colour, stages and factors of the main pass.
bool SetupMainPass(const Request &q, ULONG op, const BitMap *source, const BoardBitMap *src,
                   const BoardBitMap *mask, bool maskUsed) {
    const Chip c = q.c;
    RadeonStateBlock *s = q.s;
    const bool filter = q.flags & kFilter;
    if (!SetupTexture(c, s, 0, source, filter, src)) return false;
    const bool alphaGiven = HasTag(q.tags, kSourceAlpha);
    // SetupStages adds the stage that uses this constant under the same alphaGiven condition, so
    // the two must stay in step.
    state::SetSolidColor(c.board, s, alphaGiven ? AlphaByte(TagData(q.tags, kSourceAlpha, 0)) << 24 : 0xFFFFFFFF);
    if (maskUsed &&
        !SetupTexture(c, s, 1, reinterpret_cast<const BitMap *>(TagData(q.tags, kMaskMap, 0)), filter, mask))
        return false;
    state::SetSeparateAlpha(c.board, s, 0, 0, 0);
    SetupStages(c, s, q.flags, alphaGiven, maskUsed, src->surface.pixelFormat);
    const Factors f = ((q.flags & kIgnoreDestAlpha) ? kOperatorFactorsOpaque : kOperatorFactors)[op];
    state::SetBlendFactors(c.board, s, SourceFactor(f.source), DestFactor(f.destination));
    state::SetAlphaBlend(c.board, s, 1);
    // A bit for each unit: 1 is unit 0 alone, 3 is units 0 and 1.
    state::SetTextureUnits(c.board, s, maskUsed ? 3 : 1);
    return true;
}

// Cuts a rectangle to a bitmap of width by height; false when nothing is left.
bool CutTo(Rect &r, LONG width, LONG height) {
    // A negative origin shortens the side: x -10 with width 50 becomes x 0 with width 40. Only the
    // clip rectangle can arrive like that, as Composite refuses negative source origins before it
    // cuts.
    if (r.x < 0) r.width += r.x, r.x = 0;
    if (r.y < 0) r.height += r.y, r.y = 0;
    if (r.x + r.width > width) r.width = width - r.x;
    if (r.y + r.height > height) r.height = height - r.y;
    return r.width > 0 && r.height > 0;
}

// A scaled side: the exact side at a scale of one, else the truncated product.
ULONG Scaled(ULONG scale, LONG side) {
    // A scale of 0x8000 turns a side of 101 into 50. The upper bound below keeps the result
    // positive as a LONG and keeps the later sum with a position from wrapping past the range
    // check.
    if (scale == ULONG(kOne16)) return ULONG(side);
    const UQUAD v = (UQUAD(scale) * UQUAD(side)) >> 16;
    return v > 0x7FFFFFFF ? 0x7FFFFFFF : ULONG(v);
}

ULONG Composite(Chip c, ULONG op, BitMap *source, BoardBitMap *src, BoardBitMap *dst, BoardBitMap *mask,
                BoardBitMap *destAlpha, const TagItem *tags) {
    // Leaves before the lock is taken, so there is nothing to release.
    if (!src || !dst || !c.board) return kNotHere;
    cp::Lock(c.board);
    if (c.r100) FlushCaches(c);
    static const ULONG kScissors[] = {0xC0011E00, 0x00000000, 0x1FFF1FFF};
    Send(c, kScissors, 3);
    ULONG result = kDone;
    RadeonStateBlock *s = nullptr;
    bool wait = true;
    // The lambda turns every early return into a jump to the shared exit, where the state block is
    // freed and the lock released. A return placed outside it would leave the board locked.
    // Returns that clear wait have drawn nothing.
    [&] {
        if (op > 12) {
            result = kBadOperator;
            wait = false;
            return;
        }
        const ULONG flags = TagData(tags, kFlags, 0);
        // Decided by the tag alone; a mask bitmap without a usable board record is declined
        // further down.
        const bool maskUsed = HasTag(tags, kMaskMap);
        const LONG srcWidth = src->widthPixels, srcHeight = src->heightRows;
        Rect from{0, 0, srcWidth, srcHeight};
        ULONG scaleX = kOne16, scaleY = kOne16;
        LONG posX = 0, posY = 0;
        Triangles tri{};
        // The vertex tag picks the geometry. With triangles the source rectangle, scale and
        // destination position tags are not read.
        const bool triangles = HasTag(tags, kVertices);
        if (triangles) {
            tri.vertices = reinterpret_cast<const float *>(TagData(tags, kVertices, 0));
            tri.indices = reinterpret_cast<const UWORD *>(TagData(tags, kIndices, 0));
            if (!HasTag(tags, kTriangleCount)) {
                result = kNoTriangleCount;
                wait = false;
                return;
            }
            tri.count = TagData(tags, kTriangleCount, 0);
            // Without a format tag the vertices are taken to hold one coordinate set for a source
            // and one more for a mask, so 0x6 with both.
            tri.format = TagData(tags, kVertexFormat, (source ? 0x2 : 0) | (maskUsed ? 0x4 : 0));
        } else {
            from = {LONG(TagData(tags, kSourceX, 0)), LONG(TagData(tags, kSourceY, 0)),
                    LONG(TagData(tags, kSourceWidth, ULONG(srcWidth))), LONG(TagData(tags, kSourceHeight, ULONG(srcHeight)))};
            scaleX = TagData(tags, kScaleX, kOne16);
            scaleY = TagData(tags, kScaleY, kOne16);
            posX = LONG(TagData(tags, kDestX, 0));
            posY = LONG(TagData(tags, kDestY, 0));
            // Sizes from outside: none negative or zero, no scale the engine cannot step.
            if (from.x < 0 || from.y < 0 || from.width <= 0 || from.height <= 0 || !scaleX || !scaleY ||
                scaleX > 0x7FFFFFFF || scaleY > 0x7FFFFFFF) {
                result = kNotHere;
                wait = false;
                return;
            }
            // A source rectangle wholly outside its bitmap is an empty request, not a refusal:
            // result stays kDone.
            if (!CutTo(from, srcWidth, srcHeight)) {
                wait = false;
                return;
            }
        }
        Rect clip{LONG(TagData(tags, kClipX, 0)), LONG(TagData(tags, kClipY, 0)),
                  LONG(TagData(tags, kClipWidth, dst->widthPixels)), LONG(TagData(tags, kClipHeight, dst->heightRows))};
        if (!CutTo(clip, dst->widthPixels, dst->heightRows)) {
            wait = false;
            return;
        }
        s = cp::NewState(c.board);
        if (!s) {
            result = kNoState;
            wait = false;
            return;
        }
        if (!SetupDestination(c, s, dst)) {
            result = kNotHere;
            wait = false;
            return;
        }
        Request q{c, s, tags, flags, HasTag(tags, kDestAlpha), TagData(tags, kDestAlpha, kOne16),
                  reinterpret_cast<const BitMap *>(TagData(tags, kDestAlphaMap, 0)), destAlpha};
        // Taken from the source rectangle after the cut: 100 source pixels at scale 0x18000 cover
        // 150 destination pixels.
        const ULONG W = Scaled(scaleX, from.width), H = Scaled(scaleY, from.height);
        // Whatever the main pass would refuse is refused before the destination pass
        // changes the destination, since the software then composites it from the start.
        const bool outOfRange = !triangles && (posX > 0x7FF || ULONG(posX) + W > 0x7FF || posY > 0x5FF ||
                                               ULONG(posY) + H > 0x5FF);
        // The range sums are unsigned: a left edge of -10 with W 100 gives 90 and passes, while
        // -200 wraps to a huge value and is declined.
        if (!TextureUsable(src) || (maskUsed && !TextureUsable(mask)) || outOfRange ||
            (triangles && !TrianglesUsable(c, tri, maskUsed))) {
            result = kNotHere;
            wait = false;
            return;
        }
        const ULONG format = dst->surface.pixelFormat;
        const bool storesAlpha = format >= 6 && format <= 9;
        const bool destHasAlpha = storesAlpha || HasTag(tags, kDestAlphaMap);
        // A destination alpha (given, or from a bitmap) on a destination that stores none:
        // the blend unit would read one in its place, so the software takes it.
        if (!storesAlpha && !(flags & kIgnoreDestAlpha) &&
            ((q.destAlphaGiven && q.destAlpha != ULONG(kOne16)) || HasTag(tags, kDestAlphaMap))) {
            result = kNotHere;
            wait = false;
            return;
        }
        // No destination pass when an override amounts to 1.0, which is also the value without a
        // tag, as multiplying by one would not change the colours.
        if (destHasAlpha && (!(flags & kDestAlphaOverride) || q.destAlpha != ULONG(kOne16)) &&
            !(flags & kIgnoreDestAlpha)) {
            Geometry g{triangles ? &tri : nullptr, {}};
            if (!triangles) {
                // Intersects target and clip by inclusive edges: position 10 with W 100 and a clip
                // of 30 pixels from 50 give 50 to 79, hence the plus one in the width.
                const LONG x0 = posX > clip.x ? posX : clip.x, y0 = posY > clip.y ? posY : clip.y;
                const LONG right = LONG(posX + LONG(W) - 1), bottom = LONG(posY + LONG(H) - 1);
                const LONG x1 = right < clip.x + clip.width - 1 ? right : clip.x + clip.width - 1;
                const LONG y1 = bottom < clip.y + clip.height - 1 ? bottom : clip.y + clip.height - 1;
                if (x1 < x0 || y1 < y0) {
                    wait = false;
                    return;
                }
                g.rect = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
            }
            // wait stays set from here on, failures included, because fills may already be under
            // way.
            if ((result = DestinationPass(q, g)) != kDone) return;
        }
        if (!SetupMainPass(q, op, source, src, mask, maskUsed)) {
            result = kNotHere;
            return;
        }
        if (triangles) {
            if (!c.r100) state::SetPlaneMask(c.board, s, 0xFFFFFFFF);
            if (!DrawTriangles(c, s, tri, clip, maskUsed)) result = kNotHere;
            return;
        }
        if (posX + LONG(W) < clip.x || posX > clip.x + clip.width || posY + LONG(H) < clip.y ||
            posY > clip.y + clip.height)
            return;
        // When destination alpha is ignored the alpha plane is masked off, so the stored alpha
        // survives the main pass.
        state::SetPlaneMask(c.board, s, (flags & kIgnoreDestAlpha) ? 0x00FFFFFF : 0xFFFFFFFF);
        state::SetTexCoordFormat(s, maskUsed ? 2 : 1);
        // The quad is sent whole and cut by the clip rectangle; cutting the quad itself would mean
        // recomputing its texture coordinates.
        state::SetClipRect(s, clip.x, clip.y, clip.width, clip.height);
        if (posX > 0x7FF || ULONG(posX) + W > 0x7FF || posY > 0x5FF || ULONG(posY) + H > 0x5FF) {
            result = kNotHere;
            return;
        }
        const float bias = c.r100 ? 0.9f : 0.8f;
        const float s0 = float(from.x), t0 = float(from.y);
        // The far edge stops inside the last texel: 100 texels from 0 end at 99.9 on R100 and 99.8
        // on R200, short of texel 100.
        const float s1 = float(from.x + from.width - 1) + bias, t1 = float(from.y + from.height - 1) + bias;
        if (c.r100) {
            // Two triangles over the rectangle's four corners; the mask at the source's coordinates.
            const float x = float(posX), y = float(posY), xe = float(posX) + float(W), ye = float(posY) + float(H);
            const float v[4][8] = {{x, y, s0, t0, 1, s0, t0, 1},
                                   {xe, y, s1, t0, 1, s1, t0, 1},
                                   {x, ye, s0, t1, 1, s0, t1, 1},
                                   {xe, ye, s1, t1, 1, s1, t1, 1}};
            float packed[4 * 8];
            // In floats, and must agree with Triangles::Stride, which steps through this array in
            // bytes: 5 floats are its 20 bytes for format 0x2, 8 are its 32 for 0x6.
            const ULONG stride = maskUsed ? 8 : 5;
            for (ULONG i = 0; i < 4; i++)
                for (ULONG k = 0; k < stride; k++) packed[i * stride + k] = v[i][k];
            // Corners 1 and 2 form the shared diagonal. Within this block the name hides the tag
            // kIndices.
            static const UWORD kIndices[6] = {0, 1, 2, 1, 2, 3};
            // The last member marks the arrays as the driver's own, which skips the memory check.
            // DrawTriangles copies the vertices into its packet, so locals are enough.
            Triangles quad{packed, kIndices, 2, maskUsed ? 0x6u : 0x2u, true};
            if (!DrawTriangles(c, s, quad, clip, maskUsed)) result = kNotHere;
            return;
        }
        cp::EmitState(c.board, s);
        if (maskUsed) {
            const float ms0 = float(LONG(TagData(tags, kMaskX, ULONG(from.x))));
            const float mt0 = float(LONG(TagData(tags, kMaskY, ULONG(from.y))));
            // The quad functions subtract one again: position 10 with W 100 passes 101 and ends at
            // 110.
            TexturedQuad2(c, W + 1, H + 1, posX, posY, s0, t0, s1, t1, ms0, mt0, ms0 + float(from.width - 1) + bias,
                          mt0 + float(from.height - 1) + bias);
        } else {
            TexturedQuad(c, W + 1, H + 1, posX, posY, s0, t0, s1, t1);
        }
    }();
    if (wait) {
        cp::WaitIdle(c.board);
        if (c.r100) {
            // Register writes are headed by the register's offset in 32-bit words, hence the
            // division by 4.
            constexpr ULONG kWait = RADEON_ENGINE_WAIT / 4;
            static const ULONG kWaits[] = {kWait, 0x00060000, kWait, 0x00050000};
            Send(c, kWaits, 4);
            cp::WaitIdle(c.board);
            FlushCaches(c);
            Send(c, kWaits, 4);
            cp::WaitIdle(c.board);
        }
    }
    if (s) cp::FreeState(c.board, s);
    cp::Unlock(c.board);
    return result;
}

// May return null; InstallComposite and Composite both test for it.
RadeonCPBoard *CPBoardOf(BoardContext *board) { return reinterpret_cast<RadeonCPBoard *>(board->ChipData[kCPBoard]); }

// Stored in the hook as an untyped pointer, so the compiler cannot check the signature: it and
// CompositeR100 must both match what the hook's caller passes, including the unnamed, unused
// bitmap.
ULONG CompositeR200(BoardContext *board, ULONG op, BitMap *source, BitMap *, BoardBitMap *src, BoardBitMap *dst,
                    BoardBitMap *mask, BoardBitMap *destAlpha, const TagItem *tags) {
    return Composite({CPBoardOf(board), false}, op, source, src, dst, mask, destAlpha, tags);
}
ULONG CompositeR100(BoardContext *board, ULONG op, BitMap *source, BitMap *, BoardBitMap *src, BoardBitMap *dst,
                    BoardBitMap *mask, BoardBitMap *destAlpha, const TagItem *tags) {
    return Composite({CPBoardOf(board), true}, op, source, src, dst, mask, destAlpha, tags);
}

} // namespace

// The chip data must hold the CP board before this runs, otherwise no hook is set. Families other
// than 1 and 2 leave the hook as it was.
void InstallComposite(BoardContext *board) {
    const RadeonCPBoard *b = CPBoardOf(board);
    if (!b) return;
    if (b->Family == 1) board->CompositeHook = reinterpret_cast<APTR>(CompositeR100);
    else if (b->Family == 2) board->CompositeHook = reinterpret_cast<APTR>(CompositeR200);
}

} // namespace radeon2d::composite
