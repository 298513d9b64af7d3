// A model board's resolutions from MODE tool types and from its monitor's EDID, the
// monitor limits, and what CreateScreenModes enters in the display database. Expected
// timings come from the standard timing table as written down, from Debian's cvt, and
// from the model driver's clock rule (200 kHz steps up from 25 MHz, rounded down).
#include "../../tests/board_fixture.h"
#include "../../tests/host_command.h"
#include <radeon/edid.h>
#include <graphics/displayinfo.h>
#include <graphics/gfxbase.h>
#include <graphics/view.h>
#include <interfaces/graphics.h>
#include <interfaces/dos.h>
#include <dos/dos.h>
#include <tavro/host.h>
#include <exec/lists.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace vidcore_test {
namespace {

// Works out the clock the tests expect for a requested one, using integer division to round down
// to a 200 kHz step. 65002000 is 40002000 above the base, which is 200 whole steps, so it gives
// 65000000. 25200000 is one step and stays as it is. The comparison comes first so that a clock
// below 25 MHz can't wrap in the unsigned subtraction; it gives 25000000.
ULONG ModelClock(ULONG hz) { return hz > 25000000 ? 25000000 + (hz - 25000000) / 200000 * 200000 : 25000000; }

// Collects a board's resolutions in list order. IDs whose top twelve bits are 0xFFF (the fallback
// mode, 0xFFF01000 and its formats) or 0 are left out, so an empty result doesn't mean that the
// list itself is empty. The pointers still belong to the board.
std::vector<const DisplayRecord *> ModesOf(const BoardContext *board) {
    std::vector<const DisplayRecord *> found;
    const auto *list = reinterpret_cast<const List *>(&board->Resolutions);
    // The list ends at its tail node, whose successor is null. On an empty list the head is
    // already that node and the body never runs.
    for (const Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) {
        const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
        if ((rec->displayId >> 20) != 0xFFF && (rec->displayId >> 20) != 0) found.push_back(rec);
    }
    return found;
}
// The timing a resolution has for one depth class, or null when it has none. In these tests class
// 1 holds the 8-bit timing, class 2 the 15-bit or 16-bit one and class 4 the 32-bit one.
const ModeTiming *Slot(const DisplayRecord *rec, int c) { return static_cast<const ModeTiming *>(rec->depthInfo[c]); }
// A record starts with its list node, so the cast reaches the node's name. Two resolutions of one
// size can share a name; the display ID tells them apart.
std::string FullName(const DisplayRecord *rec) { return reinterpret_cast<const Node *>(rec)->ln_Name; }

// A timing as a row of the standard table gives it: absolute sync positions.
struct Row {
    // In Hz, as requested, before ModelClock rounds it.
    ULONG clock;
    // Horizontal size, sync start, sync end and total, then the same four for the vertical. This
    // order matches a modeline, which lets Cvt read the fields straight through.
    int w, hss, hse, ht, h, vss, vse, vt;
    // 0x08 marks a negative horizontal sync and 0x10 a negative vertical one, so 0x18 is both
    // negative and 0 both positive.
    UBYTE flags;
};
// Compares a driver timing with a table row. The timing stores the sync start relative to the
// visible size and the sync as a width, so the absolute positions are subtracted: for 1024x768 at
// 60 Hz the row's 1024, 1048, 1184 become start 24 and width 136. A null timing ends this function
// alone; the calling test carries on.
void ExpectTiming(const ModeTiming *t, const Row &r, UBYTE depth) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->active, 1);
    EXPECT_EQ(t->width, r.w);
    EXPECT_EQ(t->height, r.h);
    EXPECT_EQ(t->bitsPerPixel, depth);
    EXPECT_EQ(t->flags, r.flags);
    EXPECT_EQ(t->hTotal, r.ht);
    EXPECT_EQ(t->hSyncStart, r.hss - r.w);
    EXPECT_EQ(t->hSyncWidth, r.hse - r.hss);
    EXPECT_EQ(t->vTotal, r.vt);
    EXPECT_EQ(t->vSyncStart, r.vss - r.h);
    EXPECT_EQ(t->vSyncWidth, r.vse - r.vss);
    // The row holds the nominal clock and the timing holds what the model chip can make, so the
    // row's value goes through the clock rule first.
    EXPECT_EQ(t->pixelClock, ModelClock(r.clock));
}

// Debian's cvt for a size and refresh, as a row.
Row Cvt(int w, int h, int refresh, bool reduced) {
    int status = 0;
    std::string out = HostCommand("cvt " + std::string(reduced ? "-r " : "") + std::to_string(w) + " " +
                                      std::to_string(h) + " " + std::to_string(refresh),
                                  &status);
    // An expectation rather than an assertion, because a function that returns a value can't use
    // the fatal form. A failed command then shows up again as missing Modeline output below.
    EXPECT_EQ(status, 0) << "cvt (package xcvt) is needed: " << out;
    Row r{};
    const size_t at = out.find("Modeline");
    if (at == std::string::npos) {
        ADD_FAILURE() << out;
        return r;
    }
    // Skips the quoted mode name: the inner search finds its opening quote, the outer one its
    // closing quote, and reading starts just after that.
    std::istringstream line(out.substr(out.find('"', out.find('"', at) + 1) + 1));
    double mhz = 0;
    std::string hsync, vsync;
    line >> mhz >> r.w >> r.hss >> r.hse >> r.ht >> r.h >> r.vss >> r.vse >> r.vt >> hsync >> vsync;
    // Rounds to whole kHz before scaling to Hz, so a decimal such as 83.50, which may be held
    // slightly low as a double, can't lose a kHz: it becomes 83500 and then 83500000.
    r.clock = ULONG(mhz * 1000 + 0.5) * 1000;
    r.flags = UBYTE((hsync == "-hsync" ? 0x08 : 0) | (vsync == "-vsync" ? 0x10 : 0));
    return r;
}

