// The environment process "Ombra": variables written under "ENV:Ombra/" reach vidcore's
// settings through DOS's notifications.
#include "../../tests/disk_fixture.h"
#include <tavro/library_interface.h>
#include <task_harness.h>
#include <dos/dos.h>
#include <graphics/displayinfo.h>
#include <proto/dos.h>
#include <graphics/gfxbase.h>
#include <graphics/monitor.h>
#include <cstring>

using namespace vidcore_test;

namespace {

// Drives the settings task from outside: Set writes a file, closes it and runs the ready tasks,
// and the test then reads the result from vidcore's base or from graphics.library's display data.
// SetUp keeps optionFlags and modeMask, and TearDown puts them and the CPU back, because the
// library's state outlives a single write and the rows of a table build on one another. Tests that
// change nativeChipSet or fields of GfxBase restore those themselves. The CPU, the chip set and
// the old option bits have to be in place before Set, since the task looks at them while it
// handles the variable.
class Environment : public VidcoreFromDisk {
protected:
    void SetUp() override {
        // The base class brings the library up, so it has to run before base() is used below.
        VidcoreFromDisk::SetUp();
        allowLeaks_ = true; // the notified variables' files and dos's records of them
        dos_.open("dos.library", 39);
        dosI_ = dos_.get();
        // On success CreateDir returns a lock on the new drawer, which is given back at once.
        // Zero, as when an earlier test has already made the drawer, is no failure here: Set's own
        // assertion catches a drawer that can't be written to.
        if (BPTR dir = dosI_->CreateDir("ENV:Ombra")) dosI_->UnLock(dir);
        flags_ = base()->optionFlags;
        mask_ = base()->modeMask;
    }
    void TearDown() override {
        base()->optionFlags = flags_;
        base()->modeMask = mask_;
        // The tests switch the CPU and its vector unit to steer what the variables may do. This
        // puts back a plain 7447 for whatever runs next.
        tavro::SetCPU(CPUTYPE_PPC7447, VECTORTYPE_NONE);
        // Closed in the reverse order of SetUp, before the base class takes its part down.
        dos_.close();
        VidcoreFromDisk::TearDown();
    }
    // The assertion leaves only this helper: if the file can't be opened, the failure is recorded
    // and the calling test goes on with its next line.
    void Set(const char *name, const char *text) {
        std::string path = std::string("ENV:Ombra/") + name;
        BPTR f = dosI_->Open(path.c_str(), MODE_NEWFILE);
        ASSERT_NE(f, 0u) << path;
        // Just the characters are written, with no terminating zero, so the reader has to find the
        // end from the file's length.
        dosI_->Write(f, text, LONG(strlen(text)));
        // DOS sends the notification when a written file is closed, so the close has to come
        // before the tasks run.
        dosI_->Close(f);
        // Several rounds leave room for a chain of wake-ups, where one task's message makes
        // another ready. The checks after Set rely on the handling being finished by then.
        for (int k = 0; k < 10; k++) tavro::testing::RunReadyTasks();
    }
    tavro::LibraryInterface<DOSIFace> dos_;
    DOSIFace *dosI_ = nullptr;
    ULONG flags_ = 0, mask_ = 0;
};

// One row: put the mask's bits into a known state, write the variable, compare the same bits.
// "ForceOnBoard=blits" starts with both bits set and expects OPTF_ONBOARDBLITS alone, which shows
// that the word also clears the other bit. A row whose bits start as they should end shows that
// the value did not switch them, as "BlackSwitching=maybe" does.
struct FlagCase {
    const char *variable, *value;
    ULONG cpu;
    ULONG mask;  // the bits looked at
    ULONG after; // their value afterwards, from all of them set ('s') or clear ('c') before
    char before;
    // This and the next member have defaults, so a row names them only where the vector unit or
    // the lack of native chips matters.
    ULONG vectorUnit = VECTORTYPE_NONE;
    bool nativeChips = true;
};

TEST_F(Environment, VariablesSetAndClearTheirOptionBits) {
    const FlagCase kCases[] = {
        {"BlackSwitching", "yes", CPUTYPE_PPC7447, OPTF_BLACKSWITCH, OPTF_BLACKSWITCH, 'c'},
        {"BlackSwitching", "off", CPUTYPE_PPC7447, OPTF_BLACKSWITCH, 0, 's'},
        {"BlackSwitching", "maybe", CPUTYPE_PPC7447, OPTF_BLACKSWITCH, OPTF_BLACKSWITCH, 's'},
        {"Debug", "Yes\n", CPUTYPE_PPC7447, OPTF_DEBUG, 0, 'c'}, // a line break is part of the value
        {"ForceOnBoard", "blits", CPUTYPE_PPC7447, OPTF_ONBOARDBLITS | OPTF_ONBOARDNEW, OPTF_ONBOARDBLITS, 's'},
        {"ForceOnBoard", "always", CPUTYPE_PPC7447, OPTF_ONBOARDBLITS | OPTF_ONBOARDNEW,
         OPTF_ONBOARDBLITS | OPTF_ONBOARDNEW, 'c'},
        {"ForceOnBoard", "New", CPUTYPE_PPC7447, OPTF_ONBOARDBLITS | OPTF_ONBOARDNEW, OPTF_ONBOARDNEW, 's'},
        {"ForceOnBoard", "x", CPUTYPE_PPC7447, OPTF_ONBOARDBLITS | OPTF_ONBOARDNEW, 0, 's'},
        {"UseDMA", "yes", CPUTYPE_PPC440EP, OPTF_USEDMA, OPTF_USEDMA, 'c'},
        {"UseDMA", "yes", CPUTYPE_PPC7400, OPTF_USEDMA, 0, 'c'},
        {"AltiVec", "on", CPUTYPE_PPC7447, OPTF_VECTORUNIT, 0, 'c'}, // no vector unit
        {"DisableTavroBlitter", "1", CPUTYPE_PPC7447, OPTF_NONATIVEBLIT, OPTF_NONATIVEBLIT, 'c'},
        {"NoVSync", "TRUE", CPUTYPE_PPC7447, OPTF_NOVSYNC, OPTF_NOVSYNC, 'c'},
        {"NoVSync", "false", CPUTYPE_PPC7447, OPTF_NOVSYNC, 0, 's'},
        {"Debug", "on", CPUTYPE_PPC7447, OPTF_DEBUG, OPTF_DEBUG, 'c'},
        {"Experimental", "YES", CPUTYPE_PPC7447, OPTF_EXPERIMENTAL, OPTF_EXPERIMENTAL, 'c'},
        {"Experimental", "0", CPUTYPE_PPC7447, OPTF_EXPERIMENTAL, 0, 's'},
        {"SWComposite", "true", CPUTYPE_PPC7447, OPTF_SWCOMPOSITE, OPTF_SWCOMPOSITE, 'c'},
        {"SmartCopyBack", "No", CPUTYPE_PPC7447, OPTF_SMARTCOPYBACK, 0, 's'},
        {"PlanesToFast", "1", CPUTYPE_PPC7447, OPTF_PLANESTOFAST, OPTF_PLANESTOFAST, 'c'},
        {"AlertSupport", "on", CPUTYPE_PPC7447, OPTF_ALERTS, OPTF_ALERTS, 'c'},
        {"AreaEndSupport", "off", CPUTYPE_PPC7447, OPTF_AREAFILL, 0, 's'},
        {"UseDMA", "off", CPUTYPE_PPC460EX, OPTF_USEDMA, 0, 's'},
        {"AltiVec", "yes", CPUTYPE_PPC7447, OPTF_VECTORUNIT, OPTF_VECTORUNIT, 'c', VECTORTYPE_ALTIVEC},
        {"AltiVec", "no", CPUTYPE_PPC7447, OPTF_VECTORUNIT, 0, 's', VECTORTYPE_ALTIVEC},
        // Without the native chips their variables change nothing.
        {"DisableTavroBlitter", "yes", CPUTYPE_PPC7447, OPTF_NONATIVEBLIT, 0, 'c', VECTORTYPE_NONE, false},
        {"AlertSupport", "no", CPUTYPE_PPC7447, OPTF_ALERTS, OPTF_ALERTS, 's', VECTORTYPE_NONE, false},
        {"PlanesToFast", "yes", CPUTYPE_PPC7447, OPTF_PLANESTOFAST, 0, 'c', VECTORTYPE_NONE, false},
        {"AreaEndSupport", "yes", CPUTYPE_PPC7447, OPTF_AREAFILL, 0, 'c', VECTORTYPE_NONE, false},
        {"TavroVideo", "31khz", CPUTYPE_PPC7447, OPTF_NATIVE31KHZ, 0, 'c', VECTORTYPE_NONE, false},
    };
    // Kept because rows without native chips zero the field, and TearDown does not restore it.
    const ULONG nativeChips = base()->nativeChipSet;
    for (const FlagCase &c : kCases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        // The same text can give different results by CPU: "UseDMA=yes" sets its bit on a 440EP
        // and leaves it clear on a 7400. So the CPU is chosen before the variable is written.
        tavro::SetCPU(c.cpu, c.vectorUnit);
        base()->nativeChipSet = c.nativeChips ? nativeChips : 0;
        // Only the bits of the row's mask are prepared. The others keep what earlier rows left in
        // them, which is why the comparison below masks too.
        base()->optionFlags = c.before == 's' ? base()->optionFlags | c.mask : base()->optionFlags & ~c.mask;
        Set(c.variable, c.value);
        EXPECT_EQ(base()->optionFlags & c.mask, c.after) << std::hex << base()->optionFlags;
    }
    base()->nativeChipSet = nativeChips;
}

// "$200" is 2 * 256 = 512 and "%1000" is 8. "-4" wraps to 4294967292 in the unsigned field, and
// leading blanks are skipped. "12a" is refused as a whole and not read as 12, and on the 7447 even
// the good number 300 is not taken.
TEST_F(Environment, NumbersTakeHexadecimalBinaryAndMinusAndRefuseStrayCharacters) {
    const struct {
        const char *value;
        ULONG cpu;
        ULONG expected;
    } kCases[] = {{"$200", CPUTYPE_PPC440EP, 512}, {"%1000", CPUTYPE_PPC460EX, 8},
                  {"-4", CPUTYPE_PPC440EP, ULONG(-4)},  {"12a", CPUTYPE_PPC440EP, 77},
                  {"300", CPUTYPE_PPC7447, 77},         {" \t42", CPUTYPE_PPC440EP, 42}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.value);
        tavro::SetCPU(c.cpu, VECTORTYPE_NONE);
        // Set anew for each row, so that a refused value shows as 77 and not as the number of the
        // row before.
        base()->dmaMinSize = 77;
        Set("DMAMinSize", c.value);
        EXPECT_EQ(base()->dmaMinSize, c.expected);
    }
    // The block sizes are written on a 440EP, a CPU on which the rows above see DMA numbers
    // accepted. $400 is 4 * 256 = 1024.
    tavro::SetCPU(CPUTYPE_PPC440EP, VECTORTYPE_NONE);
    Set("DMABLToVRAM", "$400");
    Set("DMABLFromVRAM", "64");
    EXPECT_EQ(base()->dmaToCardBlock, 1024u);
    EXPECT_EQ(base()->dmaFromCardBlock, 64u);
}

