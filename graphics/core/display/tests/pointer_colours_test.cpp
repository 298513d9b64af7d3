// The mouse pointer and the colours of screens shown on boards, through the graphics
// library's own sprite and colour calls: sprite 0 by the board's sprite (the model chip
// logs what it was asked) or drawn into the shown bitmap (read back from card memory),
// the colours into the board's palette shadow, DAC and pointer colours; and the same
// calls seen in the Radeon's registers and cursor memory.
#include "../../tests/display_fixture.h"
#include "../../tests/four_row_sprite.h"
#include <graphics/sprite.h>
#include <intuition/intuitionbase.h>
#include <radeon/radeon_regs.h>

namespace vidcore_test {
namespace {

using namespace pointer_test;

class PointerTest : public DisplaySwitchingTest {
protected:
    Screen *OpenOn(BoardContext *board, ULONG formatBits, ULONG depth, std::vector<TagItem> extra = {}) {
        const DisplayRecord *mode = Mode(board);
        if (!mode) return nullptr;
        std::vector<TagItem> tags = {{SA_DisplayID, mode->displayId | formatBits}, {SA_Depth, depth}, {SA_Quiet, TRUE}};
        tags.insert(tags.end(), extra.begin(), extra.end());
        tags.push_back({TAG_DONE, 0});
        return intuition_->OpenScreenTagList(nullptr, tags.data());
    }
    GfxBase *GfxBaseOf() { return reinterpret_cast<GfxBase *>(gfx_.get()->Data.LibBase); }
    static std::vector<const Logged *> All(const std::vector<Logged> &calls, ULONG slot) {
        std::vector<const Logged *> out;
        for (const Logged &c : calls)
            if (c.slot == slot) out.push_back(&c);
        return out;
    }
    // The 8-bit pixels of the shown record around (x0, y0) equal the picture before the
    // pointer came, except where the pointer at (px, py) is opaque: there its pen 17-19.
    static void ExpectPointerAt(const BoardBitMap *rec, const std::vector<UBYTE> &before, LONG px, LONG py,
                                LONG x0, LONG y0, const char *what) {
        const auto *card = static_cast<const UBYTE *>(rec->surface.address);
        const LONG bpr = rec->surface.bytesPerRow;
        int wrong = 0;
        for (LONG y = y0 - 8; y < y0 + 24; y++)
            for (LONG x = x0 - 8; x < x0 + 24; x++) {
                const UBYTE pen = SpritePen(x - px, y - py);
                const UBYTE want = pen ? UBYTE(16 + pen) : before[size_t(y * bpr + x)];
                if (card[y * bpr + x] != want && wrong++ < 4)
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << int(card[y * bpr + x])
                                  << ", want " << int(want);
            }
    }
    static std::vector<UBYTE> Snapshot(const BoardBitMap *rec) {
        const auto *card = static_cast<const UBYTE *>(rec->surface.address);
        return std::vector<UBYTE>(card, card + size_t(rec->surface.bytesPerRow) * rec->heightRows);
    }
};

const BoardBitMap *Shown(const BoardContext *board) { return static_cast<const BoardBitMap *>(board->DisplayedRecord); }

// Sprite 0 on a board with a hardware sprite: a move is one PositionSprite, a new image
// (or a new descriptor in front of the same data, or a new width) reloads the sprite,
// other sprites and unchanged images change nothing.
TEST_F(PointerTest, TheHardwarePointerFollowsSpriteZeroAndReloadsOnlyWhatChanged) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = Board({"MODELFLAGS=1", "MODELSLOTS=PositionSprite|ShowSprite|SetSpriteImage|SetSpriteColor"});
    ASSERT_NE(board, nullptr);
    Screen *s = OpenOn(board, 0x102, 16);
    ASSERT_NE(s, nullptr);
    Show(s);
    const ULONG format = board->CurrentFormat;
    ViewPort *vp = &s->ViewPort;
    SimpleSprite pointer{}, other{};
    ASSERT_EQ(gfx_->GetSprite(&pointer, 0), 0);
    ASSERT_EQ(gfx_->GetSprite(&other, 1), 1);
    pointer.height = kSpriteRows;
    SpriteData data;
    gfx_->MoveSprite(vp, &pointer, 100, 50);
    Calls(board);

