// Pictures of any format the datatypes read ("5:", and "3:"/"4:" texts that are no brush
// or image class): tiled textures, fixed-size pictures, or two states side by side; and
// the requester-free file opening the image kinds share.
#include "image_cache.h"
#include "../render/render.h"
#include <datatypes/datatypes.h>
#include <graphics/blit.h>
#include <interfaces/datatypes.h>
#include <intuition/gadgetclass.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <algorithm>
#include <string.h>
#include <dos/dos.h>
#include <dos/dosextens.h>
#include <proto/dos.h>
#include <proto/exec.h>


// Opens files without requesters and turns pictures read by datatypes into drawable cache records.
// MakePictureImage takes the size mode from the file name, LoadPicture gets the pixels either as
// an ARGB copy or as the datatype object's bitmap and mask, and DrawAlienImage later tiles them or
// centres one part in the box, through BlitPart in both cases. The object is kept in PictureData
// until KillAlienImage, because the bitmap and mask belong to it.
BPTR SafeOpen(CONST_STRPTR path, LONG mode) {
    QuietRequesters quiet;
    if (mode != MODE_OLDFILE) return IDOS->Open(path, mode);
    BPTR lock = IDOS->Lock(path, SHARED_LOCK);
    if (!lock) return 0;
    BPTR file = IDOS->OpenFromLock(lock);
    // OpenFromLock takes the lock over when it succeeds, so it is unlocked here after a failure
    // alone.
    if (!file) IDOS->UnLock(lock);
    return file;
}