// Fixture whose Board() adds another model chip and initialises a board on it. A test may call it
// repeatedly: earlier boards stay, board numbers go up, and console_ and log_ describe the latest
// call.
class ModeBuilding : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        dos_ = IExec->OpenLibrary("dos.library", 39);
        idos_ = reinterpret_cast<DOSIFace *>(IExec->GetInterface(dos_, "main", 1, nullptr));
        gfx_ = IExec->OpenLibrary("graphics.library", 0);
        igfx_ = reinterpret_cast<GfxIFace *>(IExec->GetInterface(gfx_, "main", 1, nullptr));
        ASSERT_TRUE(idos_ && igfx_);
        tavro::DebugCapture(true);
        // Drops what was logged during setup, so that the first board's log_ starts with that
        // board.
        tavro::DebugTake();
    }
    void TearDown() override {
        tavro::DebugCapture(false);
        // Interfaces go before the libraries they came from, and both before the base fixture
        // takes down the environment they live in.
        IExec->DropInterface(reinterpret_cast<Interface *>(igfx_));
        IExec->CloseLibrary(gfx_);
        IExec->DropInterface(reinterpret_cast<Interface *>(idos_));
        IExec->CloseLibrary(dos_);
        BoardTest::TearDown();
    }
    // A board set up with these tool types; what it wrote to the console and the debug log.
    BoardContext *Board(std::vector<CONST_STRPTR> toolTypes, const std::vector<UBYTE> &monitor = {}) {
        // MODE_NEWFILE starts an empty file on every call, so console_ never carries text over
        // from an earlier board.
        BPTR out = idos_->Open("SYS:console.out", MODE_NEWFILE);
        BPTR old = idos_->SelectOutput(out);
        // The chip's device number is the count of chips so far, which keeps several boards in one
        // test apart. The vendor and device IDs are read from the fixture here, so a test that
        // wants others must set them before it calls Board().
        tavro::hw::ModelBoardChip::Placement where;
        where.device = UBYTE(chips_.size());
        where.vendor = chipVendor_;
        where.deviceId = chipDevice_;
        where.memoryBytes = 16 << 20; // room for 1920 x 1080 in 32 bits
        chips_.push_back(std::make_unique<tavro::hw::ModelBoardChip>("modelboard", where));
        chip_ = chips_.back().get();
        // The monitor has to be attached before the board is initialised, since the EDID is read
        // and turned into resolutions during that call.
        if (!monitor.empty()) chip_->AttachMonitor(monitor);
        // The tool type array must end with a null pointer. The vector was passed by value, so the
        // caller's list isn't changed.
        toolTypes.push_back(nullptr);
        BoardContext *board = vc_->InitBoardTags("modelcard", VCBT_ToolTypes, toolTypes.data(), TAG_DONE);
        // The old output is selected again before the file is closed, so nothing is left writing
        // to a closed handle; the file is read back after the close, when its contents are
        // complete.
        idos_->SelectOutput(old);
        idos_->Close(out);
        std::ifstream in(tavro::testing::TreeRoot() + "/console.out", std::ios::binary);
        console_ = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        log_ = tavro::DebugTake();
        EXPECT_NE(board, nullptr) << log_;
        return board;
    }
    // A plain substring search in the latest board's log. It tells neither how often a line occurs
    // nor where.
    bool Logged(const std::string &line) const { return log_.find(line) != std::string::npos; }

    Library *dos_ = nullptr, *gfx_ = nullptr;
    DOSIFace *idos_ = nullptr;
    GfxIFace *igfx_ = nullptr;
    std::string console_, log_;
    UWORD chipVendor_ = MODELBOARD_VENDOR_ID, chipDevice_ = MODELBOARD_DEVICE_ID;
};

// Nominal rows. The refresh follows from clock / (horizontal total x vertical total): 65002000 /
// (1344 x 806) is about 60.0 Hz, and 40000000 / (1056 x 628) about 60.3 Hz.
const Row k1024x768at60 = {65002000, 1024, 1048, 1184, 1344, 768, 771, 777, 806, 0x18};
const Row k640x480at60 = {25200000, 640, 656, 752, 800, 480, 490, 492, 525, 0x18};
const Row k800x600at60 = {40000000, 800, 840, 968, 1056, 600, 601, 605, 628, 0x00};

// The 48 kHz line rate of 1024x768 at 60 Hz is above the default limit of 38 kHz, so HSYNCMAX has
// to be raised for the mode to survive. Nothing follows the @, and the 60 Hz row is what gets
// chosen.
TEST_F(ModeBuilding, AModeToolTypeTakesTheStandardTimingForEveryFormatOfTheBoard) {
    // MODELFORMATS begins like a MODE entry: the entry is still read once.
    BoardContext *board = Board({"MODELFORMATS=0x0403", "HSYNCMAX=70000", "MODE=1024x768@", "VSYNCMAX=85"});
    ASSERT_NE(board, nullptr);
    auto modes = ModesOf(board);
    ASSERT_EQ(modes.size(), 1u) << log_;
    const DisplayRecord *rec = modes[0];
    // The top byte is 0x50 plus the board number, and the next byte counts resolutions in the
    // order they are built. The first board's first resolution is therefore 0x50001000 and its
    // second 0x50011000.
    EXPECT_EQ(rec->displayId, 0x50001000u);
    EXPECT_EQ(FullName(rec), "OMB-0:ModelBoard:1024x768");
    EXPECT_EQ(rec->width, 1024);
    EXPECT_EQ(rec->height, 768);
    EXPECT_EQ(rec->modeData2, 0);
    EXPECT_EQ(rec->board, board);
    ExpectTiming(Slot(rec, 1), k1024x768at60, 8);  // CLUT8
    ExpectTiming(Slot(rec, 2), k1024x768at60, 16); // RGB16
    for (int c : {0, 3, 4}) EXPECT_EQ(Slot(rec, c), nullptr) << c;
    EXPECT_EQ(console_, "");

    // A board that brings its own modes gets none: no fallback, no MODE, no EDID.
    tavro::hw::EdidDescription d;
    BoardContext *own = Board({"MODELFLAGS=0x800", "HSYNCMAX=70000", "MODE=1024x768@", "MODELDDC=vga",
                               "DDCMODE=yes"}, tavro::hw::BuildEdid(d));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->MonitorRecord, nullptr) << "its monitor is still read";
    // The head has no successor, so it is the tail node. This looks at the raw list because
    // ModesOf would hide a fallback entry.
    EXPECT_EQ(own->Resolutions.mlh_Head->mln_Succ, nullptr) << "an empty list";

    // Of two formats of one depth class the lower-numbered one is taken: RGB15PC (5), not
    // RGB16 (10). MEMORYCLOCK is in MHz.
    BoardContext *fifteen = Board({"MODELFORMATS=0x0420", "MEMORYCLOCK=$64", "MODE=800x600@60"});
    ASSERT_NE(fifteen, nullptr);
    // The $ makes the number hexadecimal: 0x64 is 100, so 100 MHz.
    EXPECT_EQ(fifteen->MemoryClockHz, 100000000u);
    modes = ModesOf(fifteen);
    ASSERT_EQ(modes.size(), 1u) << log_;
    EXPECT_EQ(modes[0]->displayId, 0x52001000u) << "the third board's first resolution";
    ASSERT_NE(Slot(modes[0], 2), nullptr);
    // The depth shows which of the two formats took the slot.
    EXPECT_EQ(Slot(modes[0], 2)->bitsPerPixel, 15);
}

