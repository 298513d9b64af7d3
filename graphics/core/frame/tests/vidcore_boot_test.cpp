// vidcore.library started at boot, as a resident of the system tree: one machine and
// processor per test binary (VIDCORE_BOOT_SCENARIO picks the row), since the library
// starts once and stays.
#include "../../tests/boot_probe.h"
#include "../../tests/vidcore_support.h"
#include <task_harness.h>
#include <tavro/host.h>
#include <tavro/dos_host.h>
#include <tavro/hw.h>
#include <exec/resident.h>
#include <expansion/machine.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <graphics/gfxbase.h>
#include <graphics/monitor.h>
#include <graphics/view.h>
#include <intuition/screens.h>
#include <interfaces/intuition.h>
#include <utility>
#include <vector>
#include <exec/interrupts.h>
#include <exec/emulation.h>
#include <modelboard/modelboard_chip.h>
#include <via686/via686_card.h>
#include <memory>
#include "../../../drivers/modelcard/modelboard_log.h"

using namespace vidcore_test;

namespace {

struct BootScenario {
    const char *name;
    ULONG machine;
    ULONG cpu, vectorUnit;
    const char *nvramText; // the non-volatile store's text; NULL for no store
    ULONG optionFlags;     // after start-up
    std::vector<const char *> banners;
    std::vector<std::string> initBoards; // the board set-ups asked for, as InitBoard names them
    bool noBoard;          // no board on a machine without native chips: said, and start-up goes on
    const char *ombConfigResident = nullptr; // the text of a resident "ombConfig"
    bool bootPicture = false;                // a "bootimage" resident with a picture
    ULONG copyQuirk = 0;
    bool modelBoard = false; // the model board on the bus, its card driver as "pcicard"
    UWORD boardVendor = MODELBOARD_VENDOR_ID, boardDevice = MODELBOARD_DEVICE_ID; // the IDs it shows
    bool southBridge = false; // the south bridge with its interval timer on the bus
    enum Monitor { SixtyHertz, Slow, NoMonitor } monitor = SixtyHertz; // the graphics library's current one
    bool pictureOnBoard = false; // the boot picture is one that can be shown (else it is not one)
    bool stopDuringFade = false; // ... and the stop signal comes in the middle of its fade
    bool screenFirst = false;    // ... and the first screen opens before its task has run
};

// In a scenario's board set-ups: the screen modes made for the first board.
const char kModesOfFirstBoard[] = "CreateScreenModes(first board)";
// Whether a display ID is in the display database.
bool InDatabase(ULONG id) {
    PlatformLibrary gfx = OpenPlatform("graphics.library");
    const bool found = reinterpret_cast<GfxIFace *>(gfx.main)->FindDisplayEntry(id) != nullptr;
    IExec->DropInterface(gfx.main);
    IExec->CloseLibrary(gfx.base);
    return found;
}
constexpr ULONG kFirstFallbackMode = 0xFFF01000;

// What InitBoard says when asked for a card with tool types.
std::string Asked(const char *card, const char *toolTypes = "IGNOREMASK=Yes FakeNativeModes=Yes") {
    return std::string("vidcore: InitBoard(\"") + card + "\") " + toolTypes + ": card driver not found, no board\n";
}
std::vector<std::string> EveryCard(const char *toolTypes) {
    std::vector<std::string> lines;
    for (const char *card : {"localcard", "pcicard", "soccard", "busboard1", "busboard2", "busboard3", "busboard4",
                             "busboard5", "busboard6", "busboard7", "busboard8", "busboard9", "busboard10"})
        lines.push_back(Asked(card, toolTypes));
    return lines;
}

const BootScenario kScenarios[] = {
    {"system on chip, 460ex, no ombConfig, a boot picture", MACHINETYPE_SOC_BOARD, CPUTYPE_PPC460EX,
     VECTORTYPE_NONE, "other=1", 0x18003D0, {"vidcore.library PPC460ex optimizations enabled\n"},
     {Asked("soccard")}, false, nullptr, true},
    {"system on chip, 7400 with AltiVec, a quoted stretch", MACHINETYPE_SOC_BOARD, CPUTYPE_PPC7400,
     VECTORTYPE_ALTIVEC, "ombConfig=BOARDTYPE=x  MODE=\"640 480 8\" DEBUG=Yes", 0x8803D0,
     {" vidcore.library AltiVec/VMX enabled\n", "vidcore.library PPC74xx optimizations enabled\n"},
     {Asked("x", "BOARDTYPE=x MODE=\"640 480 8\" DEBUG=Yes")}, false}, // BOARDTYPE names the driver
    {"system on chip, 440ep, twenty words", MACHINETYPE_SOC_BOARD, CPUTYPE_PPC440EP, VECTORTYPE_NONE,
     "ombConfig=W1 W2 W3 W4 W5 W6 W7 W8 W9 W10 W11 W12 W13 W14 W15 W16 W17 W18 W19 W20", 0x18003D0,
     {"vidcore.library PPC440ep optimizations enabled\n"},
     {Asked("soccard", "W1 W2 W3 W4 W5 W6 W7 W8 W9 W10 W11 W12 W13 W14 W15")}, false},
    {"system on chip, PA6T, empty ombConfig", MACHINETYPE_SOC_BOARD, CPUTYPE_PA6T, VECTORTYPE_NONE, "ombConfig=",
     0x8003D0, {"vidcore.library PA6T optimizations enabled\n"}, {Asked("soccard")}, false},
    {"PCI machine without a board", MACHINETYPE_PCI_BOARD_B, CPUTYPE_PPC603E, VECTORTYPE_NONE, nullptr, 0x8003D0, {},
     {Asked("pcicard")}, true},
    {"accelerator card, every card driver with the resident ombConfig", MACHINETYPE_CLASSIC_ACCEL_A,
     CPUTYPE_PPC603E, VECTORTYPE_NONE, "ombConfig=not used here", 0x800310, {},
     EveryCard("A=1 B=2 \"x y\""), false, "A=1\nB=2 \"x y\""},
    {"PCI machine with the copy quirk, without a board", MACHINETYPE_PCI_BOARD_C, CPUTYPE_PPC603E, VECTORTYPE_NONE,
     nullptr, 0x8003D0, {}, {Asked("pcicard")}, true, nullptr, false, 1},
    {"PCI machine with the model board", MACHINETYPE_PCI_BOARD_A, CPUTYPE_PPC603E, VECTORTYPE_NONE,
     "ombConfig=MODELSLOTS=SetDisplayPower MODELFLAGS=0x10", 0x8003D0, {}, {kModesOfFirstBoard}, false, nullptr,
     false, 0, true},
    {"accelerator card, the model board answering one of the card drivers", MACHINETYPE_CLASSIC_ACCEL_B,
     CPUTYPE_PPC603E, VECTORTYPE_NONE, nullptr, 0x800310, {},
     [] {
         std::vector<std::string> lines = EveryCard("MODELSLOTS=SetDisplayPower MODELFLAGS=0x10");
         lines[1] = kModesOfFirstBoard; // "pcicard" sets the board up; the later names are tried all the same
         return lines;
     }(),
     false, "MODELSLOTS=SetDisplayPower MODELFLAGS=0x10", false, 0, true},
    {"PCI machine of the latency timer, a board that needs the quirk", MACHINETYPE_PCI_BOARD_B, CPUTYPE_PPC603E,
     VECTORTYPE_NONE, "ombConfig=MODELSLOTS=SetDisplayPower MODELFLAGS=0x10", 0x28003D0, {}, {kModesOfFirstBoard},
     false, nullptr, false, 0, true, 0x1002, 0x5159},
    {"PCI machine with the south bridge's interval timer, a 60 Hz monitor", MACHINETYPE_PCI_BOARD_A, CPUTYPE_PPC603E,
     VECTORTYPE_NONE, nullptr, 0x8003D0, {}, {Asked("pcicard")}, true, nullptr, false, 0, false, MODELBOARD_VENDOR_ID,
     MODELBOARD_DEVICE_ID, true},
    {"PCI machine with the south bridge's interval timer, a monitor slower than believable", MACHINETYPE_PCI_BOARD_A,
     CPUTYPE_PPC603E, VECTORTYPE_NONE, nullptr, 0x8003D0, {}, {Asked("pcicard")}, true, nullptr, false, 0, false,
     MODELBOARD_VENDOR_ID, MODELBOARD_DEVICE_ID, true, BootScenario::Slow},
    {"PCI machine with the south bridge's interval timer, no monitor yet", MACHINETYPE_PCI_BOARD_A, CPUTYPE_PPC603E,
     VECTORTYPE_NONE, nullptr, 0x8003D0, {}, {Asked("pcicard")}, true, nullptr, false, 0, false, MODELBOARD_VENDOR_ID,
     MODELBOARD_DEVICE_ID, true, BootScenario::NoMonitor},
    {"PCI machine with the model board, its modes serving the native ones", MACHINETYPE_PCI_BOARD_A, CPUTYPE_PPC603E,
     VECTORTYPE_NONE, "ombConfig=MODELSLOTS=SetDisplayPower MODELFLAGS=0x10 FakeNativeModes=Yes", 0x8103D0, {},
     {kModesOfFirstBoard}, false, nullptr, false, 0, true},
    {"PCI machine with the model board and a boot picture to show", MACHINETYPE_PCI_BOARD_A, CPUTYPE_PPC603E,
     VECTORTYPE_NONE, "ombConfig=MODELSLOTS=SetDisplayPower MODELFLAGS=0x10", 0x8003D0, {}, {kModesOfFirstBoard}, false,
     nullptr, true, 0, true, MODELBOARD_VENDOR_ID, MODELBOARD_DEVICE_ID, false, BootScenario::SixtyHertz, true},
    {"PCI machine with the model board, a boot picture stopped during its fade", MACHINETYPE_PCI_BOARD_A,
     CPUTYPE_PPC603E, VECTORTYPE_NONE, "ombConfig=MODELSLOTS=SetDisplayPower MODELFLAGS=0x10", 0x8003D0, {},
     {kModesOfFirstBoard}, false, nullptr, true, 0, true, MODELBOARD_VENDOR_ID, MODELBOARD_DEVICE_ID, false,
     BootScenario::SixtyHertz, true, true},
    {"PCI machine with the model board, its first screen open before the boot picture's task ran",
     MACHINETYPE_PCI_BOARD_A, CPUTYPE_PPC603E, VECTORTYPE_NONE, "ombConfig=MODELSLOTS=SetDisplayPower MODELFLAGS=0x10",
     0x8003D0, {}, {kModesOfFirstBoard}, false, nullptr, true, 0, true, MODELBOARD_VENDOR_ID, MODELBOARD_DEVICE_ID, false,
     BootScenario::SixtyHertz, true, false, true},
};
const BootScenario &kScenario = kScenarios[VIDCORE_BOOT_SCENARIO];

const char kNoBoardText[] = "Ombra cannot configure your graphics board!\n"
                            "Either your board is not supported or there's a configuration problem.\n"
                            "Did you install pcicard.kmod?\n";

Resident gStore = {RTC_MATCHWORD, &gStore, &gStore + 1, 0, 1, NT_UNKNOWN, 0, const_cast<char *>("nvram.config"),
                   const_cast<char *>("nvram.config 1.0"), nullptr};
const UBYTE kPicture[] = {1, 2, 3};
Resident gBootImage = {RTC_MATCHWORD, &gBootImage, &gBootImage + 1, 0, 1, NT_UNKNOWN, 0, const_cast<char *>("bootimage"),
                       const_cast<char *>("bootimage 1.0"), const_cast<UBYTE *>(kPicture)};
// A picture that can be shown: 16 x 8 pixels of pens 1-3 (centred at (312, 236)), packed
// by hand in literals and repeats, and a palette of three colours in two groups.
constexpr LONG kPictureWidth = 16, kPictureHeight = 8, kPictureLeft = 312, kPictureTop = 236;
UBYTE PicturePen(LONG x, LONG y) { return UBYTE(1 + (x + y) % 3 * (x < 8) + 2 * (x >= 8)); }
std::vector<UBYTE> PackedPicture() {
    std::vector<UBYTE> out = {0, UBYTE(kPictureWidth), 0, UBYTE(kPictureHeight)};
    for (LONG y = 0; y < kPictureHeight; y++) {
        out.push_back(7); // a literal of the eight left pixels
        for (LONG x = 0; x < 8; x++) out.push_back(PicturePen(x, y));
        out.push_back(UBYTE(-7)); // a repeat of eight for the right half
        out.push_back(3);
    }
    return out;
}
const std::vector<UBYTE> kPacked = PackedPicture();
// Pen 1 = (0x80, 0x40, 0xFF), then pens 2 and 3 in a group of their own.
const ULONG kPalette[] = {0x00010001, 0x80123456, 0x40000000, 0xFFFFFFFF,
                          0x00020002, 0x10000000, 0x20000000, 0x30000000, 0xF0000000, 0x0F000000, 0x01000000, 0};
const UBYTE kPaletteTops[3][4] = {{1, 0x80, 0x40, 0xFF}, {2, 0x10, 0x20, 0x30}, {3, 0xF0, 0x0F, 0x01}};
const ULONG kShowable[3] = {1, ULONG(uintptr_t(kPalette)), ULONG(uintptr_t(kPacked.data()))};

// The colours the boot picture's task sets, and its viewport, seen through the graphics
// library's 32-bit colour call.
struct ColourCall {
    ULONG entry, r, g, b;
    bool operator==(const ColourCall &o) const { return entry == o.entry && r == o.r && g == o.g && b == o.b; }
};
std::vector<ColourCall> gPictureColours;
constexpr size_t kStopAfter = 100 * 3 + 2;
ViewPort *gPictureViewPort = nullptr;
void (*gSetRGB32)(GfxIFace *, ViewPort *, ULONG, ULONG, ULONG, ULONG) = nullptr;
void SeeSetRGB32(GfxIFace *self, ViewPort *vp, ULONG entry, ULONG r, ULONG g, ULONG b) {
    const Task *me = IExec->FindTask(nullptr);
    if (me->tc_Node.ln_Name && !strcmp(me->tc_Node.ln_Name, "bootimage")) {
        gPictureColours.push_back({entry, r, g, b});
        gPictureViewPort = vp;
        // The stop arriving between the second and third colours of level 100.
        if (kScenario.stopDuringFade && gPictureColours.size() == kStopAfter) IExec->Signal(const_cast<Task *>(me), 0x1000);
    }
    gSetRGB32(self, vp, entry, r, g, b);
}

Resident gOmbConfig = {RTC_MATCHWORD, &gOmbConfig, &gOmbConfig + 1, 0, 1, NT_UNKNOWN, 0, const_cast<char *>("ombConfig"),
                       const_cast<char *>("ombConfig 1.0"), nullptr};
// Machines without the native display chips have only the boards vidcore sets up.
bool WithoutNativeChips() {
    return kScenario.machine != MACHINETYPE_CLASSIC_ACCEL_A && kScenario.machine != MACHINETYPE_CLASSIC_ACCEL_B &&
           kScenario.machine != MACHINETYPE_SOC_BOARD;
}

BootProbe gProbe;
tavro::hw::ModelBoardChip *gModelBoard = nullptr; // stays for the binary's run, as the board does
MonitorSpec gSixtyHertz = {}; // 262 rows of 227 colour clocks: 60 frames a second
MonitorSpec gSlow = {};       // 408 rows of 908 colour clocks: 9 frames a second, not believed
std::unique_ptr<tavro::hw::Via686Card> gSouthBridge;
tavro::hw::PciFunction *gBridge = nullptr; // a device of the vendor whose latency timer type 4 sets
Snapshot gBefore, gAfter;
std::string gBootLog, gBootConsole;
// The emulation's monitor and period as start-up left them, before any view was shown.
MonitorSpec *gBootRateMonitor = nullptr;
ULONG gBootPeriod = 0;

int TasksNamed(const char *name) {
    int n = 0;
    IExec->Forbid();
    for (List *list : {&SysBase->TaskReady, &SysBase->TaskWait})
        for (Node *t = list->lh_Head; t->ln_Succ; t = t->ln_Succ)
            if (t->ln_Name && !strcmp(t->ln_Name, name)) n++;
    IExec->Permit();
    return n;
}

// The library's base.
VidcoreBase *StartedVidcore() { return FindVidcore(); }

class AtBoot : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::hw::SetMachine(kScenario.machine, "test machine");
        tavro::hw::FunctionSpec bridge;
        bridge.device = 3;
        bridge.vendor = 0x1014;
        bridge.deviceId = 0x0027;
        bridge.classCode = 0x060000;
        bridge.interruptPin = 0;
        gBridge = tavro::hw::AddPciFunction(bridge, nullptr);
        tavro::SetCPU(kScenario.cpu, kScenario.vectorUnit);
        if (kScenario.nvramText) {
            gStore.rt_Init = const_cast<char *>(kScenario.nvramText);
            tavro::AddResident(&gStore);
            tavro::testing::InstallModule(NONVOLATILE_FILE, "Libs/nonvolatile.library");
        }
        if (kScenario.pictureOnBoard) gBootImage.rt_Init = const_cast<ULONG *>(kShowable);
        if (kScenario.bootPicture) tavro::AddResident(&gBootImage);
        if (kScenario.ombConfigResident) {
            gOmbConfig.rt_Init = const_cast<char *>(kScenario.ombConfigResident);
            tavro::AddResident(&gOmbConfig);
        }
        if (kScenario.modelBoard) {
            tavro::hw::ModelBoardChip::Placement where;
            where.device = 2;
            where.vendor = kScenario.boardVendor;
            where.deviceId = kScenario.boardDevice;
            gModelBoard = new tavro::hw::ModelBoardChip("modelboard", where);
            tavro::testing::InstallModule(MODELCARD_CARD_FILE, "Libs/pcicard.card");
            tavro::testing::InstallModule(MODELCHIP_CHIP_FILE, "Libs/Ombra/modelchip.chip");
        }
        tavro::testing::InstallModule(VIDCORE_FILE, "Residents/vidcore.library");
        tavro::testing::InstallModule(VIDCORE_BOOT_PROBE_FILE, "Residents/vidcore_boot_probe");
        tavro::testing::InstallModule(ICON_OLD_FILE, "Libs/icon.library");
        ArmProbe();
        if (kScenario.southBridge) {
            tavro::hw::Via686Card::Options options;
            options.intervalTimer = true;
            gSouthBridge = std::make_unique<tavro::hw::Via686Card>("via686", tavro::hw::PciIdeCard::Placement{0, 5, 1, 0},
                                                                   options);
        }
        if (kScenario.noBoard || kScenario.modelBoard) {
            gSixtyHertz.ms_TotalRows = 262;
            gSixtyHertz.ms_TotalColorClocks = 227;
            gSlow.ms_TotalRows = 408;
            gSlow.ms_TotalColorClocks = 908;
            PlatformLibrary gfx = OpenPlatform("graphics.library");
            MonitorSpec *const kMonitors[] = {&gSixtyHertz, &gSlow, nullptr};
            reinterpret_cast<GfxBase *>(gfx.base)->current_monitor = kMonitors[kScenario.monitor];
            IExec->DropInterface(gfx.main);
            IExec->CloseLibrary(gfx.base);
        }
        gBefore = TakeSnapshot();
        tavro::DebugCapture(true);
        tavro::DebugTake();
        tavro::ConsoleCapture(true);
        tavro::RunResidents();
        gBootLog = tavro::DebugTake();
        gBootConsole = tavro::ConsoleTake();
        tavro::ConsoleCapture(false);
        if (VidcoreBase *base = StartedVidcore(); base && base->vblankEmulation) {
            gBootRateMonitor = base->vblankEmulation->monitor;
            gBootPeriod = base->vblankEmulation->period;
        }
        if (kScenario.bootPicture) {
            // vidcore's bitmaps, the boot picture's among them, come from a pool that keeps
            // its first block for good.
            PlatformLibrary gfx = OpenPlatform("graphics.library");
            auto *g = reinterpret_cast<GfxIFace *>(gfx.main);
            TagItem tags[] = {{0x80000032, 0x000F9024}, {TAG_DONE, 0}};
            g->FreeBitMap(g->AllocBitMap(8, 8, 8, 0x702, reinterpret_cast<const BitMap *>(tags)));
            IExec->DropInterface(gfx.main);
            IExec->CloseLibrary(gfx.base);
        }
        gAfter = TakeSnapshot();
        if (kScenario.pictureOnBoard) {
            // Over vidcore's own SetRGB32, which serves the colours of a viewport on a board
            // without the platform's; the picture's task has not run yet.
            PlatformLibrary gfx = OpenPlatform("graphics.library");
            gSetRGB32 = reinterpret_cast<decltype(gSetRGB32)>(
                IExec->SetMethod(gfx.main, offsetof(GfxIFace, SetRGB32), reinterpret_cast<APTR>(SeeSetRGB32)));
            IExec->DropInterface(gfx.main);
            IExec->CloseLibrary(gfx.base);
        }
    }
    // The probe resident compares, between the two residents, every slot vidcore patches.
    static void ArmProbe() {
        IExec->InitSemaphore(&gProbe.sem);
        gProbe.sem.ss_Link.ln_Name = const_cast<char *>(BOOT_PROBE_NAME);
        for (const PatchedSlot &s : PatchedSlots()) {
            PlatformLibrary p = OpenPlatform(s.library);
            gProbe.slots[gProbe.count] = &SlotAt(p.main, s.offset);
            gProbe.before[gProbe.count] = SlotAt(p.main, s.offset);
            gProbe.count++;
            IExec->DropInterface(p.main);
            IExec->CloseLibrary(p.base);
        }
        IExec->AddSemaphore(&gProbe.sem);
    }
    void SetUp() override {
        SystemTest::SetUp();
        base_ = StartedVidcore();
        ASSERT_NE(base_, nullptr) << gBootLog;
    }
    VidcoreBase *base_ = nullptr;
    void ShowsThePictureUntilTheFirstScreen();
};

