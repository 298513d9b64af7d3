// Display-mode selection among the board's modes: the driver of a mode, the list of
// usable modes, the best mode for a size and depth, and the screen-mode requester with
// its filter (answered by the scripted responder).
#include "board3d_fixture.h"
#include <tavro/host.h>

namespace zelt3d_test {
namespace {

class Modes : public Board3DTest {
protected:
    void SetUp() override {
        modes_ = {"MODE=640x480@60", "MODE=800x600@60"};
        Board3DTest::SetUp();
        Open();
        entryA_ = Entries(z_.get()).at(0);
    }
    // A mode of the database that is not a board's.
    static ULONG OtherMode() {
        tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
        for (ULONG id = gfx->NextDisplayId(INVALID_ID); id != INVALID_ID; id = gfx->NextDisplayId(id)) {
            NameInfo name;
            DisplayInfoHandle h = gfx->FindDisplayEntry(id);
            if (h && gfx->GetDisplayInfoData(h, &name, sizeof(name), DTAG_NAME, id) &&
                strncmp(reinterpret_cast<const char *>(name.Name), "ModelBoard", 10) != 0)
                return id;
        }
        return INVALID_ID;
    }
    // The board's modes in database order.
    static std::vector<ULONG> BoardModesInOrder() {
        const ULONG wanted[] = {BoardMode(640, 480, 8), BoardMode(640, 480, 16), BoardMode(800, 600, 8),
                                BoardMode(800, 600, 16)};
        std::vector<ULONG> order;
        tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
        for (ULONG id = gfx->NextDisplayId(INVALID_ID); id != INVALID_ID; id = gfx->NextDisplayId(id))
            if (std::find(std::begin(wanted), std::end(wanted), id) != std::end(wanted)) order.push_back(id);
        return order;
    }
    Z3D_DriverEntry *entryA_ = nullptr;
};

TEST_F(Modes, TheBoardsModesAreTheUsableOnes) {
    const ULONG m16 = BoardMode(640, 480, 16);
    EXPECT_EQ(z_->Z3D_TestMode(m16), entryA_);
    EXPECT_EQ(z_->Z3D_TestMode(OtherMode()), nullptr) << "no software driver draws the other modes";
    EXPECT_EQ(z_->Z3D_TestMode(0x7FFF0000), nullptr);

    Z3D_ModeEntry *list = z_->Z3D_GetModeList();
    std::vector<ULONG> ids;
    for (Z3D_ModeEntry *e = list; e; e = e->next) {
        ids.push_back(e->modeID);
        EXPECT_EQ(e->driver, entryA_);
        EXPECT_EQ(strncmp(e->name, "ModelBoard:", 11), 0) << e->name;
        EXPECT_EQ(e->name[31], 0);
        if (e->modeID == m16) {
            EXPECT_EQ(e->width, 640u);
            EXPECT_EQ(e->height, 480u);
            EXPECT_EQ(e->depth, 16u);
        }
    }
    z_->Z3D_FreeModeList(list);
    EXPECT_EQ(ids, BoardModesInOrder());

    // A driver whose formats lack the 8-bit one draws only the 16-bit modes.
    z_.Close();
    SetVar("ZRef/a/DestFormats", "0x0020");
    Open();
    EXPECT_EQ(z_->Z3D_TestMode(BoardMode(640, 480, 8)), nullptr);
    EXPECT_NE(z_->Z3D_TestMode(m16), nullptr);
}

TEST_F(Modes, TheBestModeHasTheLeastExcess) {
    const ULONG m640x8 = BoardMode(640, 480, 8), m640x16 = BoardMode(640, 480, 16), m800x8 = BoardMode(800, 600, 8);
    const std::vector<ULONG> order = BoardModesInOrder();
    // Of two modes with the same excess, the one the database lists first.
    auto earlier = [&](ULONG a, ULONG b) {
        for (ULONG id : order)
            if (id == a || id == b) return id;
        return ULONG(0);
    };
    struct Case {
        const char *what;
        std::vector<TagItem> tags;
        ULONG expected;
    } cases[] = {
        {"640 wide, 16 deep", {{Z3DMODE_Width, 640}, {Z3DMODE_Depth, 16}}, m640x16},
        {"nothing asked: the shallowest, a tie", {}, earlier(m640x8, m800x8)},
        {"700 wide", {{Z3DMODE_Width, 700}}, m800x8},
        {"height alone counts heights and depths", {{Z3DMODE_Height, 500}, {Z3DMODE_Depth, 8}}, m800x8},
        {"16 deep: a tie", {{Z3DMODE_Depth, 16}}, earlier(m640x16, BoardMode(800, 600, 16))},
        {"too wide", {{Z3DMODE_Width, 2000}}, 0xFFFFFFFF},
        {"too deep", {{Z3DMODE_Depth, 24}}, 0xFFFFFFFF},
        {"the driver's", {{Z3DMODE_Driver, ULONG(entryA_)}, {Z3DMODE_Width, 800}}, m800x8},
        {"another driver's", {{Z3DMODE_Driver, 0x1000}}, 0xFFFFFFFF},
    };
    for (Case &c : cases) {
        c.tags.push_back({TAG_DONE, 0});
        EXPECT_EQ(z_->Z3D_BestModeID(c.tags.data()), c.expected) << c.what;
    }
    EXPECT_EQ(z_->Z3D_BestModeIDTags(Z3DMODE_Width, 640, Z3DMODE_Depth, 16, TAG_DONE), m640x16);
}

TEST_F(Modes, TheRequesterOffersOnlyModesADriverDraws) {
    const ULONG m640 = BoardMode(640, 480, 16), m800 = BoardMode(800, 600, 16);
    tavro::TakeRequesterLog();
    // Without a 3D tag there is nothing to ask.
    EXPECT_EQ(z_->Z3D_RequestModeTags(ASLSM_TitleText, ULONG("Mode"), TAG_DONE), 0xFFFFFFFF);
    EXPECT_TRUE(tavro::TakeRequesterLog().empty());

    tavro::RequesterChoice pick;
    pick.displayID = m800;
    tavro::QueueRequesterChoices("screenmode", {pick});
    EXPECT_EQ(z_->Z3D_RequestModeTags(Z3DREQ_DriverType, Z3DDT_Hardware, TAG_DONE), m800);

    // A mode no hardware driver draws is hidden: the requester is cancelled.
    pick.displayID = OtherMode();
    ASSERT_NE(pick.displayID, INVALID_ID);
    tavro::QueueRequesterChoices("screenmode", {pick});
    EXPECT_EQ(z_->Z3D_RequestModeTags(Z3DREQ_DriverType, Z3DDT_Hardware, TAG_DONE), 0xFFFFFFFF);

    // Size limits taken from the requester's own tags hide the wider mode.
    tavro::RequesterChoice first, second;
    first.displayID = m800;
    second.displayID = m640;
    tavro::QueueRequesterChoices("screenmode", {first, second});
    EXPECT_EQ(z_->Z3D_RequestModeTags(Z3DREQ_Driver, ULONG(entryA_), Z3DREQ_SizeLimits, 1, 0x80080075, 700, TAG_DONE),
              m640);
    // Formats given: an 8-bit mode is not offered for 16-bit drawing.
    tavro::RequesterChoice eight, sixteen;
    eight.displayID = BoardMode(640, 480, 8);
    sixteen.displayID = m640;
    tavro::QueueRequesterChoices("screenmode", {eight, sixteen});
    EXPECT_EQ(z_->Z3D_RequestModeTags(Z3DREQ_Formats, Z3DDF_RGB16, TAG_DONE), m640);
    // The person cancels.
    tavro::RequesterChoice cancel;
    cancel.accept = false;
    tavro::QueueRequesterChoices("screenmode", {cancel});
    EXPECT_EQ(z_->Z3D_RequestModeTags(Z3DREQ_DriverType, Z3DDT_Hardware, TAG_DONE), 0xFFFFFFFF);
    tavro::ClearRequesterAnswers();
}

} // namespace
} // namespace zelt3d_test
