// Texture objects: the driver's words for each texture, conversion of the formats the
// chip cannot read as they are, residency in video memory (least recently used texture
// evicted first) and the texture methods of the interface.
#include "r200_driver.h"
#include <radeon3d_texture.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstring>

namespace r200 {

// Carries a texture from the program's image to the words and video memory a texture unit needs.
// UpdateTexture must come first: it creates the driver data, without which the filter, wrap and
// chroma setters answer Z3DERR_BadArgs. The setters then edit stored words, and UploadTexture
// copies the levels and fills in the offset. Resident textures sit on the context's
// residentTextures list, latest used first, and eviction takes the tail. Clearing a texture from
// hwTexture is what makes the next draw load its unit again.
struct R200TextureFormat {
    UBYTE chipFormat;
    radeon3d::TexelConverter converter;
    bool alpha;
    UBYTE videoBytes, sourceBytes;
    UBYTE swapMode; // 0 within 16-bit halves, 1 within 32-bit words, 2 none
};

namespace {

using radeon3d::ConvertRGB24;
// Rows 1-11 by API texel format; row 0 stands for the formats the driver refuses (0, 1,
// 7, 8 and 9).
constexpr R200TextureFormat kNone = {0, nullptr, false, 0, 0, 2};
// The position in the table is the API's format number. Row 4 alone is converted, from three bytes
// to four: 1 2 3 is stored as 2 3 0xFF 1, which the swap within 16-bit halves turns into 3 2 1
// 0xFF, little-endian 0xFF010203.
constexpr R200TextureFormat kFormats[12] = {
    kNone, kNone, {3, nullptr, true, 2, 2, 0}, {4, nullptr, false, 2, 2, 0}, {6, ConvertRGB24, false, 4, 3, 0},
    {5, nullptr, true, 2, 2, 0}, {6, nullptr, true, 4, 4, 1}, kNone, kNone, kNone, {8, nullptr, true, 1, 1, 2},
    {7, nullptr, true, 4, 4, 1},
};
constexpr ULONG kMaxSide = 2048;

// The power of two of a side: 64 gives 6 and 2048, the largest side allowed, gives 11. A side of
// 1, or one that is no power of two, gives 0.
ULONG SizeCode(ULONG side) {
    for (ULONG k = 1; k <= 11; k++)
        if (side == 1u << k) return k;
    return 0;
}

// Only the driver's record of loaded units changes; registers and video memory stay as they are.
void Unload(R200Context *d, Z3D_Texture *t) {
    for (Z3D_Texture *&h : d->hwTexture)
        if (h == t) h = nullptr;
}

void ToHead(MinList *list, Z3D_Texture *t) {
    IExec->Remove(&t->node);
    IExec->AddHead(reinterpret_cast<List *>(list), &t->node);
}
Z3D_Texture *Tail(MinList *list) {
    MinNode *n = list->mlh_TailPred;
    // In an empty Exec list TailPred points back at the header, whose predecessor field is null,
    // so this test detects the empty list. The cast relies on node being the first member of
    // Z3D_Texture.
    return n->mln_Pred ? reinterpret_cast<Z3D_Texture *>(n) : nullptr;
}

} // namespace

LONG UpdateTexture(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t, LONG first, LONG last) {
    if (!t || !radeon3d::TextureFormatSupported(t->format) || !t->width || !t->height || t->width > kMaxSide ||
        t->height > kMaxSide)
        return Z3DERR_BadArgs;
    R200Context *d = Drv(ctx);
    const R200TextureFormat &f = kFormats[t->format];
    Unload(d, t);
    R200TextureData *td = TexData(t);
    // Format word, inverse sizes and deepest level are worked out once, on the first call. Later
    // calls keep them, along with the filter and colours set in between.
    if (!td) {
        td = static_cast<R200TextureData *>(IExec->AllocVec(sizeof(R200TextureData), MEMF_CLEAR));
        if (!td) return Z3DERR_NoMemory;
        td->formatWord = (f.alpha ? 0x40 : 0) | f.chipFormat | 0x80000000 | SizeCode(t->width) << 8 |
                         SizeCode(t->height) << 12;
        td->formatEntry = &f;
        td->texEnvColor = 0xFFFFFFFF;
        if (t->mipmapped && t->width > 1 && t->height > 1)
            for (ULONG w = t->width, h = t->height; w > 1 && h > 1; w /= 2, h /= 2) td->maxLevel++;
        td->invWidth = 1.0f / float(t->width);
        td->invHeight = 1.0f / float(t->height);
        t->driverData = td;
    }
    // The copy in video memory is now out of date; the mark makes the next binding upload it again
    // into the same block.
    if (t->resident) t->dirty = 1;
    td->imageSize = ULONG(radeon3d::ImageBytes(t->format, t->width, t->height, t->mipmapped, f.videoBytes));
    if (!f.converter) {
        t->useImage = 1;
        t->convertedImage = nullptr;
        return 0;
    }
    t->useImage = 0;
    if (!t->convertedImage) {
        t->convertedImage = IExec->AllocVec(td->imageSize, MEMF_CLEAR);
        if (!t->convertedImage) return Z3DERR_NoMemory;
    }
    // Each named level into its place in the converted copy.
    ULONG w = t->width, h = t->height;
    UBYTE *at = static_cast<UBYTE *>(t->convertedImage);
    for (LONG level = 0; level <= 16; level++) {
        const UBYTE *source = radeon3d::LevelImage(t, ULONG(level));
        // Level 0 is converted only when first is 0, whatever last says. With first 2 and last 3,
        // levels 2 and 3 are converted and the others keep their earlier contents.
        const bool named = level == 0 ? first == 0 : level >= std::max<LONG>(first, 1) && level <= last;
        if (named && source)
            radeon3d::ConvertLevel(source, at, w, h, w * f.sourceBytes, std::max<ULONG>(32, w * f.videoBytes),
                                   f.converter);
        // Skipped levels advance the pointer too, because each level has a fixed place in the
        // copy.
        at += radeon3d::LevelBytes(t->format, w, h, f.videoBytes);
        // The image goes on until both sides are 1, further than the deepest level counted above:
        // 64 x 16 has seven levels here.
        if (!t->mipmapped || (w == 1 && h == 1)) break;
        w = std::max(1u, w / 2), h = std::max(1u, h / 2);
    }
    return 0;
}

// The rectangle is ignored and the named levels are updated whole.
LONG UpdateTextureRegion(Z3D_DriverInterface *self, Z3D_Context *ctx, Z3D_Texture *t, LONG first, LONG last,
                         Z3D_Scissor *) {
    return self->Z3DDrv_UpdateTexture(ctx, t, first, last);
}

// Works on the stored word only; Unload makes the next draw pass it to the chip. The wrap bits lie
// outside the cleared mask and survive.
LONG SetTextureFilter(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t, ULONG min, ULONG mag) {
    R200TextureData *td = t ? TexData(t) : nullptr;
    if (!td) return Z3DERR_BadArgs;
    R200Context *d = Drv(ctx);
    Unload(d, t);
    ULONG &w = td->filterWord;
    // Magnification, minification, anisotropy ratio and mip level all go: a ratio left
    // behind would make the next filter anisotropic.
    w &= 0xFFF0FF00;
    if (mag == 2) w |= 0x1;
    // The first flag gives anisotropy to minification 1 to 4, while the trilinear filters 5 and 6
    // need the second. For a 64 x 16 mipmapped texture, filter 6 with magnification 2 gives
    // 0x4000F without it and 0x40077 when forced at ratio 8.
    const bool on = d->options.flags & 0x1, forced = d->options.flags & 0x2;
    const ULONG L = td->maxLevel << 16, R = d->options.maxAniso;
    switch (min) {
    case 1: w |= on ? R | 0x10 : 0; break;
    case 2: w |= on ? R | 0x12 : 0x2; break;
    case 3: w |= on ? R | 0x14 | L : L | 0x4; break;
    case 4: w |= on ? R | 0x16 | L : L | 0x6; break;
    case 5: w |= forced ? R | 0x14 | L : L | 0xC; break;
    case 6: w |= forced ? R | 0x16 | L : L | 0xE; break;
    default: break;
    }
    return 0;
}

// Without a colour only the mode changes. With the context's environment in force the texture may
// be null, as nothing is stored in it. Multi-stage blending makes the call succeed without effect.
LONG SetTextureEnv(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t, ULONG mode, Z3D_Color *c) {
    if (ctx->state & Z3DST_MultiStageBlend) return 0;
    R200Context *d = Drv(ctx);
    using radeon3d::ColourByte;
    const ULONG colour =
        c ? ColourByte(c->alpha) << 24 | ColourByte(c->red) << 16 | ColourByte(c->green) << 8 | ColourByte(c->blue) : 0;
    if (ctx->state & Z3DST_ContextTexEnv) {
        if (c) d->envColor = colour;
        d->envMode = mode;
    } else {
        R200TextureData *td = t ? TexData(t) : nullptr;
        if (!td) return Z3DERR_BadArgs;
        if (c) td->texEnvColor = colour;
        td->texEnvMode = mode;
    }
    // Unit 0 counts as unloaded, so the next immediate draw loads the new preset and colour even
    // for the same texture.
    d->hwTexture[0] = nullptr;
    return 0;
}

LONG SetTextureWrap(Z3D_DriverInterface *, Z3D_Context *, Z3D_Texture *t, ULONG s, ULONG tmode, Z3D_Color *) {
    R200TextureData *td = t ? TexData(t) : nullptr;
    if (!td) return Z3DERR_BadArgs;
    // Clears both wrap fields; mode 1 is the zero value, so only other modes set a bit.
    td->filterWord &= 0xC47FFFFF;
    if (s != 1) td->filterWord |= 0x01000000;
    if (tmode != 1) td->filterWord |= 0x10000000;
    return 0;
}

LONG SetChromaTest(Z3D_DriverInterface *self, Z3D_Context *ctx, Z3D_Texture *t, ULONG lower, ULONG upper, ULONG mode) {
    R200TextureData *td = t ? TexData(t) : nullptr;
    if (!td) return Z3DERR_BadArgs;
    const R200Options &o = Drv(ctx)->options;
    ULONG c = o.flags & kOptChromaUpper ? upper : lower;
    // Reverses the four bytes: 0x11223344 becomes 0x44332211.
    if (o.flags & kOptChromaABGR) c = c >> 24 | (c >> 8 & 0xFF00) | (c << 8 & 0xFF0000) | c << 24;
    td->chromaColor = c;
    if (mode < 1 || mode > 3) return Z3DERR_BadArgs;
    // Stored already shifted to the field at bits 16 and 17 that binding copies into the chip's
    // word: mode 2 is 0x20000.
    td->chromaMode = mode << 16;
    if (o.flags & kOptForceChroma) self->Z3DDrv_SetState(ctx, Z3DST_ChromaTest, Z3D_ENABLE);
    return 0;
}

LONG ReleaseTexture(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t) {
    if (!t) return 0;
    t->dirty = 0;
    if (!t->resident) return 0;
    R200TextureData *td = TexData(t);
    if (t->videoMemory && gGfx && td)
        gGfx->FreeVideoMemory(ctx, reinterpret_cast<APTR>(uintptr_t(t->videoMemory)), td->imageSize + 31,
                              Z3DGFX_MEM_TEXTURE);
    t->resident = 0;
    t->videoMemory = 0;
    IExec->Remove(&t->node);
    // Back among the textures that are not resident. The system memory image is untouched, so a
    // later draw can upload it again.
    IExec->AddTail(reinterpret_cast<List *>(&ctx->textures), &t->node);
    Unload(Drv(ctx), t);
    return 0;
}

LONG UploadTexture(Z3D_DriverInterface *self, Z3D_Context *ctx, Z3D_Texture *t) {
    R200TextureData *td = t ? TexData(t) : nullptr;
    if (!td) return Z3DERR_BadArgs;
    if (t->resident && !t->dirty) {
        ToHead(&ctx->residentTextures, t);
        return 0;
    }
    const ULONG bytes = td->imageSize + 31;
    // A changed texture that is still resident reuses its block, so it needs no allocation and
    // evicts nothing.
    APTR block = t->resident ? reinterpret_cast<APTR>(uintptr_t(t->videoMemory)) : nullptr;
    while (!block) {
        block = gGfx ? gGfx->AllocVideoMemory(ctx, bytes, Z3DGFX_MEM_TEXTURE) : nullptr;
        if (block) break;
        Z3D_Texture *oldest = Tail(&ctx->residentTextures);
        if (!oldest) return Z3DERR_NoVideoMemory;
        // Each round takes one texture off the resident list, so the loop ends with a block or an
        // empty list. The texture being loaded is not on that list here and cannot evict itself.
        self->Z3DDrv_ReleaseTexture(ctx, oldest);
    }
    // The address as allocated is kept for freeing, while the chip gets the one rounded up to 32
    // bytes: 0x1005 becomes 0x1020.
    t->videoMemory = ULONG(uintptr_t(block));
    t->resident = 1;
    t->allocSize = td->imageSize;
    t->dirty = 0;
    static const ULONG kSwap[3] = {0x00500000, 0x00A00000, 0};
    const ULONG aligned = (ULONG(uintptr_t(block)) + 31) & ~31u;
    // Opens a byte-swapping window from the block to the end of video memory for the copy below.
    // The start counts from the base of video memory, unlike offsetWord, which is a full address.
    WriteRegister(BoardOf(ctx), 0x0B24, ULONG(uintptr_t(block)) - ULONG(uintptr_t(ctx->vramBase)));
    WriteRegister(BoardOf(ctx), 0x0B28, 0xFFFFFFFF);
    WriteRegister(BoardOf(ctx), 0x0B2C, kSwap[td->formatEntry->swapMode]);
    radeon3d::CopyLevelsToVideo(t, reinterpret_cast<UBYTE *>(uintptr_t(aligned)), td->formatEntry->videoBytes,
                                td->imageSize);
    // Closes the window again; left open, it would swap other processor accesses to that memory as
    // well.
    for (ULONG reg : {0x0B24u, 0x0B28u, 0x0B2Cu}) WriteRegister(BoardOf(ctx), reg, 0);
    td->offsetWord = aligned;
    ToHead(&ctx->residentTextures, t);
    return 0;
}

LONG FreeTexture(Z3D_DriverInterface *self, Z3D_Context *ctx, Z3D_Texture *t) {
    if (!t) return 0;
    // Release comes before the driver data goes, because it needs the image size stored there to
    // free the video memory.
    if (t->resident) self->Z3DDrv_ReleaseTexture(ctx, t);
    if (t->convertedImage && !t->useImage) IExec->FreeVec(t->convertedImage);
    t->convertedImage = nullptr;
    if (t->driverData) IExec->FreeVec(t->driverData);
    t->driverData = nullptr;
    Unload(Drv(ctx), t);
    return 0;
}

LONG BindTexture(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG unit, Z3D_Texture *) {
    if (unit >= kUnits) return Z3DERR_BadArgs;
    // Takes the texture from the context, not from the argument, so the context's binding must be
    // set before this call. No register changes here.
    Drv(ctx)->boundTexture[unit] = static_cast<Z3D_Texture *>(ctx->boundTexture[unit]);
    return 0;
}

} // namespace r200