TEST_F(AtBoot, TheModuleCarriesTheLibraryAndTheWindowSystemPatchesAsResidents) {
    const struct {
        const char *name;
        UBYTE flags, version, type;
        BYTE priority;
        const char *idString;
    } kResidents[] = {
        {"vidcore.library", RTF_AUTOINIT | RTF_NATIVE | RTF_COLDSTART, 53, NT_LIBRARY, 11,
         "vidcore.library 53.28 (3.8.2012)\r\n"},
        {"Intuition Patches", RTF_NATIVE | RTF_COLDSTART, 1, NT_UNKNOWN, 9, ""},
    };
    for (const auto &r : kResidents) {
        SCOPED_TRACE(r.name);
        Resident *res = IExec->FindResident(r.name);
        ASSERT_NE(res, nullptr);
        EXPECT_EQ(res->rt_Flags, r.flags);
        EXPECT_EQ(res->rt_Version, r.version);
        EXPECT_EQ(res->rt_Type, r.type);
        EXPECT_EQ(res->rt_Pri, r.priority);
        EXPECT_STREQ(res->rt_IdString, r.idString);
    }
    std::ifstream file(VIDCORE_FILE, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find(std::string("$VER: vidcore.library 53.28 (3.8.2012)") + '\0'), std::string::npos);
    EXPECT_EQ(base_->frame.lib.lib_Revision, 28);
}

