// A disk device without SCSI commands ("plaindisk.device", a trackdisk-style driver over an
// image file): found and measured through the geometry query alone, its motor switched
// off, and its geometry read again after the medium changed.
#include "disk_rig.h"
#include "../devices/device_open.h"
#include "../engine/registry.h"
#include "../scsi/scsi_layer.h"
#include "../devices/unit_discovery.h"
#include <devices/trackdisk.h>
#include <cstring>
#include <fstream>

namespace {

constexpr const char *kDevice = "plaindisk.device";
constexpr ULONG kCylinderBlocks = 4 * 32;

class PlainDisk : public DiskRig {
protected:
    static void SetUpTestSuite() {
        DiskRig::SetUpTestSuite();
        tavro::testing::InstallModule(PLAINDISK_DEVICE_FILE, "Devs/plaindisk.device");
    }
    void Image(ULONG cylinders) {
        std::ofstream(Scratch("plaindisk.img"), std::ios::binary | std::ios::trunc)
            << std::string(cylinders * kCylinderBlocks * 512, '\0');
    }
    DM_DEVICE *Open(ULONG *result) {
        DmOpenResult r = dm_device_open(kDevice, IExec->FindTask(nullptr), 0, 0);
        *result = r.result;
        return reinterpret_cast<DM_DEVICE *>(r.handle);
    }
    // The motor's state before a TD_MOTOR that leaves it off, on a request of our own.
    static ULONG MotorWasOn() {
        MsgPort *port = IExec->CreateMsgPort();
        auto *io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, sizeof(IOStdReq)));
        EXPECT_EQ(IExec->OpenDevice(kDevice, 0, reinterpret_cast<IORequest *>(io), 0), 0);
        io->io_Command = TD_MOTOR;
        io->io_Length = 0;
        IExec->DoIO(reinterpret_cast<IORequest *>(io));
        ULONG was = io->io_Actual;
        IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
        IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
        IExec->DeleteMsgPort(port);
        return was;
    }
};

TEST_F(PlainDisk, IsScannedAndMeasuredThroughTheGeometryQueryAlone) {
    Image(300);
    ULONG result = 0;
    DM_DEVICE *d = Open(&result);
    ASSERT_NE(d, nullptr) << result << "\n" << tavro::DebugTake();
    // No HD_SCSICMD in its command list: a translating device without SCSI commands.
    EXPECT_EQ(d->dv_Defaults.dd_Flags & (DMDF_TRANSLATES | DMDF_NOSCSI), ULONG(DMDF_TRANSLATES | DMDF_NOSCSI));
    ASSERT_EQ(d->dv_Addresses[0].ua_Count, 1) << "only unit 0 opens";
    DM_UNIT &unit = d->dv_Units[0];
    EXPECT_EQ(d->dv_Addresses[0].ua_Type, DMUA_DISK);
    // Without INQUIRY the identification is the device's name.
    EXPECT_EQ(std::string(unit.du_Product, strnlen(unit.du_Product, 16)), "plaindisk.devic");
    const DM_GEOMETRY &g = unit.du_Geometry;
    EXPECT_EQ(g.dg_Capacity, 300 * kCylinderBlocks);
    EXPECT_EQ(g.dg_BlockSize, 512);
    EXPECT_EQ(g.dg_CylindersDev, 300u);
    EXPECT_EQ(g.dg_HeadsDev, 4);
    EXPECT_EQ(g.dg_SectorsDev, 32u);
    EXPECT_EQ(g.dg_Cylinders, 300u) << "no mode pages: the device's own figures";
    EXPECT_EQ(g.dg_Heads, 4);
    EXPECT_EQ(g.dg_Sectors, 32);
    EXPECT_EQ(unit.du_Model.um_State & (DMUS_NOTDISK | DMUS_NOCAPACITY), 0u);
}

TEST_F(PlainDisk, ItsMotorGoesOffAndItsGeometryIsReadAgainAfterAMediumChange) {
    Image(300);
    ULONG result = 0;
    DM_DEVICE *d = Open(&result);
    ASSERT_NE(d, nullptr) << result;
    DM_UNIT &unit = d->dv_Units[0];
    // Motor on through the unit's own request, then off by the engine: a 3.5" drive.
    IOStdReq *io = unit.du_Request;
    io->io_Command = TD_MOTOR;
    io->io_Length = 1;
    io->io_Flags = 0;
    ASSERT_EQ(IExec->DoIO(reinterpret_cast<IORequest *>(io)), 0);
    dm_motor_off(&unit);
    EXPECT_EQ(MotorWasOn(), 0u) << "the engine switched the motor off";
    // A larger medium: the geometry follows only when read again.
    Image(500);
    EXPECT_EQ(unit.du_Geometry.dg_Capacity, 300 * kCylinderBlocks);
    unit.du_Geometry = DM_GEOMETRY{};
    dm_reread_geometry(d, 0);
    EXPECT_EQ(unit.du_Geometry.dg_Capacity, 500 * kCylinderBlocks);
    EXPECT_EQ(unit.du_Geometry.dg_Cylinders, 500u);
}

} // namespace
