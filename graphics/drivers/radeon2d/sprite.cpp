// The hardware cursor (a 64 x 64 ARGB image in the first 16 KB of card memory, which a
// byte-swapping surface lets the processor write in host order), the vertical-blank
// interrupt and the wait for vertical sync.
#include "radeon2d.h"
#include <proto/exec.h>
#include <cstring>

namespace radeon2d {
namespace {

// The engine reads 64 x 64 pixels of four bytes, so one image row is 256 bytes and the whole image
// fills the 16384 bytes of kCursorReserve.
constexpr ULONG kCursorSide = 64, kCursorRowBytes = kCursorSide * 4;
constexpr ULONG kVSyncPolls = 1000000; // a display without a vertical sync is not waited for

ULONG *SpriteColors(BoardContext *board) { return &board->ChipData[kSpriteColors]; }

// The graphics core's ARGB sprite record, when the record allows one and it is present.
const ULONG *ArgbSprite(BoardContext *board) {
    // The flag is tested first because RecordSize is read only from a record that has
    // BOARDF_LONG_RECORD set.
    if (!(board->BoardFlags & BOARDF_LONG_RECORD) || board->RecordSize <= kArgbSpriteRecordVersion) return nullptr;
    return static_cast<const ULONG *>(board->PointerSource);
}

ULONG ShowSprite(BoardContext *board, ULONG on, ULONG) {
    // A sprite without width or height stays hidden, whatever the caller asks.
    if (!board->PointerWidth || !board->PointerHeight) on = 0;
    // The lock is held around the change of the control register and released afterwards. Hiding
    // clears bit 16 alone; the other two bits that showing sets stay as they are.
    MaskReg(board, RADEON_CUR_OFFSET, 0, RADEON_CURSOR_LOCK);
    MaskReg(board, RADEON_CRTC_GEN_CNTL, on ? 0 : 0x00010000, on ? 0x00310000 : 0);
    MaskReg(board, RADEON_CUR_OFFSET, RADEON_CURSOR_LOCK, 0);
    return 1;
}

// Used by SetSpriteImage, which decides from its clamped size, possibly taken from the ARGB
// record, and not from PointerWidth and PointerHeight.
void ShowSpriteSized(BoardContext *board, bool on) {
    MaskReg(board, RADEON_CUR_OFFSET, 0, RADEON_CURSOR_LOCK);
    MaskReg(board, RADEON_CRTC_GEN_CNTL, on ? 0 : 0x00010000, on ? 0x00310000 : 0);
    MaskReg(board, RADEON_CUR_OFFSET, RADEON_CURSOR_LOCK, 0);
}

void SetSpriteColor(BoardContext *board, ULONG index, ULONG red, ULONG green, ULONG blue, ULONG) {
    if (index > 2) return; // three colours besides the transparent one
    // Only stored here: SetSpriteImage turns colours into pixels, so a new colour shows once the
    // image is built again. Index 2 with 0x12, 0x34, 0x56 puts 0xFF123456 into word 3.
    SpriteColors(board)[index + 1] = 0xFF000000 | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}

// Pixel x of a two-plane row: bit (width - 1 - x) of each plane.
ULONG PlanePixel(BoardContext *board, const UBYTE *row, bool wide, ULONG width, ULONG x) {
    const ULONG bit = width - 1 - x;
    ULONG p0, p1;
    if (wide) {
        p0 = ULONG(row[0]) << 24 | ULONG(row[1]) << 16 | ULONG(row[2]) << 8 | row[3];
        p1 = ULONG(row[4]) << 24 | ULONG(row[5]) << 16 | ULONG(row[6]) << 8 | row[7];
    } else {
        p0 = ULONG(row[0]) << 8 | row[1];
        p1 = ULONG(row[2]) << 8 | row[3];
    }
    // The second plane gives the high bit: plane bits 0 and 1 make colour 2, which SetSpriteColor
    // stores for index 1. Colour 0 is a fully transparent pixel.
    const ULONG colour = (p0 >> bit & 1) | (p1 >> bit & 1) << 1;
    return colour ? SpriteColors(board)[colour] : 0;
}

void SetSpriteImage(BoardContext *board, ULONG) {
    const ULONG *argb = ArgbSprite(board);
    ULONG w = board->PointerWidth, h = board->PointerHeight;
    if (argb) {
        w = argb[0] >> 16 & 0xFF;
        h = argb[0] & 0xFF;
    }
    const bool doubled = (board->BoardFlags & BOARDF_BIGSPRITE) && !argb;
    const ULONG limit = doubled ? 32 : 64, scale = doubled ? 2 : 1;
    if (w > limit) w = limit;
    if (h > limit) h = limit;
    // The image sits in the bottom right corner of the 64 x 64 square: 16 pixels wide gives offX
    // 48, or 32 when doubled. The clamps above keep the subtraction from wrapping below zero.
    ULONG offX = kCursorSide - scale * w, offY = kCursorSide - scale * h;
    // Taking the smaller value stops offY at 0: height 16 moves it from 48 to 32, height 40 from
    // 24 to 0.
    if (board->CurrentMode && (board->CurrentMode->flags & MTF_DOUBLESCAN)) offY -= h < offY ? h : offY;
    // Kept in the board record because PositionSprite adds these offsets at every move.
    board->PointerClipX = BYTE(offX);
    board->PointerClipY = BYTE(offY);
    ShowSpriteSized(board, w && h);
    auto *row = static_cast<ULONG *>(IExec->AllocVec(kCursorRowBytes, MEMF_PRIVATE | MEMF_CLEAR));
    if (!row) return;
    MaskReg(board, RADEON_CUR_OFFSET, 0, RADEON_CURSOR_LOCK);
    auto *image = reinterpret_cast<UBYTE *>(board->ApertureBase);
    memset(image, 0, kCursorReserve);
    UBYTE *out = image + offX * 4;
    const bool wide = board->BoardFlags & BOARDF_WIDE_SPRITE;
    const auto *planes = static_cast<const UBYTE *>(board->PointerImage);
    for (ULONG y = 0; y < h; y++) {
        if (argb) {
            memcpy(row, argb + 2 + y * w, w * 4);
        } else if (planes) {
            // The first row's worth of bytes is skipped, so row 0 starts at byte 8 (wide) or 4.
            // Without planes or an ARGB image the cleared buffer is copied, which leaves the
            // sprite transparent.
            const UBYTE *src = planes + (y + 1) * (wide ? 8 : 4);
            const ULONG width = wide ? 32 : 16;
            for (ULONG x = 0; x < w; x++) {
                // Columns beyond the planes are transparent; PlanePixel needs x below width, or
                // its bit number would wrap.
                const ULONG pixel = x < width ? PlanePixel(board, src, wide, width, x) : 0;
                for (ULONG k = 0; k < scale; k++) row[x * scale + k] = pixel;
            }
        }
        for (ULONG k = 0; k < scale; k++) {
            const ULONG line = offY + y * scale + k;
            if (line < kCursorSide) memcpy(out + line * kCursorRowBytes, row, w * scale * 4);
        }
    }
    IExec->FreeVec(row);
    SetReg(board, RADEON_CUR_HORZ_VERT_OFF, ULONG(UBYTE(board->PointerClipX)) << 16 | UBYTE(board->PointerClipY));
}

void PositionSprite(BoardContext *board, LONG x, LONG y, ULONG) {
    WORD px = WORD(x - board->ViewX), py = WORD(y - board->ViewY);
    // At least one column and one row stay within reach: a sprite 16 wide stops at -15.
    if (px < 1 - LONG(board->PointerWidth)) px = WORD(1 - LONG(board->PointerWidth));
    if (py < 1 - LONG(board->PointerHeight)) py = WORD(1 - LONG(board->PointerHeight));
    if (const ModeTiming *mode = board->CurrentMode) {
        if (px > mode->width) px = WORD(mode->width);
        if (py > mode->height) py = WORD(mode->height);
        // Doubled after the clamps, which work in the mode's own lines.
        if (mode->flags & MTF_DOUBLESCAN) py = WORD(py * 2);
    }
    // Above the top edge the image start moves down by whole rows: py -3 skips 768 bytes, and the
    // vertical offset below grows by 3. The first two stores carry the lock bit and the last does
    // not, so the three change together.
    SetReg(board, RADEON_CUR_OFFSET, RADEON_CURSOR_LOCK | (py < 0 ? ULONG(-py) * 256 : 0));
    const ULONG offX = UBYTE(board->PointerClipX), offY = UBYTE(board->PointerClipY);
    SetReg(board, RADEON_CUR_HORZ_VERT_OFF,
           RADEON_CURSOR_LOCK | (offX - (px < 0 ? px : 0)) << 16 | (offY - (py < 0 ? py : 0)));
    SetReg(board, RADEON_CUR_HORZ_VERT_POSN, ULONG(px > 0 ? px : 0) << 16 | ULONG(py > 0 ? py : 0));
}

// One-shot: the graphics core switches the interrupt on again when it wants the next one.
ULONG VBlankHandler(ExceptionContext *, ExecBase *, BoardContext *board) {
    // Returning 0 passes the interrupt on to other servers on the same line; it is claimed only
    // when the blank is both enabled and pending.
    if (!(Reg(board, RADEON_GEN_INT_CNTL) & RADEON_INT_VBLANK) || !(Reg(board, RADEON_GEN_INT_STATUS) & RADEON_INT_VBLANK))
        return 0;
    MaskReg(board, RADEON_GEN_INT_CNTL, RADEON_INT_VBLANK, 0);
    SetReg(board, RADEON_GEN_INT_STATUS, RADEON_INT_VBLANK);
    IExec->Cause(&board->VBlankSoftInt);
    return 1;
}

ULONG SetInterrupt(BoardContext *board, LONG on) {
    // VBlankHandler changes the same control register, so its read and write back must not be
    // interrupted here.
    IExec->Disable();
    if (on) {
        // Acknowledges a blank already latched, which would otherwise raise the interrupt as soon
        // as it is enabled.
        MaskReg(board, RADEON_GEN_INT_STATUS, 0, RADEON_INT_VBLANK);
        MaskReg(board, RADEON_GEN_INT_CNTL, 0, RADEON_INT_VBLANK);
    } else {
        MaskReg(board, RADEON_GEN_INT_CNTL, RADEON_INT_VBLANK, 0);
    }
    IExec->Enable();
    return 0;
}

void WaitVSync(BoardContext *board, LONG) {
    // Clears the latched sync first, so that the loop waits for the next one instead of returning
    // on an old one.
    SetReg(board, RADEON_GEN_INT_STATUS, RADEON_INT_VSYNC);
    for (ULONG n = 0; n < kVSyncPolls && !(Reg(board, RADEON_GEN_INT_STATUS) & RADEON_INT_VSYNC); n++) {
    }
}

} // namespace

void InstallSprite(BoardContext *board) {
    board->ShowSprite = Fn(ShowSprite);
    board->PositionSprite = Fn(PositionSprite);
    board->SetSpriteImage = Fn(SetSpriteImage);
    board->SetSpriteColor = Fn(SetSpriteColor);
    board->WaitVSync = Fn(WaitVSync);
    board->SetVBlankInterrupt = Fn(SetInterrupt);
    board->VBlankInt.is_Code = Fn(VBlankHandler);
}

} // namespace radeon2d