    gfx_->ChangeSprite(vp, &pointer, data.image());
    std::vector<Logged> calls = Calls(board);
    EXPECT_EQ(Slots(calls, {BOARD_SHOW_SPRITE, BOARD_SET_SPRITE_IMAGE, BOARD_POSITION_SPRITE}),
              (std::vector<ULONG>{BOARD_SHOW_SPRITE, BOARD_SET_SPRITE_IMAGE, BOARD_SHOW_SPRITE}));
    const Logged *image = Last(calls, BOARD_SET_SPRITE_IMAGE);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->args, (std::vector<ULONG>{format, ULONG(data.image()), data.descriptor, 16, kSpriteRows}));
    EXPECT_EQ(GfxBaseOf()->SimpleSprites[0], &pointer);

    const struct {
        const char *what;
        WORD x, y, rx, ry;
        ULONG wantX, wantY;
    } moves[] = {
        {"one pixel right", 101, 50, 0, 0, 101, 50},
        {"past the bottom: the display height", 10, 2000, 0, 0, 10, 480},
        {"scrolled: the offsets added after the limit", 10, 2000, 5, 7, 15, 487},
    };
    for (const auto &m : moves) {
        vp->RasInfo->RxOffset = m.rx, vp->RasInfo->RyOffset = m.ry;
        gfx_->MoveSprite(vp, &pointer, m.x, m.y);
        calls = Calls(board);
        ASSERT_EQ(Slots(calls, {BOARD_SHOW_SPRITE, BOARD_SET_SPRITE_IMAGE, BOARD_POSITION_SPRITE}),
                  (std::vector<ULONG>{BOARD_POSITION_SPRITE}))
            << m.what;
        const Logged *at = Last(calls, BOARD_POSITION_SPRITE);
        EXPECT_EQ(at->args[0], m.wantX) << m.what;
        EXPECT_EQ(at->args[1], m.wantY) << m.what;
    }
    vp->RasInfo->RxOffset = vp->RasInfo->RyOffset = 0;
    gfx_->MoveSprite(vp, &pointer, 20, 20);
    Calls(board);

    gfx_->ChangeSprite(vp, &pointer, data.image());
    gfx_->MoveSprite(vp, &other, 30, 30);
    gfx_->ChangeSprite(vp, &other, data.image());
    EXPECT_TRUE(Calls(board).empty()) << "the same image again, and another sprite";

    data.descriptor = 0x00100005;
    gfx_->ChangeSprite(vp, &pointer, data.image());
    calls = Calls(board);
    image = Last(calls, BOARD_SET_SPRITE_IMAGE);
    ASSERT_NE(image, nullptr) << "a new descriptor in front of the same data reloads the image";
    EXPECT_EQ(image->args[2], 0x00100005u);

    // The graphics library's sprites are 32 pixels wide when its sprite width setting is 2.
    GfxBase *g = GfxBaseOf();
    const UBYTE rev = g->ChipRevBits0;
    const WORD width = g->SpriteWidth;
    g->ChipRevBits0 |= GFXF_CHIPREV_8;
    g->SpriteWidth = 2;
    gfx_->ChangeSprite(vp, &pointer, data.image());
    g->ChipRevBits0 = rev;
    g->SpriteWidth = width;
    calls = Calls(board);
    image = Last(calls, BOARD_SET_SPRITE_IMAGE);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->args[3], 32u);
    EXPECT_TRUE(board->BoardFlags & BOARDF_WIDE_SPRITE);

    gfx_->FreeSprite(1);
    gfx_->FreeSprite(0);
    intuition_->CloseScreen(s);
}

