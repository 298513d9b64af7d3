// The software pointer on a board bitmap: saving the pixels under it, putting them back,
// and drawing the pointer over the saved background. Drawing paths bracket their work
// with these when the bitmap carries the pointer; they run inside the caller's render
// lock and board semaphore.
#include "card_memory.h"
#include "board_calls.h"
#include <pixelengine/families.h>
#include <pixelengine/surface.h>
#include <vidcore/pointer_blend.h>
#include <algorithm>

namespace vidcore {
namespace {

using pixelengine::PixelBytes;
using SlotBlit = SlotBlitRectMinterm<BOARD_BLIT_RECT_MINTERM>;

constexpr ULONG kCardPointerBuffers = 0x00000020; // PointerSave lies in card memory
constexpr ULONG kCopyMinterm = 0x0C;
constexpr LONG kBufferRow = 256, kSaveRow = 128, kSaveBytes = 6144, kComposedOffset = 16384, kHalfBytes = 16384;
constexpr LONG kChunkyRow = 32, kChunkyRows = 48;
constexpr LONG kLargestLarge = 64;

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
    if (board->BoardFlags & kCardPointerBuffers)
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
    from.Memory = ULONG(address);
    from.BytesPerRow = WORD(bytesPerRow);
    from.Format = rec->surface.pixelFormat;
    CopyBlock(board, inCard, from, SurfaceOf(rec), sx, sy, r.x0, r.y0, r.Width(), r.Height());
}

// The word in front of the pointer image: width in bits 16..23, height in bits 0..7.
ULONG PointerImageHeader(const BoardContext *board) {
    return board->PointerImage ? static_cast<const ULONG *>(board->PointerImage)[-1] : 0;
}

// A large pointer is an ARGB image blended over the background, up to 64 x 64.
bool LargePointer(const BoardContext *board, ULONG format, LONG &width, LONG &height) {
    if (!board->PointerBuffer || format < 2 || format > 13) return false;
    const ULONG header = PointerImageHeader(board);
    width = LONG((header >> 16) & 0xFF);
    height = LONG(header & 0xFF);
    return width >= 1 && width <= kLargestLarge && height >= 1 && height <= kLargestLarge;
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
    if ((board->BoardFlags & kCardPointerBuffers) && board->PointerSave) {
        // The card save area, twice as large when the scratch area adjoins it.
        const bool adjoins = ULONG(board->PointerSave) + kSaveBytes == ULONG(board->PointerScratch);
        LONG row = kSaveRow, rows = 48;
        if (adjoins) {
            if (h <= 48) row = kBufferRow;
            else rows = 96;
        }
        if (w * bpp <= row && h <= rows) {
            auto *out = reinterpret_cast<UBYTE *>(SlotPixelAddressForFormat::Call(board, ULONG(board->PointerSave), format));
            BlendPointerPixels(source, ULONG(imageW - w), background, kBufferRow - w * bpp, out, row - w * bpp, ULONG(w),
                               h, format);
            CopyBufferToSurface(board, rec, drawn, static_cast<UBYTE *>(board->PointerSave), row, 0, 0, true);
            return;
        }
    }
    UBYTE *composed = static_cast<UBYTE *>(board->PointerBuffer) + kComposedOffset;
    BlendPointerPixels(source, ULONG(imageW - w), background, kBufferRow - w * bpp,
                       composed + cutY * kBufferRow + cutX * bpp, kBufferRow - w * bpp, ULONG(w), h, format);
    CopyBufferToSurface(board, rec, drawn, composed, kBufferRow, cutX, cutY, false);
}

// The small pointer: PointerChunky holds its pixels as colour numbers (0 clear, 1..3 the
// pointer's colours, 32 per row), PointerScratch the same image in the bitmap's format.
// A CLUT bitmap takes the pens of the colours instead.
void DrawSmallPointer(BoardContext *board, BoardBitMap *rec, const Rect &r) {
    const ULONG format = rec->surface.pixelFormat;
    const LONG bpp = PixelBytes[format];
    const LONG cutX = std::max<LONG>(board->PointerClipX, 0), cutY = std::max<LONG>(board->PointerClipY, 0);
    const LONG w = std::min({r.Width(), kChunkyRow - cutX, kSaveRow / bpp - cutX});
    const LONG h = std::min(r.Height(), kChunkyRows - cutY);
    const auto *chunky = static_cast<const UBYTE *>(board->PointerChunky);
    const auto *scratch = static_cast<const UBYTE *>(board->PointerScratch);
    if (!chunky || (format != 1 && !scratch) || w < 1 || h < 1) return;
    auto *pixels = static_cast<UBYTE *>(rec->surface.address);
    for (LONG j = 0; j < h; j++) {
        const UBYTE *colours = chunky + (cutY + j) * kChunkyRow + cutX;
        UBYTE *dst = pixels + (r.y0 + j) * rec->surface.bytesPerRow + r.x0 * bpp;
        const UBYTE *src = format == 1 ? nullptr : scratch + (cutY + j) * kSaveRow + cutX * bpp;
        for (LONG i = 0; i < w; i++) {
            const UBYTE colour = colours[i];
            if (!colour) continue;
            if (format == 1) dst[i] = board->PointerPens[colour & 3];
            else std::copy_n(src + i * bpp, bpp, dst + i * bpp);
        }
    }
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
    if (LargePointer(board, format, imageW, imageH)) {
        DrawLargePointer(board, rec, r, imageW, imageH);
        return;
    }
    CopyRectIn(self, board, rec, board->PointerRect, board->PointerX, board->PointerY);
    DrawSmallPointer(board, rec, r);
}

} // namespace vidcore