TEST_F(ModeBuilding, ModeValuesAreParsedAndCheckedAsWritten) {
    struct Case {
        const char *mode;
        const char *console; // what the console says, "" nothing
        UWORD slots;         // depth classes with a timing (bit per class)
        int timingWidth;
        const char *logged;
    };
    // A case with slots 0 must leave no resolution at all. In the others, slots is a mask of depth
    // classes: 0x04 is the 16-bit class alone, 0x06 the 8-bit and 16-bit ones. 1366 is 170.75
    // cells of 8 pixels; GTF rounds that to 171 cells, or 1368, while CVT rounds down to 170, or
    // 1360. The interlaced case fails without console output and is reported in the log alone.
    const Case cases[] = {
        {"MODE=1024x768", "Invalid format specification 1024x768@60\n", 0, 0, nullptr},
        {"MODE=1024x768x16", "", 0x04, 1024, nullptr},
        {"MODE=800x600x12@60", "Invalid format specification 800x600@60\n", 0, 0, nullptr},
        {"MODE=319x480@60", "Invalid format specification 319x480@60\n", 0, 0, nullptr},
        {"MODE=800x600x32@60", "Invalid format specification 800x600@60\n", 0, 0, nullptr}, // no 32-bit format
        {"MODE=1366x768x16@60", "", 0x04, 1368, nullptr},                               // GTF: whole 8-pixel cells
        {"MODE=1366x768x16@60 -rb +hsync", "", 0x04, 1360, nullptr},                    // CVT
        {"MODE=1920x1080@60i", "", 0, 0, "Mode 1920x1080x 8@30 is not supported at the given frequency\n"},
        {"MODE=800 x 600 x 8, 16 @ 60", "", 0x06, 800, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // Both limits are raised well above what the listed modes need, so a refusal comes from
        // how the value is written or from the format, not from the monitor's range.
        BoardContext *board = Board({"HSYNCMAX=100000", "VSYNCMAX=100", c.mode});
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(console_, c.console);
        auto modes = ModesOf(board);
        ASSERT_EQ(modes.size(), c.slots ? 1u : 0u) << log_;
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << log_;
        }
        if (!c.slots) continue;
        for (int k = 0; k < 5; k++) {
            // Checks absent classes as well as present ones: for 0x06 the bits of classes 1 and 2
            // are set, so classes 0, 3 and 4 must be null.
            EXPECT_EQ(Slot(modes[0], k) != nullptr, (c.slots >> k) & 1) << k;
            if (Slot(modes[0], k)) {
                EXPECT_EQ(Slot(modes[0], k)->width, c.timingWidth);
            }
        }
    }
}

// The r after the refresh asks for reduced blanking, so the first mode is compared with cvt -r.
// The second entry ends in -rb, yet its timing is expected to match cvt without -r: there the word
// selects the CVT formula with normal blanking, and the sync words replace the polarities.
TEST_F(ModeBuilding, ReducedBlankingAndSyncWordsFollowCvt) {
    BoardContext *board = Board({"HSYNCMAX=100000", "VSYNCMAX=100", "MODE=1280x800x8@60r",
                                 "MODE=1024x768x16@60 +hsync -vsync -rb"});
    ASSERT_NE(board, nullptr);
    auto modes = ModesOf(board);
    ASSERT_EQ(modes.size(), 2u) << log_;
    // Sorted by width; IDs in the order built.
    EXPECT_EQ(modes[0]->width, 1024);
    EXPECT_EQ(modes[0]->displayId, 0x50011000u);
    EXPECT_EQ(modes[1]->displayId, 0x50001000u);
    ExpectTiming(Slot(modes[1], 1), Cvt(1280, 800, 60, true), 8);
    Row normal = Cvt(1024, 768, 60, false);
    normal.flags = 0x10; // +hsync -vsync
    ExpectTiming(Slot(modes[0], 2), normal, 16);
}

// 4294967295 / 10 is 429496729, the largest clock whose tenfold still fits. Were the product cut
// to 32 bits, the measured refresh would be wrong and the mode could fall outside the vertical
// limits, so finding one mode in the list is part of the check.
TEST_F(ModeBuilding, AClockAbove429MHzStillGivesItsRefresh) {
    // Ten times the clock no longer fits 32 bits; the refresh is measured all the same.
    BoardContext *board = Board({"HSYNCMAX=200000", "VSYNCMAX=130", "MODE=2048x1536x8@120"});
    ASSERT_NE(board, nullptr);
    auto modes = ModesOf(board);
    ASSERT_EQ(modes.size(), 1u) << log_;
    const ModeTiming *t = Slot(modes[0], 1);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->pixelClock, 429496729u);
}

