// Bitmap services of imagery classes and plug-ins: allocation as a friend of the screen,
// copies, transparency masks, remapping through a pen table, ILBM BODY decoding and the
// brushes made from it, and the ghosting pattern over disabled objects.
#include "../render/render.h"
#include <graphics/rastport.h>
#include <string.h>
#include <cstdint>
#include <kel/ids/services.h>

namespace {

// Builds, converts and draws planar bitmaps through graphics.library, keeping no state between
// calls. KELP_GetMBR takes the longest path: the ILBM body is decoded into planes, a mask is taken
// while the pixels are still the file's colours, the pixels are translated to screen pens, and the
// result is copied into a bitmap allocated with the screen's as friend. Returned bitmaps belong to
// the caller, and a decode or remap that fails frees what it had made and returns null.
constexpr UBYTE kCopy = 0xc0, kOr = 0xee;

// Where a row of a plane starts.
UBYTE *PlaneRow(BitMap *bm, int plane, LONG row) { return bm->Planes[plane] + row * bm->BytesPerRow; }

// One row of one plane of BODY data into `to` (or skipped when `to` is null); false for
// a run that would pass the row's end or data that would pass `end` (null: no end known).
bool ReadBodyRow(const UBYTE *&body, const UBYTE *end, bool compressed, LONG rowBytes, UBYTE *to) {
    // With no end known every check passes, so the caller then answers for a body long enough for
    // the whole picture.
    auto left = [&](LONG n) { return !end || end - body >= n; };
    if (!compressed) {
        if (!left(rowBytes)) return false;
        if (to) memcpy(to, body, size_t(rowBytes));
        body += rowBytes;
        return true;
    }
    LONG filled = 0;
    while (filled < rowBytes) {
        if (!left(1)) return false;
        // The count byte is signed: 0 to 127 announces n + 1 literal bytes, -1 to -127 one byte to
        // be repeated -n + 1 times, and -128 does nothing. So 0x02 is followed by three bytes to
        // copy, and 0xFD (-3) by one byte that is written four times.
        BYTE n = BYTE(*body++);
        if (n >= 0) {
            LONG count = n + 1;
            if (filled + count > rowBytes || !left(count)) return false;
            if (to) memcpy(to + filled, body, size_t(count));
            body += count;
            filled += count;
        } else if (n != -128) {
            LONG count = -n + 1;
            if (filled + count > rowBytes || !left(1)) return false;
            if (to) memset(to + filled, *body, size_t(count));
            body++;
            filled += count;
        }
    }
    return true;
}

// The brush pen map: source colour index to screen pen.
void BrushPenMap(const KEL_RenderInfo *ri, UBYTE map[16]) {
    static const UBYTE kToolkitPen[16] = {0,           KELPEN_FILL, KELPEN_TEXT,       KELPEN_SHINE,
                                          KELPEN_SHADOW, KELPEN_FILL, KELPEN_HALFSHINE, KELPEN_BACKGROUND,
                                          KELPEN_HALFSHADOW, KELPEN_MARK, KELPEN_TEXT, KELPEN_TEXT,
                                          KELPEN_TEXT, KELPEN_TEXT, KELPEN_TEXT, KELPEN_TEXT};
    for (int c = 0; c < 16; c++) map[c] = UBYTE(ri->Pens[kToolkitPen[c]]);
    map[0] = 0;
    ULONG depth = KELP_GetBitMapAttr(ScreenBitMapOf(ri->Screen), BMA_DEPTH);
    if (ri->Flags & KELRIF_ICONPALETTE) {
        map[9] = 6;
        map[10] = 7;
    } else if (depth >= 3) {
        // Colours 9 and 10 take the last two pens: 6 and 7 at depth 3, 254 and 255 at depth 8.
        // From depth 32 on the shift would be undefined; 0 - 2 cut to a byte still gives 254.
        // Screens of fewer than three planes keep the toolkit pens set above.
        ULONG colours = depth >= 32 ? 0 : ULONG(1) << depth;
        map[9] = UBYTE(colours - 2);
        map[10] = UBYTE(colours - 1);
    }
}

void Blit(BitMap *from, LONG sx, LONG sy, BitMap *to, LONG dx, LONG dy, LONG w, LONG h) {
    IGraphics->BltBitMap(from, WORD(sx), WORD(sy), to, WORD(dx), WORD(dy), WORD(w), WORD(h), kCopy, 0xff, nullptr);
}

} // namespace

