// Textures: the library owns each record and the mipmap levels it generates; the
// caller owns its image and the levels it hands in; the context's driver adds its own
// data and video-memory copy. Records live in the context's two texture lists.
#include "zelt3d_private.h"
#include <interfaces/utility.h>
#include <tavro/tagwalk.h>
#include <stdarg.h>
#include <initializer_list>
#include <string.h>

namespace zelt3d {

namespace {

// Slot count of a texture's mipmaps array, one bit each in mipmapMask. Slot i holds level i + 1,
// so level numbers run from 0 (the image) to 16, and a level above kLevels is refused.
constexpr ULONG kLevels = 16;
constexpr ULONG kMaxSide = 65536;

// The next mipmap side, held at 1: 8 gives 4, and 1 stays 1. A 4x1 level is thus followed by 2x1,
// then 1x1.
ULONG Half(ULONG v) { return v > 1 ? v / 2 : 1; }
// A power of two has a single bit set, so clearing the lowest one leaves 0: 8 & 7 is 0, while 6 &
// 5 is 4. The first test keeps 0 from passing.
bool PowerOfTwo(ULONG v) { return v && (v & (v - 1)) == 0; }
// Counts the shifts down to 1, which is exact for the powers of two accepted as sides: 256 gives
// 8. Both 0 and 1 give 0.
ULONG Log2(ULONG v) {
    ULONG n = 0;
    while (v > 1) v >>= 1, n++;
    return n;
}

// A level's buffer, or null; level 0 is the image.
UBYTE *Level(Z3D_Texture *tex, ULONG level) {
    return static_cast<UBYTE *>(level == 0 ? tex->image : tex->mipmaps[level - 1]);
}

// Bytes of a generated level; 0 when it cannot be had in 32 bits.
ULONG LevelBytes(ULONG w, ULONG h, ULONG bytes) {
    // Multiplied in 64 bits, as the sides allowed here can overflow 32. A 32768 x 32768 level at 2
    // bytes a texel is 2147483648 bytes, one over the limit, and answers 0; at 1 byte a texel it
    // fits.
    const UQUAD size = UQUAD(w) * h * bytes;
    return size > 0x7FFFFFFFull ? 0 : ULONG(size);
}

// Frees just the slots whose bit is set in mipmapMask. The other slots hold the caller's pointers
// and must not reach Free, so the mask has to match the slots exactly whenever this can run,
// including halfway through BuildLevels.
void FreeGenerated(Z3D_Texture *tex) {
    for (ULONG i = 0; i < kLevels; i++)
        if (tex->mipmapMask & (1u << i)) {
            Free(tex->mipmaps[i]);
            tex->mipmaps[i] = nullptr;
        }
    tex->mipmapMask = 0;
}

// Walks to the tail node, the one without a successor, so an empty list answers false. The pointer
// is only compared, never read through, so a stale or foreign one can be asked about. The cast
// relies on node being the first member of the record.
bool Listed(MinList *list, Z3D_Texture *tex) {
    for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ)
        if (n == reinterpret_cast<MinNode *>(tex)) return true;
    return false;
}

// Whether the texture is one of this context's (only those are freed).
bool Owns(Z3D_Context *ctx, Z3D_Texture *tex) {
    return tex && (Listed(&ctx->textures, tex) || Listed(&ctx->residentTextures, tex));
}

// Reads the successor before calling f, since the call may unlink or relink the current node. f
// must leave the next node where it is.
template <typename F> void EachTexture(MinList *list, F f) {
    for (MinNode *n = list->mlh_Head; n->mln_Succ;) {
        MinNode *next = n->mln_Succ; // the driver may move the texture to another list
        f(reinterpret_cast<Z3D_Texture *>(n));
        n = next;
    }
}

// Builds the levels of a new texture; answers 0 or the failure's code and the last
// slot filled through last.
LONG BuildLevels(Z3D_Texture *tex, ULONG mask, APTR *array, LONG &last) {
    // s is the slot being filled, taken the next entry of the caller's array and generated the
    // mask of levels allocated so far. w and h are the size of the source level, not of the one
    // being made.
    ULONG w = tex->width, h = tex->height, s = 0, taken = 0, generated = 0;
    if (mask) {
        for (ULONG i = 0; i < kLevels && (mask >> i); i++) {
            // A 1x1 source still yields one more 1x1 level before the walk stops. A 4x4 texture
            // with a full mask visits three slots: 2x2, 1x1 and 1x1.
            const bool fromOneByOne = w == 1 && h == 1;
            if (mask & (1u << i)) {
                if (IsCompressed(tex->format)) return Z3DERR_BadArgs;
                const ULONG bytes = LevelBytes(Half(w), Half(h), tex->bytesPerTexel);
                UBYTE *level = bytes ? static_cast<UBYTE *>(Alloc(bytes)) : nullptr;
                if (!level) return Z3DERR_NoMemory;
                // The source is the level just before, so slots must be filled in ascending order:
                // slot 0 is filtered from the image, slot 2 from slot 1, even when slot 1 came
                // from the caller.
                BoxFilter(tex->format, Level(tex, s), w, h, level);
                tex->mipmaps[s] = level;
                generated |= 1u << s;
                // Updated after each level rather than once at the end, so that when a later level
                // fails, FreeGenerated finds the buffers already made.
                tex->mipmapMask = generated;
            } else {
                // A clear bit below the highest set one means the caller supplies that level, and
                // entries are taken in order without gaps. Mask 0b101 generates slots 0 and 2 and
                // puts array[0] in slot 1.
                APTR given = array ? array[taken] : nullptr;
                if (!given) return Z3DERR_BadArgs;
                taken++;
                tex->mipmaps[s] = given;
            }
            s++;
            w = Half(w);
            h = Half(h);
            if (fromOneByOne) break;
        }
    }
    // The rest of the caller's levels follow; mask bits past the walk stand for nothing,
    // so only the levels really generated stay marked as the library's own.
    if (array)
        while (s < kLevels && array[taken]) tex->mipmaps[s++] = array[taken++];
    tex->mipmapMask = generated;
    // The index of the last filled slot, or -1 when there is none.
    last = LONG(s) - 1;
    return Z3D_OK;
}

// The number of mask positions a level-0 walk visits.
ULONG MaskPositions(ULONG mask) {
    // The position of the highest set bit plus one: 0b101 gives 3 and 0 gives 0. Clear bits in
    // between count too, as the walk has to step over those levels to keep its sizes right.
    ULONG n = 0;
    while (n < kLevels && (mask >> n)) n++;
    return n;
}

} // namespace

