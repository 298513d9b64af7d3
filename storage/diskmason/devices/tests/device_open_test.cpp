// Opening and closing devices over the real disk driver: the unit scan, identification
// and geometry of ATA disks and ATAPI drives, the open's refusals, and an open that
// runs out of memory at any step giving everything back.
#include "../../tests/disk_rig.h"
#include "../device_lists.h"
#include "../device_open.h"
#include "../../engine/registry.h"
#include "../unit_discovery.h"
#include <ata/identify.h>
#include <cstring>
#include <fstream>

using namespace tavro::hw;

namespace {

// This name has an entry in kDmDefaults with host id 7 and DMDF_TRANSLATES, the values the first
// test expects of the opened device.
constexpr const char *kDriver = "sii0680ata.device";

class DeviceOpen : public DiskRig {
protected:
    // Opens for the current task with flags 0. The handle is the device record's address as a
    // number, so a refusal's zero handle comes back as a null pointer. Drives have to be attached
    // to the card before this call, because the open does the unit scan.
    DM_DEVICE *Open(ULONG *result = nullptr, ULONG *reason = nullptr, CONST_STRPTR name = kDriver, UWORD deep = 0) {
        StartDriver();
        DmOpenResult r = dm_device_open(name, IExec->FindTask(nullptr), 0, deep);
        if (result) *result = r.result;
        if (reason) *reason = r.reason;
        return reinterpret_cast<DM_DEVICE *>(r.handle);
    }
    static std::string Text(const char *p, size_t n) { return std::string(p, strnlen(p, n)); }
};

TEST_F(DeviceOpen, FindsEveryDriveOfTheCardAndIdentifiesEach) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, FatDisk("first.img", 20160));
    card.Attach(0, 1, FatDisk("second.img", 8192));
    CdDrive(card, 1, 0);
    ULONG result = 0;
    DM_DEVICE *d = Open(&result);
    ASSERT_NE(d, nullptr) << result << "\n" << tavro::DebugTake();
    EXPECT_EQ(result, ULONG(DM_RES_DEVICE_OPENED));
    EXPECT_EQ(gDm.openDevices, 1);
    // The count is read from the first address only after this check; the loop below then relies
    // on three filled entries in dv_Addresses and dv_Units.
    ASSERT_EQ(d->dv_Addresses[0].ua_Count, 3);
    // Targets are the driver's unit numbers; the CD drive is a removable CD unit.
    const UBYTE types[] = {DMUA_DISK, DMUA_DISK, DMUA_CDROM | DMUA_REMOVABLE};
    const UBYTE targets[] = {0, 1, 2};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(d->dv_Addresses[i].ua_Type, types[i]) << i;
        EXPECT_EQ(d->dv_Addresses[i].ua_Target, targets[i]) << i;
        EXPECT_EQ(d->dv_Units[i].du_ExecUnit, targets[i]) << i;
        EXPECT_EQ(d->dv_Units[i].du_Address.ua_Count, 3) << i;
        EXPECT_NE(d->dv_Units[i].du_Request, nullptr) << "each unit keeps its request open";
    }
    DM_UNIT &disk = d->dv_Units[0];
    // INQUIRY as the driver emulates it from the IDENTIFY model text.
    EXPECT_EQ(std::string(disk.du_Vendor, 8), "TAVRO FA");
    // The model text runs on from the vendor field into the product field: 8 characters there, the
    // rest here, padded with spaces to 16.
    EXPECT_EQ(std::string(disk.du_Product, 16), "T DISK          ");
    EXPECT_EQ(std::string(disk.du_Revision, 4), "2.5 ");
    EXPECT_EQ(disk.du_Geometry.dg_Capacity, 20160u);
    EXPECT_EQ(disk.du_Geometry.dg_BlockSize, 512);
    const DM_GEOMETRY &g = disk.du_Geometry;
    // Whatever split is chosen, the three figures must multiply back to the exact capacity,
    // because dm_geometry_suspect turns down a geometry that does not.
    EXPECT_EQ(UQUAD(g.dg_CylindersDev) * g.dg_HeadsDev * g.dg_SectorsDev, 20160u);
    EXPECT_GE(g.dg_CylindersDev, g.dg_SectorsDev);
    EXPECT_EQ(g.dg_Interleave, 1);
    EXPECT_EQ(g.dg_Cylinders, g.dg_CylindersDev) << "no mode pages on ATA: the device's figures";
    EXPECT_EQ(disk.du_Model.um_State & (DMUS_NOTDISK | DMUS_NOCAPACITY), 0u);
    EXPECT_EQ(d->dv_Units[1].du_Geometry.dg_Capacity, 8192u);
    EXPECT_TRUE(d->dv_Units[2].du_Model.um_State & DMUS_NOTDISK) << "a CD unit is not partitioned";
    // The driver translates SCSI commands and takes HD_SCSICMD; its command list is kept.
    EXPECT_EQ(d->dv_Defaults.dd_Flags & (DMDF_TRANSLATES | DMDF_NOSCSI), ULONG(DMDF_TRANSLATES));
    ASSERT_NE(d->dv_Commands, nullptr);
    bool scsi = false;
    // The kept list ends at a zero word like the device's own, so the walk needs no count.
    for (const UWORD *c = d->dv_Commands; *c; c++) scsi |= *c == 28;
    EXPECT_TRUE(scsi);
    EXPECT_EQ(d->dv_Defaults.dd_HostID, 7);
    EXPECT_EQ(d->dv_Defaults.dd_BufMemType, 1u);
}