// 200 lines at 60 Hz need only a little over 12 kHz, far below the default minimum of 31.5 kHz.
// Drawing every line twice brings the rate into range.
TEST_F(ModeBuilding, ATooSlowLineRateIsDoubleScanned) {
    BoardContext *board = Board({"MODE=640x200x8@60"});
    ASSERT_NE(board, nullptr);
    auto modes = ModesOf(board);
    ASSERT_EQ(modes.size(), 1u) << log_;
    const ModeTiming *t = Slot(modes[0], 1);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->flags & MTF_DOUBLESCAN);
    const ULONG hz = t->pixelClock / t->hTotal;
    // The default limits, 31500 and 38000 Hz, each widened by the 100 Hz tolerance.
    EXPECT_GT(hz, 31400u);
    EXPECT_LE(hz, 38100u);
    // Each frame is drawn twice: the frame rate counts it once.
    const ULONG refresh = (t->pixelClock * 10ULL / (ULONG(t->hTotal) * t->vTotal) + 5) / 20;
    EXPECT_GE(refresh, 59u);
    EXPECT_LE(refresh, 76u);
}

// Each case spoils one limit and then asks for 1024x768 at 60 Hz, so the range that is really in
// force shows in whether the mode is refused. A bad value replaces its own limit or pair with the
// default and leaves the other direction alone: with VSYNCMIN=40 the given HSYNCMAX of 40000 still
// counts.
TEST_F(ModeBuilding, MonitorLimitToolTypesAreCheckedAndReported) {
    struct Case {
        std::vector<CONST_STRPTR> toolTypes;
        const char *console;
        const char *ranges; // the valid ranges a 1024x768@60 mode is refused with
    };
    // The printed ranges include the tolerance: 60 to 75 Hz becomes 59 to 76, and 31500 to 38000
    // Hz becomes 31400 to 38100.
    const Case cases[] = {
        {{"HSYNCMIN=14000"}, "HSYNCMIN below 15000hz not supported (using default 31500hz)\n",
         "Valid ranges are vsync 59 - 76hz, hsync 31400 - 38100hz\n"},
        {{"HSYNCMIN=40000", "HSYNCMAX=35000"}, "HSYNCMIN > HSYNCMAX, falling back to default 31.5/38khz!\n",
         "Valid ranges are vsync 59 - 76hz, hsync 31400 - 38100hz\n"},
        {{"HSYNCMAX=fast"}, "Can't read HSYNCMAX (using 38000hz instead)\n",
         "Valid ranges are vsync 59 - 76hz, hsync 31400 - 38100hz\n"},
        {{"VSYNCMIN=40", "HSYNCMAX=40000"}, "VSYNCMIN below 50hz not supported (using default 60hz)!\n",
         "Valid ranges are vsync 59 - 76hz, hsync 31400 - 40100hz\n"},
        {{"VSYNCMIN=70", "VSYNCMAX=65", "HSYNCMAX=60000"},
         "VSYNCMIN > VSYNCMAX, falling back to default 60/75hz!\n", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.console);
        std::vector<CONST_STRPTR> toolTypes = c.toolTypes;
        toolTypes.push_back("MODE=1024x768x8@60");
        BoardContext *board = Board(toolTypes);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(console_, c.console);
        if (c.ranges) {
            // 48.363 kHz comes from the clock the chip can make, 65000000 / 1344, not from the
            // nominal 65002000.
            EXPECT_TRUE(Logged("Mode 1024x 768x 8@60 48.363khz out of range\n")) << log_;
            EXPECT_TRUE(Logged(c.ranges)) << log_;
            EXPECT_TRUE(ModesOf(board).empty());
        } else {
            // Vertical 59 .. 76, horizontal up to 60100: the mode is kept.
            EXPECT_EQ(ModesOf(board).size(), 1u) << log_;
        }
    }
}

// ---- EDID

std::vector<UBYTE> Checksummed(std::vector<UBYTE> block, size_t at = 0) {
    // The 128 bytes of an EDID block must add up to 0 modulo 256. The first 127 are summed and the
    // last is set to the negative: a sum of 0x30 gives 0xD0. The offset selects the block, 128 for
    // the first extension.
    UBYTE sum = 0;
    for (size_t k = at; k < at + 127; k++) sum = UBYTE(sum + block[k]);
    block[at + 127] = UBYTE(-sum);
    return block;
}

// The model's monitor with these established-timing bits and standard timings, and
// optionally an extension block behind it (which the base block announces).
std::vector<UBYTE> Monitor(tavro::hw::EdidDescription d, UWORD established, std::vector<UWORD> standard,
                           bool extension = false) {
    std::vector<UBYTE> block = tavro::hw::BuildEdid(d);
    // The established-timing bits go in low byte first, so 0x0021 puts bits 5 and 0 into byte 35.
    block[35] = UBYTE(established);
    block[36] = UBYTE(established >> 8);
    for (int k = 0; k < 8; k++) {
        // Unused standard-timing entries are filled with 0x0101, the EDID marker for an empty one.
        // Used entries are stored high byte first. In 0x8180 the first byte gives the width, (0x81
        // + 31) x 8 = 1280; the second gives 5:4 and 60 Hz, hence 1024 lines.
        const UWORD pair = k < int(standard.size()) ? standard[size_t(k)] : 0x0101;
        block[38 + 2 * k] = UBYTE(pair >> 8);
        block[39 + 2 * k] = UBYTE(pair);
    }
    // Byte 126 is the number of extension blocks. It is covered by the checksum and so must be set
    // before the block is summed.
    if (extension) block[126] = 1;
    block = Checksummed(block);
    if (extension) {
        std::vector<UBYTE> ext(128, 0);
        ext[0] = 0x02; // a CEA extension: nothing in it the base block needs
        ext[1] = 0x03;
        // The offset at which detailed timings would begin. 4 is directly behind the header, so
        // there are no data blocks in between.
        ext[2] = 4;
        block.insert(block.end(), ext.begin(), ext.end());
        block = Checksummed(block, 128);
    }
    return block;
}

// What Debian's edid-decode says of the bytes.
std::string EdidDecode(const std::vector<UBYTE> &bytes, int *status) {
    const std::string file = tavro::testing::TreeRoot() + "/mode_building.edid";
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // and closed before the decoder opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    return HostCommand("edid-decode '" + file + "'", status);
}