// Without a hardware sprite the pointer is drawn into the shown 8-bit bitmap in pens 17
// to 19; moves of one pixel (old and new place overlapping) and a far move leave the
// picture under it as it was; a pan of the view moves it with the picture.
TEST_F(PointerTest, TheSoftwarePointerIsDrawnMovedAndLeavesThePictureAsItWas) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = Board();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->SoftSpriteFormats, 0xFFFF);
    ASSERT_NE(board->PointerBuffer, nullptr);
    Screen *s = OpenOn(board, 0, 8, {{SA_Width, 800}, {SA_Height, 600}});
    ASSERT_NE(s, nullptr);
    Paint(gfx_.get(), s);
    Show(s);
    const BoardBitMap *rec = Shown(board);
    ASSERT_NE(rec, nullptr);
    const std::vector<UBYTE> before = Snapshot(rec);
    ViewPort *vp = &s->ViewPort;
    SimpleSprite pointer{};
    ASSERT_EQ(gfx_->GetSprite(&pointer, 0), 0);
    pointer.height = kSpriteRows;
    SpriteData data;
    // Across the edges of the second box (x 90, y 50).
    gfx_->MoveSprite(vp, &pointer, 85, 48);
    gfx_->ChangeSprite(vp, &pointer, data.image());
    ExpectPointerAt(rec, before, 85, 48, 85, 48, "drawn");
    EXPECT_TRUE(rec->flags & BBMF_POINTER_DRAWN);

    const struct {
        WORD x, y;
    } steps[] = {{86, 48}, {86, 49}, {85, 48}, {84, 47}, {100, 60}};
    for (const auto &st : steps) {
        gfx_->MoveSprite(vp, &pointer, st.x, st.y);
        ExpectPointerAt(rec, before, st.x, st.y, 85, 48, "moved");
    }
    gfx_->MoveSprite(vp, &pointer, 300, 200);
    ExpectPointerAt(rec, before, 300, 200, 85, 48, "gone from the old place");
    ExpectPointerAt(rec, before, 300, 200, 300, 200, "at the new place");

    // The view panned by (100, 50): the pointer keeps its place on the display, so it
    // moves by the pan on the bitmap.
    vp->RasInfo->RxOffset = 100, vp->RasInfo->RyOffset = 50;
    Show(s);
    EXPECT_EQ(board->PointerX, 400);
    EXPECT_EQ(board->PointerY, 250);
    ExpectPointerAt(rec, before, 400, 250, 300, 200, "left by the pan");
    ExpectPointerAt(rec, before, 400, 250, 400, 250, "carried by the pan");

    gfx_->FreeSprite(0);
    intuition_->CloseScreen(s);
}

// Pens written across the drawn software pointer land in the picture (seen once it
// leaves) with the pointer still on top.
TEST_F(PointerTest, PensWrittenUnderTheSoftwarePointerKeepItOnTop) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = Board();
    ASSERT_NE(board, nullptr);
    Screen *s = OpenOn(board, 0, 8);
    ASSERT_NE(s, nullptr);
    Paint(gfx_.get(), s);
    Show(s);
    const BoardBitMap *rec = Shown(board);
    ASSERT_NE(rec, nullptr);
    std::vector<UBYTE> picture = Snapshot(rec);
    const LONG bpr = rec->surface.bytesPerRow;
    SimpleSprite pointer{};
    ASSERT_EQ(gfx_->GetSprite(&pointer, 0), 0);
    pointer.height = kSpriteRows;
    SpriteData data;
    gfx_->MoveSprite(&s->ViewPort, &pointer, 95, 100);
    gfx_->ChangeSprite(&s->ViewPort, &pointer, data.image());

    UBYTE block[20 * 10];
    memset(block, 9, sizeof block);
    gfx_->WriteChunkyBlock(&s->RastPort, 92, 98, 111, 107, block, 20);
    for (LONG y = 98; y <= 107; y++)
        for (LONG x = 92; x <= 111; x++) picture[size_t(y * bpr + x)] = 9;
    ExpectPointerAt(rec, picture, 95, 100, 95, 100, "pens written under the pointer");

    gfx_->MoveSprite(&s->ViewPort, &pointer, 400, 400);
    ExpectPointerAt(rec, picture, 400, 400, 95, 100, "the pens under where the pointer was");
    gfx_->FreeSprite(0);
    intuition_->CloseScreen(s);
}