// What hdparm reads from the drive's IDENTIFY data is what the engine reports.
TEST_F(DeviceOpen, IdentificationMatchesTheIdentifyDataAsHdparmDecodesIt) {
    // The same description feeds both sides: its IDENTIFY bytes go to hdparm as text, and a disk
    // built from it goes through the engine.
    DriveDescription desc;
    desc.model = "TAVRO HDPARM TEST DISK";
    desc.firmware = "3.1A";
    desc.sectors = 16128;
    std::array<UBYTE, 512> id = IdentifyBytes(BuildIdentify(desc));
    std::string file = Scratch("identify.txt");
    std::ofstream out(file);
    char word[8];
    for (int i = 0; i < 256; i++) {
        // IDENTIFY words have their low byte first, so the bytes 34 12 are written as 1234. Four
        // digits and the closing zero fit the 8-byte buffer.
        snprintf(word, sizeof word, "%04x", id[size_t(2 * i)] | id[size_t(2 * i + 1)] << 8);
        out << word << (i % 8 == 7 ? "\n" : " ");
    }
    // The file has to be complete on the host before hdparm reads it, and the stream would
    // otherwise stay open to the end of the test.
    out.close();
    // Runs hdparm over the file and keeps what follows the key and its colon, without the line end
    // or the padding spaces.
    auto field = [&](const std::string &key) {
        std::string text = HostRun("hdparm --Istdin < '" + file + "' | sed -n 's/^[[:space:]]*" + key + ":[[:space:]]*//p'");
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    };
    std::string model = field("Model Number"), firmware = field("Firmware Revision");
    // Checks the text file and hdparm's reading of it first, so that a later mismatch points at
    // the engine.
    ASSERT_EQ(model, "TAVRO HDPARM TEST DISK");
    Card(4).Attach(0, 0, std::make_unique<AtaDisk>(desc));
    ULONG result = 0;
    DM_DEVICE *d = Open(&result);
    ASSERT_NE(d, nullptr) << result;
    const DM_UNIT &u = d->dv_Units[0];
    // The 22 characters of the model are split as "TAVRO HD" and "PARM TEST DISK", so the two
    // fields are joined before the padding is cut off.
    std::string inquiry = std::string(u.du_Vendor, 8) + std::string(u.du_Product, 16);
    while (!inquiry.empty() && inquiry.back() == ' ') inquiry.pop_back();
    EXPECT_EQ(inquiry, model);
    EXPECT_EQ(std::string(u.du_Revision, 4), firmware);
    EXPECT_EQ(u.du_Geometry.dg_Capacity, 16128u);
    // 16 x 63 x 16: the device's own figures, consistent but under 500 cylinders, are
    // derived again from the factors of the total.
    EXPECT_EQ(u.du_Geometry.dg_CylindersDev, 252u);
    EXPECT_EQ(u.du_Geometry.dg_HeadsDev, 1);
    EXPECT_EQ(u.du_Geometry.dg_SectorsDev, 64u);
}