TEST_F(AtBoot, PicksTheProcessorsOptionsAndBanners) {
    EXPECT_EQ(base_->optionFlags, kScenario.optionFlags) << std::hex << base_->optionFlags;
    size_t at = 0;
    for (const char *banner : kScenario.banners) {
        size_t found = gBootLog.find(banner, at);
        EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << banner << gBootLog;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(base_->segList, 0u);
    EXPECT_EQ(base_->modeMask, 0xFFFFu);
}

TEST_F(AtBoot, AsksForTheBoardOfItsMachineWithTheBootToolTypes) {
    size_t at = 0;
    for (std::string line : kScenario.initBoards) {
        if (line == kModesOfFirstBoard) {
            EXPECT_TRUE(InDatabase(kFirstFallbackMode)) << "the board's modes are in the database";
            continue;
        }
        size_t found = gBootLog.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << line << gBootLog;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(base_->boardCount, kScenario.modelBoard ? 1 : 0);
    ASSERT_NE(gBridge, nullptr);
    EXPECT_EQ(gBridge->ConfigValue(0x0D, 1), kScenario.machine == MACHINETYPE_PCI_BOARD_B ? 0x80u : 0u)
        << "the latency timer is set on that one machine";
    EXPECT_EQ(gBootLog.find(kNoBoardText) != std::string::npos, kScenario.noBoard) << gBootLog;
    EXPECT_EQ(gBootConsole.find(kNoBoardText) != std::string::npos, kScenario.noBoard)
        << "a person sees it: " << gBootConsole;
    EXPECT_EQ(base_->nativeChipSet, WithoutNativeChips() ? 0u : 1u);
    EXPECT_EQ(IExec->FindName(&SysBase->ex_ResetCallbacks, "Ombra reset blanker") != nullptr, WithoutNativeChips());
    if (!kScenario.modelBoard) {
        EXPECT_FALSE(InDatabase(kFirstFallbackMode)) << "no board, no screen modes";
    }
}

// Frames a second of a monitor as the emulation takes it: 1e9 / (colour clocks x rows x
// 280 ns), and 50 for 23 or fewer.
ULONG FramesPerSecond(const MonitorSpec *m) {
    const ULONG frame = ULONG(m->ms_TotalColorClocks) * m->ms_TotalRows * 280;
    const ULONG rate = frame ? 1000000000UL / frame : 0;
    return rate <= 23 ? 50 : rate;
}
// One frame of the timer-driven emulation in microseconds, rounded up: 50 a second until
// a view shown on a board moves it to that board monitor's rate.
UQUAD FrameMicros(const VidcoreBase *base) {
    const MonitorSpec *m = base->vblankEmulation->monitor;
    const ULONG perSecond = m == gBootRateMonitor ? 50 : FramesPerSecond(m);
    return (1000000 + perSecond - 1) / perSecond + 1;
}

// The picture on the boot display, faded in level by level (0 to 256) in the palette
// list's order, until the first screen opens: then every entry goes black and the display
// is gone before the screen is there.
void AtBoot::ShowsThePictureUntilTheFirstScreen() {
    tavro::testing::RunReadyTasks(); // the whole fade, up to the wait for the first screen
    std::vector<ColourCall> fade;
    for (ULONG level = 0; level <= 256; level++)
        for (const auto &c : kPaletteTops) {
            auto channel = [level](ULONG top) { return ((top * level) >> 8) * 0x01010101u; };
            fade.push_back({c[0], channel(c[1]), channel(c[2]), channel(c[3])});
        }
    std::vector<ColourCall> black;
    for (ULONG entry = 0; entry < 256; entry++) black.push_back({entry, 0, 0, 0});
    if (kScenario.stopDuringFade) {
        // Stopped at once, blacked and gone without waiting for anything more.
        fade.resize(kStopAfter);
        fade.insert(fade.end(), black.begin(), black.end());
        EXPECT_TRUE(gPictureColours == fade) << gPictureColours.size() << " colours";
        for (int k = 0; k < 20 && TasksNamed("bootimage"); k++) tavro::testing::RunReadyTasks();
        EXPECT_EQ(TasksNamed("bootimage"), 0);
        base_->bootPictureTask = nullptr; // what the screen opening would have done when it sent the signal
        return;
    }
    ASSERT_EQ(gPictureColours.size(), fade.size());
    EXPECT_TRUE(gPictureColours == fade);
    EXPECT_EQ(gPictureColours[128 * 3].r, 0x40404040u) << "0x80 at level 128";
    ASSERT_NE(gPictureViewPort, nullptr);
    EXPECT_EQ(gPictureViewPort->DWidth, 640);
    EXPECT_EQ(gPictureViewPort->DHeight, 480);
    EXPECT_EQ(gPictureViewPort->Modes, 0x9024);
    ASSERT_NE(gPictureViewPort->RasInfo, nullptr);
    BitMap *bm = gPictureViewPort->RasInfo->BitMap;
    ASSERT_NE(bm, nullptr);
    PlatformLibrary gfx = OpenPlatform("graphics.library");
    auto *g = reinterpret_cast<GfxIFace *>(gfx.main);
    EXPECT_EQ(g->GetBitMapAttr(bm, BMA_WIDTH), 640u);
    EXPECT_EQ(g->GetBitMapAttr(bm, BMA_DEPTH), 8u);
    RastPort rp;
    g->InitRastPort(&rp);
    rp.BitMap = bm;
    // The picture, and a frame of black around it.
    for (LONG y = kPictureTop - 2; y < kPictureTop + kPictureHeight + 2; y++)
        for (LONG x = kPictureLeft - 2; x < kPictureLeft + kPictureWidth + 2; x++) {
            const bool inside = x >= kPictureLeft && x < kPictureLeft + kPictureWidth && y >= kPictureTop &&
                                y < kPictureTop + kPictureHeight;
            ASSERT_EQ(g->GetPixel(&rp, WORD(x), WORD(y)),
                      inside ? LONG(PicturePen(x - kPictureLeft, y - kPictureTop)) : 0)
                << x << ", " << y;
        }
    for (auto [x, y] : {std::pair<WORD, WORD>{0, 0}, {639, 479}, {639, 0}, {0, 479}}) EXPECT_EQ(g->GetPixel(&rp, x, y), 0);
    // Shown, not only merged: the picture's view is the one on the display, and the
    // emulated frames follow the boot mode's monitor now.
    auto *gfxBase = reinterpret_cast<GfxBase *>(gfx.base);
    const View *shown = gfxBase->ActiView;
    ASSERT_NE(shown, nullptr) << "the picture's view is loaded";
    EXPECT_EQ(shown->ViewPort, gPictureViewPort);
    MonitorSpec *bootMonitor = g->OpenMonitor(nullptr, 0x000F9024);
    ASSERT_NE(bootMonitor, nullptr);
    EXPECT_EQ(gfxBase->current_monitor, bootMonitor);
    ASSERT_NE(base_->vblankEmulation, nullptr);
    EXPECT_EQ(base_->vblankEmulation->monitor, bootMonitor);
    EXPECT_EQ(base_->vblankEmulation->period, SysBase->ex_EClockFrequency / FramesPerSecond(bootMonitor));
    g->CloseMonitor(bootMonitor);
    IExec->DropInterface(gfx.main);
    IExec->CloseLibrary(gfx.base);

    gPictureColours.clear();
    PlatformLibrary intuition = OpenPlatform("intuition.library");
    Screen *screen = reinterpret_cast<IntuitionIFace *>(intuition.main)->OpenScreenTags(nullptr, SA_Quiet, TRUE, TAG_END);
    EXPECT_TRUE(gPictureColours == black) << gPictureColours.size() << " colours set before the screen opened";
    {
        PlatformLibrary graphics = OpenPlatform("graphics.library");
        const View *after = reinterpret_cast<GfxBase *>(graphics.base)->ActiView;
        EXPECT_TRUE(!after || after->ViewPort != gPictureViewPort) << "the picture's view is off the display";
        IExec->DropInterface(graphics.main);
        IExec->CloseLibrary(graphics.base);
    }
    for (int k = 0; k < 20 && TasksNamed("bootimage"); k++) tavro::testing::RunReadyTasks();
    EXPECT_EQ(TasksNamed("bootimage"), 0) << "the task ends once its display is down";
    EXPECT_EQ(base_->bootPictureTask, nullptr);
    EXPECT_EQ(base_->bootPictureResident, nullptr);
    if (screen) reinterpret_cast<IntuitionIFace *>(intuition.main)->CloseScreen(screen);
    IExec->DropInterface(intuition.main);
    IExec->CloseLibrary(intuition.base);
}

// The first screen opening before the picture's task (priority -1) has run: the task ends
// without showing anything or taking a display down.
void AScreenOpenedBeforeThePictureTaskRanEndsItWithoutAPicture() {
    gPictureColours.clear();
    PlatformLibrary intuition = OpenPlatform("intuition.library");
    Screen *screen = reinterpret_cast<IntuitionIFace *>(intuition.main)->OpenScreenTags(nullptr, SA_Quiet, TRUE, TAG_END);
    EXPECT_NE(screen, nullptr);
    for (int k = 0; k < 20 && TasksNamed("bootimage"); k++) tavro::testing::RunReadyTasks();
    EXPECT_EQ(TasksNamed("bootimage"), 0) << "the task ends";
    EXPECT_TRUE(gPictureColours.empty()) << gPictureColours.size() << " colours set after the screen opened";
    {
        PlatformLibrary graphics = OpenPlatform("graphics.library");
        const View *shown = reinterpret_cast<GfxBase *>(graphics.base)->ActiView;
        EXPECT_TRUE(!shown || shown->ViewPort != gPictureViewPort) << "the picture's view was never loaded";
        IExec->DropInterface(graphics.main);
        IExec->CloseLibrary(graphics.base);
    }
    if (screen) reinterpret_cast<IntuitionIFace *>(intuition.main)->CloseScreen(screen);
    IExec->DropInterface(intuition.main);
    IExec->CloseLibrary(intuition.base);
}

TEST_F(AtBoot, StartsTheBootPictureTaskWhenThereIsAPicture) {
    if (!kScenario.bootPicture) {
        EXPECT_EQ(base_->bootPictureResident, nullptr);
        EXPECT_EQ(base_->bootPictureTask, nullptr);
        EXPECT_EQ(TasksNamed("bootimage"), 0);
        return;
    }
    EXPECT_EQ(base_->bootPictureResident, &gBootImage);
    ASSERT_NE(base_->bootPictureTask, nullptr);
    EXPECT_STREQ(base_->bootPictureTask->tc_Node.ln_Name, "bootimage");
    EXPECT_EQ(base_->bootPictureTask->tc_Node.ln_Pri, -1);
    EXPECT_EQ(TasksNamed("bootimage"), 1);
    if (kScenario.screenFirst) return AScreenOpenedBeforeThePictureTaskRanEndsItWithoutAPicture();
    if (kScenario.pictureOnBoard) return ShowsThePictureUntilTheFirstScreen();
    IExec->Signal(base_->bootPictureTask, 0x1000); // let go of the picture
    for (int k = 0; k < 20 && TasksNamed("bootimage"); k++) tavro::testing::RunReadyTasks();
    EXPECT_EQ(TasksNamed("bootimage"), 0);
}

// Without the native chips, the kernel's vertical-blank servers run once per frame on
// the timer device; with them, the graphics library's own server is vidcore's.
ULONG gOwnServerRuns = 0;
ULONG OwnServer(ExceptionContext *, ExecBase *, APTR data) {
    ++*static_cast<ULONG *>(data);
    return 0;
}

// A 68k server gets the platform's interrupt-server registers.
Regs68k gSeen68k;
ULONG g68kRuns = 0;
ULONG Server68k(Regs68k *regs) {
    gSeen68k = *regs;
    g68kRuns++;
    return 0;
}
TAVRO_TRAP68K(kServer68k, TRAPTYPE_RESULT, Server68k);

TEST_F(AtBoot, EmulatesTheVerticalBlankOnMachinesWithoutTheNativeChips) {
    auto *gfx = reinterpret_cast<GfxBase *>(base_->gfxBase);
    EXPECT_EQ(gfx->vbsrv.is_Node.ln_Type, NT_EXTINTERRUPT) << "vidcore's server is native code";
    EXPECT_EQ(base_->copyQuirk, kScenario.copyQuirk);
    if (!WithoutNativeChips()) {
        EXPECT_EQ(base_->vblankEmulation, nullptr) << "the native chips raise it";
        return;
    }
    ASSERT_NE(base_->vblankEmulation, nullptr);
    if (kScenario.southBridge) return; // the interval timer's own test
    EXPECT_EQ(base_->vblankEmulation->mode, VBLANK_EMULATION_TIMER);
    const ULONG eclock = SysBase->ex_EClockFrequency;
    // As start-up left it: a view shown on a board since then moves it to that board's monitor.
    EXPECT_EQ(gBootRateMonitor, &gSixtyHertz) << "the rate was computed for the current monitor";
    EXPECT_EQ(gBootPeriod, eclock / 50) << "but the first frames come at 50 a second";
    Interrupt own = {};
    own.is_Node.ln_Type = NT_EXTINTERRUPT;
    own.is_Node.ln_Name = const_cast<char *>("test server");
    own.is_Data = &gOwnServerRuns;
    own.is_Code = reinterpret_cast<APTR>(OwnServer);
    IExec->AddIntServer(INTB_VERTB, &own);
    Interrupt old = {};
    old.is_Node.ln_Type = NT_INTERRUPT;
    old.is_Node.ln_Name = const_cast<char *>("68k server");
    old.is_Data = &gSeen68k;
    old.is_Code = const_cast<TrapCell68k *>(&kServer68k);
    IExec->AddIntServer(INTB_VERTB, &old);
    // A task waiting for the top of the frame on a signal bit of its own (the node's priority).
    const BYTE bit = IExec->AllocSignal(-1);
    ASSERT_GE(bit, 0);
    Node waiting = {};
    waiting.ln_Pri = bit;
    waiting.ln_Name = reinterpret_cast<char *>(IExec->FindTask(nullptr));
    IExec->SetSignal(0, (1UL << bit) | SIGF_SINGLE);
    IExec->Disable();
    IExec->AddTail(&gfx->TOF_WaitQ, &waiting);
    IExec->Enable();
    tavro::SetVirtualClock(true);
    const ULONG frames = gfx->VBCounter;
    gOwnServerRuns = 0;
    const UQUAD frame = FrameMicros(base_);
    for (int k = 0; k < 5; k++) {
        tavro::AdvanceClock(frame);
        tavro::testing::RunReadyTasks();
    }
    IExec->RemIntServer(INTB_VERTB, &own);
    IExec->RemIntServer(INTB_VERTB, &old);
    IExec->Disable();
    IExec->Remove(&waiting);
    IExec->Enable();
    const ULONG got = IExec->SetSignal(0, (1UL << bit) | SIGF_SINGLE);
    IExec->FreeSignal(bit);
    EXPECT_EQ(got & ((1UL << bit) | SIGF_SINGLE), 1UL << bit) << "the waiting task got the bit its node names";
    EXPECT_EQ(gOwnServerRuns, 5u) << "one run per frame";
    EXPECT_EQ(g68kRuns, 5u);
    EXPECT_EQ(gSeen68k.a[0], 0xDFF000u);
    EXPECT_EQ(gSeen68k.a[1], reinterpret_cast<ULONG>(&gSeen68k));
    EXPECT_EQ(gSeen68k.a[5], reinterpret_cast<ULONG>(&kServer68k));
    EXPECT_EQ(gSeen68k.a[6], reinterpret_cast<ULONG>(SysBase));
    EXPECT_EQ(gfx->VBCounter - frames, 5u) << "the graphics library counted the same frames";
}

// Frame waits on the graphics base's countdown list: each is counted down once a frame and
// replied, off the list, when it is due; the waits behind a replied one are still counted,
// and one given 0 frames is due at the next frame rather than never.
TEST_F(AtBoot, FrameWaitsAreRepliedWhenTheirFramesHavePassed) {
    if (!WithoutNativeChips() || kScenario.southBridge) GTEST_SKIP() << "frames come from the timer device here only";
    auto *gfx = reinterpret_cast<GfxBase *>(base_->gfxBase);
    auto *port = static_cast<MsgPort *>(IExec->AllocSysObjectTags(ASOT_PORT, TAG_DONE));
    ASSERT_NE(port, nullptr);
    FrameCountdown waits[4] = {};
    const ULONG counts[4] = {1, 3, 0, 2};
    for (int k = 0; k < 4; k++) {
        waits[k].Count = counts[k];
        waits[k].Message.mn_ReplyPort = port;
        waits[k].Message.mn_Length = sizeof(FrameCountdown);
        waits[k].Next = k < 3 ? &waits[k + 1] : nullptr;
    }
    tavro::SetVirtualClock(true);
    IExec->Disable();
    gfx->CountdownList = &waits[0];
    IExec->Enable();
    // Which wait came back after each frame, in the order of the replies.
    std::vector<std::vector<int>> replies;
    const UQUAD frameMicros = FrameMicros(base_);
    for (int frame = 0; frame < 4; frame++) {
        tavro::AdvanceClock(frameMicros);
        tavro::testing::RunReadyTasks();
        std::vector<int> now;
        while (Message *m = IExec->GetMsg(port))
            for (int k = 0; k < 4; k++)
                if (m == &waits[k].Message) now.push_back(k);
        replies.push_back(now);
    }
    IExec->Disable();
    FrameCountdown *left = gfx->CountdownList;
    gfx->CountdownList = nullptr;
    IExec->Enable();
    IExec->FreeSysObject(ASOT_PORT, port);
    EXPECT_EQ(replies, (std::vector<std::vector<int>>{{0, 2}, {3}, {1}, {}}));
    EXPECT_EQ(left, nullptr) << "every replied wait was taken off the list";
    for (const FrameCountdown &w : waits) EXPECT_EQ(w.Count, 0u);
}

// With the south bridge, its interval timer raises the frames: counter 0 divides its
// 1193180 Hz by the current monitor's rate (fewer than 24 frames a second are taken for
// 50), and without a monitor it keeps counting from 65536.
TEST_F(AtBoot, TheSouthBridgesIntervalTimerRaisesTheFramesAtTheMonitorsRate) {
    if (!kScenario.southBridge) GTEST_SKIP() << "no south bridge in this machine";
    ASSERT_NE(base_->vblankEmulation, nullptr);
    EXPECT_NE(base_->vblankEmulation->mode, nullptr);
    EXPECT_NE(base_->vblankEmulation->mode, VBLANK_EMULATION_TIMER) << "the bridge's device, not the timer device";
    tavro::hw::IntervalTimer *timer = gSouthBridge->Timer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Control(), 0x34) << "counter 0, low then high byte, rate generator";
    const struct {
        ULONG divisor, perSecond;
    } kExpected[] = {{1193180 / 60, 60}, {1193180 / 50, 50}, {65536, 18}};
    const auto &want = kExpected[kScenario.monitor];
    EXPECT_EQ(timer->Count(), want.divisor);
    EXPECT_EQ(std::string(base_->vblankEmulation->interrupt.is_Node.ln_Name), "Ombra INTB_VERTB emulation");
    EXPECT_EQ(base_->vblankEmulation->interrupt.is_Node.ln_Type, NT_EXTINTERRUPT);

    Interrupt own = {};
    own.is_Node.ln_Type = NT_EXTINTERRUPT;
    own.is_Node.ln_Name = const_cast<char *>("test server");
    own.is_Data = &gOwnServerRuns;
    own.is_Code = reinterpret_cast<APTR>(OwnServer);
    IExec->AddIntServer(INTB_VERTB, &own);
    tavro::SetVirtualClock(true);
    gOwnServerRuns = 0;
    const UQUAD pulses = timer->Pulses();
    for (int k = 0; k < 50; k++) {
        tavro::AdvanceClock(20000);
        tavro::testing::RunReadyTasks();
    }
    IExec->RemIntServer(INTB_VERTB, &own);
    EXPECT_EQ(timer->Pulses() - pulses, want.perSecond) << "interrupts in one second";
    EXPECT_EQ(gOwnServerRuns, want.perSecond) << "the vertical-blank servers ran once per interrupt";
}

TEST_F(AtBoot, InstallsGraphicsAndLayersFirstAndTheWindowSystemFromItsSecondResident) {
    EXPECT_EQ(Changed(gBefore, gAfter), ExpectedChanges());
    ASSERT_EQ(gProbe.ran, 1u) << "the probe resident runs between the two";
    int unchangedIntuition = 0, changedOthers = 0;
    for (ULONG k = 0; k < gProbe.count; k++) {
        bool intuition = std::string(PatchedSlots()[k].library) == "intuition.library";
        if (intuition) unchangedIntuition += gProbe.unchanged[k];
        else changedOthers += !gProbe.unchanged[k];
    }
    EXPECT_EQ(changedOthers, 62) << "start-up replaces the graphics and layers functions";
    EXPECT_EQ(unchangedIntuition, 4) << "but not the window system's";
}

TEST_F(AtBoot, AFailedFirstOpenLeavesTheCountAndALaterOneStartsOmbraOnce) {
    allowLeaks_ = true; // the libraries opened for the environment process stay
    Library *lib = &base_->frame.lib;
    EXPECT_EQ(IExec->OpenLibrary(VIDCORE_NAME, 53), nullptr) << "the icon library found is too old";
    EXPECT_EQ(lib->lib_OpenCnt, 0);
    EXPECT_EQ(TasksNamed("Ombra"), 0);
    tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
    EXPECT_EQ(IExec->OpenLibrary(VIDCORE_NAME, 53), lib);
    EXPECT_EQ(IExec->OpenLibrary(VIDCORE_NAME, 53), lib);
    EXPECT_EQ(lib->lib_OpenCnt, 2);
    EXPECT_EQ(TasksNamed("Ombra"), 1);
    IExec->CloseLibrary(lib);
    IExec->CloseLibrary(lib);
    EXPECT_EQ(lib->lib_OpenCnt, 0);
}

// A board set up before DOS: marked for completion, its interrupt held back; a reset
// switches its picture, power and (held-back) interrupt off through its driver.
TEST_F(AtBoot, SetsTheBoardUpBeforeDosAndBlanksItOnReset) {
    if (!kScenario.modelBoard) GTEST_SKIP() << "no board in this machine";
    ASSERT_EQ(base_->boardCount, 1);
    BoardContext *board = base_->boards[0];
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->DeferredInit, 1);
    EXPECT_FALSE(board->BoardFlags & BOARDF_VBLANK_INTERRUPT);
    EXPECT_TRUE(board->BoardFlags & BOARDF_VBLANK_DEFERRED);
    if (!WithoutNativeChips()) return; // the reset blanker is for machines whose only picture is the board's
    const UBYTE *regs = reinterpret_cast<UBYTE *>(board->RegisterBase);
    HwWrite32(const_cast<UBYTE *>(regs) + MB_DISPLAY, 1, HWB_EIEIO);
    HwWrite32(const_cast<UBYTE *>(regs) + MB_POWER, 3, HWB_EIEIO);
    auto *log = reinterpret_cast<ModelCallLog *>(board->ChipData[0]);
    ASSERT_NE(log, nullptr);
    log->count = 0; // what came before (a boot picture's colours, say) may have filled the log
    const ULONG before = log->count;
    tavro::RunResetCallbacks();
    EXPECT_EQ(HwRead32(regs + MB_DISPLAY, HWB_EIEIO), 0u);
    EXPECT_EQ(HwRead32(regs + MB_POWER, HWB_EIEIO), 0u);
    std::vector<ULONG> slots;
    for (ULONG k = before; k < log->count; k++) slots.push_back(log->calls[k].slot);
    EXPECT_EQ(slots, (std::vector<ULONG>{BOARD_SET_DISPLAY_ENABLE, BOARD_SET_DISPLAY_POWER}))
        << "the interrupt switch is the default's; the held-back interrupt is not switched";
}