namespace slots {

Z3D_Texture *Z3D_AllocTexture(Zelt3DIFace *, Z3D_Context *ctx, LONG *error, const TagItem *tags) {
    // The error pointer is optional; a caller that passes none just gets the null.
    auto fail = [&](LONG code) -> Z3D_Texture * {
        if (error) *error = code;
        return nullptr;
    };
    if (!ctx) return fail(Z3DERR_BadArgs);
    const TagItem *image = IUtility->FindTagItem(Z3DTEX_Image, tags);
    if (!image || !image->ti_Data) return fail(Z3DERR_BadArgs);
    const TagItem *format = IUtility->FindTagItem(Z3DTEX_Format, tags);
    if (!format || format->ti_Data < 1 || format->ti_Data > 14) return fail(Z3DERR_BadArgs);
    const ULONG fmt = format->ti_Data;
    ULONG palette = fmt;
    // The palette field has two uses: for Z3DTF_CLUT8 it is the required palette's address, for
    // the other formats it repeats the format code.
    if (fmt == Z3DTF_CLUT8) {
        palette = IUtility->GetTagData(Z3DTEX_Palette, 0, tags);
        if (!palette) return fail(Z3DERR_NoPalette);
    }
    const TagItem *width = IUtility->FindTagItem(Z3DTEX_Width, tags);
    if (!width) return fail(Z3DERR_BadArgs);
    if (!PowerOfTwo(width->ti_Data) || width->ti_Data > kMaxSide) return fail(Z3DERR_TextureSize);
    const TagItem *height = IUtility->FindTagItem(Z3DTEX_Height, tags);
    if (!height) return fail(Z3DERR_BadArgs);
    if (!PowerOfTwo(height->ti_Data) || height->ti_Data > kMaxSide) return fail(Z3DERR_TextureSize);
    // The presence of the mask tag, not its value, makes a texture mipmapped. With a mask of 0 all
    // levels come from the Z3DTEX_MipMaps array; without the tag that array is not looked at.
    const TagItem *maskTag = IUtility->FindTagItem(Z3DTEX_MipMapMask, tags);
    APTR *array = maskTag ? reinterpret_cast<APTR *>(IUtility->GetTagData(Z3DTEX_MipMaps, 0, tags)) : nullptr;

    auto *tex = static_cast<Z3D_Texture *>(Alloc(sizeof(Z3D_Texture)));
    if (!tex) return fail(Z3DERR_NoMemory);
    tex->node.ln_Type = 0;
    tex->mipmapped = maskTag ? 1 : 0;
    tex->image = reinterpret_cast<APTR>(image->ti_Data);
    tex->width = width->ti_Data;
    tex->height = height->ti_Data;
    tex->widthLog2 = Log2(tex->width);
    tex->heightLog2 = Log2(tex->height);
    tex->bytesPerTexel = BytesPerTexel(fmt);
    tex->rowBytes = tex->width * tex->bytesPerTexel;
    tex->palette = palette;
    tex->format = fmt;

    LONG last = -1;
    bool driverHasIt = false;
    // Undoes a partial texture in reverse order: the driver lets go first, while the record and
    // its levels still exist, then the generated levels and the record are freed. The texture is
    // not yet in a list, so there is nothing to unlink.
    auto undo = [&](LONG code) {
        if (driverHasIt) ctx->driver->Z3DDrv_FreeTexture(ctx, tex);
        FreeGenerated(tex);
        Free(tex);
        return fail(code);
    };
    if (LONG code = BuildLevels(tex, maskTag ? maskTag->ti_Data : 0, array, last)) return undo(code);

    Z3D_DriverInterface *drv = ctx->driver;
    // Set before the first driver call, so a driver that fails halfway through
    // Z3DDrv_UpdateTexture is still told to free what it holds for the texture.
    driverHasIt = true;
    if (LONG code = drv->Z3DDrv_UpdateTexture(ctx, tex, 0, last)) return undo(code);
    if (LONG code = drv->Z3DDrv_SetTextureFilter(ctx, tex, 1, 1)) return undo(code);
    // The flag is lifted for one call so that the driver sets the default environment on this
    // texture and not on the context, then put back as it was. With the flag on, a failure is
    // ignored, because the context's environment is the one in use.
    const ULONG contextEnv = ctx->state & Z3DST_ContextTexEnv;
    ctx->state &= ~Z3DST_ContextTexEnv;
    const LONG envResult = drv->Z3DDrv_SetTextureEnv(ctx, tex, 3, nullptr);
    ctx->state |= contextEnv;
    if (envResult && !contextEnv) return undo(envResult);
    if (LONG code = drv->Z3DDrv_SetTextureWrap(ctx, tex, 1, 1, nullptr)) return undo(code);

    // Linked only after the last step that can fail, so a listed texture is always a complete one.
    // From here Owns recognises it.
    IExec->AddHead(reinterpret_cast<List *>(&ctx->textures), &tex->node);
    if (error) *error = Z3D_OK;
    return tex;
}

Z3D_Texture *Z3D_AllocTextureTags(Zelt3DIFace *self, Z3D_Context *ctx, LONG *error, ULONG first, ...) {
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, first);
    const TagItem *items = tags.collect(first, ap);
    va_end(ap);
    // A null list means the tags could not be gathered; it must not go on to Z3D_AllocTexture,
    // which would report a missing image instead.
    if (!items) {
        if (error) *error = Z3DERR_NoMemory;
        return nullptr;
    }
    return Z3D_AllocTexture(self, ctx, error, items);
}