TEST_F(Environment, EnableBootVGAShowsTheBootModeOnlyForAYesWord) {
    ASSERT_NE(gPrePatch.bootModeId, INVALID_ID);
    PlatformLibrary gfx = OpenPlatform("graphics.library");
    // Asks the display database anew on each call, because the variable changes the stored record
    // and not a copy held here.
    auto notAvailable = [&] {
        DisplayInfo info = {};
        reinterpret_cast<GfxIFace *>(gfx.main)->GetDisplayData(nullptr, &info, sizeof info, DTAG_DISP,
                                                               gPrePatch.bootModeId);
        return info.NotAvailable & 0x1000;
    };
    Set("EnableBootVGA", "on");
    EXPECT_EQ(notAvailable(), 0);
    // A word that is not a yes makes the boot mode unavailable. This differs from BlackSwitching,
    // where an unknown word leaves the setting alone.
    Set("EnableBootVGA", "perhaps");
    EXPECT_EQ(notAvailable(), 0x1000);
    IExec->DropInterface(gfx.main);
    IExec->CloseLibrary(gfx.base);
}

TEST_F(Environment, ShowModesSetsTheMaskAndTheEssentialBit) {
    // Essential comes first so that the next value has a set bit to clear. A number replaces the
    // mask and ends the essential choice: $42 leaves bits 1 and 6.
    Set("ShowModes", "Essential");
    EXPECT_TRUE(base()->optionFlags & OPTF_ESSENTIALMODES);
    EXPECT_EQ(base()->modeMask, 0xFFFFu);
    Set("ShowModes", "$42");
    EXPECT_FALSE(base()->optionFlags & OPTF_ESSENTIALMODES);
    EXPECT_EQ(base()->modeMask, 0x42u);
    // The leading 7 is not used: the stray letter spoils the whole number, and the mask falls back
    // to 0xFFFF.
    Set("ShowModes", "7x");
    EXPECT_EQ(base()->modeMask, 0xFFFFu) << "an invalid number shows every format";
    Set("ShowModes", "all");
    EXPECT_FALSE(base()->optionFlags & OPTF_ESSENTIALMODES);
}

} // namespace

