// The software pointer on a board bitmap: saving the pixels under it, putting them back,
// and drawing the pointer over the saved background. Drawing paths bracket their work
// with these when the bitmap carries the pointer; they run inside the caller's render
// lock and board semaphore. BoardFlags 0x20 (BOARDF_SURFACE_COPY) says that the save
// and scratch areas lie in card memory.
#include "../memory/card_memory.h"
#include "../boards/board_calls.h"
#include <pixelengine/families.h>
#include <pixelengine/surface.h>
#include <vidcore/pointer_blend.h>
#include <vidcore/pointer_state.h>
#include <algorithm>

namespace vidcore {
namespace {

using pixelengine::PixelBytes;
using SlotBlit = SlotBlitRectMinterm<BOARD_BLIT_RECT_MINTERM>;

constexpr ULONG kCopyMinterm = 0x0C;
constexpr LONG kBufferRow = 256, kSaveRow = 128, kSaveBytes = 6144, kComposedOffset = 16384, kHalfBytes = 16384;
constexpr LONG kChunkyRow = 32, kChunkyRows = 48;

struct Rect {
    LONG x0, y0, x1, y1;
    LONG Width() const { return x1 - x0 + 1; }
    LONG Height() const { return y1 - y0 + 1; }
};

// The rectangle cut to the record's pixels; empty when nothing of it is on the bitmap.
bool OnBitMap(const BoardBitMap *rec, const WORD *r, Rect &out) {
    out = {std::max<LONG>(r[0], 0), std::max<LONG>(r[1], 0), std::min<LONG>(r[2], LONG(rec->widthPixels) - 1),
           std::min<LONG>(r[3], LONG(rec->heightRows) - 1)};
    return out.x1 >= out.x0 && out.y1 >= out.y0;
}

SurfaceInfo SurfaceOf(const BoardBitMap *rec) {
    SurfaceInfo s{};
    s.Memory = ULONG(rec->surface.address);
    s.BytesPerRow = WORD(rec->surface.bytesPerRow);
    s.Format = rec->surface.pixelFormat;
    return s;
}

// Where the saved background lives: its processor address, row length and capacity.
struct SaveArea {
    UBYTE *address;
    LONG bytesPerRow, bytes;
    bool inCard;
};
SaveArea SaveAreaOf(BoardContext *board, ULONG format) {
    if (board->PointerBuffer) return {static_cast<UBYTE *>(board->PointerBuffer), kBufferRow, kHalfBytes, false};
    if (!board->PointerSave) return {nullptr, 0, 0, false};
    if (board->BoardFlags & BOARDF_SURFACE_COPY)
        return {reinterpret_cast<UBYTE *>(SlotPixelAddressForFormat::Call(board, ULONG(board->PointerSave), format)),
                kSaveRow, kSaveBytes, true};
    return {static_cast<UBYTE *>(board->PointerSave), kSaveRow, kSaveBytes, false};
}

// A block of w x h pixels at (bx, by) of a buffer fits inside it.
bool FitsBuffer(LONG bx, LONG by, LONG w, LONG h, LONG bpp, LONG bytesPerRow, LONG bytes) {
    return bx >= 0 && by >= 0 && (bx + w) * bpp <= bytesPerRow && (by + h) * bytesPerRow <= bytes;
}

void CopyBlock(BoardContext *board, bool inCard, const SurfaceInfo &from, const SurfaceInfo &to, LONG sx, LONG sy,
               LONG dx, LONG dy, LONG w, LONG h) {
    if (inCard) {
        SlotBlit::Call(board, &from, &to, sx, sy, dx, dy, w, h, kCopyMinterm, from.Format);
        SlotWaitBlitterIdle::Call(board);
    } else {
        pixelengine::CopySurfaceToSurface(nullptr, &from, &to, sx, sy, dx, dy, w, h, kCopyMinterm, from.Format);
    }
}

enum class Toward { Buffer, BitMap };

void CopyPointerRect(BoardContext *board, BoardBitMap *rec, const WORD *rect, LONG dx, LONG dy, Toward way) {
    Rect r;
    if (!board || !rec || !rect || !OnBitMap(rec, rect, r)) return;
    const ULONG format = rec->surface.pixelFormat;
    if (format >= pixelengine::kPixelFormats) return;
    const SaveArea save = SaveAreaOf(board, format);
    const LONG bx = r.x0 - dx, by = r.y0 - dy;
    if (!save.address || !FitsBuffer(bx, by, r.Width(), r.Height(), PixelBytes[format], save.bytesPerRow, save.bytes))
        return;
    const SurfaceInfo bitmap = SurfaceOf(rec);
    SurfaceInfo buffer{};
    buffer.Memory = ULONG(save.address);
    buffer.BytesPerRow = WORD(save.bytesPerRow);
    buffer.Format = format;
    if (way == Toward::Buffer) CopyBlock(board, save.inCard, bitmap, buffer, r.x0, r.y0, bx, by, r.Width(), r.Height());
    else CopyBlock(board, save.inCard, buffer, bitmap, bx, by, r.x0, r.y0, r.Width(), r.Height());
}

// Copies a composed pointer from a buffer onto the record's pixels at the rectangle.
void CopyBufferToSurface(BoardContext *board, BoardBitMap *rec, const Rect &r, UBYTE *address, LONG bytesPerRow,
                         LONG sx, LONG sy, bool inCard) {
    SurfaceInfo from{};
    const ULONG format = rec->surface.pixelFormat;
    from.Memory = inCard ? SlotPixelAddressForFormat::Call(board, ULONG(address), format) : ULONG(address);
    from.BytesPerRow = WORD(bytesPerRow);
    from.Format = format;
    CopyBlock(board, inCard, from, SurfaceOf(rec), sx, sy, r.x0, r.y0, r.Width(), r.Height());
}

// The card save area as a composition buffer: 32 x 48 pixels in rows of 128 bytes; with
// the scratch area right behind it, 64 x 48 in rows of 256 bytes, or 32 x 96 for a taller
// pointer.
struct CardArea {
    LONG width, height, bytesPerRow;
};
CardArea CardAreaFor(const BoardContext *board, LONG h) {
    const bool adjoins = ULONG(board->PointerSave) + kSaveBytes == ULONG(board->PointerScratch);
    if (!adjoins) return {32, 48, kSaveRow};
    return h <= 48 ? CardArea{64, 48, kBufferRow} : CardArea{32, 96, kSaveRow};
}

void DrawLargePointer(BoardContext *board, BoardBitMap *rec, const Rect &r, LONG imageW, LONG imageH) {
    const ULONG format = rec->surface.pixelFormat;
    const LONG bpp = PixelBytes[format];
    const LONG cutX = std::max<LONG>(board->PointerClipX, 0), cutY = std::max<LONG>(board->PointerClipY, 0);
    const LONG w = std::min(imageW - cutX, r.Width()), h = std::min(imageH - cutY, r.Height());
    if (w < 1 || h < 1) return;
    // The ARGB pixels follow the image's 8-byte header.
    const ULONG *source = reinterpret_cast<const ULONG *>(static_cast<const UBYTE *>(board->PointerImage) + 8) +
                          cutY * imageW + cutX;
    const UBYTE *background = static_cast<const UBYTE *>(board->PointerBuffer) + cutY * kBufferRow + cutX * bpp;
    const Rect drawn{r.x0, r.y0, r.x0 + w - 1, r.y0 + h - 1};
    if ((board->BoardFlags & BOARDF_SURFACE_COPY) && board->PointerSave) {
        const CardArea area = CardAreaFor(board, h);
        if (w <= area.width && h <= area.height) {
            auto *out = reinterpret_cast<UBYTE *>(SlotPixelAddressForFormat::Call(board, ULONG(board->PointerSave), format));
            BlendPointerPixels(source, ULONG(imageW - w), background, kBufferRow - w * bpp, out,
                               area.bytesPerRow - w * bpp, ULONG(w), h, format);
            CopyBufferToSurface(board, rec, drawn, static_cast<UBYTE *>(board->PointerSave), area.bytesPerRow, 0, 0,
                                true);
            return;
        }
    }
    UBYTE *composed = static_cast<UBYTE *>(board->PointerBuffer) + kComposedOffset;
    BlendPointerPixels(source, ULONG(imageW - w), background, kBufferRow - w * bpp,
                       composed + cutY * kBufferRow + cutX * bpp, kBufferRow - w * bpp, ULONG(w), h, format);
    CopyBufferToSurface(board, rec, drawn, composed, kBufferRow, cutX, cutY, false);
}

// The small pointer's image, as the sprite conversion leaves it: PointerChunky holds a pen
// (0 to 3) a pixel in rows of 32 bytes; PointerRendered a 96-byte record a row whose bytes
// 90 to 93 are the row's mask (leftmost pixel in the top bit, set where the image is not
// transparent); PointerScratch the image in the bitmap's format in rows of 128 bytes, 0
// where it is transparent.
constexpr LONG kRowRecord = 96, kRowMaskOffset = 90;

ULONG RowMask(const BoardContext *board, LONG row) {
    const UBYTE *m = static_cast<const UBYTE *>(board->PointerRendered) + row * kRowRecord + kRowMaskOffset;
    return (ULONG(m[0]) << 24) | (ULONG(m[1]) << 16) | (ULONG(m[2]) << 8) | m[3];
}

struct Visible {
    LONG cutX, cutY, w, h;
};
Visible SmallPointerPart(const BoardContext *board, const Rect &r, LONG bpp) {
    const LONG cutX = std::max<LONG>(board->PointerClipX, 0), cutY = std::max<LONG>(board->PointerClipY, 0);
    return {cutX, cutY, std::min({r.Width(), kChunkyRow - cutX, kSaveRow / bpp - cutX}),
            std::min(r.Height(), kChunkyRows - cutY)};
}

// In software: the pens of the pointer on a CLUT bitmap, the scratch image's pixels on
// the others, wherever the row masks are set.
void DrawSmallPointer(BoardContext *board, BoardBitMap *rec, const Rect &r) {
    const ULONG format = rec->surface.pixelFormat;
    const LONG bpp = PixelBytes[format];
    const Visible v = SmallPointerPart(board, r, bpp);
    const auto *chunky = static_cast<const UBYTE *>(board->PointerChunky);
    const auto *scratch = static_cast<const UBYTE *>(board->PointerScratch);
    if (!board->PointerRendered || (format == 1 ? !chunky : !scratch) || v.w < 1 || v.h < 1) return;
    auto *pixels = static_cast<UBYTE *>(rec->surface.address);
    for (LONG j = 0; j < v.h; j++) {
        const LONG row = v.cutY + j;
        const ULONG mask = RowMask(board, row);
        UBYTE *dst = pixels + (r.y0 + j) * rec->surface.bytesPerRow + r.x0 * bpp;
        for (LONG i = 0; i < v.w; i++) {
            const LONG column = v.cutX + i;
            if (!((mask << column) & 0x80000000UL)) continue;
            if (format == 1) dst[i] = board->PointerPens[chunky[row * kChunkyRow + column] & 3];
            else std::copy_n(scratch + row * kSaveRow + column * bpp, bpp, dst + i * bpp);
        }
    }
}

// By the accelerator, with the scratch image in card memory: the template of the row
// masks clears the pointer's pixels to 0, then the image is ORed in (its transparent
// pixels are 0 and leave the background alone).
constexpr UBYTE kTemplateJam1 = 0;
constexpr ULONG kOrMinterm = 0x0E;
using SlotTemplate = SlotDrawTemplate<BOARD_DRAW_TEMPLATE>;

void DrawSmallPointerOnCard(BoardContext *board, BoardBitMap *rec, const Rect &r) {
    const ULONG format = rec->surface.pixelFormat;
    const Visible v = SmallPointerPart(board, r, PixelBytes[format]);
    if (!board->PointerRendered || !board->PointerScratch || v.w < 1 || v.h < 1) return;
    const SurfaceInfo bitmap = SurfaceOf(rec);
    Template t{};
    t.Memory = ULONG(static_cast<UBYTE *>(board->PointerRendered) + v.cutY * kRowRecord + kRowMaskOffset +
                     2 * (v.cutX / 16));
    t.BytesPerRow = WORD(kRowRecord);
    t.Offset = UBYTE(v.cutX % 16);
    t.DrawMode = kTemplateJam1;
    SlotTemplate::Call(board, &bitmap, &t, r.x0, r.y0, v.w, v.h, 0xFF, format);
    SlotWaitBlitterIdle::Call(board);
    SurfaceInfo image{};
    image.Memory = SlotPixelAddressForFormat::Call(board, ULONG(board->PointerScratch), format);
    image.BytesPerRow = WORD(kSaveRow);
    image.Format = format;
    SlotBlit::Call(board, &image, &bitmap, v.cutX, v.cutY, r.x0, r.y0, v.w, v.h, kOrMinterm, format);
    SlotWaitBlitterIdle::Call(board);
}

} // namespace

void CopyRectOut(VidcoreIFace *, BoardContext *board, BoardBitMap *rec, const WORD *rect, LONG dx, LONG dy) {
    CopyPointerRect(board, rec, rect, dx, dy, Toward::Buffer);
}

void CopyRectIn(VidcoreIFace *, BoardContext *board, BoardBitMap *rec, const WORD *rect, LONG dx, LONG dy) {
    CopyPointerRect(board, rec, rect, dx, dy, Toward::BitMap);
}

void DrawSoftPointer(VidcoreIFace *self, BoardContext *board, BoardBitMap *rec) {
    Rect r;
    if (!board || !rec || !OnBitMap(rec, board->PointerRect, r)) return;
    const ULONG format = rec->surface.pixelFormat;
    if (format >= pixelengine::kPixelFormats) return;
    LONG imageW = 0, imageH = 0;
    if (LargePointerSize(board, format, imageW, imageH)) {
        DrawLargePointer(board, rec, r, imageW, imageH);
        return;
    }
    CopyRectIn(self, board, rec, board->PointerRect, board->PointerX, board->PointerY);
    if (board->BoardFlags & BOARDF_SURFACE_COPY) DrawSmallPointerOnCard(board, rec, r);
    else DrawSmallPointer(board, rec, r);
}

} // namespace vidcore
