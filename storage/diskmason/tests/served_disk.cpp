/*
 * Runs the engine on a second process against a hand-built device with one unit, while the test
 * sends it messages and reads the same records in place. SetUp builds the device, passes it over
 * in gHeld, starts Serve and polls gServing. Requests then go through Ask, which keeps the message
 * so that values written back can be read. TearDown sends the quit, waits for gEnded and then
 * frees the device, because Serve still has releases to do after its request loop ends.
 */
#include "served_disk.h"
#include "../engine/engine.h"
#include "../engine/registry.h"
#include <diskmason/unit_model.h>
#include <cstring>

struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

namespace {

DM_DEVICE *gHeld = nullptr;
// Volatile because one process polls what the other writes. gEnded is also set when the start
// fails, which cuts the wait in SetUp short.
volatile bool gServing = false, gEnded = false;

// The engine's run on its own process: publish, hold the device open, serve until a
// quit, release.
LONG Serve(STRPTR, LONG, ExecBase *) {
    // Engine state from an earlier test must not carry over into this run.
    gDm = DmEngine{};
    // The steps short-circuit: if one fails, gServing stays false, but the releases below and
    // gEnded are still reached.
    if (dm_publish() && dm_registry_setup() && dm_devlist_add(gHeld, nullptr)) {
        gDm.openDevices = 1;
        gServing = true;
        dm_request_loop();
    }
    dm_registry_release();
    dm_unpublish();
    gEnded = true;
    return 0;
}

DM_DEVICE *MakeDevice() {
    auto *d = static_cast<DM_DEVICE *>(IExec->AllocVec(sizeof(DM_DEVICE), MEMF_SHARED | MEMF_CLEAR));
    strcpy(d->dv_Name, "served.device");
    d->dv_Pool = dm_device_pool_create();
    DM_DEVDEFAULTS &defaults = d->dv_Defaults;
    defaults.dd_Device = d;
    defaults.dd_HostID = 7;
    defaults.dd_Mask = 0xFFFFFFFE;
    defaults.dd_MaxTransfer = 0x1FE00;
    defaults.dd_BufMemType = 1;
    d->dv_Addresses = static_cast<DM_UNITADDR *>(IExec->AllocPooled(d->dv_Pool, sizeof(DM_UNITADDR)));
    d->dv_Addresses[0] = {DMUA_DISK, 0, 0, 1};
    d->dv_Units = static_cast<DM_UNIT *>(IExec->AllocPooled(d->dv_Pool, sizeof(DM_UNIT)));
    DM_UNIT &u = d->dv_Units[0];
    u.du_Address = d->dv_Addresses[0];
    // These pointers lead into the device record itself, so they stay valid as long as it does.
    u.du_Defaults = &defaults;
    u.du_ScsiCmd = &d->dv_ScsiCmd;
    u.du_Model.um_Pool = dm_unit_pool_create();
    // The unit starts with no rigid disk block; a test that needs one calls FreshLayout first.
    u.du_Model.um_State = DMUS_NORDB;
    DM_GEOMETRY &g = u.du_Geometry;
    g.dg_BlockSize = 512;
    g.dg_HeadsDev = g.dg_Heads = 16;
    g.dg_SectorsDev = g.dg_Sectors = 63;
    g.dg_CylindersDev = g.dg_Cylinders = 1000;
    g.dg_Capacity = 1000 * 16 * 63;
    g.dg_Interleave = 1;
    g.dg_Park = 1001;
    g.dg_ReducedWrite = g.dg_WritePreComp = 1000;
    g.dg_StepRate = 3;
    // Fixed-width text padded with spaces: exactly 16, 8 and 4 characters are copied, with no
    // terminating NUL.
    memcpy(u.du_Product, "SERVED DISK     ", 16);
    memcpy(u.du_Vendor, "TAVRO   ", 8);
    memcpy(u.du_Revision, "1.00", 4);
    return d;
}

// The unit's pools go first, because the unit record that holds their pointers is itself allocated
// from dv_Pool. MakeDevice creates no committed pool, hence the null test.
void FreeDevice(DM_DEVICE *d) {
    DM_UNIT &u = d->dv_Units[0];
    if (u.du_Model.um_Pool) IExec->DeletePool(u.du_Model.um_Pool);
    if (u.du_Committed.um_Pool) IExec->DeletePool(u.du_Committed.um_Pool);
    IExec->DeletePool(d->dv_Pool);
    IExec->FreeVec(d);
}

} // namespace

void ServedDisk::SetUpTestSuite() {
    // The library stays open between suites, so a later suite finds it here and returns.
    if (DOSBase) return;
    DOSBase = reinterpret_cast<DosLibrary *>(IExec->OpenLibrary("dos.library", 0));
    ASSERT_NE(DOSBase, nullptr);
    IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(&DOSBase->dl_lib, "main", 1, nullptr));
}