TEST_F(PointerTest, SetRGB32ReachesTheDacOnlyForChangedEntriesOfAnEightBitPicture) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = Board({"MODELFLAGS=1", "MODELSLOTS=SetSpriteColor"});
    ASSERT_NE(board, nullptr);
    Screen *s = OpenOn(board, 0, 8);
    ASSERT_NE(s, nullptr);
    Show(s);
    Calls(board);
    for (int k = 0; k < 2; k++) gfx_->SetRGB32(&s->ViewPort, 5, 0x12345678, 0x9ABCDEF0, 0x0F0F0F0F);
    const std::vector<Logged> calls = Calls(board);
    const std::vector<const Logged *> loads = All(calls, BOARD_SET_PALETTE);
    ASSERT_EQ(loads.size(), 1u) << "the same colour twice: one load";
    EXPECT_EQ(loads[0]->args[0], 5u);
    EXPECT_EQ(loads[0]->args[1], 1u);
    EXPECT_EQ(board->Palette[5][0], 0x12);
    EXPECT_EQ(board->Palette[5][1], 0x9A);
    EXPECT_EQ(board->Palette[5][2], 0x0F);
    ULONG rgb[3] = {};
    gfx_->GetRGB32(s->ViewPort.ColorMap, 5, 1, rgb);
    EXPECT_EQ(rgb[0] >> 24, 0x12u) << "the colour map has the colour too";
    intuition_->CloseScreen(s);
}

// A 16-bit picture: no DAC load; the bitmap's pen table and the palette shadow change,
// and a pointer colour goes to the board's sprite. A screen of the same board that is
// not shown gets its map and pen table changed and the board is not touched.
TEST_F(PointerTest, SetRGB32OnADirectColourPictureAndOnAScreenNotShown) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = Board({"MODELFLAGS=1", "MODELSLOTS=SetSpriteColor"});
    ASSERT_NE(board, nullptr);
    Screen *shown = OpenOn(board, 0x102, 16), *hidden = OpenOn(board, 0x102, 16);
    ASSERT_TRUE(shown && hidden);
    Show(shown);
    Calls(board);
    // RGB16 of (0x12, 0x34, 0x56), in both halves of the pen table's word.
    constexpr ULONG kRgb16 = ((0x12 >> 3) << 11) | ((0x34 >> 2) << 5) | (0x56 >> 3);
    auto penOf = [](Screen *s, ULONG pen) { return reinterpret_cast<const ULONG *>(s->RastPort.BitMap->Planes[7])[2 + pen]; };

    gfx_->SetRGB32(&shown->ViewPort, 18, 0x12000000, 0x34000000, 0x56000000);
    std::vector<Logged> calls = Calls(board);
    EXPECT_TRUE(All(calls, BOARD_SET_PALETTE).empty());
    const Logged *colour = Last(calls, BOARD_SET_SPRITE_COLOR);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(std::vector<ULONG>(colour->args.begin(), colour->args.begin() + 5),
              (std::vector<ULONG>{1, 0x12, 0x34, 0x56, ULONG(PIXFMT_RGB16)}));
    EXPECT_EQ(board->Palette[18][1], 0x34);
    EXPECT_EQ(penOf(shown, 18), kRgb16 << 16 | kRgb16);

    gfx_->SetRGB32(&hidden->ViewPort, 7, 0x12000000, 0x34000000, 0x56000000);
    EXPECT_TRUE(Calls(board).empty()) << "a screen not shown leaves the board alone";
    EXPECT_EQ(penOf(hidden, 7), kRgb16 << 16 | kRgb16);
    ULONG rgb[3] = {};
    gfx_->GetRGB32(hidden->ViewPort.ColorMap, 7, 1, rgb);
    EXPECT_EQ(rgb[1] >> 24, 0x34u);
    EXPECT_NE(board->Palette[7][1], 0x34);
    intuition_->CloseScreen(hidden);
    intuition_->CloseScreen(shown);
}

