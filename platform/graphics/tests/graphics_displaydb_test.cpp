// The display database: built-in modes, query records, nodes added the way a board adds
// its modes, and monitors by name.
#include "graphics_harness.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each test reads the database through the `IGraphics` calls and checks it against the nodes and
// records behind them.
class DisplayDB : public Graphics {};

// `INVALID_ID` both starts the walk and ends it. Ids come back in the order the database gives
// them, which the board test relies on when it looks at the last one.
std::vector<ULONG> AllIds() {
    std::vector<ULONG> ids;
    for (ULONG id = IGraphics->NextDisplayId(INVALID_ID); id != INVALID_ID; id = IGraphics->NextDisplayId(id)) {
        ids.push_back(id);
        // A chain that looped back on itself would never return `INVALID_ID`, so the walk gives up
        // at 1001 ids and the caller's check fails instead of hanging.
        if (ids.size() > 1000) break;
    }
    return ids;
}

TEST_F(DisplayDB, BuiltInModesAnswerEveryQuery) {
    std::vector<ULONG> ids = AllIds();
    EXPECT_EQ(ids.size(), 18u) << "six modes on each of the default, NTSC and PAL monitors";
    // Three monitors times six keys make 18 ids. As the list holds exactly 18, finding each of
    // them also rules out duplicates and strangers.
    for (ULONG key : {LORES_KEY, HIRES_KEY, SUPER_KEY, LORESLACE_KEY, HIRESLACE_KEY, SUPERLACE_KEY}) {
        for (ULONG monitor : {DEFAULT_MONITOR_ID, NTSC_MONITOR_ID, PAL_MONITOR_ID}) {
            ULONG id = monitor | key;
            EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << std::hex << id;
            EXPECT_EQ(IGraphics->ModeNotAvailable(id), 0u);
        }
    }

    const ULONG palHires = PAL_MONITOR_ID | HIRES_KEY;
    DisplayInfoHandle h = IGraphics->FindDisplayEntry(palHires);
    ASSERT_NE(h, nullptr);
    // The handle is the address of the database node itself, so it can be cast and its fields read
    // directly.
    auto *node = static_cast<DisplayInfoNode *>(h);
    EXPECT_EQ(node->din_DisplayID, palHires);
    // Maxima are inclusive: 640 by 256 pixels give 639 and 255.
    EXPECT_EQ(node->din_MaxX, 639);
    EXPECT_EQ(node->din_MaxY, 255);

    DisplayInfo di;
    // A mode can be named by handle or by id. Here the handle decides, even with `INVALID_ID` as
    // the id; the dimension query below passes a null handle and the id instead.
    ASSERT_EQ(IGraphics->GetDisplayData(h, &di, sizeof(di), DTAG_DISP, INVALID_ID), sizeof(DisplayInfo));
    EXPECT_EQ(di.Header.StructID, ULONG(DTAG_DISP));
    EXPECT_EQ(di.Header.DisplayID, palHires);
    EXPECT_EQ(di.Header.SkipID, ULONG(TAG_SKIP));
    EXPECT_EQ(di.NotAvailable, 0);
    EXPECT_TRUE(di.PropertyFlags & DIPF_IS_WB);
    EXPECT_EQ(di.RedBits, 8);
    EXPECT_EQ(di.Resolution.x, 22);

    DimensionInfo dims;
    ASSERT_EQ(IGraphics->GetDisplayData(nullptr, &dims, sizeof(dims), DTAG_DIMS, palHires), sizeof(DimensionInfo));
    EXPECT_EQ(dims.MaxDepth, 8);
    EXPECT_EQ(dims.Nominal.MaxX, 639);
    EXPECT_EQ(dims.Nominal.MaxY, 255);
    EXPECT_EQ(dims.TxtOScan.MaxX, 639);
    // Overscan may reach past the nominal 0 to 639 but must not be narrower, so only its limits
    // are checked.
    EXPECT_LE(dims.StdOScan.MinX, 0);
    EXPECT_GE(dims.StdOScan.MaxX, 639);

    MonitorInfo mi;
    ASSERT_EQ(IGraphics->GetDisplayData(h, &mi, sizeof(mi), DTAG_MNTR, 0), sizeof(MonitorInfo));
    ASSERT_NE(mi.Mspc, nullptr);
    EXPECT_STREQ(mi.Mspc->ms_Node.xln_Node.ln_Name, "pal.monitor");
    EXPECT_EQ(mi.TotalRows, 312);

    NameInfo ni;
    ASSERT_EQ(IGraphics->GetDisplayData(h, &ni, sizeof(ni), DTAG_NAME, 0), sizeof(NameInfo));
    EXPECT_STREQ(reinterpret_cast<char *>(ni.Name), "PAL:HighRes");
    NameInfo ntsc;
    IGraphics->GetDisplayData(nullptr, &ntsc, sizeof(ntsc), DTAG_NAME, NTSC_MONITOR_ID | SUPERLACE_KEY);
    EXPECT_STREQ(reinterpret_cast<char *>(ntsc.Name), "NTSC:SuperHighRes Interlace");
    DimensionInfo ntscDims;
    IGraphics->GetDisplayData(nullptr, &ntscDims, sizeof(ntscDims), DTAG_DIMS, NTSC_MONITOR_ID | SUPERLACE_KEY);
    EXPECT_EQ(ntscDims.Nominal.MaxX, 1279);
    EXPECT_EQ(ntscDims.Nominal.MaxY, 399);
}

