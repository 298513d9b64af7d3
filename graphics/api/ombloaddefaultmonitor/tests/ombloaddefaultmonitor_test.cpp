// OMBLoadDefaultMonitor run through the shell on a machine whose Radeon vidcore set up at
// boot (vidcore.library and pcicard.card started with the resident modules, as a machine
// description with `card radeon SLOT r100` does): the board it completes, the modes its
// monitor's EDID allows (as Debian's edid-decode reads the model's EDID), the messages
// and exit codes of each path, and OmbraAPI's board query on that board.
#include <hw_fixture.h>
#include <task_harness.h>
#include <interfaces/vidcore.h>
#include <interfaces/ombraapi.h>
#include <interfaces/graphics.h>
#include <graphics/displayinfo.h>
#include <vidcore/vidcore_base.h>
#include <radeon/radeon_chip.h>
#include <tavro/host.h>
#include <proto/dos.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using tavro::testing::OpenedLibrary;

constexpr char kSettingUp[] = "Setting the primary graphics card to default settings\n";
constexpr char kAlreadyUp[] = "Primary graphics card already initialised\n";

std::string HostCommand(const std::string &command, int *status) {
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    if (!pipe) {
        *status = -1;
        return out;
    }
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    *status = pclose(pipe);
    return out;
}

class LoadDefaultMonitor : public tavro::testing::HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        allowLeaks_ = true; // boards and their drivers stay
        tavro::testing::InstallModule(OMBLOADDEFAULTMONITOR_PROGRAM_FILE, "C/OMBLoadDefaultMonitor");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        tavro::testing::InstallModule(PCICARD_CARD_FILE, "Libs/Ombra/pcicard.card");
        tavro::testing::InstallModule(RADEON2D_CHIP_FILE, "Libs/Ombra/radeon2d.chip");
        tavro::testing::InstallModule(OMBRAAPI_LIBRARY_FILE, "Libs/OmbraAPI.library");
        // The R100 of a machine description, with a monitor that prefers 1024 x 768.
        tavro::hw::EdidDescription monitor;
        monitor.preferred = tavro::hw::EdidMode1024x768();
        monitor.name = "TAVRO 1024";
        edid_ = tavro::hw::BuildEdid(monitor);
        tavro::hw::RadeonChip::Config config;
        config.family = tavro::hw::RadeonFamily::R100;
        config.deviceId = 0x5144;
        config.execute2D = true;
        config.vgaMonitor = edid_;
        chip_ = std::make_unique<tavro::hw::RadeonChip>("radeon", tavro::hw::RadeonChip::Placement{0, 5, 0, 0}, config);
        ASSERT_NE(chip_->Pci(), nullptr);
    }
    void TearDown() override {
        gfx_.close();
        HardwareTest::TearDown();
    }
    // The machine's boot: vidcore and the card driver among the resident modules.
    void Boot() {
        tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
        ASSERT_EQ(tavro::RunResidents({"LIBS:vidcore.library", "LIBS:Ombra/pcicard.card"}), 2)
            << "vidcore and its window-system patches (the card driver is a library)";
        base_ = reinterpret_cast<VidcoreBase *>(IExec->FindName(&SysBase->LibList, VIDCORE_NAME));
        ASSERT_NE(base_, nullptr);
        ASSERT_EQ(base_->boardCount, 1);
        board_ = base_->boards[0];
        ASSERT_NE(board_->DeferredInit, 0) << "set up before DOS, waiting to be completed";
    }
    // One command line; its exit code and what it printed.
    std::pair<long, std::string> Run(const std::string &line) {
        const long rc = tavro::RunShellLine(line + " >RAM:out\n");
        return {rc, tavro::testing::ReadDosFile("RAM:out")};
    }
    GfxIFace *Gfx() {
        if (!gfx_) gfx_.open("graphics.library", 0);
        return gfx_.get();
    }
    // The display IDs of the database whose name begins with "BootVGA", and whether each
    // is available.
    std::vector<std::pair<ULONG, bool>> BootModes() {
        std::vector<std::pair<ULONG, bool>> found;
        for (ULONG id = Gfx()->NextDisplayId(INVALID_ID); id != INVALID_ID; id = Gfx()->NextDisplayId(id)) {
            NameInfo name = {};
            DisplayInfo info = {};
            if (!Gfx()->GetDisplayData(nullptr, &name, sizeof name, DTAG_NAME, id) ||
                strncmp(reinterpret_cast<const char *>(name.Name), "BootVGA", 7))
                continue;
            Gfx()->GetDisplayData(nullptr, &info, sizeof info, DTAG_DISP, id);
            found.emplace_back(id, info.NotAvailable == 0);
        }
        return found;
    }
    // The sizes of the timings edid-decode lists for the model's EDID.
    std::set<std::pair<int, int>> EdidDecodeSizes() {
        int status = 0;
        HostCommand("command -v edid-decode", &status);
        EXPECT_EQ(status, 0) << "edid-decode is not installed (scripts/setup installs it)";
        const std::string file = tavro::HostPath("T:") + "/monitor.edid";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(edid_.data()), std::streamsize(edid_.size()));
        const std::string text = HostCommand("edid-decode '" + file + "'", &status);
        EXPECT_EQ(status, 0) << text;
        std::set<std::pair<int, int>> sizes;
        std::regex timing("(DMT|DTD|CVT|GTF|EST)[^:\\n]*:\\s+(\\d+)x(\\d+)(i?)\\s+[\\d.]+ Hz");
        for (std::sregex_iterator it(text.begin(), text.end(), timing), end; it != end; ++it)
            if ((*it)[4].str().empty()) sizes.emplace(std::stoi((*it)[2]), std::stoi((*it)[3]));
        EXPECT_FALSE(sizes.empty()) << text;
        return sizes;
    }
    // The board's resolutions beyond the fallback and boot ones whose modes are in the
    // display database.
    std::set<std::pair<int, int>> EnteredSizes() {
        OpenedLibrary<VidcoreIFace> vc(VIDCORE_NAME, VIDCORE_VERSION);
        std::set<const DisplayRecord *> entered;
        for (ULONG id = Gfx()->NextDisplayId(INVALID_ID); id != INVALID_ID; id = Gfx()->NextDisplayId(id))
            if (const DisplayRecord *rec = vc->FindDisplayRecord(id); rec && rec->board == board_) entered.insert(rec);
        std::set<std::pair<int, int>> sizes;
        for (const MinNode *n = board_->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
            const ULONG top = rec->displayId >> 20;
            if (top != 0x000 && top != 0xFFF && entered.count(rec)) sizes.emplace(rec->width, rec->height);
        }
        return sizes;
    }

    std::vector<UBYTE> edid_;
    std::unique_ptr<tavro::hw::RadeonChip> chip_;
    VidcoreBase *base_ = nullptr;
    BoardContext *board_ = nullptr;
    tavro::LibraryInterface<GfxIFace> gfx_;
};