void Z3D_FreeTexture(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Texture *tex) {
    // Ownership is checked before the record is touched, so a null, an already freed texture or
    // one from another context is ignored.
    if (!ctx || !Owns(ctx, tex)) return;
    tex->reserved22 = 0;
    ctx->driver->Z3DDrv_FreeTexture(ctx, tex);
    // Clears each unit that still points at the texture, so the context keeps no pointer to freed
    // memory. Z3DDrv_BindTexture is called only for drivers of version 5 or later.
    for (ULONG unit = 0; unit < 16; unit++) {
        if (ctx->boundTexture[unit] != tex) continue;
        ctx->boundTexture[unit] = nullptr;
        if (ctx->driverVersion >= 5) ctx->driver->Z3DDrv_BindTexture(ctx, unit, nullptr);
    }
    FreeGenerated(tex);
    // Remove needs just the node, so it does not matter which of the two lists holds the texture.
    IExec->Remove(&tex->node);
    Free(tex);
}

void Z3D_ReleaseTexture(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Texture *tex) {
    if (!ctx || !tex || (ctx->state & Z3DST_AutoTexResidency)) return;
    ctx->driver->Z3DDrv_ReleaseTexture(ctx, tex);
}

void Z3D_FlushTextures(Zelt3DIFace *, Z3D_Context *ctx) {
    if (!ctx) return;
    // Z3DST_AutoTexResidency is not consulted here, unlike in Z3D_ReleaseTexture.
    EachTexture(&ctx->residentTextures, [&](Z3D_Texture *t) { ctx->driver->Z3DDrv_ReleaseTexture(ctx, t); });
}

