// The hardware cursor's image in video memory and its registers, and the vertical-blank
// interrupt and sync wait on the Radeon model's virtual frame clock.
#include "radeon_board_fixture.h"
#include <cstring>

using namespace radeon2d_test;
using tavro::hw::RadeonChip;

namespace {

// Drives an initialised board through its sprite and blanking calls and compares the result with
// the chip model. SetUp loads three sprite colours for each test. The sprite tests then fill in
// fields of the board record, make the call, and read the image back through the aperture and the
// registers through the model's cursor state. Sizes and images travel in the record rather than as
// arguments, so they have to be set before the call. The two blanking tests measure elapsed time
// on the model's clock instead.
class SpriteTest : public RadeonBoardTest {
protected:
    void SetUp() override {
        RadeonBoardTest::SetUp();
        Plug();
        board_ = InitBoard();
        ASSERT_NE(board_, nullptr);
        // chips_ keeps ownership; chip_ is only a borrowed pointer to its last entry, so it is
        // valid no longer than that entry.
        chip_ = chips_.back().get();
        // Only the ARGB test supplies a source record, and it sets this back to null when it is
        // done.
        board_->PointerSource = nullptr;
        Call(board_, BOARD_SET_SPRITE_COLOR, ULONG(0), ULONG(0x11), ULONG(0x22), ULONG(0x33), ULONG(PIXFMT_CLUT8));
        Call(board_, BOARD_SET_SPRITE_COLOR, ULONG(1), ULONG(0xFF), ULONG(0), ULONG(0), ULONG(PIXFMT_CLUT8));
        Call(board_, BOARD_SET_SPRITE_COLOR, ULONG(2), ULONG(0), ULONG(0xFF), ULONG(0x80), ULONG(PIXFMT_CLUT8));
    }
    // The cursor image's pixel (x, y) of the 64 x 64 ARGB image at card offset 0.
    ULONG CursorPixel(ULONG x, ULONG y) const {
        // A row is 64 pixels of 4 bytes, hence 256. Joining single bytes with alpha first gives
        // the same value whatever the byte order of the machine running the test.
        const UBYTE *p = reinterpret_cast<const UBYTE *>(board_->ApertureBase) + y * 256 + x * 4;
        return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
    }
    ULONG Colour(ULONG c) const {
        // Entry 0 is transparent. Image colours 1 to 3 are the sprite colours 0 to 2 that SetUp
        // loads, made opaque: colour 1 is 0x11, 0x22, 0x33 and so 0xFF112233.
        static const ULONG kColours[4] = {0, 0xFF112233, 0xFFFF0000, 0xFF00FF80};
        return kColours[c];
    }
    BoardContext *board_ = nullptr;
    RadeonChip *chip_ = nullptr;
};

// Two planes of 16-bit rows, row 0 unused: colour = plane 0 bit | plane 1 bit << 1.
std::vector<UWORD> PlaneImage(ULONG rows) {
    std::vector<UWORD> image(2 * (rows + 1));
    for (ULONG y = 1; y <= rows; y++) {
        // The patterns change with the row, so a wrong row or swapped planes shows up. Row 1 holds
        // 0xE1E1 and 0x7F80.
        image[2 * y] = UWORD(0xF0F0 ^ (y * 0x1111));
        image[2 * y + 1] = UWORD(0xFF00 >> (y % 8));
    }
    return image;
}
ULONG PlaneColour(const std::vector<UWORD> &image, ULONG x, ULONG row) {
    // The leftmost pixel is the highest bit, so x must stay below 16. In row 1 pixel 0 has plane
    // bits 1 and 0, giving colour 1, and pixel 1 has both bits set, giving colour 3.
    const ULONG bit = 15 - x;
    return (image[2 * row] >> bit & 1) | (image[2 * row + 1] >> bit & 1) << 1;
}

} // namespace

TEST_F(SpriteTest, ATwoPlaneImageBecomesTheArgbCursorAtTheImagesBottomRight) {
    std::vector<UWORD> image = PlaneImage(5);
    board_->PointerImage = image.data();
    board_->PointerWidth = 16;
    board_->PointerHeight = 5;
    Call(board_, BOARD_SET_SPRITE_IMAGE, ULONG(PIXFMT_CLUT8));
    // The image ends at the corner of the 64 x 64 cursor, so its first pixel lies at 64 - 16 = 48
    // across and 64 - 5 = 59 down. The same pair is expected as the hot spot below.
    EXPECT_EQ(UBYTE(board_->PointerClipX), 48);
    EXPECT_EQ(UBYTE(board_->PointerClipY), 59);
    for (ULONG y = 0; y < 5; y++)
        for (ULONG x = 0; x < 16; x++)
            ASSERT_EQ(CursorPixel(48 + x, 59 + y), Colour(PlaneColour(image, x, y + 1))) << x << "," << y;
    // Just left of the image, and at the far corner, the cursor has to be transparent.
    EXPECT_EQ(CursorPixel(47, 59), 0u);
    EXPECT_EQ(CursorPixel(0, 0), 0u);
    const RadeonChip::Cursor c = chip_->CursorState();
    EXPECT_EQ(c.hotSpot, 48u << 16 | 59u);
    EXPECT_TRUE(c.on);
    EXPECT_TRUE(c.argb);
    EXPECT_FALSE(c.locked);
    // Size 0 counts as off.
    board_->PointerWidth = 0;
    // The call still reports 1 for a sprite of no width, although the cursor stays off.
    EXPECT_EQ(Call<ULONG>(board_, BOARD_SHOW_SPRITE, ULONG(1), ULONG(PIXFMT_CLUT8)), 1u);
    EXPECT_FALSE(chip_->CursorState().on);
}

