// Brush images: small fixed-size ILBM files, their colours mapped to the toolkit's pens
// of the screen and a transparency mask made from colour 0. A name ending in "0" is the
// normal state of a pair whose selected state ends in "1".
#include "image_cache.h"
#include "iff_access.h"
#include "../render/render.h"
#include <dos/dos.h>
#include <libraries/iffparse.h>
#include <proto/dos.h>
#include <proto/graphics.h>
#include <string.h>

namespace {

constexpr LONG kIdIlbm = MAKE_ID('I', 'L', 'B', 'M'), kIdBmhd = MAKE_ID('B', 'M', 'H', 'D'),
               kIdBody = MAKE_ID('B', 'O', 'D', 'Y');
constexpr ULONG kStateMask = 0x03ffffff;
constexpr size_t kPathSize = 256;

struct BrushInfo {
    LONG width, height, depth;
    BitMap *bitmap;
    BitMap *mask;
};

struct BrushData {
    BitMap *bitmap[2];
    BitMap *mask[2];
};

BrushData *DataOf(KEL_ImageRecord *r) { return reinterpret_cast<BrushData *>(r + 1); }

// The file as named, else under the toolkit's image directory.
BPTR OpenBrushFile(CONST_STRPTR path) {
    if (BPTR file = SafeOpen(path, MODE_OLDFILE)) return file;
    char full[kPathSize];
    strcpy(full, kImageDirectory);
    if (!IDOS->AddPart(full, path, sizeof full)) return 0;
    return SafeOpen(full, MODE_OLDFILE);
}

// The BODY chunk the parser stopped at, whole, with room behind it: a byte-run stream
// is decoded without knowing its length, and zeros behind it (each a one-byte literal of
// two bytes) keep any run from reading past the buffer.
UBYTE *ReadBody(IFFParseIFace *io, IFFHandle *iff, const BitMapHeader &bmhd, ULONG *allocated) {
    ContextNode *cn = io->CurrentChunk(iff);
    if (!cn || cn->cn_ID != kIdBody || cn->cn_Size <= 0) return nullptr;
    const ULONG rowBytes = ((ULONG(bmhd.bmh_Width) + 15) >> 3) & ~1UL;
    const ULONG decoded = rowBytes * (bmhd.bmh_Depth + (bmhd.bmh_Masking == 1 ? 1 : 0)) * bmhd.bmh_Height;
    const ULONG size = ULONG(cn->cn_Size);
    *allocated = size + 2 * decoded + 2;
    auto *body = static_cast<UBYTE *>(KELP_AllocVec(*allocated));
    if (!body) return nullptr;
    memset(body, 0, *allocated);
    if (io->ReadChunkBytes(iff, body, LONG(size)) != LONG(size) || (!bmhd.bmh_Compression && size < decoded)) {
        KELP_FreeVec(body);
        return nullptr;
    }
    return body;
}

// A mask that lets every pixel of the brush through is no mask: the bitmap does not
// know the brush's own width, so the bits behind it are left out here.
void DropFullMask(BrushInfo *info) {
    const BitMap *mask = info->mask;
    if (!mask) return;
    const LONG fullBytes = info->width >> 3;
    const UBYTE lastBits = UBYTE(0xff00 >> (info->width & 7));
    for (LONG y = 0; y < info->height; y++) {
        const UBYTE *row = mask->Planes[0] + y * mask->BytesPerRow;
        for (LONG k = 0; k < fullBytes; k++)
            if (row[k] != 0xff) return;
        if ((info->width & 7) && (row[fullBytes] & lastBits) != lastBits) return;
    }
    KELP_FreeBitMap(info->mask);
    info->mask = nullptr;
}

// Reads the brush into *info (cleared by the caller); 1 on success, 0 with nothing kept.
int ReadBrush(CONST_STRPTR path, KEL_RenderInfo *ri, BrushInfo *info) {
    kel::IffLibrary lib(kel::kIffParseName, kel::kIffParseVersion);
    IFFParseIFace *io = lib.get();
    IFFHandle *iff = io ? io->AllocIFF() : nullptr;
    if (!iff) return 0;
    BPTR file = OpenBrushFile(path);
    int result = 0;
    if (file) {
        iff->iff_Stream = ULONG(file);
        io->InitIFFasDOS(iff);
        if (io->OpenIFF(iff, IFFF_READ) == 0) {
            io->PropChunk(iff, kIdIlbm, kIdBmhd);
            io->StopChunk(iff, kIdIlbm, kIdBody);
            io->StopOnExit(iff, kIdIlbm, ID_FORM);
            StoredProperty *sp = io->ParseIFF(iff, IFFPARSE_SCAN) == 0 ? io->FindProp(iff, kIdIlbm, kIdBmhd) : nullptr;
            if (sp && sp->sp_Size >= LONG(sizeof(BitMapHeader))) {
                BitMapHeader bmhd;
                memcpy(&bmhd, sp->sp_Data, sizeof bmhd);
                // Deep brushes would be read as ARGB pixels by the datatypes; the picture
                // kind shows those files instead.
                if (bmhd.bmh_Compression <= 1 && bmhd.bmh_Depth >= 1 && bmhd.bmh_Depth <= 8 && bmhd.bmh_Width &&
                    bmhd.bmh_Height) {
                    ULONG allocated = 0;
                    if (UBYTE *body = ReadBody(io, iff, bmhd, &allocated)) {
                        info->bitmap = KELP_GetMBR(ri, &bmhd, body, &info->mask);
                        KELP_FreeVec(body);
                        if (info->bitmap) {
                            info->width = bmhd.bmh_Width;
                            info->height = bmhd.bmh_Height;
                            info->depth = bmhd.bmh_Depth;
                            DropFullMask(info);
                            result = 1;
                        }
                    }
                }
            }
            io->CloseIFF(iff);
        }
        IDOS->Close(file);
    }
    io->FreeIFF(iff);
    return result;
}

void FreeBrushInfo(BrushInfo *info) {
    if (info->bitmap) KELP_FreeBitMap(info->bitmap);
    if (info->mask) KELP_FreeBitMap(info->mask);
    info->bitmap = info->mask = nullptr;
}

void DrawBrushImage(KEL_RenderInfo *ri, KEL_ImageRecord *r, LONG left, LONG top, LONG width, LONG height,
                    ULONG state, LONG, LONG, LONG, LONG) {
    if (!ri->RastPort || width <= 0 || height <= 0) return;
    BrushData *d = DataOf(r);
    int s = (state & kStateMask) ? 1 : 0;
    if (!d->bitmap[s]) s = 0;
    if (!d->bitmap[s]) return;
    if (d->mask[s])
        IGraphics->BlitMaskedToRastPort(d->bitmap[s], 0, 0, ri->RastPort, WORD(left), WORD(top), WORD(width),
                                        WORD(height), 0xE0, d->mask[s]->Planes[0]);
    else
        IGraphics->BlitBitMapToRastPort(d->bitmap[s], 0, 0, ri->RastPort, WORD(left), WORD(top), WORD(width),
                                        WORD(height), 0xC0);
}

void KillBrushImage(KEL_ImageRecord *r) {
    BrushData *d = DataOf(r);
    for (int s = 0; s < 2; s++) {
        if (d->bitmap[s]) KELP_FreeBitMap(d->bitmap[s]);
        if (d->mask[s]) KELP_FreeBitMap(d->mask[s]);
        d->bitmap[s] = d->mask[s] = nullptr;
    }
    FreeImageRecord(r);
}

} // namespace