LONG Z3D_UploadTexture(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Texture *tex) {
    if (!ctx || !tex) return Z3DERR_BadArgs;
    // With automatic residency the upload is not the caller's to ask for; the call succeeds
    // without reaching the driver.
    if (ctx->state & Z3DST_AutoTexResidency) return Z3D_OK;
    return ctx->driver->Z3DDrv_UploadTexture(ctx, tex);
}

void Z3D_FreeAllTextures(Zelt3DIFace *, Z3D_Context *ctx) {
    if (!ctx) return;
    // Only the driver's free is called: records, generated levels and list nodes are not freed
    // here.
    for (MinList *list : {&ctx->textures, &ctx->residentTextures})
        EachTexture(list, [&](Z3D_Texture *t) { ctx->driver->Z3DDrv_FreeTexture(ctx, t); });
}

LONG Z3D_SetTextureFilter(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Texture *tex, ULONG min, ULONG mag) {
    if (!ctx || min < 1 || min > 6 || mag < 1 || mag > 2) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetTextureFilter(ctx, tex, min, mag);
}

LONG Z3D_SetTextureWrap(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Texture *tex, ULONG s, ULONG t, Z3D_Color *border) {
    if (!ctx || s < 1 || s > 2 || t < 1 || t > 2) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetTextureWrap(ctx, tex, s, t, border);
}

LONG Z3D_SetTextureEnv(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Texture *tex, ULONG mode, Z3D_Color *color) {
    if (!ctx || mode < 1 || mode > 4) return Z3DERR_BadArgs;
    if (ctx->state & Z3DST_ContextTexEnv) {
        // envModes has bit n set for mode n, so mode 3 is tested with 0b1000.
        if (!(ctx->envModes & (1u << mode))) return Z3DERR_EnvUnsupported;
        ctx->envMode = mode;
        // envColor is kept in alpha, red, green, blue order. A missing colour is stored as four
        // zeros, while the driver still receives the null.
        if (color) {
            ctx->envColor[0] = color->alpha;
            ctx->envColor[1] = color->red;
            ctx->envColor[2] = color->green;
            ctx->envColor[3] = color->blue;
        } else {
            for (float &c : ctx->envColor) c = 0.0f;
        }
        return ctx->driver->Z3DDrv_SetTextureEnv(ctx, nullptr, mode, color);
    }
    if (!tex) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetTextureEnv(ctx, tex, mode, color);
}

LONG Z3D_SetChromaTest(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Texture *tex, ULONG lower, ULONG upper, ULONG mode) {
    if (!ctx || mode < 1 || mode > 3) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetChromaTest(ctx, tex, lower, upper, mode);
}

ULONG Z3D_GetTextureFormatInfo(Zelt3DIFace *, Z3D_Context *ctx, ULONG format, ULONG destFormat) {
    return ctx ? ctx->driver->Z3DDrv_GetTextureFormatInfo(ctx, format, destFormat) : 0;
}

LONG Z3D_UpdateTexture(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Texture *tex, APTR image, ULONG level, APTR palette) {
    if (!ctx || !tex) return Z3DERR_BadArgs;
    if (level > 0 && !tex->mipmapped) return Z3DERR_NoMipMap;
    // A level without texels would be read by the driver all the same.
    if (level > kLevels || !image) return Z3DERR_BadArgs;
    // Applied only to Z3DTF_CLUT8, because in the other formats this field holds the format code.
    // A null palette keeps the present one.
    if (tex->format == Z3DTF_CLUT8 && palette) tex->palette = reinterpret_cast<ULONG>(palette);
    Z3D_DriverInterface *drv = ctx->driver;
    if (level > 0) {
        const ULONG bit = 1u << (level - 1);
        // A generated level that the caller replaces is freed and loses its bit, so it is no
        // longer regenerated or freed as the library's own. Replacing level 3 clears bit 2: 0b111
        // becomes 0b011.
        if (tex->mipmapMask & bit) {
            tex->mipmapMask &= ~bit;
            Free(tex->mipmaps[level - 1]);
        }
        tex->mipmaps[level - 1] = image;
        return drv->Z3DDrv_UpdateTexture(ctx, tex, LONG(level), LONG(level));
    }
    tex->image = image;
    ULONG w = tex->width, h = tex->height;
    const ULONG n = MaskPositions(tex->mipmapMask);
    // A new image makes the generated levels stale, so they are filtered again in ascending order.
    // The size halves on skipped slots too, and a caller's level is left alone but serves as
    // source for a generated one after it.
    for (ULONG i = 0; i < n; i++, w = Half(w), h = Half(h)) {
        if (!(tex->mipmapMask & (1u << i))) continue;
        if (!tex->mipmaps[i]) {
            const ULONG bytes = LevelBytes(Half(w), Half(h), tex->bytesPerTexel);
            // Need not be cleared, as BoxFilter fills the whole level.
            tex->mipmaps[i] = bytes ? Alloc(bytes, false) : nullptr;
            if (!tex->mipmaps[i]) return Z3DERR_NoMemory;
        }
        BoxFilter(tex->format, Level(tex, i), w, h, static_cast<UBYTE *>(tex->mipmaps[i]));
    }
    if (!tex->mipmapped) return drv->Z3DDrv_UpdateTexture(ctx, tex, 0, 0);
    return drv->Z3DDrv_UpdateTexture(ctx, tex, 0, n ? LONG(n) - 1 : 0);
}