BitMap *KELP_AllocBitMap(ULONG width, ULONG height, ULONG depth, ULONG flags, BitMap *friendBitMap) {
    if (friendBitMap) {
        // An interleaved bitmap is not used as a friend; the new one is then allocated as if none
        // had been given, without BMF_MINPLANES.
        if (IGraphics->GetBitMapAttr(friendBitMap, BMA_FLAGS) & BMF_INTERLEAVED) friendBitMap = nullptr;
        else flags |= BMF_MINPLANES;
    }
    return IGraphics->AllocBitMap(width, height, depth, flags, friendBitMap);
}

void KELP_FreeBitMap(BitMap *bm) {
    // A blit may still be running after its call has returned, and would go on using planes that
    // are already freed.
    IGraphics->WaitBlit();
    IGraphics->FreeBitMap(bm);
}

ULONG KELP_GetBitMapAttr(BitMap *bm, ULONG attr) { return IGraphics->GetBitMapAttr(bm, attr); }

BitMap *KELP_CloneBitMap(BitMap *bm, BitMap *friendBitMap) {
    ULONG width = KELP_GetBitMapAttr(bm, BMA_WIDTH), height = KELP_GetBitMapAttr(bm, BMA_HEIGHT);
    // BMF_STANDARD is something GetBitMapAttr reports about a bitmap, not something to request
    // from AllocBitMap.
    ULONG flags = KELP_GetBitMapAttr(bm, BMA_FLAGS) & ~ULONG(BMF_STANDARD);
    BitMap *copy = KELP_AllocBitMap(width, height, KELP_GetBitMapAttr(bm, BMA_DEPTH), flags, friendBitMap);
    if (copy) Blit(bm, 0, 0, copy, 0, 0, LONG(width), LONG(height));
    return copy;
}

BitMap *KELP_MaskBitMap(BitMap *bm) {
    ULONG width = KELP_GetBitMapAttr(bm, BMA_WIDTH), height = KELP_GetBitMapAttr(bm, BMA_HEIGHT);
    // The plane has to start cleared, because the blit below only adds bits to it.
    BitMap *mask = KELP_AllocBitMap(width, height, 1, BMF_CLEAR, nullptr);
    if (!mask) return nullptr;
    // Every plane of the source is ORed into the one plane.
    UBYTE planes = bm->Depth > 8 ? 8 : bm->Depth;
    // All plane pointers lead to the same memory, so one blit merges the source planes: a pixel of
    // colour 5 sets its bit through planes 0 and 2, and only colour 0 leaves it clear.
    for (int p = 1; p < planes; p++) mask->Planes[p] = mask->Planes[0];
    mask->Depth = planes;
    IGraphics->BltBitMap(bm, 0, 0, mask, 0, 0, WORD(width), WORD(height), kOr, 0xff, nullptr);
    // The blit must be over before the borrowed pointers go. They are removed so that the mask is
    // again a one-plane bitmap, whose plane is freed once.
    IGraphics->WaitBlit();
    for (int p = 1; p < planes; p++) mask->Planes[p] = nullptr;
    mask->Depth = 1;
    const size_t bytes = size_t(mask->BytesPerRow) * mask->Rows;
    for (size_t k = 0; k < bytes; k++)
        if (mask->Planes[0][k] != 0xff) return mask;
    // Null stands for a mask without a clear bit as well as for no memory; callers draw without a
    // mask in both cases.
    KELP_FreeBitMap(mask);
    return nullptr;
}