KEL_ImageRecord *MakeBrushImage(KEL_RenderInfo *ri, CONST_STRPTR spec, ULONG) {
    const char *body = spec[0] && spec[1] ? spec + 2 : "";
    const size_t length = strlen(body);
    if (!length) return nullptr;
    KEL_ImageRecord *r = AllocImageRecord(body, sizeof(BrushData));
    if (!r) return nullptr;
    BrushInfo normal{}, selected{};
    bool ok = ReadBrush(body, ri, &normal) != 0;
    if (ok && body[length - 1] == '0') {
        // The selected state is the same name ending in "1"; a pair that does not match
        // is not used at all.
        char other[kPathSize];
        ok = length < sizeof other;
        if (ok) {
            memcpy(other, body, length + 1);
            other[length - 1] = '1';
            ok = ReadBrush(other, ri, &selected) && selected.width == normal.width &&
                 selected.height == normal.height && selected.depth == normal.depth;
        }
    }
    if (!ok) {
        FreeBrushInfo(&normal);
        FreeBrushInfo(&selected);
        FreeImageRecord(r);
        return nullptr;
    }
    BrushData *d = DataOf(r);
    d->bitmap[0] = normal.bitmap;
    d->mask[0] = normal.mask;
    d->bitmap[1] = selected.bitmap;
    d->mask[1] = selected.mask;
    r->ir_Sizes[0] = r->ir_Sizes[2] = r->ir_Sizes[4] = WORD(normal.width);
    r->ir_Sizes[1] = r->ir_Sizes[3] = r->ir_Sizes[5] = WORD(normal.height);
    r->ir_Flags = KELIRK_BRUSH | (strstr(body, ".mf") ? KELIRF_FRAME : 0);
    r->ir_Draw = DrawBrushImage;
    r->ir_Kill = KillBrushImage;
    return r;
}