TEST_F(DisplayDB, AnswersSayHowManyBytesWereFilled) {
    const ULONG id = PAL_MONITOR_ID | LORES_KEY;
    UBYTE buf[200];
    // The filler makes a stray write visible: after a 20-byte answer in bytes 0 to 19, byte 20
    // must still hold 0xEE.
    memset(buf, 0xEE, sizeof(buf));
    // A short buffer gets the start of the record, and nothing beyond it is touched.
    EXPECT_EQ(IGraphics->GetDisplayData(nullptr, buf, 20, DTAG_DISP, id), 20u);
    EXPECT_EQ(buf[20], 0xEE);
    // With room to spare, the result is the size of the record, not of the buffer.
    EXPECT_EQ(IGraphics->GetDisplayData(nullptr, buf, sizeof(buf), DTAG_VEC, id), sizeof(VecInfo));
    // Unknown modes and unknown record kinds have nothing.
    EXPECT_EQ(IGraphics->GetDisplayData(nullptr, buf, sizeof(buf), DTAG_DISP, 0x12345678), 0u);
    EXPECT_EQ(IGraphics->GetDisplayData(nullptr, buf, sizeof(buf), 0x80009000, id), 0u);
    EXPECT_EQ(IGraphics->FindDisplayEntry(0x12345678), nullptr);
    EXPECT_EQ(IGraphics->FindDisplayEntry(INVALID_ID), nullptr);
    EXPECT_NE(IGraphics->ModeNotAvailable(0x12345678), 0u);
}