TEST_F(SpriteTest, ADoubleSizeSpriteDoublesEveryPixelAndRow) {
    board_->BoardFlags |= BOARDF_BIGSPRITE;
    std::vector<UWORD> image = PlaneImage(3);
    board_->PointerImage = image.data();
    board_->PointerWidth = 40; // limited to 32: drawn 64 wide
    board_->PointerHeight = 3;
    Call(board_, BOARD_SET_SPRITE_IMAGE, ULONG(PIXFMT_CLUT8));
    EXPECT_EQ(UBYTE(board_->PointerClipX), 0);
    // Three rows drawn twice make six, and 64 - 6 = 58.
    EXPECT_EQ(UBYTE(board_->PointerClipY), 58);
    for (ULONG y = 0; y < 6; y++)
        for (ULONG x = 0; x < 32; x++) {
            // A plane row has only 16 pixels, so columns 16 to 31 of the 32 are expected to be
            // transparent. Cursor rows 0 and 1 both come from image row 1, rows 4 and 5 from image
            // row 3.
            const ULONG want = x < 16 ? Colour(PlaneColour(image, x, y / 2 + 1)) : 0;
            ASSERT_EQ(CursorPixel(2 * x, 58 + y), want) << x << "," << y;
            ASSERT_EQ(CursorPixel(2 * x + 1, 58 + y), want) << x << "," << y;
        }
}

TEST_F(SpriteTest, AnArgbSpriteIsCopiedAsItStands) {
    // The record starts with width 10 and height 4 packed in one word and a second word of 0; the
    // 40 pixels follow from index 2.
    std::vector<ULONG> record = {10u << 16 | 4u, 0};
    // Every pixel differs, and even the last one, 39 * 0x030201 = 0x754E27, does not carry into
    // the alpha byte, which stays 0x80.
    for (ULONG i = 0; i < 40; i++) record.push_back(0x80000000u | i * 0x030201);
    board_->PointerSource = record.data();
    // Deliberately unlike the record's 10 x 4: the clip values 54 and 60 below show that the
    // record's own size is the one used.
    board_->PointerWidth = 16;
    board_->PointerHeight = 16;
    Call(board_, BOARD_SET_SPRITE_IMAGE, ULONG(PIXFMT_ARGB32));
    EXPECT_EQ(UBYTE(board_->PointerClipX), 54);
    EXPECT_EQ(UBYTE(board_->PointerClipY), 60);
    for (ULONG y = 0; y < 4; y++)
        for (ULONG x = 0; x < 10; x++) ASSERT_EQ(CursorPixel(54 + x, 60 + y), record[2 + y * 10 + x]) << x << "," << y;
    // An old graphics core's record has no ARGB sprite: the two-plane image is used.
    board_->RecordSize = 1640;
    std::vector<UWORD> image = PlaneImage(2);
    board_->PointerImage = image.data();
    board_->PointerHeight = 2;
    Call(board_, BOARD_SET_SPRITE_IMAGE, ULONG(PIXFMT_ARGB32));
    EXPECT_EQ(UBYTE(board_->PointerClipX), 48);
    // With two rows the image starts at 64 - 2 = 62. Its first pixel has colour 1, so 0xFF112233
    // here proves that the planes were drawn and not the ARGB record, which is still set.
    EXPECT_EQ(CursorPixel(48, 62), Colour(PlaneColour(image, 0, 1)));
    board_->PointerSource = nullptr;
}