// On the boot display the board is completed with its monitor's modes and the boot mode
// goes; a second run finds the card set up.
TEST_F(LoadDefaultMonitor, CompletesTheBootBoardWithTheModesItsMonitorAllows) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    const auto before = BootModes();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].first, 0x000F9024u);
    EXPECT_TRUE(before[0].second) << "the boot display is in use";
    EXPECT_TRUE(EnteredSizes().empty()) << "before DOS the EDID gave no modes";

    EXPECT_EQ(Run("OMBLoadDefaultMonitor"), std::make_pair(0L, std::string(kSettingUp)));
    EXPECT_EQ(board_->DeferredInit, 0);
    EXPECT_EQ(base_->boardCount, 1) << "the boot board was completed, not a second one made";
    const auto edid = EdidDecodeSizes();
    const auto entered = EnteredSizes();
    for (const auto &size : edid)
        EXPECT_EQ(entered.count(size), 1u) << size.first << " x " << size.second << " is one of the EDID's timings";
    for (const auto &size : entered)
        EXPECT_EQ(edid.count(size), 1u) << size.first << " x " << size.second << " is not one of the EDID's timings";
    EXPECT_TRUE(entered.count({1024, 768}));
    ASSERT_EQ(BootModes().size(), 1u);
    EXPECT_FALSE(BootModes()[0].second) << "the boot mode is hidden once the board has modes of its own";

    EXPECT_EQ(Run("OMBLoadDefaultMonitor"), std::make_pair(0L, std::string(kAlreadyUp)));
}

// "QUIET" anywhere among the arguments, in any letter case, silences every message.
TEST_F(LoadDefaultMonitor, QuietSaysNothingOnEitherPath) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    EXPECT_EQ(Run("OMBLoadDefaultMonitor other \"quiet\""), std::make_pair(0L, std::string()));
    EXPECT_EQ(board_->DeferredInit, 0) << "the board was set up all the same";
    EXPECT_EQ(Run("OMBLoadDefaultMonitor QUIET"), std::make_pair(0L, std::string()));
    EXPECT_EQ(Run("OMBLoadDefaultMonitor QUIETLY"), std::make_pair(0L, std::string(kAlreadyUp)))
        << "only the whole word counts";
}

// A boot mode that is there but not available is not the boot display.
TEST_F(LoadDefaultMonitor, AnUnavailableBootModeDoesNotCount) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    DisplayInfo info = {};
    ASSERT_NE(Gfx()->GetDisplayData(nullptr, &info, sizeof info, DTAG_DISP, 0x000F9024), 0u);
    info.NotAvailable = 0x1000;
    ASSERT_NE(Gfx()->SetDisplayData(nullptr, &info, sizeof info, DTAG_DISP, 0x000F9024), 0u);
    EXPECT_EQ(Run("OMBLoadDefaultMonitor"), std::make_pair(0L, std::string(kAlreadyUp)));
    EXPECT_NE(board_->DeferredInit, 0) << "the board was left as it was";
}