// No sync limits are given as tool types. The 48 kHz preferred mode would fail the default 38 kHz
// limit, so its presence shows that the monitor's own range is in use.
TEST_F(ModeBuilding, EdidTimingsBecomeResolutionsWithinTheMonitorsLimits) {
    tavro::hw::EdidDescription d;
    d.preferred = tavro::hw::EdidMode1024x768();
    d.minHKHz = 30;
    d.maxHKHz = 50;
    d.minVHz = 50;
    d.maxVHz = 75;
    // Established 640x480@60 (bit 5) and 800x600@60 (bit 0); standard 1280x1024@60, whose
    // 64 kHz line rate is beyond the monitor.
    const std::vector<UBYTE> blocks = Monitor(d, 0x0021, {0x8180}, true);
    // The monitor as Debian's decoder reads it: both blocks sound, these timings and limits.
    int status = 0;
    const std::string decoded = EdidDecode(blocks, &status);
    ASSERT_EQ(status, 0) << "edid-decode (package edid-decode) is needed: " << decoded;
    // The first and the last match lie at different places only if the text occurs at least twice,
    // once for each block.
    EXPECT_NE(decoded.find("Checksum: 0x"), decoded.rfind("Checksum: 0x")) << "the extension block is read too";
    EXPECT_EQ(decoded.find("(should be"), std::string::npos) << decoded;
    for (const char *listed : {"DMT 0x04:   640x480    59.940476 Hz", "DMT 0x09:   800x600    60.316541 Hz",
                               "DMT 0x23:  1280x1024   60.019740 Hz", "DTD 1:  1024x768    60.003840 Hz",
                               "50-75 Hz V, 30-50 kHz H"})
        EXPECT_NE(decoded.find(listed), std::string::npos) << listed << "\n" << decoded;
    BoardContext *board = Board({"MODELDDC=vga"}, blocks);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->MonitorRecord, nullptr) << log_;
    auto modes = ModesOf(board);
    ASSERT_EQ(modes.size(), 3u) << log_;
    const Row rows[] = {k640x480at60, k800x600at60};
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(modes[size_t(k)]->width, rows[k].w);
        EXPECT_EQ(modes[size_t(k)]->modeData2, 0);
        ExpectTiming(Slot(modes[size_t(k)], 1), rows[k], 8);
        ExpectTiming(Slot(modes[size_t(k)], 2), rows[k], 16);
    }
    // The detailed timing, from the block's own numbers, is the preferred one.
    const DisplayRecord *preferred = modes[2];
    EXPECT_EQ(FullName(preferred), "OMB-0:ModelBoard:1024x768");
    EXPECT_EQ(preferred->modeData2, 8);
    const tavro::hw::EdidMode m = d.preferred;
    // Builds absolute positions by adding up the EDID's front porch, sync and back porch, the form
    // ExpectTiming takes apart again. A positive polarity leaves its flag clear.
    const Row detailed = {m.pixelClockKHz * 1000, m.hActive, m.hActive + m.hFront, m.hActive + m.hFront + m.hSync,
                          m.hActive + m.hFront + m.hSync + m.hBack, m.vActive, m.vActive + m.vFront,
                          m.vActive + m.vFront + m.vSync, m.vActive + m.vFront + m.vSync + m.vBack,
                          UBYTE((m.hPositive ? 0 : 0x08) | (m.vPositive ? 0 : 0x10))};
    ExpectTiming(Slot(preferred, 1), detailed, 8);
    // One ID per resolution, in the order built.
    std::vector<ULONG> ids;
    for (const DisplayRecord *rec : modes) ids.push_back(rec->displayId);
    // The list is ordered by width while the IDs follow the order of building, so the IDs are
    // sorted before they are compared.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<ULONG>{0x50001000, 0x50011000, 0x50021000}));
    EXPECT_TRUE(Logged("Mode 1280x1024x 8@60 63.981khz out of range\n")) << log_;
    EXPECT_FALSE(Logged("Valid ranges")) << "the EDID path says only what is out of range";
}

TEST_F(ModeBuilding, AMonitorWithADamagedBlockGivesNoModes) {
    tavro::hw::EdidDescription d;
    std::vector<UBYTE> blocks = Monitor(d, 0x0021, {}, true);
    // Flips one bit after the checksum was computed, which leaves the base block's sum off by one.
    // The extension block stays intact.
    blocks[20] ^= 0x01;
    int status = 0;
    const std::string decoded = EdidDecode(blocks, &status);
    EXPECT_NE(decoded.find("(should be"), std::string::npos) << "edid-decode sees the bad checksum too\n" << decoded;
    // DDCMODE=all asks for every EDID timing, so the empty result comes from the rejected block
    // and not from the mode selection.
    BoardContext *board = Board({"MODELDDC=vga", "DDCMODE=all"}, blocks);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->MonitorRecord, nullptr);
    EXPECT_TRUE(Logged("Wrong chksum!\n")) << log_;
    EXPECT_TRUE(ModesOf(board).empty());
}