TEST_F(DeviceOpen, RefusesASecondOpenASkippedNameAndADeviceWithoutUnits) {
    Card(4).Attach(0, 0, FatDisk("disk.img", 8192));
    // The reason starts at 99 so that the refusal has to write it.
    ULONG result = 0, reason = 99;
    DM_DEVICE *d = Open(&result);
    ASSERT_NE(d, nullptr);
    // The first open is still held here, and the second must fail without disturbing it, since the
    // close below uses the first handle.
    EXPECT_EQ(Open(&result, &reason), nullptr);
    EXPECT_EQ(result, ULONG(DM_RES_DEVICE_NOT_OPENED));
    EXPECT_EQ(reason, ULONG(DM_OPEN_ALREADY));
    dm_device_close(reinterpret_cast<ULONG>(d));
    EXPECT_EQ(gDm.openDevices, 0);
    // After the close the old pointer serves only as a number to look up; nothing is read through
    // it.
    EXPECT_EQ(dm_devlist_find_handle(reinterpret_cast<ULONG>(d)), nullptr) << "the handle is refused afterwards";
    d = Open(&result);
    ASSERT_NE(d, nullptr) << "after the close the name opens again";
    dm_device_close(reinterpret_cast<ULONG>(d));

    // The name is denied while the device is closed, so an open handle cannot be the cause of the
    // refusal that follows.
    ASSERT_TRUE(dm_deny_device(kDriver));
    EXPECT_EQ(Open(&result, &reason), nullptr);
    EXPECT_EQ(result, ULONG(DM_RES_DEVICE_NOT_OPENED));
    EXPECT_EQ(reason, ULONG(DM_OPEN_SKIPPED));

    // A name that no driver has is refused by way of the scan finding no unit, not by a reason of
    // its own.
    EXPECT_EQ(Open(&result, &reason, "nothing.device"), nullptr);
    EXPECT_EQ(result, ULONG(DM_RES_DEVICE_NOT_OPENED));
    EXPECT_EQ(reason, ULONG(DM_OPEN_NO_UNIT));
    EXPECT_EQ(gDm.openDevices, 0);
}

// Fails the open at its first allocation, then at its second and so on, until one round has enough
// memory to succeed. After each round the count of live allocations must be back at the starting
// figure.
TEST_F(DeviceOpen, AnOpenThatRunsOutOfMemoryGivesBackEverything) {
    Card(4).Attach(0, 0, FatDisk("disk.img", 8192));
    // The driver's own start-up is not the open's: it happens once, first.
    ULONG result = 0;
    DM_DEVICE *d = Open(&result);
    ASSERT_NE(d, nullptr);
    dm_device_close(reinterpret_cast<ULONG>(d));
    // Taken after one full open and close, so that what the driver keeps from its start-up is part
    // of the figure.
    long before = tavro::LiveAllocations();
    int failures = 0;
    for (long n = 0; n < 400; n++) {
        tavro::FailAllocationAfter(n);
        d = Open(&result);
        // Switched off before anything else runs, so that the close and the checks are not hit by
        // the failure meant for the open.
        tavro::FailAllocationAfter(-1);
        if (d) {
            EXPECT_EQ(result, ULONG(DM_RES_DEVICE_OPENED));
            dm_device_close(reinterpret_cast<ULONG>(d));
            EXPECT_EQ(tavro::LiveAllocations(), before);
            // The first success ends the loop, as a larger n would only place the failure beyond
            // the open's last allocation.
            break;
        }
        failures++;
        // Out of memory, or the scan found nothing when the memory failed inside it.
        EXPECT_TRUE(result == DM_RES_NO_MEMORY || result == DM_RES_DEVICE_NOT_OPENED) << n << ": " << result;
        EXPECT_EQ(tavro::LiveAllocations(), before) << "after failing at allocation " << n;
        EXPECT_EQ(gDm.openDevices, 0);
    }
    // At least one round must have failed, otherwise the failure never reached the open and the
    // test showed nothing.
    EXPECT_GT(failures, 0);
}