// Without a graphics core OmbraAPI does not open and the program stops with 10, quiet or
// not; with a core that has no board there is no boot display either. A boot mode with no board behind it leaves the
// board's name unknown: 10, but 0 when quiet.
TEST_F(LoadDefaultMonitor, LibrariesAndBoardsMissing) {
    EXPECT_EQ(Run("OMBLoadDefaultMonitor"), std::make_pair(10L, std::string("Could not open the Ombra library.\n")));
    EXPECT_EQ(Run("OMBLoadDefaultMonitor QUIET"), std::make_pair(10L, std::string()));
    tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
    EXPECT_EQ(Run("OMBLoadDefaultMonitor"), std::make_pair(0L, std::string(kAlreadyUp)));

    const ULONG shown = PAL_MONITOR_ID | HIRES_KEY;
    NameInfo name = {};
    ASSERT_NE(Gfx()->GetDisplayData(nullptr, &name, sizeof name, DTAG_NAME, shown), 0u);
    strcpy(reinterpret_cast<char *>(name.Name), "BootVGA:Elsewhere");
    ASSERT_NE(Gfx()->SetDisplayData(nullptr, &name, sizeof name, DTAG_NAME, shown), 0u);
    EXPECT_EQ(Run("OMBLoadDefaultMonitor"),
              std::make_pair(10L, std::string(kSettingUp) + "Error: Could not get the name of the primary graphics card\n"));
    EXPECT_EQ(Run("OMBLoadDefaultMonitor QUIET"), std::make_pair(0L, std::string()));
}

TEST_F(LoadDefaultMonitor, CarriesItsVersionText) {
    std::ifstream file(OMBLOADDEFAULTMONITOR_PROGRAM_FILE, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find(std::string("$VER: OMBLoadDefaultMonitor 53.1 (8.6.2012)") + '\0'), std::string::npos);
}

// OmbraAPI answers for vidcore's boards: each known tag with a data pointer, in order,
// from the board's record; -1 for a board number not below the number of boards.
TEST_F(LoadDefaultMonitor, OmbraApiQueriesTheGraphicsCoresBoards) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    OpenedLibrary<OmbraAPIIFace> api("OmbraAPI.library", 0);
    CONST_STRPTR name = nullptr, chip = nullptr, card = nullptr, text = nullptr;
    ULONG memory = 0, formats = 0, type = 0, window[2] = {1, 1}, unknown = 7;
    TagItem tags[] = {{OMBBQ_BoardName, ULONG(&name)},        {OMBBQ_ChipDriverName, ULONG(&chip)},
                      {OMBBQ_CardDriverName, ULONG(&card)},   {OMBBQ_Unimplemented, ULONG(&text)},
                      {OMBBQ_MemorySize, ULONG(&memory)},     {OMBBQ_FormatMask, ULONG(&formats)},
                      {OMBBQ_BoardType, ULONG(&type)},        {OMBBQ_MemoryWindow, ULONG(window)},
                      {OMBBQ_BoardName, 0},                   {0x80050161 + 100, ULONG(&unknown)},
                      {TAG_DONE, 0}};
    EXPECT_EQ(api->ApiQueryBoardTagList(0, tags), 8);
    EXPECT_STREQ(name, "Radeon 7200") << "the name pcicard gives the board";
    EXPECT_EQ(name, board_->CardName);
    EXPECT_STREQ(chip, "radeon2d.chip");
    EXPECT_STREQ(card, "pcicard.card");
    EXPECT_STREQ(text, "not yet implemented");
    EXPECT_EQ(memory, board_->MemorySize);
    EXPECT_EQ(formats, board_->FormatMask);
    EXPECT_NE(formats & (1U << PIXFMT_RGB16), 0u);
    EXPECT_EQ(type, board_->CardKind);
    const bool windowed = board_->VisibleWindowOffset || board_->VisibleWindowSize;
    EXPECT_EQ(window[0], board_->VisibleWindowOffset);
    EXPECT_EQ(window[1], windowed ? board_->VisibleWindowSize : board_->MemorySize);
    EXPECT_EQ(unknown, 7u) << "a tag it does not answer is left alone";

    CONST_STRPTR again = nullptr;
    EXPECT_EQ(api->ApiQueryBoardTags(0, OMBBQ_BoardName, &again, TAG_END), 1) << "the varargs form";
    EXPECT_EQ(again, name);
    EXPECT_EQ(api->ApiQueryBoardTags(1, OMBBQ_BoardName, &again, TAG_END), -1);
    EXPECT_EQ(api->ApiQueryBoardTags(0xFFFFFFFF, OMBBQ_BoardName, &again, TAG_END), -1);
}

} // namespace