LONG Z3D_UpdateTextureRegion(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Texture *tex, APTR data, ULONG level, APTR palette,
                             Z3D_Scissor *rect, ULONG sourceRowBytes) {
    if (!ctx || !tex || !rect) return Z3DERR_BadArgs;
    if (level > 0 && !tex->mipmapped) return Z3DERR_NoMipMap;
    if (level > kLevels) return Z3DERR_BadArgs;
    if (IsCompressed(tex->format)) return Z3DERR_CompressedRegion;
    UBYTE *base = Level(tex, level);
    if (!base) return Z3DERR_NoMipMap;
    // Shifting drops to 0 once the level is deeper than the side allows, so 1 is used instead: a
    // width of 64 gives 8 at level 3 and 1 at level 7.
    const ULONG lw = level < 32 && (tex->width >> level) ? tex->width >> level : 1;
    const ULONG lh = level < 32 && (tex->height >> level) ? tex->height >> level : 1;
    // The rectangle must lie inside the level: anything else would write past its buffer.
    if (rect->width == 0 || rect->height == 0 || UQUAD(rect->x) + rect->width > lw || UQUAD(rect->y) + rect->height > lh)
        return Z3DERR_BadArgs;
    if (tex->format == Z3DTF_CLUT8 && palette) tex->palette = reinterpret_cast<ULONG>(palette);
    const ULONG bpt = tex->bytesPerTexel, rowBytes = rect->width * bpt;
    // Null data skips the copy but still refreshes the generated levels and the driver, which
    // suits a caller that has already written into the level. Otherwise the texels go into the
    // level's own buffer, which may be the caller's image.
    if (data) {
        const UBYTE *src = static_cast<const UBYTE *>(data);
        const ULONG step = sourceRowBytes ? sourceRowBytes : rowBytes;
        // Rows of the level are lw texels apart. In a 64 wide level with 2 bytes a texel, x = 8
        // and y = 2 start at byte (2 * 64 + 8) * 2 = 272.
        UBYTE *dst = base + (rect->y * lw + rect->x) * bpt;
        for (ULONG row = 0; row < rect->height; row++, src += step, dst += lw * bpt) memcpy(dst, src, rowBytes);
    }
    Z3D_DriverInterface *drv = ctx->driver;
    if (level > 0) return drv->Z3DDrv_UpdateTextureRegion(ctx, tex, LONG(level), LONG(level), rect);
    // x, y, rw and rh describe the destination in slot 0, while w and h are the source's size. A
    // rectangle at (8, 4) of 16x8 becomes (4, 2) of 8x4, then (2, 1) of 4x2; the halving goes on
    // for skipped slots as well.
    ULONG x = rect->x >> 1, y = rect->y >> 1, rw = Half(rect->width), rh = Half(rect->height);
    ULONG w = tex->width, h = tex->height;
    const ULONG n = MaskPositions(tex->mipmapMask);
    for (ULONG i = 0; i < n; i++) {
        if (tex->mipmapMask & (1u << i)) {
            if (!tex->mipmaps[i]) return Z3DERR_NoMipMap;
            BoxFilterRegion(tex->format, Level(tex, i), w, h, static_cast<UBYTE *>(tex->mipmaps[i]), x, y, rw, rh);
        }
        x >>= 1;
        y >>= 1;
        rw = Half(rw);
        rh = Half(rh);
        w = Half(w);
        h = Half(h);
    }
    if (!tex->mipmapped) return drv->Z3DDrv_UpdateTextureRegion(ctx, tex, 0, 0, rect);
    return drv->Z3DDrv_UpdateTextureRegion(ctx, tex, 0, n ? LONG(n) - 1 : 0, rect);
}

} // namespace slots
} // namespace zelt3d
