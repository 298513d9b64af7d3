// Textures in video memory: the per-texture record, the texel format table and its
// converters, the level layout, upload with least-recently-used eviction, release and
// free, filter, wrap and chroma key, and loading into the chip's texture units.
#include "r100_driver.h"
#include <proto/exec.h>
#include <radeon3d_texture.h>
#include <cstring>
#include <initializer_list>

namespace r100 {
namespace {

// Dirty marks for Mark, indexed by texture unit. The third does not continue the doubling of the
// first two, so take it from the table rather than by shifting.
constexpr ULONG kGUnit[3] = {0x10, 0x20, 0x800};
constexpr ULONG kGCntl = 0x8, kGMisc = 0x1000, kGChroma = 0x10000;
constexpr ULONG kPerspective = 0x80000000, kAlphaInMap = 0x40, kChromaEnable = 0x20000000;
// Bits 16 and 17 of the PP_MISC word, where SetChromaTest's mode << 16 lands for modes 1 to 3.
constexpr ULONG kChromaField = 0x30000;
constexpr ULONG kMaxSide = 2048;

} // namespace

// Rows 0..14 by texel format; a format the driver answers as not supported has an empty
// row and is refused before its row is read.
const RadeonTexelFormat kTexelFormats[15] = {
    {}, {}, {3, nullptr, 1, 2, 2, 0}, {4, nullptr, 0, 2, 2, 0}, {6, radeon3d::ConvertRGB24, 0, 4, 3, 0},
    {5, nullptr, 1, 2, 2, 0}, {6, nullptr, 1, 4, 4, 1}, {}, {}, {}, {8, nullptr, 1, 1, 1, 2}, {7, nullptr, 1, 4, 4, 1},
    {}, {}, {},
};

namespace {

// 256 gives 8. The result 0 stands for a side of 1 but also for a side that is no power of two up
// to 2048, so UpdateTexture checks both sides with PowerOfTwoSide first.
ULONG Log2Side(ULONG side) {
    for (ULONG l = 1; l <= 11; l++)
        if (side == 1u << l) return l;
    return 0;
}

// A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4 and fails.
// Zero would pass that test, hence the check ahead of it.
bool PowerOfTwoSide(ULONG side) { return side && side <= kMaxSide && !(side & (side - 1)); }

// One level of the chain: its sides and its row.
struct Level {
    ULONG w, h, row, bytes;
};
// Sides stop at 1 when the shift runs out, and a row takes at least 32 bytes. A 4 x 4 level of
// 2-byte texels has 8 bytes of texels per row but a row of 32, so it takes 128 bytes.
Level LevelOf(const Z3D_Texture *t, ULONG level) {
    const RadeonTexelFormat &f = kTexelFormats[t->format];
    ULONG w = t->width >> level, h = t->height >> level;
    if (!w) w = 1;
    if (!h) h = 1;
    ULONG row = w * f.chipBytes;
    if (row < 32) row = 32;
    return {w, h, row, row * h};
}
// Levels in video memory: down to 1 x 1 for a mip-mapped texture, else level 0 alone.
ULONG LevelCount(const Z3D_Texture *t) {
    if (!t->mipmapped) return 1;
    ULONG n = 1;
    // The longer side decides the count: 8 x 2 goes through 4 x 1 and 2 x 1 to 1 x 1, which makes
    // 4 levels.
    for (ULONG w = t->width, h = t->height; w > 1 || h > 1; n++) w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1;
    return n;
}
// This sum sizes both the converted image and the video memory. Upload and conversion step through
// the levels by the same LevelOf bytes, so a change to the padding must reach all of them
// together.
ULONG TextureLevelSize(const Z3D_Texture *t) {
    ULONG total = 0;
    for (ULONG l = 0; l < LevelCount(t); l++) total += LevelOf(t, l).bytes;
    return total;
}
// mipmaps[0] holds level 1, as level 0 is the image itself. The result can be null for a level
// that was not supplied, and both callers skip such a level.
const UBYTE *LevelImage(const Z3D_Texture *t, ULONG level) {
    if (level == 0) return static_cast<const UBYTE *>(t->image);
    return level <= 16 ? static_cast<const UBYTE *>(t->mipmaps[level - 1]) : nullptr;
}

// PrepareTextureUnits reloads a unit when its bound and loaded pointers differ. Clearing the
// loaded pointer is therefore how a changed texture gets its register words rebuilt, and it keeps
// a freed texture's address from matching a later one.
void ForgetLoaded(RadeonDrvContext *d, const Z3D_Texture *t) {
    for (Z3D_Texture *&u : d->loadedTexture)
        if (u == t) u = nullptr;
}

// Remove unlinks the node from whichever list holds it, so the texture must already be on one. The
// head of the resident list is the most recently used end, and eviction takes from the tail.
void MoveToHead(MinList *list, Z3D_Texture *t) {
    IExec->Remove(&t->node);
    IExec->AddHead(reinterpret_cast<List *>(list), &t->node);
}

// The processor copy; the aperture does the byte swapping on the way.
void CopyBytes(UBYTE *dst, const UBYTE *src, ULONG n) { memcpy(dst, src, n); }

void CopyLevelsToVideo(const Z3D_Texture *t, const RadeonTexRecord *r, UBYTE *dst) {
    // A converted image was written with padded rows and all its levels in sequence, so it goes
    // over as one block. The caller's own image has tight rows and is copied level by level.
    if (!t->useImage) {
        CopyBytes(dst, static_cast<const UBYTE *>(t->convertedImage), r->totalSize);
        return;
    }
    for (ULONG l = 0; l < LevelCount(t); l++) {
        const Level lv = LevelOf(t, l);
        const UBYTE *src = LevelImage(t, l);
        if (src) {
            const ULONG tight = lv.w * kTexelFormats[t->format].chipBytes;
            // From 32 bytes up the tight row equals the padded one and the level is one block.
            // Below that each row is placed 32 bytes after the last: 4 texels of 2 bytes copy 8
            // bytes and skip 24. The 32 here must match the minimum in LevelOf.
            if (tight >= 32) CopyBytes(dst, src, lv.bytes);
            else
                for (ULONG y = 0; y < lv.h; y++) CopyBytes(dst + y * 32, src + y * tight, tight);
        }
        // The step is taken for a missing level too, so the levels after it keep their offsets.
        dst += lv.bytes;
    }
}

// Swap controls of surface 2 by the row's swap kind.
constexpr ULONG kSwapControl[3] = {0x500000, 0xA00000, 0};
// First of three consecutive registers that UploadTexture sets before its copy and zeroes after
// it.
constexpr ULONG kSurface2 = 0x0B24;

} // namespace

LONG UpdateTexture(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t, LONG first, LONG last) {
    if (!t || !radeon3d::TextureFormatSupported(t->format) || !PowerOfTwoSide(t->width) || !PowerOfTwoSide(t->height))
        return Z3DERR_BadArgs;
    RadeonDrvContext *d = Drv(ctx);
    // Done before the record is touched, so the next draw that uses the texture loads its words
    // afresh.
    ForgetLoaded(d, t);
    const RadeonTexelFormat &f = kTexelFormats[t->format];
    auto *r = static_cast<RadeonTexRecord *>(t->driverData);
    if (!r) {
        r = static_cast<RadeonTexRecord *>(IExec->AllocVec(sizeof(RadeonTexRecord), MEMF_CLEAR));
        if (!r) return Z3DERR_NoMemory;
        // The logs of the sides sit at bits 8 and 12: 256 x 64 adds 8 << 8 | 6 << 12, which is
        // 0x6800. The record is built on the first call only; later calls reuse its format word
        // and scales.
        r->format = (f.alphaInMap ? kAlphaInMap : 0) | f.chipFormat | kPerspective | Log2Side(t->width) << 8 |
                    Log2Side(t->height) << 12;
        r->row = &f;
        r->filter = 0;
        r->envColour = 0xFFFFFFFF;
        const ULONG lw = Log2Side(t->width), lh = Log2Side(t->height);
        r->maxMipLevel = t->mipmapped ? (lw < lh ? lw : lh) : 0;
        // Factors that turn texel coordinates into the range 0 to 1, so texel 128 of a width of
        // 256 becomes 0.5. Prepare uses 1 instead for a unit whose coordinates are already
        // normalised.
        r->sScale = 1.0f / float(t->width);
        r->tScale = 1.0f / float(t->height);
        t->driverData = r;
    }
    // The copy in video memory is now stale. It stays where it is, and the next upload overwrites
    // it in place.
    if (t->resident) t->dirty = 1;
    // A format without a converter is uploaded straight from the caller's image, so that image
    // must still be there when UploadTexture runs, which may be as late as a draw.
    if (!f.convert) {
        t->useImage = 1;
        t->convertedImage = nullptr;
        r->totalSize = TextureLevelSize(t);
        return 0;
    }
    t->useImage = 0;
    // The buffer is allocated once and kept for later updates. It starts cleared, so levels that
    // have not been converted yet upload as zeros.
    if (!t->convertedImage) {
        r->totalSize = TextureLevelSize(t);
        t->convertedImage = IExec->AllocVec(r->totalSize, MEMF_CLEAR);
        if (!t->convertedImage) return Z3DERR_NoMemory;
    }
    // Levels first..last (a negative last: level 0 alone); the destination walks every level.
    const LONG end = last < 0 ? 0 : last;
    UBYTE *dst = static_cast<UBYTE *>(t->convertedImage);
    // The destination moves in the loop's step, before l is raised, so the continue statements
    // below still pass over a level's bytes. With first and last both 2, levels 0 and 1 are
    // skipped and level 2 lands at its proper offset.
    for (ULONG l = 0; l < LevelCount(t) && LONG(l) <= end; dst += LevelOf(t, l).bytes, l++) {
        if (LONG(l) < first) continue;
        const UBYTE *src = LevelImage(t, l);
        if (!src) continue;
        const Level lv = LevelOf(t, l);
        // Source rows are tight and destination rows padded: 4 texels of 3 bytes are read 12 bytes
        // apart and written 32 bytes apart.
        radeon3d::ConvertLevel(src, dst, lv.w, lv.h, lv.w * f.sourceBytes, lv.row, f.convert);
    }
    return 0;
}

LONG UpdateTextureRegion(Z3D_DriverInterface *self, Z3D_Context *ctx, Z3D_Texture *t, LONG first, LONG last,
                         Z3D_Scissor *) {
    // The region is not used: the named levels are converted whole.
    return self->Z3DDrv_UpdateTexture(ctx, t, first, last);
}

LONG UploadTexture(Z3D_DriverInterface *self, Z3D_Context *ctx, Z3D_Texture *t) {
    auto *r = t ? static_cast<RadeonTexRecord *>(t->driverData) : nullptr;
    if (!r) return Z3DERR_NoTexture;
    // A current copy needs no transfer, only its place at the recently used end of the list.
    if (t->resident && !t->dirty) {
        MoveToHead(&ctx->residentTextures, t);
        return 0;
    }
    // Nothing the chip still reads may be overwritten or handed back.
    WaitIdle(BoardOf(ctx));
    ULONG raw = t->videoMemory;
    if (!t->resident) {
        for (;;) {
            // The 31 spare bytes leave room to align the start to 32. Without gGfx the request
            // counts as failed, which empties the resident list before the error is returned.
            raw = gGfx ? ULONG(uintptr_t(gGfx->AllocVideoMemory(ctx, r->totalSize + 31, Z3DGFX_MEM_TEXTURE))) : 0;
            if (raw) break;
            MinList &resident = ctx->residentTextures;
            // In an empty Exec list the tail pointer leads back to the list header itself, so
            // nothing is left to evict.
            if (resident.mlh_TailPred == reinterpret_cast<MinNode *>(&resident)) return Z3DERR_NoVideoMemory;
            // The cast from node to texture relies on the node being the first member of
            // Z3D_Texture. Releasing moves the texture off this list, which is what brings the
            // loop to an end.
            self->Z3DDrv_ReleaseTexture(ctx, reinterpret_cast<Z3D_Texture *>(resident.mlh_TailPred));
        }
    }
    t->videoMemory = raw;
    t->resident = 1;
    t->allocSize = r->totalSize;
    t->dirty = 0;
    // The surface registers set the byte swapping for the copy, so they must be written before it
    // and zeroed after it, or later aperture accesses would be swapped as well.
    WriteRegister(BoardOf(ctx), kSurface2, raw - ULONG(uintptr_t(ctx->vramBase)));
    WriteRegister(BoardOf(ctx), kSurface2 + 4, 0xFFFFFFFF);
    WriteRegister(BoardOf(ctx), kSurface2 + 8, kSwapControl[r->row->swap]);
    // An allocation at 0x1005 gives 0x1020. The chip gets the aligned address, while videoMemory
    // keeps the raw one because that is what must be handed back.
    const ULONG aligned = (raw + 31) & ~31u;
    CopyLevelsToVideo(t, r, reinterpret_cast<UBYTE *>(uintptr_t(aligned)));
    for (ULONG reg : {kSurface2, kSurface2 + 4, kSurface2 + 8}) WriteRegister(BoardOf(ctx), reg, 0);
    r->videoAddress = aligned;
    MoveToHead(&ctx->residentTextures, t);
    return 0;
}

LONG ReleaseTexture(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t) {
    if (!t) return 0;
    t->dirty = 0;
    if (!t->resident) return 0;
    const auto *r = static_cast<const RadeonTexRecord *>(t->driverData);
    // The size repeats the allocation's, spare 31 bytes included, so totalSize must not change
    // while the texture is resident.
    if (t->videoMemory && gGfx)
        gGfx->FreeVideoMemory(ctx, reinterpret_cast<APTR>(uintptr_t(t->videoMemory)), (r ? r->totalSize : 0) + 31,
                              Z3DGFX_MEM_TEXTURE);
    t->resident = 0;
    t->videoMemory = 0;
    MoveToHead(&ctx->textures, t);
    ForgetLoaded(Drv(ctx), t);
    return 0;
}

LONG FreeTexture(Z3D_DriverInterface *self, Z3D_Context *ctx, Z3D_Texture *t) {
    if (!t) return 0;
    // Release comes first because it reads the size from the record freed below.
    if (t->resident) self->Z3DDrv_ReleaseTexture(ctx, t);
    // The driver owns the converted image only when useImage is clear; the caller's own image is
    // never freed here.
    if (!t->useImage && t->convertedImage) IExec->FreeVec(t->convertedImage);
    t->convertedImage = nullptr;
    if (t->driverData) IExec->FreeVec(t->driverData);
    t->driverData = nullptr;
    ForgetLoaded(Drv(ctx), t);
    return 0;
}

LONG SetTextureFilter(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t, ULONG min, ULONG mag) {
    auto *r = t ? static_cast<RadeonTexRecord *>(t->driverData) : nullptr;
    if (!r) return 0;
    RadeonDrvContext *d = Drv(ctx);
    ForgetLoaded(d, t);
    // Clears the minify, magnify and level limit bits and keeps the rest, among them the wrap bits
    // that SetTextureWrap stores in the same word.
    ULONG w = r->filter & 0xFFF0FFE0;
    if (mag == 2) w |= 1;
    const ULONG flags = d->options.optionFlags, aniso = d->options.maxAnisoBits, levels = r->maxMipLevel << 16;
    struct Row {
        ULONG plain, anisotropic, flag;
        bool mip;
    };
    static constexpr Row kRows[7] = {{0, 0, 0, false},       {0x0, 0x10, 1, false},  {0x2, 0x12, 1, false},
                                     {0x4, 0x14, 1, true},   {0x6, 0x16, 1, true},   {0xC, 0x14, 2, true},
                                     {0xE, 0x16, 2, true}};
    // The option flag picks the column: min 5 gives 0xC plain, or 0x14 with the anisotropy bits
    // when flag 2 is set. A min outside 1 to 6 adds no bits, and the mip rows also add the level
    // limit.
    if (min >= 1 && min <= 6) {
        const Row &row = kRows[min];
        const bool anisotropic = flags & row.flag;
        w |= anisotropic ? (aniso | row.anisotropic) : row.plain;
        if (row.mip) w |= levels;
    }
    r->filter = w;
    return 0;
}

LONG SetTextureWrap(Z3D_DriverInterface *, Z3D_Context *, Z3D_Texture *t, ULONG s, ULONG tmode, Z3D_Color *) {
    auto *r = t ? static_cast<RadeonTexRecord *>(t->driverData) : nullptr;
    if (!r) return 0;
    // Both axes start from cleared bits; the value 1 leaves its axis clear and any other value
    // sets one bit.
    r->filter &= ~0x3B800000u;
    if (s != 1) r->filter |= 0x01000000;
    if (tmode != 1) r->filter |= 0x10000000;
    return 0;
}

LONG SetChromaTest(Z3D_DriverInterface *self, Z3D_Context *ctx, Z3D_Texture *t, ULONG lower, ULONG upper, ULONG mode) {
    auto *r = t ? static_cast<RadeonTexRecord *>(t->driverData) : nullptr;
    if (!r) return Z3DERR_BadArgs;
    const ULONG flags = Drv(ctx)->options.optionFlags;
    ULONG key = flags & kOptChromaUpper ? upper : lower;
    // Reverses the byte order of the key: 0x11223344 becomes 0x44332211.
    if (flags & kOptChromaABGR) key = __builtin_bswap32(key);
    r->chromaColour = key;
    if (mode < 1 || mode > 3) return Z3DERR_BadArgs;
    r->chromaFunction = mode << 16;
    if (flags & kOptForceChroma) self->Z3DDrv_SetState(ctx, Z3DST_ChromaTest, Z3D_ENABLE);
    return 0;
}

namespace {

bool ChromaOn(Z3D_Context *ctx) {
    return (ctx->state & Z3DST_ChromaTest) || (Drv(ctx)->options.optionFlags & kOptForceChroma);
}

// Residency for a draw: upload when allowed or needed; -6 or -8 stop the draw.
LONG MakeResident(Z3D_Context *ctx, Z3D_Texture *t) {
    if (!t->resident && !(ctx->state & Z3DST_AutoTexResidency)) return Z3DERR_NotResident;
    if (!t->resident || t->dirty) {
        // Both loaders have checked the record before this point, so the upload cannot answer that
        // there is no texture.
        if (ctx->driver->Z3DDrv_UploadTexture(ctx, t) == Z3DERR_NoVideoMemory) return Z3DERR_NoVideoMemory;
        return 0;
    }
    MoveToHead(&ctx->residentTextures, t);
    return 0;
}

// Steps common to both loaders: residency, scales and the chroma key.
LONG Prepare(Z3D_Context *ctx, ULONG unit, Z3D_Texture *t, const RadeonTexRecord *r, ULONG &format) {
    RadeonDrvContext *d = Drv(ctx);
    if (d->normalised[unit]) d->sScale[unit] = d->tScale[unit] = 1.0f;
    else d->sScale[unit] = r->sScale, d->tScale[unit] = r->tScale;
    // Must succeed before the loaders read videoAddress, since the upload is what fills it in.
    if (LONG e = MakeResident(ctx, t)) return e;
    ULONG &misc = Word(d, R100_PP_MISC);
    format = r->format;
    if (ChromaOn(ctx)) {
        format |= kChromaEnable;
        if (unit == 0) {
            Word(d, R100_PP_CHROMA_COLOR) = r->chromaColour;
            misc = (misc & ~kChromaField) | r->chromaFunction;
            Mark(d, kGChroma | kGMisc);
            return 0;
        }
    }
    misc = (misc & ~kChromaField) | 0x10000;
    Mark(d, kGMisc);
    return 0;
}

constexpr ULONG kFilterWord[3] = {R100_PP_TXFILTER_0, R100_PP_TXFILTER_1, R100_PP_TXFILTER_2};
constexpr ULONG kFormatWord[3] = {R100_PP_TXFORMAT_0, R100_PP_TXFORMAT_1, R100_PP_TXFORMAT_2};
constexpr ULONG kOffsetWord[3] = {R100_PP_TXOFFSET_0, R100_PP_TXOFFSET_1, R100_PP_TXOFFSET_2};

} // namespace

LONG LoadTextureUnit(Z3D_Context *ctx, ULONG unit, Z3D_Texture *t) {
    RadeonDrvContext *d = Drv(ctx);
    d->loadedTexture[unit] = t;
    const auto *r = t ? static_cast<const RadeonTexRecord *>(t->driverData) : nullptr;
    if (!r) {
        Word(d, kFilterWord[unit]) = 0;
        Mark(d, kGUnit[unit]);
        return 0;
    }
    ULONG format;
    if (LONG e = Prepare(ctx, unit, t, r, format)) return e;
    Word(d, kFilterWord[unit]) = r->filter;
    // The unit number goes in from bit 24, so unit 2 adds 0x2000000.
    Word(d, kFormatWord[unit]) = format | unit << 24;
    Word(d, kOffsetWord[unit]) = r->videoAddress;
    Mark(d, kGUnit[unit]);
    return 0;
}

LONG LoadSingleTexture(Z3D_Context *ctx, Z3D_Texture *t) {
    RadeonDrvContext *d = Drv(ctx);
    d->loadedTexture[0] = t;
    const auto *r = t ? static_cast<const RadeonTexRecord *>(t->driverData) : nullptr;
    ULONG &cntl = Word(d, R100_PP_CNTL);
    if (!r) {
        Word(d, R100_PP_TXFILTER_0) = Word(d, R100_PP_TXFORMAT_0) = Word(d, R100_PP_TXOFFSET_0) = 0;
    } else {
        ULONG format;
        if (LONG e = Prepare(ctx, 0, t, r, format)) return e;
        Word(d, R100_PP_TXFILTER_0) = r->filter;
        Word(d, R100_PP_TXFORMAT_0) = format;
        Word(d, R100_PP_TXOFFSET_0) = r->videoAddress;
        // The state chooses one source for all three words, the context's environment or the
        // texture's own, so combiners and constant colour match.
        const bool wide = ctx->state & Z3DST_ContextTexEnv;
        Word(d, R100_PP_TXCBLEND_0) = wide ? d->envColorCombine : r->colourCombine;
        Word(d, R100_PP_TXABLEND_0) = wide ? d->envAlphaCombine : r->alphaCombine;
        Word(d, R100_PP_TFACTOR_0) = wide ? d->envColor : r->envColour;
    }
    cntl = (cntl & ~0xF0F0u) | 0x1010;
    Mark(d, kGUnit[0] | kGCntl);
    return 0;
}

LONG PrepareTextureUnits(Z3D_Context *ctx) {
    RadeonDrvContext *d = Drv(ctx);
    if (ctx->state & Z3DST_MultiStageBlend) {
        // Units the arrays do not feed are left alone, and the first failure stops the loop and is
        // returned.
        for (ULONG u = 0; u < 3; u++)
            if (d->unitInArrays[u] && d->boundTexture[u] != d->loadedTexture[u])
                if (LONG e = LoadTextureUnit(ctx, u, d->boundTexture[u])) return e;
        return 0;
    }
    if (d->boundTexture[0] != d->loadedTexture[0]) return LoadSingleTexture(ctx, d->boundTexture[0]);
    return 0;
}

} // namespace r100