TEST_F(DeviceOpen, DeepLunScanTriesEveryLogicalUnitAndTheDriverAnswersOnlyLunZero) {
    Card(4).Attach(0, 0, FatDisk("disk.img", 8192));
    ULONG result = 0;
    // Logical units 1-6 of target 0 are exec units 10..60, which the driver refuses.
    DM_DEVICE *d = Open(&result, nullptr, kDriver, 1);
    // Six refused logical units do not fail the open: the one that answered is enough, and only it
    // is counted.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dv_Addresses[0].ua_Count, 1);
    EXPECT_EQ(d->dv_Addresses[0].ua_Lun, 0);
}

TEST_F(DeviceOpen, ARemovableCdWithAMediumIsSeenButNotPartitioned) {
    Sii0680Card &card = Card(4);
    AtapiDrive &drive = CdDrive(card, 0, 0);
    InsertIso(drive);
    ULONG result = 0;
    DM_DEVICE *d = Open(&result);
    ASSERT_NE(d, nullptr) << result;
    ASSERT_EQ(d->dv_Addresses[0].ua_Count, 1);
    DM_UNIT &u = d->dv_Units[0];
    EXPECT_EQ(u.du_Address.ua_Type, DMUA_CDROM | DMUA_REMOVABLE);
    EXPECT_EQ(std::string(u.du_Vendor, 8), "TAVRO   ");
    EXPECT_TRUE(u.du_Model.um_State & DMUS_NOTDISK);
    // The low five bits of INQUIRY byte 0 are the peripheral type, and 5 is a CD drive; the upper
    // bits are masked off as they are not part of it.
    EXPECT_EQ(u.du_InquiryMore[0] & 0x1F, 5) << "INQUIRY byte 0 kept";
}

TEST_F(DeviceOpen, ARemovableDiskWithoutAMediumGetsTheDefaultGeometryAndWithOneItsOwn) {
    Sii0680Card &card = Card(4);
    DriveDescription desc;
    // A packet drive of peripheral type 0 is a disk with a removable medium, unlike the CD drives
    // in the other tests.
    desc.packet = true;
    desc.peripheralType = 0;
    desc.model = "TAVRO REMOVABLE";
    auto owned = std::make_unique<AtapiDrive>(desc);
    // The reference is taken before the move, because the pointer is empty once the card has the
    // drive.
    AtapiDrive &drive = *owned;
    card.Attach(0, 0, std::move(owned));
    ULONG result = 0;
    DM_DEVICE *d = Open(&result);
    ASSERT_NE(d, nullptr) << result;
    const DM_UNIT &empty = d->dv_Units[0];
    EXPECT_EQ(empty.du_Address.ua_Type, DMUA_DISK | DMUA_REMOVABLE);
    EXPECT_TRUE(empty.du_Model.um_State & DMUS_NOMEDIUM);
    EXPECT_FALSE(empty.du_Model.um_State & DMUS_NOTDISK) << "still a disk, waiting for its medium";
    EXPECT_EQ(empty.du_Geometry.dg_Capacity, 0u) << "no geometry read";
    // The empty reference points into this device record and must not be used after the close.
    dm_device_close(reinterpret_cast<ULONG>(d));

    std::string error;
    // Called for the image file it leaves in the scratch directory, which is opened again below as
    // a medium.
    FatDisk("medium.img", 8192);
    auto image = DiskImage::OpenFile(Scratch("medium.img"), 512, false, &error);
    ASSERT_TRUE(image) << error;
    drive.Target().InsertMedium(std::move(image));
    // The medium is noticed because a new open identifies the units afresh; the first device was
    // closed before it went in.
    d = Open(&result);
    ASSERT_NE(d, nullptr) << result;
    const DM_UNIT &full = d->dv_Units[0];
    EXPECT_FALSE(full.du_Model.um_State & DMUS_NOMEDIUM);
    EXPECT_EQ(full.du_Geometry.dg_Capacity, 8192u);
    EXPECT_EQ(full.du_Geometry.dg_BlockSize, 512);
}