// LoadRGB4 of a shown screen goes to the board through the viewport's colour entry: a
// map without its low-nibble table doubles each nibble; the software pointer is drawn
// again in new colours only when the map holds the pointer colours (17 to 19).
TEST_F(PointerTest, TableLoadsReachTheBoardAndRedrawTheSoftwarePointerWhenItsColoursAreInTheMap) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = Board();
    ASSERT_NE(board, nullptr);
    Screen *s = OpenOn(board, 0, 8);
    ASSERT_NE(s, nullptr);
    Show(s);
    SimpleSprite pointer{};
    ASSERT_EQ(gfx_->GetSprite(&pointer, 0), 0);
    pointer.height = kSpriteRows;
    SpriteData data;
    gfx_->MoveSprite(&s->ViewPort, &pointer, 50, 50);
    gfx_->ChangeSprite(&s->ViewPort, &pointer, data.image());
    ASSERT_TRUE(Shown(board)->flags & BBMF_POINTER_DRAWN);
    ColorMap *cm = s->ViewPort.ColorMap;
    const UWORD count = cm->Count;
    const UBYTE type = cm->Type;

    const struct {
        const char *what;
        UWORD mapCount;
        UBYTE mapType;
        bool redrawn;
        UBYTE want3[3];
    } cases[] = {
        {"16 colours, no low nibbles", 16, 0, false, {0xFF, 0x88, 0x00}},
        {"the whole map", count, type, true, {0xFF, 0x88, 0x00}},
    };
    for (const auto &c : cases) {
        cm->Count = c.mapCount;
        cm->Type = c.mapType;
        Calls(board);
        UWORD table[20] = {};
        for (ULONG i = 0; i < 20; i++) table[i] = UWORD(0x0123 + i * 0x0111);
        table[3] = 0x0F80;
        gfx_->LoadRGB4(&s->ViewPort, table, 20);
        const std::vector<Logged> calls = Calls(board);
        cm->Count = count;
        cm->Type = type;
        for (int k = 0; k < 3; k++) EXPECT_EQ(board->Palette[3][k], c.want3[k]) << c.what;
        ULONG highest = 0;
        for (const Logged *l : All(calls, BOARD_SET_PALETTE)) highest = std::max(highest, l->args[0]);
        EXPECT_EQ(highest, c.mapCount < 20 ? ULONG(c.mapCount - 1) : 19u) << c.what;
        EXPECT_EQ(!All(calls, BOARD_SET_APERTURE_FORMAT).empty(), c.redrawn) << c.what;
        // Give the next case colours to change.
        for (ULONG i = 0; i < 20; i++) table[i] = 0;
        cm->Count = c.mapCount;
        gfx_->LoadRGB4(&s->ViewPort, table, 20);
        cm->Count = count;
    }

    // A pointer off the picture is not drawn, and new pointer colours draw nothing.
    gfx_->MoveSprite(&s->ViewPort, &pointer, -100, 50);
    ASSERT_FALSE(Shown(board)->flags & BBMF_POINTER_DRAWN);
    const std::vector<UBYTE> before = Snapshot(Shown(board));
    UWORD table[20];
    for (ULONG i = 0; i < 20; i++) table[i] = UWORD(0x0F00 | i);
    gfx_->LoadRGB4(&s->ViewPort, table, 20);
    EXPECT_TRUE(Snapshot(Shown(board)) == before) << "the picture is untouched";
    gfx_->FreeSprite(0);
    intuition_->CloseScreen(s);
}