TEST_F(ModeBuilding, DdcModeChoosesWhichEdidTimingsAreUsed) {
    tavro::hw::EdidDescription d;
    d.preferred = tavro::hw::EdidMode1024x768();
    // Raised so that the 75 Hz timing fits as well; what the cases leave out is then due to
    // DDCMODE alone.
    d.maxHKHz = 70;
    d.maxVHz = 85;
    // Established 640x480@60, 640x480@75 (bit 2) and 800x600@60.
    const std::vector<UBYTE> monitor = Monitor(d, 0x0025, {});
    struct Case {
        const char *ddcMode;
        std::vector<int> widths; // of the resolutions made, in list order
    };
    // Widths in list order. Without DDCMODE the two 640 entries are the 75 Hz and 60 Hz timings;
    // 60Hz removes one of them, Preferred keeps just the detailed timing, and no makes nothing.
    const Case cases[] = {
        {nullptr, {640, 640, 800, 1024}},
        {"DDCMODE=Preferred", {1024}},
        {"DDCMODE=60Hz", {640, 800, 1024}},
        {"DDCMODE=no", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ddcMode ? c.ddcMode : "no DDCMODE");
        std::vector<CONST_STRPTR> toolTypes = {"MODELDDC=vga"};
        if (c.ddcMode) toolTypes.push_back(c.ddcMode);
        BoardContext *board = Board(toolTypes, monitor);
        ASSERT_NE(board, nullptr);
        std::vector<int> widths;
        const auto modes = ModesOf(board);
        for (const DisplayRecord *rec : modes) {
            widths.push_back(rec->width);
            // Every pass adds a board beside the earlier ones, so the expected top byte moves with
            // the board number.
            EXPECT_EQ(rec->displayId >> 24, 0x50u + board->BoardNumber);
        }
        EXPECT_EQ(widths, c.widths) << log_;
        // The width comparison above doesn't stop the test on failure, so the size is checked
        // again before the entries are indexed.
        if (!c.ddcMode && modes.size() == 4) {
            // 640 x 480 at 75 Hz (established bit 2) is built before 60 Hz (bit 5): same
            // name, the earlier ID, first of the two.
            EXPECT_EQ(FullName(modes[0]), FullName(modes[1]));
            EXPECT_LT(modes[0]->displayId, modes[1]->displayId);
            EXPECT_EQ(Slot(modes[0], 1)->hTotal, 840) << "the 75 Hz row";
        }
    }
    // A MODE tool type stands in for the EDID modes unless DDCMODE asks for them.
    BoardContext *board = Board({"MODELDDC=vga", "MODE=800x600x8@60"}, monitor);
    // One resolution instead of five: the monitor's four timings are not added to the 800x600 one.
    ASSERT_EQ(ModesOf(board).size(), 1u) << log_;
}

TEST_F(ModeBuilding, ABoardOfTheRadeonsFamilyDropsFastModesOnItsDviBus) {
    // A model board that shows the IDs of the chip family whose DVI output cannot take them.
    chipVendor_ = 0x1002;
    chipDevice_ = 0x4C66;
    tavro::hw::EdidDescription d;
    d.preferred = tavro::hw::EdidMode1280x1024(); // 108 MHz: kept
    // Limits wide enough for both timings, so that the bus is the one thing that differs between
    // the two passes.
    d.maxHKHz = 100;
    d.maxVHz = 100;
    d.maxClockMHz = 250;
    std::vector<UBYTE> monitor = Monitor(d, 0, {0xD1C0}); // standard 1920x1080@60: 148.5 MHz with CVT
    for (const char *bus : {"dvi", "vga"}) {
        SCOPED_TRACE(bus);
        std::string ddc = std::string("MODELDDC=") + bus;
        BoardContext *board = Board({ddc.c_str(), "MODELFORMATS=0x0042"}, monitor);
        ASSERT_NE(board, nullptr);
        std::vector<std::pair<int, UWORD>> made; // width, classes with a timing
        for (const DisplayRecord *rec : ModesOf(board)) {
            // One bit per depth class with a timing: 0x12 is classes 1 and 4, the 8-bit and 32-bit
            // forms, and 0x02 is the 8-bit form alone.
            UWORD classes = 0;
            for (int k = 0; k < 5; k++)
                if (Slot(rec, k)) classes |= UWORD(1 << k);
            made.push_back({rec->width, classes});
        }
        // On "dvi" the 32-bit form of 1920 x 1080 is dropped; the 8-bit one stays.
        const std::vector<std::pair<int, UWORD>> expected = {{1280, 0x12}, {1920, strcmp(bus, "dvi") ? 0x12 : 0x02}};
        EXPECT_EQ(made, expected) << log_;
    }
}

// ---- The display database

struct Ratio {
    int h, v;
};
// The expected aspect ticks per pixel, halved with rounding after an integer division. For
// 1024x768, 28160 / 1024 is 27 and (27 + 1) / 2 is 14; the vertical also gives 14. For 320x200 the
// result is 44 and 53.
Ratio RatiosOf(int w, int h) { return {(28160 / w + 1) / 2, (21120 / h + 1) / 2}; }

