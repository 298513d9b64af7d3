// The engine program and dmtool, run as the system runs programs, over the real disk
// driver: a front end opens and closes a disk through the engine's port, and dmtool
// prints a unit.
#include "disk_rig.h"
#include "front_end.h"
#include <diskmason/records.h>
#include <tavro/host.h>
#include <cstdio>
#include <fstream>

using namespace tavro::hw;

namespace {

// The engine runs here as a process of its own. The tests reach it through messages to its port,
// through the records its handles point to, and through dmtool's output and return code.
class EngineOnDisk : public DiskRig {
protected:
    static void SetUpTestSuite() {
        DiskRig::SetUpTestSuite();
        tavro::testing::InstallModule(DISKMASON_FILE, "C/diskmason");
        tavro::testing::InstallModule(DMTOOL_FILE, "C/dmtool");
        // The first run's streams and the shell's records stay for the whole run; this
        // run ends at once.
        tavro::SetKernelVersion(38, 70);
        std::string ignored;
        EngineProcess::RunToEnd("", &ignored);
        // Has to follow the short run above: the tests need an engine that stays up after its
        // start.
        tavro::SetKernelVersion(53, 70);
    }
    // A disk, and an empty CD drive on the second channel.
    AtapiDrive &Disks() {
        Sii0680Card &card = Card(4);
        card.Attach(0, 0, FatDisk("WORK.IMG", 20160));
        AtapiDrive &cd = CdDrive(card, 1, 0);
        // Both drives are on the card before the driver starts. The disk then becomes unit 0 and
        // the CD drive unit 1, the numbers the tests use.
        StartDriver();
        return cd;
    }
    // dmtool's output and return code.
    static LONG Dmtool(const std::string &arguments, std::string *output) {
        // MODE_NEWFILE empties the file on every call, so the output holds the text of this run
        // alone.
        BPTR out = IDOS->Open("RAM:dmtool.out", MODE_NEWFILE);
        LONG rc = IDOS->SystemTags(("dmtool " + arguments).c_str(), SYS_Output, out, TAG_DONE);
        IDOS->Close(out);
        *output = ReadHostFile(tavro::HostPath("RAM:dmtool.out"));
        return rc;
    }
    FrontEnd client_;
};

TEST_F(EngineOnDisk, AFrontEndOpensTheDiskOnceClosesItAndOpensItAgain) {
    Disks();
    EngineProcess engine;
    ASSERT_TRUE(engine.Start()) << engine.Output();
    // dm_Arg0 works both ways: it carries the address of the device name in and, when the open is
    // refused, the reason out. The pair returned is the result code and the handle.
    auto open = [&](ULONG *reason = nullptr) {
        DM_MSG *m = client_.New(DMCMD_OPENDEVICE);
        m->dm_Arg0 = reinterpret_cast<ULONG>("sii0680ata.device");
        ULONG r = client_.Send(m);
        if (reason) *reason = m->dm_Arg0;
        return std::make_pair(r, m->dm_Device);
    };
    auto [result, handle] = open();
    ASSERT_EQ(result, ULONG(DM_RES_DEVICE_OPENED));
    // The handle is the address of the engine's own record, so the test can read the record
    // directly while the device is open.
    const auto *d = reinterpret_cast<const DM_DEVICE *>(handle);
    // The count covers the disk and the empty CD drive alike.
    EXPECT_EQ(d->dv_Addresses[0].ua_Count, 2);
    EXPECT_EQ(d->dv_Units[0].du_Geometry.dg_Capacity, 20160u);
    ULONG reason = 0;
    // A second open is refused, not counted as another user. The status request after it shows
    // that the first handle still works.
    EXPECT_EQ(open(&reason).first, ULONG(DM_RES_DEVICE_NOT_OPENED));
    EXPECT_EQ(reason, ULONG(DM_OPEN_ALREADY));
    DM_MSG *status = client_.New(DMCMD_DEVICESTATUS, handle);
    EXPECT_EQ(client_.Send(status), ULONG(DM_RES_DEVICE_TRANSLATES));
    DM_MSG *close = client_.New(DMCMD_CLOSEDEVICE, handle);
    // A close needs its guard value in dm_Arg5; the forced quit further down carries its own in
    // dm_Arg4.
    close->dm_Arg5 = DM_GUARD_CLOSE;
    EXPECT_EQ(client_.Send(close), ULONG(DM_RES_OPEN_COUNTS));
    // The number of devices still open after the close.
    EXPECT_EQ(close->dm_Arg0, 0u);
    EXPECT_EQ(client_.Send(client_.New(DMCMD_DEVICESTATUS, handle)), ULONG(DM_RES_BAD_INDEX)) << "the handle is gone";
    auto again = open();
    ASSERT_EQ(again.first, ULONG(DM_RES_DEVICE_OPENED));
    // A forced quit closes what is still open.
    DM_MSG *quit = client_.New(DMCMD_QUIT);
    // The number of open devices the sender accepts losing: just the one opened again above.
    quit->dm_Arg0 = 1;
    quit->dm_Arg4 = DM_GUARD_FORCE;
    EXPECT_EQ(client_.Send(quit), ULONG(DM_RES_QUIT));
    EXPECT_EQ(engine.WaitEnd(), 0);
    client_.Clear();
}

TEST_F(EngineOnDisk, ThePreferencesBesideTheProgramAreReadAtStartAndCountedInTheGreeting) {
    // Each call starts a fresh engine, because the preferences are read at start. The counts come
    // back through pointers, as ASSERT needs a function that returns void.
    auto greet = [&](ULONG *defaults, ULONG *skipped) {
        EngineProcess engine;
        ASSERT_TRUE(engine.Start()) << engine.Output();
        DM_MSG *hello = client_.New(DMCMD_HELLO);
        // dm_Arg2 takes the protocol version in and brings the number of skipped lines back, so it
        // must be set before each greeting.
        hello->dm_Arg2 = DM_PROTOCOL_VERSION;
        ASSERT_EQ(client_.Send(hello), ULONG(DM_RES_HELLO));
        *defaults = hello->dm_Arg1;
        *skipped = hello->dm_Arg2;
        DM_MSG *quit = client_.New(DMCMD_QUIT);
        quit->dm_Arg5 = DM_GUARD_QUIT;
        EXPECT_EQ(client_.Send(quit), ULONG(DM_RES_QUIT));
        EXPECT_EQ(engine.WaitEnd(), 0);
        client_.Clear();
    };
    ULONG defaults = 0, skipped = 0;
    greet(&defaults, &skipped);
    // Both counts are above zero even before the test writes its file, so the later checks compare
    // differences and not absolute numbers.
    EXPECT_GT(defaults, 0u);
    EXPECT_GT(skipped, 0u);
    // Of these three lines, the SCSIDEVICE one adds 1 to the defaults and the two DENYDEVICE ones
    // add 2 to the skipped.
    std::ofstream(Scratch("C/Diskwright.prefs")) << "DENYDEVICE a.device\nDENYDEVICE b.device\n"
                                                    "SCSIDEVICE my.device 20000 fffffffe 7 1\n";
    ULONG moreDefaults = 0, moreSkipped = 0;
    greet(&moreDefaults, &moreSkipped);
    // Removed before the comparisons, so that a failed check cannot leave the file to a later
    // test.
    remove(Scratch("C/Diskwright.prefs").c_str());
    EXPECT_EQ(moreDefaults, defaults + 1);
    EXPECT_EQ(moreSkipped, skipped + 2);
}

TEST_F(EngineOnDisk, DmtoolPrintsAUnitStartingAndEndingTheEngine) {
    AtapiDrive &cd = Disks();
    std::string out;
    EXPECT_EQ(Dmtool("sii0680ata.device", &out), 0) << out;
    // The drive's model "TAVRO FAT DISK" is cut after the eight characters of the vendor field,
    // which gives "TAVRO FA" and "T DISK". The geometry printed covers the disk exactly: 315 * 1 *
    // 64 = 20160 blocks.
    EXPECT_EQ(out,
              "device \"sii0680ata.device\"\n"
              "unit 0 of 2\n"
              "address target 0 lun 0 exec unit 0\n"
              "type 0 direct access\n"
              "vendor \"TAVRO FA\"\n"
              "product \"T DISK\"\n"
              "revision \"2.5\"\n"
              "blocks 20160\n"
              "block size 512\n"
              // 20 cylinders is too few to trust: derived again from the block count.
              "cylinders 315\n"
              "heads 1\n"
              "sectors 64\n"
              "layout none\n");
    EXPECT_EQ(IExec->FindPort(DM_PORT_NAME), nullptr) << "the engine it started has ended";
    // An empty drive is not an error: dmtool returns 0 and says that medium and geometry are
    // missing.
    EXPECT_EQ(Dmtool("sii0680ata.device 1", &out), 0) << out;
    EXPECT_NE(out.find("type 5 cd-rom removable\n"), std::string::npos) << out;
    EXPECT_NE(out.find("medium none\ngeometry none\n"), std::string::npos) << out;
    InsertIso(cd);
    EXPECT_EQ(Dmtool("sii0680ata.device 1", &out), 0) << out;
    EXPECT_EQ(out.find("medium none"), std::string::npos) << out;
    // The disc removes the "medium none" line, but a CD unit still has no geometry.
    EXPECT_NE(out.find("geometry none\n"), std::string::npos) << out;
    // Units count from 0, so with two units the index 2 is the first one refused.
    EXPECT_EQ(Dmtool("sii0680ata.device 2", &out), 10);
    EXPECT_EQ(out, "dmtool: sii0680ata.device has 2 units, no unit 2\n");
    EXPECT_EQ(Dmtool("nothing.device", &out), 10);
    EXPECT_EQ(out, "dmtool: cannot open nothing.device: no unit answered\n");
}

} // namespace