// Translates row by row through one byte per pixel. The pens table is indexed by the source pixel,
// so it needs an entry for each colour the source depth allows, 256 at depth 8.
BitMap *KELP_RemapBitMap(BitMap *bm, ULONG depth, const UBYTE *pens) {
    LONG width = bm->BytesPerRow * 8, height = bm->Rows;
    if (depth > 8) depth = 8;
    BitMap *result = KELP_AllocBitMap(ULONG(width), ULONG(height), depth, BMF_CLEAR, nullptr);
    BitMap *sourceRow = result ? KELP_AllocBitMap(ULONG(width), 1, bm->Depth, BMF_CLEAR, nullptr) : nullptr;
    BitMap *resultRow = sourceRow ? KELP_AllocBitMap(ULONG(width), 1, depth, BMF_CLEAR, nullptr) : nullptr;
    // ReadPixelRow8 stores pixels in multiples of 16, so the line buffer is rounded up: 40 pixels
    // need 48 bytes.
    LONG lineBytes = (width + 15) & ~15;
    // One block holds the three rastports and, behind them, the line. Each allocation is tried
    // only if the one before it worked, so a non-null rps means that all of them exist.
    auto *rps = resultRow ? static_cast<RastPort *>(IExec->AllocVec(3 * sizeof(RastPort) + ULONG(lineBytes),
                                                                    MEMF_SHARED | MEMF_CLEAR))
                          : nullptr;
    if (rps) {
        RastPort *from = &rps[0], *to = &rps[1], *scratch = &rps[2];
        UBYTE *line = reinterpret_cast<UBYTE *>(&rps[3]);
        for (RastPort *rp : {from, to, scratch}) IGraphics->InitRastPort(rp);
        from->BitMap = bm;
        to->BitMap = result;
        const UWORD pixels = UWORD(width & ~7);
        for (LONG y = 0; y < height; y++) {
            // The scratch rastport needs a one-row bitmap as deep as the bitmap being read or
            // written, hence the switch between the two rows.
            scratch->BitMap = sourceRow;
            IGraphics->ReadPixelRow8(from, 0, UWORD(y), pixels, line, scratch);
            for (UWORD x = 0; x < pixels; x++) line[x] = pens[line[x]];
            scratch->BitMap = resultRow;
            IGraphics->WritePixelRow8(to, 0, UWORD(y), pixels, line, scratch);
        }
        IExec->FreeVec(rps);
    }
    if (resultRow) KELP_FreeBitMap(resultRow);
    if (sourceRow) KELP_FreeBitMap(sourceRow);
    if (rps) return result;
    if (result) KELP_FreeBitMap(result);
    return nullptr;
}

BitMap *KELP_AllocBitMapFromBody(const BitMapHeader *bmhd, const UBYTE *body) {
    return AllocBitMapFromBodySized(bmhd, body, 0);
}