TEST_F(DeviceOpen, ModePageFieldsAreTakenOnlyWhereTheAnswerReachesThem) {
    Sii0680Card &card = Card(4);
    AtapiDrive &drive = CdDrive(card, 0, 0);
    InsertIso(drive);
    ULONG result = 0;
    DM_DEVICE *d = Open(&result);
    ASSERT_NE(d, nullptr) << result;
    DM_UNIT &u = d->dv_Units[0];
    // A rigid-disk geometry page and a format device page, as an older drive gives them.
    drive.Target().extraPages[4] = {0x04, 0x16, 0x00, 0x04, 0x00, 16, 0x00, 0x03, 0x00, 0x00, 0x02, 0x00,
                                    0x00, 0x05, 0xFF, 0xFF, 0xFE, 0,    0,    0,    0,    0,    0,    0};
    // Bytes 10 and 11 give 0x003F = 63 sectors, and bytes 14 and 15 the interleave of 2.
    drive.Target().extraPages[3] = {0x03, 0x16, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x3F, 0x00, 0x01, 0x00, 0x02,
                                    0, 0, 0, 0, 0, 0, 0, 0};
    DM_GEOMETRY g{};
    dm_read_geometry(&u, 0, &g, 0);
    // The format page has 1 in its bytes 12 and 13, the sector size, so this 2048 does not come
    // from that page.
    EXPECT_EQ(g.dg_BlockSize, 2048);
    // Page bytes 2 to 4 are 00 04 00, highest first, which makes 0x400 = 1024; byte 5 holds the
    // heads.
    EXPECT_EQ(g.dg_Cylinders, 1024u);
    EXPECT_EQ(g.dg_Heads, 16);
    EXPECT_EQ(g.dg_WritePreComp, 0x300);
    EXPECT_EQ(g.dg_ReducedWrite, 0x200u);
    EXPECT_EQ(g.dg_StepRate, 5);
    // The three bytes FF FF FE are extended by their sign to 32 bits, giving -2 and not 16777214.
    EXPECT_EQ(LONG(g.dg_Park), -2) << "the landing zone is signed";
    EXPECT_EQ(g.dg_Sectors, 63) << "from the format page";
    EXPECT_EQ(g.dg_Interleave, 2);

    // A page cut short: fields past the answer are not taken and the defaults stand.
    drive.Target().extraPages[4] = {0x04, 0x06, 0x00, 0x02, 0x00, 8, 0, 0};
    // Without the format page the sectors and the interleave have to come from their fallbacks,
    // checked below.
    drive.Target().extraPages.erase(3);
    DM_GEOMETRY s{};
    // The page is 8 bytes long and the step rate lies beyond it, so this preset value must survive
    // the call.
    s.dg_StepRate = 9;
    dm_read_geometry(&u, 0, &s, 0);
    EXPECT_EQ(s.dg_Cylinders, 512u);
    EXPECT_EQ(s.dg_Heads, 8);
    EXPECT_EQ(s.dg_StepRate, 9);
    EXPECT_EQ(s.dg_Park, 512u) << "no landing zone: the cylinders";
    EXPECT_EQ(s.dg_Sectors, UWORD(s.dg_SectorsDev));
    EXPECT_EQ(s.dg_Interleave, 1);

    // No medium: the capacity cannot be read and nothing else is asked.
    drive.Target().RemoveMedium();
    DM_GEOMETRY none{};
    // Cleared first, so that a DMUS_NOCAPACITY found afterwards was set by this call.
    u.du_Model.um_State = 0;
    dm_read_geometry(&u, 0, &none, 0);
    EXPECT_TRUE(u.du_Model.um_State & DMUS_NOCAPACITY);
    EXPECT_EQ(none.dg_Capacity, 0u);
}

} // namespace