// The window system's pointer has its hot spot in sprite pixels of the screen's sprite
// resolution (its factors at +434, +436); on a board whose sprite is of another
// resolution the position is corrected: x - (a * cx) / 4 + (kx * cx) / 4 and
// y - (b * cy) / 2 + (ky * cy) / 2, divisions toward zero, (kx, ky) (4, 2) or (8, 4)
// for BIGSPRITE.
TEST_F(PointerTest, TheWindowSystemsPointerHasItsHotSpotCorrectedForTheBoardsSprite) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = Board({"MODELFLAGS=1", "MODELSLOTS=PositionSprite"});
    ASSERT_NE(board, nullptr);
    Screen *s = OpenOn(board, 0x102, 16);
    ASSERT_NE(s, nullptr);
    Show(s);
    auto *ib = reinterpret_cast<IntuitionBase *>(intuition_.get()->Data.LibBase);
    GfxBase *g = GfxBaseOf();
    SimpleSprite pointer{};
    ASSERT_EQ(gfx_->GetSprite(&pointer, 0), 0);
    pointer.height = kSpriteRows;
    SimpleSprite *const kept = ib->PointerSprite;
    const UBYTE rev = g->ChipRevBits0;
    ib->PointerSprite = &pointer;
    g->ChipRevBits0 |= GFXF_CHIPREV_8;
    const struct {
        WORD a, b;
        BYTE cx, cy;
        bool big;
    } cases[] = {{1, 1, -3, -2, false}, {2, 2, -3, -5, false}, {4, 1, 7, 3, true}, {1, 2, -1, -1, true}};
    LONG n = 0;
    for (const auto &c : cases) {
        s->SpriteXFactor = c.a, s->SpriteYFactor = c.b;
        ib->PointerHotX = c.cx, ib->PointerHotY = c.cy;
        if (c.big) board->BoardFlags |= BOARDF_BIGSPRITE;
        else board->BoardFlags &= ~BOARDF_BIGSPRITE;
        const LONG x = 100 + n, y = 200 + n++;
        const LONG kx = c.big ? 8 : 4, ky = c.big ? 4 : 2;
        const LONG wantX = x - (c.a * c.cx) / 4 + (kx * c.cx) / 4, wantY = y - (c.b * c.cy) / 2 + (ky * c.cy) / 2;
        Calls(board);
        gfx_->MoveSprite(&s->ViewPort, &pointer, WORD(x), WORD(y));
        const std::vector<Logged> calls = Calls(board);
        const Logged *at = Last(calls, BOARD_POSITION_SPRITE);
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(LONG(at->args[0]), wantX) << c.a << " " << int(c.cx);
        EXPECT_EQ(LONG(at->args[1]), wantY) << c.b << " " << int(c.cy);
    }
    ib->PointerSprite = kept;
    g->ChipRevBits0 = rev;
    board->BoardFlags &= ~BOARDF_BIGSPRITE;
    gfx_->FreeSprite(0);
    intuition_->CloseScreen(s);
}

// The Radeon: a colour set on a shown 8-bit screen lands in the chip's palette, and the
// pointer's image and place in its cursor memory and registers.
class RadeonPointerTest : public PointerTest {
protected:
    void SetUp() override {
        onRadeon_ = true;
        radeonMonitor_ = true;
        PointerTest::SetUp();
    }
};

TEST_F(RadeonPointerTest, PaletteAndPointerChangesReachTheChip) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = InitModelBoard({});
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(vc_->CreateScreenModes(board), 1u);
    const DisplayRecord *mode = nullptr;
    for (const MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
        if (rec->width == 1024 && rec->height == 768 && (rec->displayId >> 20) != 0xFFF) mode = rec;
    }
    ASSERT_NE(mode, nullptr);
    Screen *s = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId, SA_Depth, 8, SA_Quiet, TRUE, TAG_END);
    ASSERT_NE(s, nullptr);
    Show(s);
    ASSERT_EQ(board->DisplayedViewport, &s->ViewPort);

    gfx_->SetRGB32(&s->ViewPort, 5, 0x12000000, 0x34000000, 0x56000000);
    gfx_->SetRGB32(&s->ViewPort, 17, 0xAB000000, 0xCD000000, 0xEF000000);
    EXPECT_EQ(radeon_->PaletteEntry(5) & 0xFFFFFF, 0x123456u);

    SimpleSprite pointer{};
    ASSERT_EQ(gfx_->GetSprite(&pointer, 0), 0);
    pointer.height = kSpriteRows;
    SpriteData data;
    gfx_->ChangeSprite(&s->ViewPort, &pointer, data.image());
    gfx_->MoveSprite(&s->ViewPort, &pointer, 200, 100);
    EXPECT_EQ(radeon_->Register(RADEON_CUR_HORZ_VERT_POSN) & 0x0FFF0FFF, (200u << 16) | 100u);
    // The image sits in the cursor's 64 x 64 ARGB rows at its bottom right: row 0 of the
    // sprite (pen 1, colour 17) in its first two pixels.
    const auto *cursor = reinterpret_cast<const ULONG *>(board->ApertureBase);
    const ULONG top = 64 - kSpriteRows, left = 64 - 16;
    EXPECT_EQ(cursor[top * 64 + left], 0xFFABCDEFu);
    EXPECT_EQ(cursor[top * 64 + left + 2], 0u);
    gfx_->FreeSprite(0);
    intuition_->CloseScreen(s);
}

} // namespace
} // namespace vidcore_test