// ---- pictures ----
namespace {

// The values index the size table in MakePictureImage and are returned as attribute 10, so their
// order is fixed.
enum SizeMode : ULONG { kTexture = 0, kFixed = 1, kHalves = 2 };
// The picture class's attributes and methods; its header's picture header is the same
// record as render.h's.
constexpr ULONG kPdta = DTA_Dummy + 200;
constexpr ULONG PDTA_BitMapHeader = kPdta + 2, PDTA_BitMap = kPdta + 3, PDTA_Remap = kPdta + 12,
                PDTA_Screen = kPdta + 14, PDTA_DestBitMap = kPdta + 16, PDTA_MaskPlane = kPdta + 20,
                PDTA_AlphaChannel = kPdta + 21, PDTA_DestMode = kPdta + 51, PDTA_UseFriendBitMap = kPdta + 55;
constexpr ULONG PMODE_DIRECT = 1, PDTM_READPIXELARRAY = DTM_Dummy + 0x61, PBPAFMT_ARGB = 2;
constexpr UBYTE mskHasMask = 1, mskHasAlpha = 4;
struct pdtBlitPixelArray {
    ULONG MethodID;
    APTR pbpa_PixelData;
    ULONG pbpa_PixelFormat;
    ULONG pbpa_PixelArrayMod;
    ULONG pbpa_Left, pbpa_Top, pbpa_Width, pbpa_Height;
};
constexpr ULONG kFreeSourceBitMap = 0x800010d5, kPenPrecision = 0x84000000;
constexpr size_t kPicturePathSize = 256;

// The argb buffer is allocated by LoadPicture and freed by KillAlienImage, while bitmap and mask
// are borrowed from the object. At most one of argb and bitmap is set.
struct PictureData {
    Object *object;
    BitMap *bitmap;
    PLANEPTR mask;
    ULONG *argb;
    ULONG transparent;
    ULONG sizeMode;
    ULONG centre;
    LONG width, height;
};

PictureData *PictureOf(KEL_ImageRecord *r) { return reinterpret_cast<PictureData *>(r + 1); }
DataTypesIFace *DataTypes() { return reinterpret_cast<DataTypesIFace *>(IDataTypes); }

Object *OpenPicture(CONST_STRPTR path, KEL_RenderInfo *ri) {
    // A path containing "noremap" turns remapping off; otherwise the tag is ignored and the
    // datatype's default holds.
    const bool remap = !strstr(path, "noremap");
    const TagItem tags[] = {{DTA_GroupID, GID_PICTURE},
                            {kPenPrecision, ULONG(-1)},
                            {PDTA_DestMode, PMODE_DIRECT},
                            {PDTA_UseFriendBitMap, TRUE},
                            {PDTA_Screen, ULONG(ri->Screen)},
                            {remap ? TAG_IGNORE : PDTA_Remap, FALSE},
                            {TAG_DONE, 0}};
    QuietRequesters quiet;
    Object *o = DataTypes()->NewDTObjectA(path, tags);
    // A name without a colon gets a second chance in the image directory.
    if (!o && !strchr(path, ':')) {
        char full[kPicturePathSize];
        strcpy(full, kImageDirectory);
        if (IDOS->AddPart(full, path, sizeof full)) o = DataTypes()->NewDTObjectA(full, tags);
    }
    return o;
}

// Loads the picture behind the record's name; false with nothing kept.
bool LoadPicture(KEL_RenderInfo *ri, CONST_STRPTR path, PictureData *d, ULONG *flags) {
    if (!DataTypes()) return false;
    Object *o = OpenPicture(path, ri);
    if (!o) return false;
    FrameInfo frame;
    memset(&frame, 0, sizeof frame);
    dtFrameBox box = {DTM_FRAMEBOX, nullptr, &frame, &frame, sizeof frame, 0};
    gpLayout layout = {DTM_PROCLAYOUT, nullptr, 1};
    // A frame depth of 0 counts as a failure and skips the layout. The layout has to run before
    // the bitmaps are asked for, because the remapped one comes from it.
    bool ok = kel::DoMethodA(o, reinterpret_cast<Msg>(&box)) && frame.fri_Dimensions.Depth &&
              kel::DoMethodA(o, reinterpret_cast<Msg>(&layout));
    BitMapHeader *header = nullptr;
    ULONG alpha = 0;
    if (ok) {
        const TagItem get[] = {{PDTA_BitMapHeader, ULONG(&header)}, {PDTA_AlphaChannel, ULONG(&alpha)}, {TAG_DONE, 0}};
        DataTypes()->GetDTAttrsA(o, get);
        // Wrap later divides by both sizes, so an empty picture is refused here.
        ok = header && header->bmh_Width && header->bmh_Height;
    }
    if (ok) {
        const ULONG depth = KELP_GetBitMapAttr(ScreenBitMapOf(ri->Screen), BMA_DEPTH);
        alpha = alpha || header->bmh_Masking == mskHasAlpha;
        d->width = header->bmh_Width;
        d->height = header->bmh_Height;
        d->transparent = header->bmh_Transparent;
        // Alpha blending needs a screen deeper than 8 bits. On other screens, or when the buffer
        // or the read fails, argb stays null and the bitmap below is used.
        if (alpha && depth > 8) {
            const ULONG bytes = ULONG(d->width) * ULONG(d->height) * 4;
            d->argb = static_cast<ULONG *>(KELP_AllocVec(bytes));
            pdtBlitPixelArray read = {PDTM_READPIXELARRAY, d->argb, PBPAFMT_ARGB, ULONG(d->width) * 4, 0, 0,
                                      ULONG(d->width), ULONG(d->height)};
            if (d->argb && !kel::DoMethodA(o, reinterpret_cast<Msg>(&read))) {
                KELP_FreeVec(d->argb);
                d->argb = nullptr;
            }
        }
        if (!d->argb) {
            BitMap *dest = nullptr, *source = nullptr;
            const TagItem get[] = {{PDTA_DestBitMap, ULONG(&dest)}, {PDTA_BitMap, ULONG(&source)}, {TAG_DONE, 0}};
            DataTypes()->GetDTAttrsA(o, get);
            d->bitmap = dest ? dest : source;
            if (header->bmh_Masking == mskHasMask) {
                const TagItem getMask[] = {{PDTA_MaskPlane, ULONG(&d->mask)}, {TAG_DONE, 0}};
                DataTypes()->GetDTAttrsA(o, getMask);
            }
        }
        const TagItem set[] = {{kFreeSourceBitMap, 1}, {TAG_DONE, 0}};
        IIntuition->SetAttrsA(o, set);
        if (alpha) *flags |= KELIRF_ALPHA;
    }
    // The argb buffer is allocated after the checks have passed, so the object is all there is to
    // give back.
    if (!ok) {
        DataTypes()->DisposeDTObject(o);
        return false;
    }
    d->object = o;
    return true;
}

// Copies the part (sx, sy) of the picture, width x height, to (dx, dy).
void BlitPart(KEL_RenderInfo *ri, const PictureData *d, LONG sx, LONG sy, LONG dx, LONG dy, LONG width, LONG height) {
    if (width <= 0 || height <= 0) return;
    RastPort *rp = ri->RastPort;
    // The ARGB copy wins over the bitmap; its rows are tightly packed at four bytes a pixel, just
    // as LoadPicture had them written.
    if (d->argb) {
        const TagItem tags[] = {{BLITA_Source, ULONG(d->argb)},
                                {BLITA_SrcType, BLITT_ARGB32},
                                {BLITA_SrcBytesPerRow, ULONG(d->width) * 4},
                                {BLITA_SrcX, ULONG(sx)},
                                {BLITA_SrcY, ULONG(sy)},
                                {BLITA_Dest, ULONG(rp)},
                                {BLITA_DestType, BLITT_RASTPORT},
                                {BLITA_DestX, ULONG(dx)},
                                {BLITA_DestY, ULONG(dy)},
                                {BLITA_Width, ULONG(width)},
                                {BLITA_Height, ULONG(height)},
                                {BLITA_UseSrcAlpha, TRUE},
                                {BLITA_Alpha, 0xffffffff},
                                {TAG_DONE, 0}};
        IGraphics->BlitTagList(tags);
    } else if (d->mask) {
        IGraphics->BlitMaskedToRastPort(d->bitmap, WORD(sx), WORD(sy), rp, WORD(dx), WORD(dy), WORD(width),
                                        WORD(height), 0xE0, d->mask);
    } else {
        IGraphics->BlitBitMapToRastPort(d->bitmap, WORD(sx), WORD(sy), rp, WORD(dx), WORD(dy), WORD(width),
                                        WORD(height), 0xC0);
    }
}

// Brings v into 0..size-1; size has to be above 0. The remainder keeps the sign of v, hence the
// last step: -40 with size 32 becomes -8 and then 24.
LONG Wrap(LONG v, LONG size) {
    if (v < 0) v += size;
    v %= size;
    return v < 0 ? v + size : v;
}

void DrawAlienImage(KEL_RenderInfo *ri, KEL_ImageRecord *r, LONG left, LONG top, LONG width, LONG height, ULONG state,
                    LONG x0, LONG y0, LONG w0, LONG h0) {
    if (!ri->RastPort || width <= 0 || height <= 0) return;
    const PictureData *d = PictureOf(r);
    if (!d->bitmap && !d->argb) {
        IGraphics->SetAPen(ri->RastPort, ri->Pens ? ri->Pens[2] : 1);
        IGraphics->FillRastRect(ri->RastPort, WORD(left), WORD(top), WORD(left + width - 1), WORD(top + height - 1));
        return;
    }
    const LONG defW = r->ir_Sizes[4], defH = r->ir_Sizes[5];
    if (d->sizeMode != kTexture) {
        // Bit 0 of the state picks the right half: a picture 64 wide has default width 32, so the
        // part starts at 32.
        const LONG sx = d->sizeMode == kHalves && (state & 1) ? defW : 0;
        LONG dx = left, dy = top, w = width, h = height;
        // A smaller picture is centred: 20 wide in a box of 50 at left 10 lands at 25. A larger
        // one shows its top left part, cut to the box.
        if (defW < width) {
            dx = left + (width - defW) / 2;
            w = defW;
        }
        if (defH < height) {
            dy = top + (height - defH) / 2;
            h = defH;
        }
        BlitPart(ri, d, sx, 0, dx, dy, w, h);
        return;
    }
    LONG ox = x0, oy = y0;
    // The top state bit ties the texture to the box's own position instead of the given offset.
    if (state & 0x80000000) {
        ox = left;
        oy = top;
    }
    ox += ri->BufferLeft;
    oy += ri->BufferTop;
    // Shifts the origin by half the size difference: a texture 40 wide in an area of 100 gives
    // -30, which Wrap turns into 10 when there is no other offset.
    if (d->centre) {
        ox += (defW - w0) / 2;
        oy += (defH - h0) / 2;
    }
    // The origin is the picture pixel the box starts with.
    const LONG firstX = Wrap(ox, d->width), firstY = Wrap(oy, d->height);
    // Just the first strip may start inside the picture: height 32 and firstY 20 give 12 rows,
    // then full tiles follow. The position has to advance before sy is cleared, as the step
    // depends on it.
    for (LONG y = top, sy = firstY; y < top + height; y += d->height - sy, sy = 0) {
        const LONG h = std::min(d->height - sy, top + height - y);
        for (LONG x = left, sx = firstX; x < left + width; x += d->width - sx, sx = 0)
            BlitPart(ri, d, sx, sy, x, y, std::min(d->width - sx, left + width - x), h);
    }
}

void KillAlienImage(KEL_ImageRecord *r) {
    PictureData *d = PictureOf(r);
    if (d->argb) KELP_FreeVec(d->argb);
    if (d->object) DataTypes()->DisposeDTObject(d->object);
    d->argb = nullptr;
    d->object = nullptr;
    FreeImageRecord(r);
}

} // namespace