// A board enters its modes as nodes of its own making under the root at base +406.
TEST_F(DisplayDB, NodesAddedTheWayABoardAddsThem) {
    allowLeaks_ = true; // database entries live as long as the system
    // The board finds the root by this byte offset, so moving the field would break it even though
    // code using the field's name still compiled.
    ASSERT_EQ(reinterpret_cast<UBYTE *>(&GfxBase->DisplayInfoDataBase) - reinterpret_cast<UBYTE *>(GfxBase), 406);
    DisplayInfoNode *root = GfxBase->DisplayInfoDataBase;
    ASSERT_NE(root, nullptr);

    // Only a few fields are filled in below, so `MEMF_CLEAR` is what gives the rest of both nodes
    // a defined value of zero.
    auto *monitorNode = static_cast<DisplayInfoNode *>(IExec->AllocVec(56, MEMF_SHARED | MEMF_CLEAR));
    auto *modeNode = static_cast<UBYTE *>(IExec->AllocVec(56, MEMF_SHARED | MEMF_CLEAR));
    monitorNode->din_DisplayID = 0x50000000;
    // `AddTail` links through the list header, and a zeroed header is not an empty list, so this
    // must come before the mode node is added.
    IExec->NewList(reinterpret_cast<List *>(&monitorNode->din_Children));
    // Adding at the tail puts the board's monitor behind the built-in ones, and so its mode last
    // in the walk.
    IExec->AddTail(reinterpret_cast<List *>(&root->din_Children), &monitorNode->din_Node);
    // The mode node is filled by byte offset, as the board's code does it.
    const ULONG id = 0x50001102;
    memcpy(modeNode + 16, &id, 4);
    const WORD minusOne = -1, maxX = 1023, maxY = 767;
    memcpy(modeNode + 40, &minusOne, 2);
    memcpy(modeNode + 42, &minusOne, 2);
    memcpy(modeNode + 44, &maxX, 2);
    memcpy(modeNode + 46, &maxY, 2);
    IExec->AddTail(reinterpret_cast<List *>(&monitorNode->din_Children), reinterpret_cast<Node *>(modeNode));

    DisplayInfoHandle h = IGraphics->FindDisplayEntry(id);
    EXPECT_EQ(h, modeNode);
    std::vector<ULONG> ids = AllIds();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), id) << "the board's mode follows the built-in ones";

    DisplayInfo di{};
    di.PropertyFlags = DIPF_IS_WB | DIPF_IS_FOREIGN;
    di.RedBits = 5;
    di.GreenBits = 6;
    di.BlueBits = 5;
    // Adding creates a record and returns its size. A second add of the same kind returns 0, and
    // setting works only on a record that exists.
    EXPECT_EQ(IGraphics->AddDisplayData(h, &di, sizeof(di), DTAG_DISP, 0), sizeof(DisplayInfo));
    EXPECT_EQ(IGraphics->AddDisplayData(h, &di, sizeof(di), DTAG_DISP, 0), 0u) << "already there: set it instead";
    EXPECT_EQ(IGraphics->SetDisplayData(nullptr, &di, sizeof(di), DTAG_DIMS, id), 0u) << "no dimension record to set";

    DisplayInfo back;
    ASSERT_EQ(IGraphics->GetDisplayData(nullptr, &back, sizeof(back), DTAG_DISP, id), sizeof(DisplayInfo));
    // The header in `di` was left zero, so the id and the record kind read back here were filled
    // in by the library.
    EXPECT_EQ(back.Header.DisplayID, id);
    EXPECT_EQ(back.Header.StructID, ULONG(DTAG_DISP));
    EXPECT_EQ(back.GreenBits, 6);
    EXPECT_EQ(back.PropertyFlags, ULONG(DIPF_IS_WB | DIPF_IS_FOREIGN));

    // Update: read, change, write back.
    back.NotAvailable = 0x2000;
    EXPECT_EQ(IGraphics->SetDisplayData(h, &back, sizeof(back), DTAG_DISP, 0), sizeof(DisplayInfo));
    // `ModeNotAvailable` reports the `NotAvailable` value of the mode's display record, so the
    // update shows up here at once.
    EXPECT_EQ(IGraphics->ModeNotAvailable(id), 0x2000u);

    NameInfo ni{};
    // The text is 21 characters, so it takes 22 bytes of `Name` with its terminator.
    strcpy(reinterpret_cast<char *>(ni.Name), "Board: 1024x768 RGB16");
    IGraphics->AddDisplayData(h, &ni, sizeof(ni), DTAG_NAME, 0);
    NameInfo name;
    IGraphics->GetDisplayData(nullptr, &name, sizeof(name), DTAG_NAME, id);
    EXPECT_STREQ(reinterpret_cast<char *>(name.Name), "Board: 1024x768 RGB16");
}

TEST_F(DisplayDB, MonitorsByNameAndByMode) {
    // Names match without regard to case: the monitor calls itself "pal.monitor". With a null
    // name, as below, the mode id picks the monitor.
    MonitorSpec *pal = IGraphics->OpenMonitor("PAL.monitor", 0);
    ASSERT_NE(pal, nullptr);
    EXPECT_TRUE(pal->ms_Flags & MSF_REQUEST_PAL);
    EXPECT_EQ(pal->ms_OpenCount, 1);
    MonitorSpec *ntsc = IGraphics->OpenMonitor(nullptr, NTSC_MONITOR_ID | HIRES_KEY);
    ASSERT_NE(ntsc, nullptr);
    EXPECT_STREQ(ntsc->ms_Node.xln_Node.ln_Name, "ntsc.monitor");
    EXPECT_EQ(IGraphics->OpenMonitor(nullptr, INVALID_ID), GfxBase->default_monitor);
    EXPECT_EQ(IGraphics->OpenMonitor("no.monitor", 0), nullptr);
    // The only open since the count was 1 that can have raised it is the one with `INVALID_ID`, so
    // the default monitor here is the PAL one, and opening by default counts like any other open.
    EXPECT_EQ(pal->ms_OpenCount, 2);

    // `CloseMonitor` returns true on failure. The PAL count goes from 2 to 1 to 0 over two good
    // closes, and the third finds nothing left to close.
    EXPECT_FALSE(IGraphics->CloseMonitor(pal));
    EXPECT_FALSE(IGraphics->CloseMonitor(pal));
    EXPECT_TRUE(IGraphics->CloseMonitor(pal)) << "not open any more";
    EXPECT_FALSE(IGraphics->CloseMonitor(ntsc));
    EXPECT_TRUE(IGraphics->CloseMonitor(nullptr));
}

} // namespace