TEST_F(ModeBuilding, CreateScreenModesEntersAModePerFormatWithItsRecords) {
    BoardContext *board = Board({"HSYNCMAX=70000", "MODE=1024x768@"});
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(vc_->CreateScreenModes(board), 1u);
    // The chip revision bits and the board's composite hook each switch on a property flag, so the
    // expected flags are worked out from the running system instead of being fixed.
    const UBYTE chips = reinterpret_cast<GfxBase *>(gfx_)->ChipRevBits0;
    const ULONG chipFlags = (chips & 0x08) ? 0x4000 : 0;
    const ULONG composite = board->CompositeHook ? 0x00400000 : 0;
    const Ratio r = RatiosOf(1024, 768);
    const ULONG clock = ModelClock(65002000);
    struct Format {
        ULONG id;
        UWORD depth;
        const char *name;
        UBYTE gun[3];
        ULONG flags;
    } formats[] = {
        {0x50001000, 8, "ModelBoard:1024x768 CLUT8", {8, 8, 8}, 0x00100380 | chipFlags},
        {0x50001102, 16, "ModelBoard:1024x768 RGB16", {5, 6, 5}, 0x00100380 | chipFlags | composite},
    };
    DisplayInfoNode *monitorNode = nullptr;
    for (const Format &f : formats) {
        SCOPED_TRACE(f.name);
        auto *node = static_cast<DisplayInfoNode *>(igfx_->FindDisplayEntry(f.id));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->din_MaxX, 1023);
        EXPECT_EQ(node->din_MaxY, 767);
        ASSERT_NE(node->din_Parent, nullptr);
        EXPECT_EQ(node->din_Parent->din_DisplayID, 0x50000000u);
        if (monitorNode) {
            EXPECT_EQ(node->din_Parent, monitorNode) << "one monitor-level node a resolution";
        }
        // Kept for the next format, which must hang below the same node.
        monitorNode = node->din_Parent;

        DisplayInfo di = {};
        ASSERT_TRUE(igfx_->GetDisplayData(nullptr, &di, sizeof di, DTAG_DISP, f.id));
        EXPECT_EQ(di.NotAvailable, 0);
        EXPECT_EQ(di.PropertyFlags, f.flags);
        EXPECT_EQ(di.Resolution.x, r.h);
        EXPECT_EQ(di.Resolution.y, r.v);
        EXPECT_EQ(di.PixelSpeed, 1000000000 / clock);
        // The product of the bits per gun: 8 x 8 x 8 = 512 for CLUT8 and 5 x 6 x 5 = 150 for
        // RGB16.
        EXPECT_EQ(di.PaletteRange, f.gun[0] * f.gun[1] * f.gun[2]);
        EXPECT_EQ(di.SpriteResolution.x, r.h);
        EXPECT_EQ(di.SpriteResolution.y, r.v);
        EXPECT_EQ(di.RedBits, f.gun[0]);
        EXPECT_EQ(di.GreenBits, f.gun[1]);
        EXPECT_EQ(di.BlueBits, f.gun[2]);

        DimensionInfo dims = {};
        ASSERT_TRUE(igfx_->GetDisplayData(nullptr, &dims, sizeof dims, DTAG_DIMS, f.id));
        EXPECT_EQ(dims.MaxDepth, f.depth);
        EXPECT_EQ(dims.MinRasterWidth, 16);
        EXPECT_EQ(dims.MaxRasterWidth, 4096);
        EXPECT_EQ(dims.MaxRasterHeight, 4096);
        for (const Rectangle &rect : {dims.Nominal, dims.MaxOScan, dims.VideoOScan, dims.TxtOScan, dims.StdOScan}) {
            EXPECT_EQ(rect.MaxX, 1023);
            EXPECT_EQ(rect.MaxY, 767);
        }

        MonitorInfo mi = {};
        ASSERT_TRUE(igfx_->GetDisplayData(nullptr, &mi, sizeof mi, DTAG_MNTR, f.id));
        ASSERT_NE(mi.Mspc, nullptr);
        EXPECT_STREQ(mi.Mspc->ms_Node.xln_Node.ln_Name, "OMB-0:ModelBoard:1024x768");
        EXPECT_EQ(mi.Mspc->ms_TotalColorClocks, 1344 / 4);
        EXPECT_EQ(mi.Mspc->ms_TotalRows, 806);
        EXPECT_EQ(mi.TotalRows, 806);
        // Unlike the monitor record's count, a quarter of the horizontal total, this one depends
        // on the clock: 1344 x 893881 / 16250000 is 73 after rounding down.
        EXPECT_EQ(mi.TotalColorClocks, 1344 * 893881ULL / (clock / 4));
        EXPECT_EQ(mi.Compatibility, -1);
        // The limits are in ticks, not pixels: 1024 x 14 - 1 = 14335.
        EXPECT_EQ(mi.DisplayLimits.MaxX, 1024 * r.h - 1);
        EXPECT_EQ(mi.DisplayLimits.MaxY, 768 * r.v - 1);
        EXPECT_EQ(mi.MouseTicks.x, r.h);

        NameInfo name = {};
        ASSERT_TRUE(igfx_->GetDisplayData(nullptr, &name, sizeof name, DTAG_NAME, f.id));
        EXPECT_STREQ(reinterpret_cast<const char *>(name.Name), f.name);
        VecInfo vec = {};
        ASSERT_TRUE(igfx_->GetDisplayData(nullptr, &vec, sizeof vec, DTAG_VEC, f.id));
        EXPECT_EQ(vec.Type, 2);
        EXPECT_EQ(vec.Data, base()->callbackRecords[0]);

        const DisplayRecord *rec = vc_->FindDisplayRecord(f.id);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->board, board);
        EXPECT_EQ(rec->width, 1024);
    }
    // The fallback mode is entered too, unavailable.
    DisplayInfo fallback = {};
    ASSERT_TRUE(igfx_->GetDisplayData(nullptr, &fallback, sizeof fallback, DTAG_DISP, 0xFFF01102));
    EXPECT_EQ(fallback.NotAvailable, 0x2000);
    EXPECT_EQ(igfx_->FindDisplayEntry(0x50001103), nullptr) << "no mode for a format the board lacks";

    // Loaded from disk, a second run finds every ID taken: one requester names the first.
    tavro::TakeRequesterLog();
    EXPECT_EQ(vc_->CreateScreenModes(board), 0u);
    const std::vector<tavro::RequesterRecord> shown = tavro::TakeRequesterLog();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Ombra");
    EXPECT_EQ(shown[0].text, "Initialisation of a DisplayID failed!\nReason: at least one DisplayID already exists!\n"
                             "ModelBoard and ModelBoard both use DisplayID: fff01000");
    EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"Ok"});
}

TEST_F(ModeBuilding, SetMonitoolModeRetimesOnlyTheFallbackMode) {
    BoardContext *board = Board({"HSYNCMAX=70000", "MODE=1024x768x8@60"});
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(vc_->CreateScreenModes(board), 1u);
    ModeTiming t = {};
    t.width = 320;
    t.height = 200;
    t.bitsPerPixel = 8;
    t.flags = MTF_DOUBLESCAN;
    t.hTotal = 400;
    t.vTotal = 262;
    t.pixelClock = 25000000;
    // A mode made from a timing is left alone.
    const auto *made = static_cast<const ModeTiming *>(vc_->FindDisplayRecord(0x50001000)->depthInfo[1]);
    const ModeTiming before = *made;
    // The result is 0 here, for the null timing and for the accepted call alike, so it can't tell
    // them apart; the stored timing has to be looked at.
    EXPECT_EQ(vc_->SetMonitoolMode(&t, 0x50001000), 0u);
    EXPECT_EQ(memcmp(made, &before, sizeof before), 0);
    EXPECT_EQ(vc_->SetMonitoolMode(nullptr, 0xFFF01000), 0u);

    EXPECT_EQ(vc_->SetMonitoolMode(&t, 0xFFF01000), 0u);
    const DisplayRecord *fallback = vc_->FindDisplayRecord(0xFFF01000);
    const auto *kept = static_cast<const ModeTiming *>(fallback->depthInfo[1]);
    EXPECT_EQ(kept->hTotal, 400);
    EXPECT_EQ(kept->vTotal, 262);
    EXPECT_EQ(reinterpret_cast<const UBYTE *>(kept)[9], 1);
    DisplayInfo di = {};
    ASSERT_TRUE(igfx_->GetDisplayData(nullptr, &di, sizeof di, DTAG_DISP, 0xFFF01000));
    EXPECT_EQ(di.NotAvailable, 0x2000);
    EXPECT_EQ(di.PropertyFlags, ULONG(DIPF_IS_SCANDBL)) << "flags 0 and the timing's double scan";
    // 1000000000 / 25000000, the pixel time in nanoseconds.
    EXPECT_EQ(di.PixelSpeed, 40);
    MonitorInfo mi = {};
    ASSERT_TRUE(igfx_->GetDisplayData(nullptr, &mi, sizeof mi, DTAG_MNTR, 0xFFF01000));
    EXPECT_EQ(mi.TotalRows, 524) << "double scan counts each line twice";
    EXPECT_EQ(mi.Mspc->ms_TotalColorClocks, 100);
    DimensionInfo dims = {};
    ASSERT_TRUE(igfx_->GetDisplayData(nullptr, &dims, sizeof dims, DTAG_DIMS, 0xFFF01000));
    const Ratio r = RatiosOf(320, 200);
    EXPECT_EQ(dims.Nominal.MaxX, 319) << "in pixels, as when it was added";
    // The display limits follow the new timing: 320 x 44 - 1 = 14079.
    EXPECT_EQ(mi.DisplayLimits.MaxX, 320 * r.h - 1);
}