namespace {

// Board modes are those with a display record; a record for one monitor's group makes
// all its modes board modes here, the other monitors' stay native.
ULONG FirstModeOf(GfxIFace *gfx, ULONG group) {
    // The walk starts from INVALID_ID and ends when that value comes back. Comparing only the
    // upper 16 bits matches any mode of the monitor, whatever its lower half says.
    for (ULONG id = gfx->NextDisplayId(INVALID_ID); id != INVALID_ID; id = gfx->NextDisplayId(id))
        if ((id >> 16) == (group >> 16)) return id;
    return INVALID_ID;
}
ULONG PropertiesOf(GfxIFace *gfx, ULONG id) {
    // Cleared first, so an ID for which nothing is filled in reads as having no property flags.
    DisplayInfo info = {};
    gfx->GetDisplayData(nullptr, &info, sizeof info, DTAG_DISP, id);
    return info.PropertyFlags;
}

// Static because the library keeps a pointer to the record and this test does not take it out
// again; a local one would leave the display hash pointing at a dead stack frame.
DisplayRecord gNtscRecord = {};

TEST_F(Environment, ShowModesShowsAndHidesBoardModesAndAllTwiceUpdatesOnce) {
    PlatformLibrary gfxLib = OpenPlatform("graphics.library");
    auto *gfx = reinterpret_cast<GfxIFace *>(gfxLib.main);
    const ULONG board = FirstModeOf(gfx, NTSC_MONITOR_ID), native = FirstModeOf(gfx, PAL_MONITOR_ID);
    ASSERT_NE(board, INVALID_ID);
    ASSERT_NE(native, INVALID_ID);
    gNtscRecord.displayId = NTSC_MONITOR_ID;
    // Skipped when the group has a record already, so the same node is not linked into its chain
    // twice.
    if (!vc_->FindDisplayRecord(NTSC_MONITOR_ID)) vc_->AddDisplayRecord(&gNtscRecord);
    // Taken before the first write, to show at the end that the native modes came through all the
    // ShowModes values unchanged.
    const ULONG nativeBefore = PropertiesOf(gfx, native);
    // The checks mask with both bits together, so a mode passes only with exactly one of them set.
    constexpr ULONG kShown = 0x100, kHidden = 0x80000000;

    Set("ShowModes", "All");
    Set("ShowModes", "0");
    EXPECT_EQ(PropertiesOf(gfx, board) & (kShown | kHidden), kHidden) << "no format in the mask";
    Set("ShowModes", "All");
    EXPECT_EQ(PropertiesOf(gfx, board) & (kShown | kHidden), kShown);
    // The flags are turned round by hand, behind vidcore's back. If the second "All" updated the
    // modes again, kShown would return; finding kHidden still there proves that an unchanged
    // setting does no work.
    DisplayInfo info = {};
    gfx->GetDisplayData(nullptr, &info, sizeof info, DTAG_DISP, board);
    info.PropertyFlags = (info.PropertyFlags | kHidden) & ~kShown;
    gfx->SetDisplayData(nullptr, &info, sizeof info, DTAG_DISP, board);
    Set("ShowModes", "All");
    EXPECT_EQ(PropertiesOf(gfx, board) & (kShown | kHidden), kHidden) << "the second All changed nothing";
    Set("ShowModes", "Essential");
    EXPECT_EQ(PropertiesOf(gfx, board) & (kShown | kHidden), kHidden) << "a record without a board prefers nothing";
    EXPECT_EQ(PropertiesOf(gfx, native), nativeBefore) << "native modes are left alone";

    // Double buffering stays with planar modes only, while the setting is on. By the ID's
    // bits 0-1 and 8-9: 0 is a one-byte format (1), 1 the planar format (0).
    auto checkBuffering = [&](bool planarOnly) {
        // Counts the one-byte modes met. With none of them, the loop would pass without having
        // tested the modes that the setting affects.
        int seen = 0;
        for (ULONG id = gfx->NextDisplayId(INVALID_ID); id != INVALID_ID; id = gfx->NextDisplayId(id)) {
            // The mask 0x0303 keeps the two bit pairs. A lower half of 0x1000 gives 0 and 0x1001
            // gives 1, which are both looked at; 0x1100 gives 0x100 and is passed over.
            if ((id >> 16) != (NTSC_MONITOR_ID >> 16) || (id & 0x0303) > 1) continue;
            const bool planar = (id & 0x0303) == 1;
            // With the setting on, just the planar modes may keep the flag; with it off, both
            // kinds must have it. The "no" run after "yes" therefore shows that the flag is put
            // back where it was removed.
            EXPECT_EQ(bool(PropertiesOf(gfx, id) & DIPF_IS_DBUFFER), planar || !planarOnly) << std::hex << id;
            seen += !planar;
        }
        EXPECT_GT(seen, 0) << "a mode of a one-byte format was looked at";
    };
    Set("PlanarOnlyDIPFDBUF", "yes");
    EXPECT_TRUE(base()->optionFlags & OPTF_PLANARDBUF);
    checkBuffering(true);
    Set("PlanarOnlyDIPFDBUF", "no");
    checkBuffering(false);
    IExec->DropInterface(gfxLib.main);
    IExec->CloseLibrary(gfxLib.base);
}

} // namespace

