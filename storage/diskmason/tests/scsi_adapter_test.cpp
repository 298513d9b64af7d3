// The engine's SCSI layer over a real SCSI host adapter: lsi8xxscsi.device with the
// 53C8xx model and a disk on its bus, where a command can end in CHECK CONDITION after
// its data has come.
#include "disk_rig.h"
#include "front_end.h"
#include "../devices/device_lists.h"
#include "../devices/device_open.h"
#include "../engine/registry.h"
#include "../scsi/scsi_layer.h"
#include <lsi53c8xx/lsi53c8xx_chip.h>
#include <dos/dostags.h>
#include <tavro/host.h>

using namespace tavro::hw;

namespace {

class ScsiAdapter : public DiskRig {
protected:
    static void SetUpTestSuite() {
        DiskRig::SetUpTestSuite();
        tavro::testing::InstallModule(LSI8XXSCSI_FILE, "Devs/lsi8xxscsi.device");
        tavro::testing::InstallModule(DISKMASON_FILE, "C/diskmason");
        tavro::testing::InstallModule(DMTOOL_FILE, "C/dmtool");
    }
    void TearDown() override {
        DiskRig::TearDown();
        adapter_.reset();
    }
    // The adapter with a disk at the ID given, and the driver started on it (its records
    // stay for good).
    ScsiTarget &Disk(int id) {
        adapter_ = std::make_unique<Lsi53c8xx>("lsi", Lsi53c8xx::Placement{0, 6, 0, 0});
        ScsiTarget &disk = adapter_->Attach(id, Lsi53c8xx::Disk(std::make_unique<DiskImage>(0x4000, 512)))->Target();
        device_ = "lsi8xxscsi.device";
        StartDriver();
        return disk;
    }
    std::unique_ptr<Lsi53c8xx> adapter_;
};

TEST_F(ScsiAdapter, ADefectListFlaggedAsSentInAnotherFormatIsTakenAsItCame) {
    ScsiTarget &disk = Disk(2);
    // Block-format entries where the engine asks for physical sectors, and the drive says so.
    disk.grownDefects = {0, {0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x20, 0x01}};
    disk.flagsOtherDefectFormat = true;
    DmOpenResult r = dm_device_open("lsi8xxscsi.device", IExec->FindTask(nullptr), 0, 0);
    ASSERT_EQ(r.result, ULONG(DM_RES_DEVICE_OPENED)) << tavro::DebugTake();
    auto *d = reinterpret_cast<DM_DEVICE *>(r.handle);
    ASSERT_EQ(d->dv_Addresses[0].ua_Count, 1);
    DM_UNIT &u = d->dv_Units[0];
    EXPECT_EQ(u.du_ExecUnit, 2u);
    DM_DEFECTS flagged{};
    dm_read_defects(0, DM_DEFECTS_GROWN, d->dv_Pool, u.du_Request, &flagged, &d->dv_ScsiCmd, &d->dv_ScsiData,
                    &d->dv_ScsiSense, MEMF_SHARED);
    // The drive's word came as sense data: recovered error, list in another format.
    EXPECT_EQ(dm_sense_class(static_cast<const UBYTE *>(d->dv_ScsiSense.sb_Buffer)), DM_SENSE_OTHER_FORMAT);
    ASSERT_EQ(flagged.df_GrownCount, 2u) << tavro::DebugTake();
    EXPECT_EQ(flagged.df_GrownFormat, 0);
    const auto *g = static_cast<const UBYTE *>(flagged.df_GrownEntries);
    EXPECT_EQ((std::vector<UBYTE>(g, g + 8)), disk.grownDefects.entries);
    // Without the drive's word the same answer is just as good; an answer in the format
    // asked for raises no CHECK CONDITION even with the switch on.
    disk.grownDefects = {5, {0x00, 0x00, 0x07, 0x01, 0x00, 0x00, 0x00, 0x09}};
    DM_DEFECTS physical{};
    dm_read_defects(0, DM_DEFECTS_GROWN, d->dv_Pool, u.du_Request, &physical, &d->dv_ScsiCmd, &d->dv_ScsiData,
                    &d->dv_ScsiSense, MEMF_SHARED);
    ASSERT_EQ(physical.df_GrownCount, 1u);
    EXPECT_EQ(physical.df_GrownFormat, 5);
    const auto *p = static_cast<const ULONG *>(physical.df_GrownEntries);
    EXPECT_EQ((std::vector<ULONG>(p, p + 3)), (std::vector<ULONG>{9, 7, 1}));
}

// The driver's exec unit is the SCSI id, 0-15, at logical unit 0: the engine finds a disk
// at every id of the wide bus (8-15 included), each once, and opens each at its own id,
// with a scan of every logical unit as well.
TEST_F(ScsiAdapter, EveryIdOfTheWideBusIsAUnitOfItsOwn) {
    adapter_ = std::make_unique<Lsi53c8xx>("lsi", Lsi53c8xx::Placement{0, 6, 0, 0});
    const int ids[] = {2, 9, 12, 15};
    for (int id : ids)
        adapter_->Attach(id, Lsi53c8xx::Disk(std::make_unique<DiskImage>(0x1000 + 0x100 * id, 512),
                                             "DISK AT ID " + std::to_string(id)));
    device_ = "lsi8xxscsi.device";
    StartDriver();
    for (UWORD deep : {0, 1}) {
        SCOPED_TRACE(deep ? "every logical unit" : "logical unit 0");
        DmOpenResult r = dm_device_open("lsi8xxscsi.device", IExec->FindTask(nullptr), 0, deep);
        ASSERT_EQ(r.result, ULONG(DM_RES_DEVICE_OPENED)) << tavro::DebugTake();
        auto *d = reinterpret_cast<DM_DEVICE *>(r.handle);
        ASSERT_EQ(d->dv_Addresses[0].ua_Count, 4);
        for (int i = 0; i < 4; i++) {
            SCOPED_TRACE("id " + std::to_string(ids[i]));
            const DM_UNIT &u = d->dv_Units[i];
            EXPECT_EQ(u.du_Address.ua_Target, ids[i]);
            EXPECT_EQ(u.du_Address.ua_Lun, 0);
            EXPECT_EQ(u.du_ExecUnit, ULONG(ids[i]));
            std::string product(u.du_Product, strnlen(u.du_Product, 16));
            product.erase(product.find_last_not_of(' ') + 1);
            EXPECT_EQ(product, "DISK AT ID " + std::to_string(ids[i]));
            EXPECT_EQ(u.du_Geometry.dg_Capacity, ULONG(0x1000 + 0x100 * ids[i]));
        }
        dm_device_close(r.handle);
    }
    // As a user sees it: dmtool's second unit is the disk at id 9.
    BPTR out = IDOS->Open("RAM:dmtool.out", MODE_NEWFILE);
    EXPECT_EQ(IDOS->SystemTags("dmtool lsi8xxscsi.device 1", SYS_Output, out, TAG_DONE), 0);
    IDOS->Close(out);
    const std::string said = ReadHostFile(tavro::HostPath("RAM:dmtool.out"));
    EXPECT_NE(said.find("unit 1 of 4\naddress target 9 lun 0 exec unit 9\n"), std::string::npos) << said;
    EXPECT_NE(said.find("product \"DISK AT ID 9\"\n"), std::string::npos) << said;
}

// A bus whose one disk sits above id 7 is still a disk device, as the device listing
// probes it, and the disk is the unit the engine opens.
TEST_F(ScsiAdapter, ADiskAboveId7AloneMakesADiskDevice) {
    Disk(9);
    EXPECT_EQ(dm_max_targets("lsi8xxscsi.device"), 16);
    EXPECT_EQ(dm_device_query("lsi8xxscsi.device", dm_max_targets("lsi8xxscsi.device"), 0, nullptr, nullptr, nullptr,
                              dm_id_units("lsi8xxscsi.device")),
              DM_QUERY_SCSI_DISK);
    DmOpenResult r = dm_device_open("lsi8xxscsi.device", IExec->FindTask(nullptr), 0, 0);
    ASSERT_EQ(r.result, ULONG(DM_RES_DEVICE_OPENED)) << tavro::DebugTake();
    auto *d = reinterpret_cast<DM_DEVICE *>(r.handle);
    ASSERT_EQ(d->dv_Addresses[0].ua_Count, 1);
    EXPECT_EQ(d->dv_Units[0].du_ExecUnit, 9u);
    dm_device_close(r.handle);
}

} // namespace
