// pcicard.card on the bus: the order it hands boards out in, the list it keeps in named
// memory, and its DEBUG tool type.
#include "radeon_board_fixture.h"
#include <cstring>

using namespace radeon2d_test;
using tavro::hw::RadeonChip;

namespace {

// Which plugged chip a board record is (by its memory BAR), or -1.
int ChipOf(const std::vector<std::unique_ptr<RadeonChip>> &chips, const BoardContext *board) {
    for (size_t k = 0; k < chips.size(); k++)
        if (chips[k]->Pci()->BarAddress(0) == board->ApertureBase) return int(k);
    return -1;
}

// The saved list's entries: table row and instance; unused ones carry row 0xFFFFFFFF.
struct SavedEntry {
    ULONG row, instance;
};

} // namespace

TEST_F(RadeonBoardTest, TheBoardTheFirmwareEnabledIsHandedOutFirst) {
    RadeonChip::Config off = R100();
    off.command = 0; // decoding off: the firmware left it alone
    Plug(off, 5);
    Plug(R100(), 6);
    BoardContext *first = InitBoard();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ChipOf(chips_, first), 1) << "the enabled board, though second on the bus";
    BoardContext *second = InitBoard();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ChipOf(chips_, second), 0);
    EXPECT_EQ(InitBoard(), nullptr) << "no board left";
    // The list the scan kept: both, the enabled one first, the rest marked unused.
    const auto *saved = static_cast<const SavedEntry *>(IExec->FindNamedMemory("resident", "pcicard.card"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved[0].row, saved[1].row) << "one table row, two instances";
    EXPECT_EQ(saved[0].instance, 1u);
    EXPECT_EQ(saved[1].instance, 0u);
    EXPECT_EQ(saved[2].row, 0xFFFFFFFFu);
}

// A list saved by an earlier start is used as it stands: no scan.
TEST_F(RadeonBoardTest, ASavedBoardListIsHandedOutWithoutAScan) {
    Plug(R100(), 5);
    Plug(R100(), 6);
    const TagItem tags[] = {{0x80000001, 0}, {TAG_DONE, 0}};
    auto *saved = static_cast<SavedEntry *>(IExec->AllocNamedMemory(256, "resident", "pcicard.card", tags));
    ASSERT_NE(saved, nullptr);
    for (int k = 0; k < 32; k++) saved[k] = {0xFFFFFFFF, 0};
    // The table's row of device 5144 ("Radeon 7200"): the 401 HD rows, then its place.
    saved[0] = {401 + 20, 1};
    BoardContext *board = InitBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_STREQ(board->CardName, "Radeon 7200");
    EXPECT_EQ(ChipOf(chips_, board), 1) << "instance 1: the second function of that ID";
    EXPECT_EQ(InitBoard(), nullptr) << "the saved list held one board";
}

TEST_F(RadeonBoardTest, TheDebugToolTypeSetsTheDebugLevel) {
    Plug(R100(), 5);
    Plug(R100(), 6);
    Plug(R100(), 7);
    BoardContext *a = InitBoard({"debug=3"});
    BoardContext *b = InitBoard({"DEBUG"});
    BoardContext *c = InitBoard({"Debug=x"});
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->CardData[0], 3u) << "any letter case";
    EXPECT_EQ(b->CardData[0], 0u) << "the bare word gives no level";
    EXPECT_EQ(c->CardData[0], 0u) << "not a number";
    EXPECT_EQ(a->CardKind, 22u);
    EXPECT_EQ(a->CardData[2], 2u) << "the table's chip code";
    EXPECT_EQ(a->CardData[15], 0x5144u);
}
