// Textures: the texel formats the chip reads (the others converted once per image
// change), the copy into video memory in the linear or subpatched layout, eviction of the
// least recently used textures when video memory runs out, and the per-texture filter,
// environment, wrap and chroma-test words.
#include "p2_driver.h"
#include <proto/exec.h>
#include <string.h>

namespace p2 {
namespace {

// This value is compared whole, while kColourDests is tested bit by bit, so a destination format
// has to arrive as a single-bit mask.
constexpr ULONG kPenDest = 0x1;
constexpr ULONG kColourDests = 0x79FE;
constexpr ULONG kMaxSide = 2048; // the widest pitch the chip's width table holds
// Must agree with the y >> 5 in SubpatchOffset, since UploadTexture rounds the block's rows up to
// this number.
constexpr ULONG kTileRows = 32;

enum Conversion { kAsGiven, kPalette, kRgb24, kGrey, kGreyAlpha, kIntensity, kRotate };
// bytes is the size of a texel as stored, not as supplied: kRgb24 reads three bytes and stores
// four, kPalette reads one and stores two.
struct TexelFormat {
    ULONG format;
    UWORD bytes;
    ULONG dataFormat;
    Conversion conversion;
};
// Formats on the colour destinations, by texel format.
constexpr TexelFormat kFormats[] = {
    {1, 2, 0x21, kPalette}, {2, 2, 0x21, kAsGiven},  {3, 2, 0x70, kAsGiven},  {4, 4, 0x20, kRgb24},
    {5, 2, 0x22, kAsGiven}, {6, 4, 0x20, kAsGiven},  {8, 2, 0x21, kGrey},     {9, 2, 0x22, kGreyAlpha},
    {10, 2, 0x22, kIntensity}, {11, 4, 0x20, kRotate},
};
// Shares texel format 1 with the palette entry of kFormats, but the one-byte indices go to the
// chip unconverted.
constexpr TexelFormat kPenFormat = {1, 1, 0x3E, kAsGiven};

const TexelFormat *FormatFor(ULONG dest, ULONG format) {
    if (dest == kPenDest) return format == 1 ? &kPenFormat : nullptr;
    if (!(dest & kColourDests)) return nullptr;
    for (const TexelFormat &f : kFormats)
        if (f.format == format) return &f;
    return nullptr;
}

// Rounds down, and gives 0 for both 0 and 1; 64 gives 6.
UWORD Log2(ULONG v) {
    UWORD n = 0;
    while (v > 1) v >>= 1, n++;
    return n;
}

// Drops the shadow-valid flag and marks the state stale in one step, leaving the other flags
// alone. Setters call it when a stored word really changes.
void Stale(Z3D_Context *ctx) {
    P2Context *p = Data(ctx);
    p->flags = (p->flags & ~kShadowsValid) | kStateStale;
}

// Writing byte by byte fixes the order in memory whatever the processor's own order, and asks no
// alignment of the target.
void PutBig16(UBYTE *p, ULONG v) { p[0] = UBYTE(v >> 8), p[1] = UBYTE(v); }
void PutBig32(UBYTE *p, ULONG v) { p[0] = UBYTE(v >> 24), p[1] = UBYTE(v >> 16), p[2] = UBYTE(v >> 8), p[3] = UBYTE(v); }

// width x height texels of the image as the chip stores them.
void ConvertTexels(const Z3D_Texture *t, const TexelFormat &f, UBYTE *out) {
    const UBYTE *in = static_cast<const UBYTE *>(t->image);
    const ULONG n = t->width * t->height;
    switch (f.conversion) {
    case kPalette: {
        // The 256 palette entries are converted once, then each texel is a lookup. An entry is
        // four bytes whose first is skipped; red 255, green 128, blue 8 become 0x8000 | 0x7C00 |
        // 0x200 | 1 = 0xFE01.
        UWORD table[256];
        const UBYTE *pal = reinterpret_cast<const UBYTE *>(uintptr_t(t->palette));
        for (ULONG i = 0; i < 256; i++) {
            const UBYTE r = pal[4 * i + 1], g = pal[4 * i + 2], b = pal[4 * i + 3];
            table[i] = UWORD(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        }
        for (ULONG i = 0; i < n; i++) PutBig16(out + 2 * i, table[in[i]]);
        break;
    }
    case kRgb24:
        for (ULONG i = 0; i < n; i++)
            PutBig32(out + 4 * i, 0xFF000000u | ULONG(in[3 * i]) << 16 | ULONG(in[3 * i + 1]) << 8 | in[3 * i + 2]);
        break;
    case kGrey:
        for (ULONG i = 0; i < n; i++) {
            const ULONG v = in[i] & 0xF8;
            // The five kept bits already sit at the top of the byte, so each shift drops them
            // straight into one colour field: grey 0x80 gives 0x8000 | 0x4000 | 0x200 | 0x10 =
            // 0xC210.
            PutBig16(out + 2 * i, 0x8000 | v << 7 | v << 2 | v >> 3);
        }
        break;
    case kGreyAlpha:
        for (ULONG i = 0; i < n; i++) {
            const ULONG g = in[2 * i] & 0xF0, a = in[2 * i + 1] & 0xF0;
            // Alpha takes the top four bits and grey is repeated in the other three fields: grey
            // 0x80 with alpha 0xF0 gives 0xF888.
            PutBig16(out + 2 * i, a << 8 | g << 4 | g | g >> 4);
        }
        break;
    case kIntensity:
        for (ULONG i = 0; i < n; i++) {
            const ULONG v = in[i] & 0xF0;
            // Unlike kGreyAlpha, the one source value also fills the alpha field: 0x9C is cut to
            // 0x90 and stored as 0x9999.
            PutBig16(out + 2 * i, v << 8 | v << 4 | v | v >> 4);
        }
        break;
    case kRotate:
        for (ULONG i = 0; i < n; i++) {
            const ULONG w = ULONG(in[4 * i]) << 24 | ULONG(in[4 * i + 1]) << 16 | ULONG(in[4 * i + 2]) << 8 | in[4 * i + 3];
            // Moves the last source byte to the front and the others down by one: 0x11223344
            // becomes 0x44112233.
            PutBig32(out + 4 * i, w << 24 | w >> 8);
        }
        break;
    // UpdateTexture returns before converting such formats, so there is nothing to write here.
    case kAsGiven: break;
    }
}

// Byte offset of source word (x, y) in the subpatched layout: 2048-byte tiles of 16 words
// x 32 rows (texels of one or two bytes), or 4096-byte tiles of 32 x 32 words (four bytes).
ULONG SubpatchOffset(ULONG x, ULONG y, ULONG pitchBytes, bool wide) {
    ULONG off = 0;
    if (wide) {
        const ULONG tile = ((y >> 5) * (pitchBytes >> 7) + (x >> 5)) * 4096;
        // Interleaves the coordinates within the tile, x bits at 2, 4, 6, 8, 10 and y bits at 3,
        // 5, 7, 9, 11; bits 0 and 1 stay clear because the unit is a word. For x = 3, y = 1 this
        // is 4 + 16 + 8 = 28.
        for (ULONG bit = 0; bit < 5; bit++) off |= (x >> bit & 1) << (2 + 2 * bit) | (y >> bit & 1) << (3 + 2 * bit);
        return tile + off;
    }
    // A tile is 64 bytes wide, hence pitchBytes >> 6 tiles in a row of tiles. With a pitch of 128,
    // word (17, 33) lies in tile 1 * 2 + 1 = 3, at 6144, plus 12 inside the tile: 6156.
    const ULONG tile = ((y >> 5) * (pitchBytes >> 6) + (x >> 4)) * 2048;
    for (ULONG bit = 0; bit < 5; bit++) {
        off |= (y >> bit & 1) << (2 + 2 * bit);
        // Here y takes the lower bit of each pair. x has four bits in a tile of 16 words; a fifth
        // would land on 2048, which x >> 4 has already counted as the next tile.
        if (bit < 4) off |= (x >> bit & 1) << (3 + 2 * bit);
    }
    return tile + off;
}

void CopyToBlock(const Z3D_Context *ctx, const Z3D_Texture *t, const P2TexData *d, UBYTE *block) {
    const UBYTE *src = static_cast<const UBYTE *>(t->useImage ? t->image : t->convertedImage);
    // On destinations of 16 bits or less, four-byte texels are stored with their halves exchanged:
    // 0x11223344 goes in as 0x33441122.
    const bool swap = d->texelBytes == 4 && ctx->destDepth <= 16;
    auto word = [&](const UBYTE *p) {
        ULONG w;
        // memcpy lets the application's image start at any address.
        memcpy(&w, p, 4);
        return swap ? w << 16 | w >> 16 : w;
    };
    if (d->layout == kSubpatched) {
        const ULONG words = d->copyBytes >> 2;
        for (ULONG y = 0; y < t->height; y++)
            for (ULONG x = 0; x < words; x++) {
                const ULONG w = word(src + 4 * (y * words + x));
                memcpy(block + SubpatchOffset(x, y, d->pitchBytes, d->texelBytes == 4), &w, 4);
            }
        return;
    }
    // Linear rows, whole: a row narrower than a word (one or two small texels) is stored too.
    for (ULONG y = 0; y < t->height; y++) {
        const UBYTE *row = src + y * d->copyBytes;
        UBYTE *to = block + y * d->pitchBytes;
        if (swap) {
            // Stepping by whole words is exact, since swap implies four-byte texels and so
            // copyBytes is a multiple of four.
            for (ULONG x = 0; x < d->copyBytes; x += 4) {
                const ULONG w = word(row + x);
                memcpy(to + x, &w, 4);
            }
        } else {
            memcpy(to, row, d->copyBytes);
        }
    }
}

// The node must already be linked in some list, because Remove unlinks it through its neighbours.
// That lets one call serve both a texture coming from ctx->textures and one already resident.
void MoveToHead(Z3D_Context *ctx, Z3D_Texture *t) {
    IExec->Remove(&t->node);
    IExec->AddHead(reinterpret_cast<List *>(&ctx->residentTextures), &t->node);
}

bool Listed(const MinList *list, const Z3D_Texture *t) {
    // The walk stops at the list's end marker, whose successor is null, so an empty list needs no
    // separate test.
    for (const MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ)
        if (n == reinterpret_cast<const MinNode *>(&t->node)) return true;
    return false;
}

} // namespace

// Recomputes all that follows from the texture's size and format, and has to succeed before
// UploadTexture, which refuses a texture without driver data. Nothing is copied to video memory
// here; a resident texture is just marked dirty for the next upload.
LONG UpdateTexture(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t, LONG deferConversion, LONG) {
    if (!t) return Z3DERR_BadArgs;
    const TexelFormat *f = FormatFor(ctx->destFormat, t->format);
    if (!f) return Z3DERR_CompressedRegion;
    // The chip's pitches end at 2048 texels; the API allows larger sides.
    if (t->width == 0 || t->height == 0 || t->width > kMaxSide || t->height > kMaxSide) return Z3DERR_TextureSize;
    Stale(ctx);
    if (t->resident) t->dirty = 1;
    P2TexData *d = TexData(t);
    if (!d) {
        // Cleared memory gives a new record zero filter, wrap, environment and chroma settings and
        // zero counters.
        d = static_cast<P2TexData *>(IExec->AllocVec(sizeof(P2TexData), MEMF_CLEAR));
        if (!d) return Z3DERR_NoMemory;
        t->driverData = d;
    }
    d->layout = !(Data(ctx)->options & kOptNoSubpatch) && t->width > 32 ? kSubpatched : 0;
    d->texelBytes = f->bytes;
    d->texelShift = Log2(f->bytes);
    d->sizeCode = d->texelShift;
    d->imageSize = t->width * t->height * f->bytes;
    // With sides limited to 2048 and texels to four bytes, a row is at most 8192 bytes and fits a
    // UWORD.
    d->copyBytes = UWORD(t->width * f->bytes);
    const WidthEntry &pitch = FindWidth(t->width);
    d->pitchBytes = UWORD(ULONG(pitch.width) << d->texelShift);
    d->widthPP = pitch.code;
    d->dataFormat = f->dataFormat;
    // The mask carries over the filter bit 0x20000 and the wrap bits 0x1E, so a new image keeps
    // the settings made by SetTextureFilter and SetTextureWrap. A fresh 64 x 32 texture gets 1 | 6
    // << 9 | 5 << 13 = 0xAC01.
    d->readMode = (d->readMode & 0x2001E) | 1 | ULONG(Log2(t->width)) << 9 | ULONG(Log2(t->height)) << 13;
    if (f->conversion == kAsGiven) {
        // CopyToBlock will read the application's own image, which therefore has to stay valid
        // until the upload, and again for any upload after an eviction.
        t->useImage = 1;
        return 0;
    }
    t->useImage = 0;
    if (!t->convertedImage) {
        t->convertedImage = IExec->AllocVec(d->imageSize, MEMF_ANY);
        if (!t->convertedImage) return Z3DERR_NoMemory;
    }
    if (deferConversion) return 0;
    ConvertTexels(t, *f, static_cast<UBYTE *>(t->convertedImage));
    return 0;
}

LONG UpdateTextureRegion(Z3D_DriverInterface *self, Z3D_Context *ctx, Z3D_Texture *t, LONG defer, LONG level,
                         Z3D_Scissor *) {
    return UpdateTexture(self, ctx, t, defer, level); // the whole texture counts as changed
}

LONG UploadTexture(Z3D_DriverInterface *self, Z3D_Context *ctx, Z3D_Texture *t) {
    if (!t) return Z3DERR_BadArgs;
    P2TexData *d = TexData(t);
    if (!d) return Z3DERR_NoTexture; // never taken in by the driver
    // Returns without touching the list order; ReadyTexture moves such a texture to the head
    // itself.
    if (t->resident && !t->dirty) return 0;
    Data(ctx)->flags |= kStateStale;
    // A subpatched texture fills whole tiles of 32 rows, also when it is lower.
    const ULONG rows = d->layout == kSubpatched ? (t->height + kTileRows - 1) / kTileRows * kTileRows : t->height;
    UBYTE *block;
    if (!t->resident) {
        // Kept in the record so that ReleaseTexture frees the size that was allocated. A
        // subpatched texture 40 rows high with a pitch of 128 takes 64 rows, 8192 bytes.
        d->vramSize = ULONG(d->pitchBytes) * rows;
        WaitIdle(self, ctx); // an evicted texture must no longer be read by the chip
        for (;;) {
            block = gGfx ? static_cast<UBYTE *>(gGfx->AllocVideoMemory(ctx, d->vramSize, Z3DGFX_MEM_TEXTURE)) : nullptr;
            if (block) break;
            MinList &resident = ctx->residentTextures;
            // In an empty Exec list the tail pointer refers to the header itself; then nothing is
            // left to evict.
            if (resident.mlh_TailPred == reinterpret_cast<MinNode *>(&resident)) return Z3DERR_NoVideoMemory;
            // The tail is the least recently used texture. Releasing it also takes it off this
            // list, so each round shortens the list and the loop ends. The cast relies on node
            // being the first member of Z3D_Texture.
            ReleaseTexture(self, ctx, reinterpret_cast<Z3D_Texture *>(resident.mlh_TailPred));
        }
    } else {
        block = reinterpret_cast<UBYTE *>(uintptr_t(t->videoMemory));
    }
    t->resident = 1;
    t->dirty = 0;
    t->allocSize = d->imageSize;
    t->videoMemory = ULONG(reinterpret_cast<uintptr_t>(block));
    CopyToBlock(ctx, t, d, block);
    // Keeps list and flag in step: a resident texture belongs on residentTextures, where the
    // eviction loop can find it.
    MoveToHead(ctx, t);
    d->uploadCount++;
    return 0;
}

// Gives back the video memory but keeps the driver data and converted image, so an evicted texture
// can be uploaded again without another UpdateTexture.
LONG ReleaseTexture(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t) {
    if (!t) return 0;
    t->dirty = 0;
    if (!t->resident) return 0;
    t->resident = 0;
    Data(ctx)->flags |= kStateStale;
    const P2TexData *d = TexData(t);
    if (t->videoMemory && gGfx)
        gGfx->FreeVideoMemory(ctx, reinterpret_cast<APTR>(uintptr_t(t->videoMemory)), d ? d->vramSize : 0,
                              Z3DGFX_MEM_TEXTURE);
    t->videoMemory = 0;
    IExec->Remove(&t->node);
    IExec->AddTail(reinterpret_cast<List *>(&ctx->textures), &t->node);
    return 0;
}

LONG FreeTexture(Z3D_DriverInterface *self, Z3D_Context *ctx, Z3D_Texture *t) {
    if (!t) return 0;
    // Has to come before driverData is freed, because ReleaseTexture reads vramSize from it.
    if (t->resident) ReleaseTexture(self, ctx, t);
    if (t->convertedImage && !t->useImage) IExec->FreeVec(t->convertedImage);
    t->convertedImage = nullptr;
    if (t->driverData) IExec->FreeVec(t->driverData);
    t->driverData = nullptr;
    if (Data(ctx)->lastTexture == t) Data(ctx)->lastTexture = nullptr; // a later record may reuse the address
    return 0;
}

LONG SetTextureFilter(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t, ULONG min, ULONG mag) {
    P2TexData *d = t ? TexData(t) : nullptr;
    if (!d) return Z3DERR_BadArgs;
    if (min == 0 || min > 6) return 0;
    constexpr ULONG kBilinear = 0x20000;
    // Modes 2, 5 and 6 for min, or 2 for mag, turn the bit on; one bit serves both directions, so
    // either request is enough.
    const bool set = min == 2 || min >= 5 || mag == 2;
    const ULONG mode = set ? d->readMode | kBilinear : d->readMode & ~kBilinear;
    if (mode != d->readMode) d->readMode = mode, Stale(ctx);
    // The bit has been applied by now even when an error is returned: min 5 sets it and still
    // reports the filter as unsupported.
    return min >= 3 ? Z3DERR_FilterUnsupported : 0; // mipmaps: only level 0 is ever uploaded
}

LONG SetTextureEnv(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t, ULONG mode, Z3D_Color *) {
    // Indexed by mode, so 1, 2 and 3 give codes 3, 1 and 0; entry 0 is a filler that the range
    // check keeps out of reach.
    static const ULONG kCodes[4] = {0, 3, 1, 0};
    if (mode < 1 || mode > 3) return Z3DERR_EnvUnsupported;
    const ULONG code = kCodes[mode];
    ULONG *slot;
    // With this state bit set the code belongs to the context, and t may be null.
    if (ctx->state & Z3DST_ContextTexEnv) {
        slot = &Data(ctx)->envCode;
    } else {
        P2TexData *d = t ? TexData(t) : nullptr;
        if (!d) return Z3DERR_BadArgs;
        slot = &d->envCode;
    }
    if (*slot != code) *slot = code, Stale(ctx);
    return 0;
}

LONG SetTextureWrap(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t, ULONG s, ULONG tt, Z3D_Color *) {
    P2TexData *d = t ? TexData(t) : nullptr;
    if (!d) return Z3DERR_BadArgs;
    // Clears the wrap bits of both directions first, so any value other than 1 leaves its
    // direction at zero: s = 1 with tt = 2 gives 0x2.
    ULONG mode = d->readMode & ~0x1Eu;
    if (s == 1) mode |= 0x2;
    if (tt == 1) mode |= 0x8;
    if (mode != d->readMode) d->readMode = mode, Stale(ctx);
    return 0;
}

LONG SetChromaTest(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t, ULONG lower, ULONG upper, ULONG mode) {
    if (mode < 1 || mode > 3) return Z3DERR_BadArgs;
    P2TexData *d = t ? TexData(t) : nullptr;
    if (!d) return Z3DERR_BadArgs;
    // Swapped before the comparison below, because the record holds the bounds in the swapped
    // form: 0x11223344 is kept as 0x44332211.
    if (!(Data(ctx)->options & kOptChromaABGR)) lower = __builtin_bswap32(lower), upper = __builtin_bswap32(upper);
    if (d->chromaMode != mode - 1 || d->chromaLow != lower || d->chromaHigh != upper) {
        d->chromaMode = mode - 1, d->chromaLow = lower, d->chromaHigh = upper;
        Stale(ctx);
    }
    return 0;
}

// Step 3 of every draw with texturing: the texture resident and at the head of the list.
LONG ReadyTexture(Z3D_Context *ctx, Z3D_Texture *t) {
    if (!t->resident || t->dirty) {
        // UploadTexture puts the texture at the head itself; a failure is passed on before the
        // bind is counted.
        if (LONG r = UploadTexture(nullptr, ctx, t)) return r;
    } else if (Listed(&ctx->residentTextures, t)) {
        // Marks the texture as just used, so that eviction from the tail reaches it last.
        MoveToHead(ctx, t);
    }
    if (P2TexData *d = TexData(t)) d->bindCount++;
    return 0;
}

} // namespace p2