BitMap *AllocBitMapFromBodySized(const BitMapHeader *bmhd, const UBYTE *body, ULONG size) {
    // Only planar pictures have planes to fill, with no compression or ByteRun1.
    if (!body || bmhd->bmh_Depth < 1 || bmhd->bmh_Depth > 8 || bmhd->bmh_Compression > 1) return nullptr;
    if (bmhd->bmh_Width == 0 || bmhd->bmh_Height == 0) return nullptr;
    // File rows are padded to whole 16-bit words: a width of 17 takes 4 bytes.
    const LONG rowBytes = ((bmhd->bmh_Width + 15) / 16) * 2;
    const bool compressed = bmhd->bmh_Compression != 0;
    const LONG planes = bmhd->bmh_Depth + (bmhd->bmh_Masking == 1 ? 1 : 0);
    if (size) {
        // A body that cannot hold the picture is refused before a bitmap is made for it:
        // a ByteRun1 byte pair gives at most 128 bytes.
        const uint64_t needed = uint64_t(rowBytes) * bmhd->bmh_Height * uint64_t(planes);
        // Two bytes giving 128 make 64 per byte: 320 x 200 in 4 planes is 32000 bytes, so fewer
        // than 500 compressed bytes are refused. The products are 64 bits wide because the largest
        // headers exceed 32 bits.
        const uint64_t most = compressed ? uint64_t(size) * 64 : uint64_t(size);
        if (needed > most) return nullptr;
    }
    const UBYTE *end = size ? body + size : nullptr;
    BitMap *bm = KELP_AllocBitMap(bmhd->bmh_Width, bmhd->bmh_Height, bmhd->bmh_Depth, 0, nullptr);
    if (!bm) return nullptr;
    // A row of the bitmap may be wider than the file's; the file's row is read into place.
    for (LONG row = 0; row < bmhd->bmh_Height; row++) {
        for (int p = 0; p < bmhd->bmh_Depth; p++) {
            bool ok = rowBytes <= bm->BytesPerRow ? ReadBodyRow(body, end, compressed, rowBytes, PlaneRow(bm, p, row))
                                                  : false;
            if (!ok) {
                KELP_FreeBitMap(bm);
                return nullptr;
            }
        }
        // A mask plane follows the colour planes of its row; it is not kept, but has to be read
        // past to reach the next row.
        if (bmhd->bmh_Masking == 1 && !ReadBodyRow(body, end, compressed, rowBytes, nullptr)) {
            KELP_FreeBitMap(bm);
            return nullptr;
        }
    }
    return bm;
}

BitMap *KELP_GetMBR(KEL_RenderInfo *ri, const BitMapHeader *bmhd, const UBYTE *body, BitMap **mask) {
    // Only the first 16 entries are filled in; higher source colours go to pen 0.
    UBYTE map[256] = {};
    BrushPenMap(ri, map);
    if (mask) *mask = nullptr;
    BitMap *decoded = KELP_AllocBitMapFromBody(bmhd, body);
    if (!decoded) return nullptr;
    // The mask has to come from the unmapped pixels: afterwards another colour may share pen 0
    // with the transparent one.
    if (mask) *mask = KELP_MaskBitMap(decoded);
    BitMap *screenBitMap = ScreenBitMapOf(ri->Screen);
    BitMap *remapped = KELP_RemapBitMap(decoded, KELP_GetBitMapAttr(screenBitMap, BMA_DEPTH), map);
    KELP_FreeBitMap(decoded);
    if (!remapped) {
        if (mask && *mask) KELP_FreeBitMap(*mask);
        if (mask) *mask = nullptr;
        return nullptr;
    }
    BitMap *copy = KELP_CloneBitMap(remapped, screenBitMap);
    // The copy only gives the bitmap the screen's layout, so without it the remapped one serves as
    // well.
    if (!copy) return remapped;
    KELP_FreeBitMap(remapped);
    return copy;
}

void KELP_DrawDisablePattern(KEL_RenderInfo *ri, LONG left, LONG top, LONG width, LONG height) {
    // One pixel in four is set, and the second row is shifted by two. AreaPtSz is the power of two
    // of the pattern's height, so 1 means these two rows.
    static UWORD kGhosting[2] = {0x4444, 0x1111};
    RastPort *rp = ri->RastPort;
    IGraphics->SetAPen(rp, ri->Pens[KELPEN_SHADOW] & 0xff);
    rp->AreaPtrn = kGhosting;
    rp->AreaPtSz = 1;
    // The right and bottom edges are inclusive: left 10 and width 20 end at 29.
    IGraphics->FillRastRect(rp, WORD(left), WORD(top), WORD(left + width - 1), WORD(top + height - 1));
    rp->AreaPtrn = nullptr;
    rp->AreaPtSz = 0;
}