void ServedDisk::SetUp() {
    SystemTest::SetUp();
    device_ = gHeld = MakeDevice();
    // Both flags are cleared before the process exists; a value left from the previous test would
    // end the wait below at once.
    gServing = false;
    gEnded = false;
    ASSERT_TRUE(IDOS->CreateNewProcTags(NP_Entry, Serve, NP_Name, "diskmason", TAG_DONE));
    // Waits at most 100 ticks, about two seconds.
    for (int tick = 0; tick < 100 && !gServing && !gEnded; tick++) IDOS->Delay(1);
    ASSERT_TRUE(gServing);
}

void ServedDisk::TearDown() {
    // A test that stopped early may have left an allocation failure armed; it is cleared before
    // the quit message is made.
    tavro::FailAllocationAfter(-1);
    if (gServing) {
        // Forced, accepting the device held open.
        DM_MSG *quit = client_.New(DMCMD_QUIT);
        quit->dm_Arg0 = 1;
        quit->dm_Arg4 = DM_GUARD_FORCE;
        EXPECT_EQ(client_.Send(quit), ULONG(DM_RES_QUIT));
        for (int tick = 0; tick < 100 && !gEnded; tick++) IDOS->Delay(1);
        EXPECT_TRUE(gEnded);
    }
    client_.Clear();
    FreeDevice(device_);
    device_ = gHeld = nullptr;
    SystemTest::TearDown();
}

ULONG ServedDisk::Ask(ULONG command, ULONG arg1, ULONG arg2, ULONG arg3, ULONG arg4, ULONG arg5, double value) {
    DM_MSG *m = client_.New(command, reinterpret_cast<ULONG>(device_));
    m->dm_Arg0 = 0;
    m->dm_Arg1 = arg1;
    m->dm_Arg2 = arg2;
    m->dm_Arg3 = arg3;
    m->dm_Arg4 = arg4;
    m->dm_Arg5 = arg5;
    m->dm_Value = value;
    // This is the message itself, not a copy, so Last() shows the arguments as the engine left
    // them.
    last_ = m;
    return client_.Send(m);
}

void ServedDisk::FreshLayout() {
    ASSERT_EQ(Ask(DMCMD_NEWLAYOUT, 1, 0, 0, 0, DM_GUARD_NEWLAYOUT), ULONG(DM_RES_NEW_LAYOUT));
}

void ServedDisk::AddPartition(ULONG low, ULONG high) {
    // One cylinder in the gap after the last partition, then set to the range.
    ASSERT_EQ(Ask(DMCMD_ADDPARTITION, 99, 0, 0, kDosType, 512, double(kCylinderBytes)), ULONG(DM_RES_PARTITION_MADE));
    // The index must be read before the next Ask, which replaces last_.
    ULONG index = Last()->dm_Arg0;
    ASSERT_EQ(Ask(DMCMD_SETPARTITIONRANGE, index, low, high), ULONG(DM_RES_CHANGED)) << low << ".." << high;
}

DM_FILESYS *ServedDisk::GiveFileSystem(ULONG dosType, ULONG size) {
    DM_FILESYS fs{};
    FileSysHeaderBlock &h = fs.df_Block;
    h.fhb_ID = IDNAME_FILESYSHEADER;
    h.fhb_SummedLongs = 64;
    h.fhb_HostID = 7;
    h.fhb_Next = RDB_END_OF_LIST;
    h.fhb_DosType = dosType;
    // Version 1 in the upper word, revision 0 in the lower.
    h.fhb_Version = 0x10000;
    h.fhb_SegListBlocks = -1;
    if (size) {
        auto *code = static_cast<ULONG *>(IExec->AllocPooled(live().um_Pool, size));
        memset(code, 0, size);
        // With size 64 there are 16 longs: code[0] is the header and code[15] the end. A size
        // below 8 has no room for both.
        code[0] = 1011; // a program: hunk header first, hunk end last
        code[size / 4 - 1] = 1010;
        h.fhb_Reserved1[0] = reinterpret_cast<ULONG>(code);
        h.fhb_Reserved1[1] = size;
    }
    // The old count is the index of the appended entry. The result is looked up in the live array
    // after the insert, since fs is only a local.
    ULONG at = live().um_FileSysCount;
    EXPECT_TRUE(dm_unit_insert_entry(unit(), at, DM_LIST_FILESYSTEMS, &fs));
    return &live().um_FileSys[at];
}

std::vector<std::pair<ULONG, ULONG>> ServedDisk::CylinderRanges() const {
    std::vector<std::pair<ULONG, ULONG>> ranges;
    // A count without an array gives an empty result instead of a read through null.
    for (ULONG i = 0; live().um_Partitions && i < live().um_PartitionCount; i++)
        ranges.push_back({partition(i).dp_Block.pb_Environment[DE_LOWCYL], partition(i).dp_Block.pb_Environment[DE_UPPERCYL]});
    return ranges;
}