TEST_F(ModeBuilding, GetRgb32RepeatsANibbleOrTakesTheLowBits) {
    ColorMap *cm = igfx_->GetColorMap(4);
    ASSERT_NE(cm, nullptr);
    auto *high = static_cast<UWORD *>(cm->ColorTable);
    high[1] = 0x0A5F;
    ULONG table[7] = {};
    const ULONG untouched = 0xDEADBEEF;
    // A sentinel just behind the six words that two entries fill.
    table[6] = untouched;
    cm->Type = 0;
    igfx_->GetRGB32(cm, 1, 2, table);
    // With Type 0 each 4-bit component of 0x0A5F is repeated eight times: A, 5 and F.
    EXPECT_EQ(table[0], 0xAAAAAAAAu);
    EXPECT_EQ(table[1], 0x55555555u);
    EXPECT_EQ(table[2], 0xFFFFFFFFu);
    EXPECT_EQ(table[6], untouched) << "two entries, six words";
    if (cm->LowColorBits) {
        // With low bits in use, the high and the low nibble form a byte that is repeated four
        // times: A from 0x0A5F and 1 from 0x0123 give 0xA1A1A1A1. The part is skipped for a map
        // without a low-bits table.
        cm->Type = 1;
        static_cast<UWORD *>(cm->LowColorBits)[1] = 0x0123;
        igfx_->GetRGB32(cm, 1, 1, table);
        EXPECT_EQ(table[0], 0xA1A1A1A1u);
        EXPECT_EQ(table[1], 0x52525252u);
        EXPECT_EQ(table[2], 0xF3F3F3F3u);
    }
    // A count past the map's end stops at its last entry.
    table[3] = untouched;
    // Entry 3 is the last of the four, so of the five asked for one is written, in words 0 to 2.
    igfx_->GetRGB32(cm, 3, 5, table);
    EXPECT_EQ(table[3], untouched);
    igfx_->FreeColorMap(cm);
}

TEST_F(ModeBuilding, CardMemoryIsOneRegionOrTheDriversRegions) {
    BoardContext *one = Board({"MODELMEMOFFSET=40"});
    ASSERT_NE(one, nullptr);
    ASSERT_NE(one->MemoryRegions.mlh_Head->mln_Succ, nullptr) << "a region";
    const auto *region = reinterpret_cast<const CardMemoryRegion *>(one->MemoryRegions.mlh_Head);
    EXPECT_EQ(region->succ->succ, nullptr) << "one region";
    // Rounds the start up to a 32-byte boundary. What is skipped there comes off the size, which
    // is then rounded down to 32 bytes too: a base 8 bytes past a boundary loses 24 more, leaving
    // 16777216 - 40 - 24 = 16777152.
    const ULONG aligned = (one->MemoryBase + 31) & ~31UL;
    EXPECT_EQ(region->start, aligned);
    EXPECT_EQ(one->MemorySize, ((16UL << 20) - 40 - (aligned - one->MemoryBase)) & ~31UL);
    EXPECT_EQ(region->end, aligned + one->MemorySize);
    // Fresh memory is one free chunk that covers the whole region, so the largest chunk equals the
    // memory size.
    ASSERT_NE(region->firstChunk, nullptr);
    EXPECT_EQ(region->firstChunk->address, aligned);
    EXPECT_EQ(region->firstChunk->size, one->MemorySize);
    EXPECT_EQ(region->firstChunk->inUse, 0);
    EXPECT_EQ(one->LargestChunk, one->MemorySize);

    // The driver's regions, an empty one among them, each become one free chunk.
    BoardContext *two = Board({"MODELREGIONS=65536,0,262144,131072"});
    ASSERT_NE(two, nullptr);
    // The total counts all four regions, 458752 bytes, but the largest chunk is 262144, since a
    // chunk lies within one region.
    EXPECT_EQ(two->MemorySize, 65536u + 262144 + 131072);
    EXPECT_EQ(two->VideoMemoryFree, two->MemorySize);
    EXPECT_EQ(two->VideoMemoryLargest, 262144u);
    EXPECT_EQ(two->LargestChunk, 262144u);
    std::vector<ULONG> sizes;
    for (const MinNode *n = two->MemoryRegions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        const auto *reg = reinterpret_cast<const CardMemoryRegion *>(n);
        // An empty region stays in the list without a chunk and is noted here as 0, so its place
        // in the order is checked too.
        sizes.push_back(reg->firstChunk ? reg->firstChunk->size : 0);
        if (reg->firstChunk) {
            EXPECT_EQ(reg->firstChunk->address, reg->start);
            EXPECT_EQ(reg->initialSize, reg->end - reg->start);
        }
    }
    EXPECT_EQ(sizes, (std::vector<ULONG>{65536, 0, 262144, 131072}));
}

} // namespace
} // namespace vidcore_test