namespace {

TEST_F(Environment, TavroVideoSwitchesTheNativeModesTo31kHz) {
    PlatformLibrary gfxLib = OpenPlatform("graphics.library");
    auto *gfx = reinterpret_cast<GfxIFace *>(gfxLib.main);
    auto *gfxBase = reinterpret_cast<GfxBase *>(gfxLib.base);
    // The test changes two fields of graphics.library's own base, this one and the row count. Both
    // old values are written back at the end, as this fixture's TearDown knows nothing of them.
    const UBYTE revisions = gfxBase->ChipRevBits0;
    gfxBase->ChipRevBits0 |= 0x08;
    const ULONG native = FirstModeOf(gfx, PAL_MONITOR_ID);
    ASSERT_NE(native, INVALID_ID);
    MonitorInfo monitor = {};
    // Fetched once: Mspc points to the live monitor record, so later reads through it see
    // vidcore's changes. The property flags are copies and are fetched again for each check.
    gfx->GetDisplayData(nullptr, &monitor, sizeof monitor, DTAG_MNTR, native);
    ASSERT_NE(monitor.Mspc, nullptr);
    const UWORD rows = gfxBase->current_tot_rows;

    Set("TavroVideo", "31KHZ");
    EXPECT_TRUE(base()->optionFlags & OPTF_NATIVE31KHZ);
    EXPECT_TRUE(PropertiesOf(gfx, native) & DIPF_IS_PROGBEAM);
    EXPECT_EQ(monitor.Mspc->ms_BeamControl, 0x1B88);
    // The row count serves as a trace of the reload: one reload takes it from rows to rows - 1.
    // Writing the same choice again must leave it there; a second reload would be seen as a
    // further change.
    EXPECT_EQ(gfxBase->current_tot_rows, UWORD(rows - 1)) << "the active view is reloaded";
    Set("TavroVideo", "31khz");
    EXPECT_EQ(gfxBase->current_tot_rows, UWORD(rows - 1)) << "no change, no reload";
    // Going back has to undo both marks of the 31 kHz state, the progressive flag in the display
    // data and the beam control value in the monitor.
    Set("TavroVideo", "15khz");
    EXPECT_FALSE(base()->optionFlags & OPTF_NATIVE31KHZ);
    EXPECT_FALSE(PropertiesOf(gfx, native) & DIPF_IS_PROGBEAM);
    EXPECT_EQ(monitor.Mspc->ms_BeamControl, 0);

    gfxBase->ChipRevBits0 = revisions;
    gfxBase->current_tot_rows = rows;
    IExec->DropInterface(gfxLib.main);
    IExec->CloseLibrary(gfxLib.base);
}

} // namespace