// A board set up before DOS is completed, not made again, by a later InitBoard that names
// it (over CMPLENGTH characters, and by its chip driver when CHIPNAME is given): the modes
// DOS was needed for are added, and those entered at boot are passed over in silence.
TEST_F(AtBoot, ALaterInitBoardCompletesTheBootBoard) {
    if (!kScenario.modelBoard) GTEST_SKIP() << "no board in this machine";
    allowLeaks_ = true;
    // The machine boots with an icon library too old for a first open; an earlier test
    // may have put the current one in place (it is not replaced while in use).
    Library *lib = IExec->OpenLibrary(VIDCORE_NAME, 53);
    if (!lib) {
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        lib = IExec->OpenLibrary(VIDCORE_NAME, 53);
    }
    ASSERT_NE(lib, nullptr);
    auto *vc = reinterpret_cast<VidcoreIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
    ASSERT_NE(vc, nullptr);
    BoardContext *board = base_->boards[0];
    ASSERT_NE(board, nullptr);

    // The boot mode the board shows until it has modes of its own.
    const DisplayRecord *boot = vc->FindDisplayRecord(0x000F9024);
    ASSERT_NE(boot, nullptr);
    EXPECT_STREQ(reinterpret_cast<const Node *>(boot)->ln_Name, "OMB-0:BootVGA:Productivity");
    const auto *bootTiming = static_cast<const ModeTiming *>(boot->depthInfo[1]);
    ASSERT_NE(bootTiming, nullptr);
    EXPECT_EQ(bootTiming->width, 640);
    EXPECT_EQ(bootTiming->hTotal, 800);
    EXPECT_EQ(bootTiming->pixelClock, 25200000u) << "the model makes 25.2 MHz exactly";

    // Entered at boot as the board's only mode, and offered until the board has its own.
    PlatformLibrary gfx = OpenPlatform("graphics.library");
    auto *g = reinterpret_cast<GfxIFace *>(gfx.main);
    NameInfo bootName = {};
    ASSERT_TRUE(g->GetDisplayData(nullptr, &bootName, sizeof bootName, DTAG_NAME, 0x000F9024));
    EXPECT_STREQ(reinterpret_cast<const char *>(bootName.Name), "BootVGA:Productivity");
    DisplayInfo bootInfo = {};
    ASSERT_TRUE(g->GetDisplayData(nullptr, &bootInfo, sizeof bootInfo, DTAG_DISP, 0x000F9024));
    EXPECT_EQ(bootInfo.NotAvailable & 0x1000, 0);

    const char *otherChip[] = {"CHIPNAME=other.chip", "MODE=800x600x8@60", nullptr};
    EXPECT_EQ(vc->InitBoardTags("ModelBoard", VCBT_ToolTypes, otherChip, TAG_DONE), nullptr)
        << "another chip driver: another board, whose card driver is not there";
    EXPECT_EQ(board->DeferredInit, 1);

    const char *toolTypes[] = {"CMPLENGTH=5", "CHIPNAME=modelchip.chip", "MODE=800x600x8@60",
                               "DISABLEFAKENATIVE=Yes", "INTERRUPT=Yes", nullptr};
    EXPECT_EQ(vc->InitBoardTags("MODELX", VCBT_ToolTypes, toolTypes, TAG_DONE), board);
    EXPECT_EQ(base_->boardCount, 1);
    EXPECT_EQ(board->DeferredInit, 0);
    EXPECT_TRUE(board->BoardFlags & BOARDF_VBLANK_INTERRUPT) << "the held-back interrupt is allowed now";
    const DisplayRecord *added = nullptr;
    for (MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ)
        if (reinterpret_cast<DisplayRecord *>(n)->width == 800) added = reinterpret_cast<DisplayRecord *>(n);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->displayId, 0x50001000u);

    tavro::TakeRequesterLog();
    EXPECT_EQ(vc->CreateScreenModes(board), 1u);
    EXPECT_TRUE(tavro::TakeRequesterLog().empty()) << "the modes entered at boot are no clash";
    EXPECT_TRUE(InDatabase(0x50001000));
    ASSERT_TRUE(g->GetDisplayData(nullptr, &bootInfo, sizeof bootInfo, DTAG_DISP, 0x000F9024));
    EXPECT_EQ(bootInfo.NotAvailable & 0x1000, 0x1000) << "without ENV:Ombra/EnableBootVGA the boot mode goes";
    // Completed once; a later InitBoard of the name asks for a new board.
    EXPECT_EQ(vc->InitBoardTags("ModelBoard", VCBT_ToolTypes, toolTypes, TAG_DONE), nullptr);

    if (kScenario.nvramText && strstr(kScenario.nvramText, "FakeNativeModes=Yes")) {
        // The native modes were served by the board, until DISABLEFAKENATIVE hid them.
        MonitorInfo mi = {};
        ASSERT_TRUE(g->GetDisplayData(nullptr, &mi, sizeof mi, DTAG_MNTR, LORES_KEY));
        ASSERT_NE(mi.Mspc, nullptr);
        EXPECT_STREQ(mi.Mspc->ms_Node.xln_Node.ln_Name, "OMB-0:FakeNative");
        EXPECT_EQ(mi.TotalRows, 525);
        EXPECT_EQ(mi.TotalColorClocks, 800 * 893881 / (25200000 / 4));
        for (ULONG key : {LORES_KEY, HIRES_KEY, SUPER_KEY, LORESLACE_KEY, HIRESLACE_KEY, SUPERLACE_KEY}) {
            SCOPED_TRACE(key);
            DisplayInfo di = {};
            VecInfo vec = {};
            ASSERT_TRUE(g->GetDisplayData(nullptr, &di, sizeof di, DTAG_DISP, key));
            ASSERT_TRUE(g->GetDisplayData(nullptr, &vec, sizeof vec, DTAG_VEC, key));
            EXPECT_EQ(di.NotAvailable & 0x1000, 0x1000);
            EXPECT_EQ(di.PropertyFlags & ~ULONG(DIPF_IS_LACE | 0x4000), 0x00100380u);
            EXPECT_EQ(vec.Data, base_->callbackRecords[0]);
        }
        EXPECT_EQ(reinterpret_cast<GfxBase *>(gfx.base)->MemType, 1);
    }
    IExec->DropInterface(gfx.main);
    IExec->CloseLibrary(gfx.base);
    IExec->DropInterface(reinterpret_cast<Interface *>(vc));
    IExec->CloseLibrary(lib);
}

} // namespace