KEL_ImageRecord *MakePictureImage(KEL_RenderInfo *ri, CONST_STRPTR spec, ULONG) {
    const char *body = spec[0] && spec[1] ? spec + 2 : "";
    KEL_ImageRecord *r = AllocImageRecord(body, sizeof(PictureData));
    if (!r) return nullptr;
    // Has to live as long as path is used, since path may point into it.
    KEL_ImageParams params;
    const char *path = body;
    if (KELP_ParseImageParams(body, &params)) path = params.FileName;
    PictureData *d = PictureOf(r);
    // The endings are looked for anywhere in the path, so .mbr counts as .mb, and a fixed size
    // wins over halves.
    const ULONG mode = strstr(path, ".mb") || strstr(path, ".mf") || strstr(path, ".mi1") ? kFixed
                       : strstr(path, ".mim")                                           ? kHalves
                                                                                        : kTexture;
    ULONG flags = KELIRK_PICTURE;
    if (!LoadPicture(ri, path, d, &flags)) {
        // LoadPicture has already disposed of its object, so the record alone is freed.
        FreeImageRecord(r);
        return nullptr;
    }
    d->sizeMode = mode;
    const WORD w = WORD(d->width), h = WORD(d->height);
    // Rows follow SizeMode: texture, fixed, halves. A 64 x 20 picture in halves has 32 x 20 as
    // minimum and default and may grow to 10000.
    const WORD sizes[3][6] = {{0, 0, 10000, 10000, w, h}, {w, h, w, h, w, h}, {WORD(w / 2), h, 10000, 10000, WORD(w / 2), h}};
    memcpy(r->ir_Sizes, sizes[mode], sizeof r->ir_Sizes);
    if (strstr(body, ".mf") || strstr(body, "_frame")) flags |= KELIRF_FRAME;
    // The key, screen and user count are filled in by CachedHandle once the record is returned.
    r->ir_Flags = flags;
    r->ir_Draw = DrawAlienImage;
    r->ir_Kill = KillAlienImage;
    return r;
}

ULONG PictureImageAttr(KEL_ImageRecord *r, ULONG attr) {
    const PictureData *d = PictureOf(r);
    switch (attr) {
    case 8: {
        // The colour of the transparent pen of the picture's screen.
        ULONG rgb[3] = {0x80808080, 0x80808080, 0x80808080};
        if (r->ir_Screen) IGraphics->GetRGB32(r->ir_Screen->ViewPort.ColorMap, d->transparent, 1, rgb);
        return (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24;
    }
    // Null for a picture held as an ARGB copy.
    case 9: return ULONG(d->bitmap);
    case 10: return d->sizeMode;
    case 12: return d->centre;
    }
    return 0;
}