TEST_F(SpriteTest, PositionsKeepOneColumnAndRowOnTheScreen) {
    ModeTiming mode = {};
    mode.width = 640;
    mode.height = 480;
    board_->CurrentMode = &mode;
    board_->PointerWidth = 16;
    board_->PointerHeight = 16;
    board_->PointerClipX = 48;
    board_->PointerClipY = 48;
    board_->ViewX = 0;
    board_->ViewY = 0;
    // The last three fields are the expected register state. offset is where the image starts in
    // card memory, 256 bytes a row; hotSpot and position hold x in the upper 16 bits and y in the
    // lower. At y = -5 the start moves down five rows to 1280, the hot spot's row becomes 53 and
    // the position's row is 0.
    struct Case {
        LONG x, y;
        bool doubleScan;
        ULONG offset, hotSpot, position;
    };
    const Case kCases[] = {
        {100, 200, false, 0, 48u << 16 | 48, 100u << 16 | 200},
        {-20, 10, false, 0, (48u + 15) << 16 | 48, 10},             // raised to -15: one column left
        {30, -5, false, 5 * 256, 48u << 16 | (48 + 5), 30u << 16},  // above the top edge
        {700, 900, false, 0, 48u << 16 | 48, 640u << 16 | 480},     // held at the mode's size
        {10, 100, true, 0, 48u << 16 | 48, 10u << 16 | 200},        // double scan: rows doubled
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // The board holds a pointer to mode, so changing the flags here is enough for the next
        // call.
        mode.flags = c.doubleScan ? MTF_DOUBLESCAN : 0;
        Call(board_, BOARD_POSITION_SPRITE, c.x, c.y, ULONG(PIXFMT_CLUT8));
        const RadeonChip::Cursor s = chip_->CursorState();
        EXPECT_FALSE(s.locked) << "the position write releases the lock";
        EXPECT_EQ(s.offset, c.offset);
        EXPECT_EQ(s.hotSpot, c.hotSpot);
        EXPECT_EQ(s.position, c.position);
    }
    // Panning moves the sprite with the view.
    board_->ViewX = 40;
    board_->ViewY = 30;
    // The last case left double scan on, which would double the expected row. With it off the
    // position is 100 - 40 = 60 and 200 - 30 = 170.
    mode.flags = 0;
    Call(board_, BOARD_POSITION_SPRITE, LONG(100), LONG(200), ULONG(PIXFMT_CLUT8));
    EXPECT_EQ(chip_->CursorState().position, 60u << 16 | 170);
    // mode is local to this test, so the board must not keep pointing at it.
    board_->CurrentMode = nullptr;
}

// The interrupt server InitCard put on the board's line: one-shot vertical blanks.
TEST_F(SpriteTest, VerticalBlankInterruptsComeOnTheFrameClockOneAtATime) {
    // Taken from the interrupt node so that the test can call the server directly and see its
    // return value.
    auto handler = reinterpret_cast<ULONG (*)(ExceptionContext *, ExecBase *, APTR)>(board_->VBlankInt.is_Code);
    ASSERT_NE(handler, nullptr);
    Call<ULONG>(board_, BOARD_SET_VBLANK_INTERRUPT, LONG(0));
    // A blank the board has not enabled is not the board's.
    chip_->TriggerVerticalBlank();
    EXPECT_EQ(handler(nullptr, SysBase, board_), 0u);
    // Enabled: the next frame's blank interrupts, and the server switches it off again.
    Call<ULONG>(board_, BOARD_SET_VBLANK_INTERRUPT, LONG(1));
    EXPECT_TRUE(chip_->Register(RADEON_GEN_INT_CNTL) & RADEON_INT_VBLANK);
    const UQUAD from = tavro::hw::Model::Now();
    // Register reads in the body keep the model's clock moving until the server clears the enable
    // bit. The limit of 50000 is five frames of 10000, so a blank that never comes fails the
    // checks below instead of hanging the test.
    while ((chip_->Register(RADEON_GEN_INT_CNTL) & RADEON_INT_VBLANK) && tavro::hw::Model::Now() - from < 50000)
        HwRead32(Regs(board_) + RADEON_CRTC_GEN_CNTL, HWB_SYNC);
    const UQUAD waited = tavro::hw::Model::Now() - from;
    EXPECT_FALSE(chip_->Register(RADEON_GEN_INT_CNTL) & RADEON_INT_VBLANK) << "the server took the blank";
    EXPECT_LE(waited, 10000u + 100) << "within one frame";
    EXPECT_FALSE(chip_->Register(RADEON_GEN_INT_STATUS) & RADEON_INT_VBLANK) << "acknowledged";
    // The line has to drop as well, or the interrupt would stay pending.
    EXPECT_FALSE(chip_->LineHigh());
}

TEST_F(SpriteTest, WaitVSyncEndsAtTheNextFrame) {
    const UQUAD from = tavro::hw::Model::Now();
    Call(board_, BOARD_WAIT_VSYNC, LONG(0));
    const UQUAD waited = tavro::hw::Model::Now() - from;
    // A wait of 0 would mean that the call returned without waiting. The upper bound is one frame
    // plus 100 for the register accesses around it.
    EXPECT_GT(waited, 0u);
    EXPECT_LE(waited, 10000u + 100);
}
