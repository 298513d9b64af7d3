// The SCSI executor, the sense classes and the unit commands, on units the engine
// opened through the real disk driver: an ATA disk (SCSI emulated by the driver) and
// an ATAPI CD drive (commands passed to the drive).
#include "../../tests/disk_rig.h"
#include "../../devices/device_lists.h"
#include "../../devices/device_open.h"
#include "../../engine/command_table.h"
#include "../scsi_layer.h"
#include <diskmason/timer_wait.h>
#include <array>
#include <cstring>

using namespace tavro::hw;

namespace {

class ScsiLayer : public DiskRig {
protected:
    DM_DEVICE *OpenEngineDevice() {
        StartDriver();
        DmOpenResult r = dm_device_open("sii0680ata.device", IExec->FindTask(nullptr), 0, 0);
        EXPECT_EQ(r.result, ULONG(DM_RES_DEVICE_OPENED));
        return reinterpret_cast<DM_DEVICE *>(r.handle);
    }
    // A request as a front end sends it, served by the dispatcher.
    ULONG Serve(DM_DEVICE *d, ULONG command, ULONG arg0, ULONG arg1 = 0, ULONG arg5 = 0) {
        DM_MSG m{};
        m.dm_Command = command;
        m.dm_Device = reinterpret_cast<ULONG>(d);
        m.dm_Arg0 = arg0;
        m.dm_Arg1 = arg1;
        m.dm_Arg5 = arg5;
        m.dm_Result = 0x12345678;
        DmRequest req{&m, d, arg0 < d->dv_Addresses[0].ua_Count ? &d->dv_Units[arg0] : nullptr};
        dm_dispatch(req);
        last_ = m;
        return m.dm_Result;
    }
    // Packets the drive got since the last take, but the driver's own medium polls.
    static std::vector<std::vector<UBYTE>> Sent(AtapiDrive &drive) {
        std::vector<std::vector<UBYTE>> v;
        for (auto &p : drive.TakePackets())
            if (p[0] != 0x00 && p[0] != 0x03) v.push_back(std::vector<UBYTE>(p.begin(), p.begin() + 6));
        return v;
    }
    DM_MSG last_{};
};

// Private buffer records with the command bytes in place.
struct Records {
    UBYTE bytes[16] = {};
    DM_SCSIBUF cmd{}, data{}, sense{};
    Records(std::initializer_list<UBYTE> cdb) {
        std::copy(cdb.begin(), cdb.end(), bytes);
        cmd = {ULONG(cdb.size()), MEMF_SHARED, bytes};
    }
    ~Records() {
        dm_buf_free(&data);
        dm_buf_free(&sense);
    }
};

TEST_F(ScsiLayer, BuffersGrowForReadsOnlyAndBadCallsAreRefused) {
    Card(4).Attach(0, 0, FatDisk("disk.img", 8192));
    DM_DEVICE *d = OpenEngineDevice();
    ASSERT_NE(d, nullptr);
    IOStdReq *io = d->dv_Units[0].du_Request;

    Records read({0x28, 0, 0, 0, 0, 0, 0, 0, 8, 0});
    ASSERT_TRUE(dm_buf_grow(&read.data, 256, FALSE));
    dm_scsi_do(io, &read.cmd, &read.data, 4096, &read.sense, 18, TRUE, 0, DM_SCSI_READ);
    EXPECT_EQ(read.data.sb_Size, 4096u) << "a read grows the data buffer first";

    Records write({0x2A, 0, 0, 0, 0, 0, 0, 0, 8, 0});
    ASSERT_TRUE(dm_buf_grow(&write.data, 256, FALSE));
    dm_scsi_do(io, &write.cmd, &write.data, 4096, &write.sense, 18, TRUE, 0, 0);
    EXPECT_EQ(write.data.sb_Size, 256u) << "a write is never grown";

    Records tur({0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(dm_buf_grow(&tur.sense, 16, FALSE));
    EXPECT_EQ(dm_scsi_do(io, &tur.cmd, &tur.data, 0, &tur.sense, 16, TRUE, 0, DM_SCSI_AUTOSENSE), -1);
    EXPECT_EQ(dm_scsi_do(io, &tur.cmd, &tur.data, 0, &tur.sense, 300, TRUE, 0, DM_SCSI_AUTOSENSE), -1);
    EXPECT_EQ(tur.sense.sb_Size, 16u) << "a sense length above 254 never grows the buffer";
    EXPECT_EQ(dm_scsi_do(io, &tur.cmd, &tur.data, 0, &tur.sense, 252, TRUE, 0, DM_SCSI_AUTOSENSE), 0);
    EXPECT_EQ(tur.sense.sb_Size, 252u);
    EXPECT_EQ(dm_scsi_do(io, &tur.cmd, &tur.data, 0, &tur.sense, 252, TRUE, 8, 0), -1) << "logical unit 8";
    tur.cmd.sb_Size = 7;
    EXPECT_EQ(dm_scsi_do(io, &tur.cmd, &tur.data, 0, &tur.sense, 252, TRUE, 0, 0), -1) << "a 7-byte command";
    EXPECT_EQ(dm_scsi_do(nullptr, &tur.cmd, &tur.data, 0, &tur.sense, 252, TRUE, 0, 0), -1);

    // A command the driver does not emulate on ATA: its error in the high byte.
    Records mode({0x1A, 0x08, 0x04, 0, 0xFE, 0});
    EXPECT_EQ(dm_scsi_do(io, &mode.cmd, &mode.data, 254, &mode.sense, 252, TRUE, 0, DM_SCSI_READ),
              WORD(UWORD(UBYTE(IOERR_NOCMD)) << 8));

    // A byte count left in the attribute word is not taken for memory attributes.
    Records cap({0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    cap.cmd.sb_Attrs = 4096;
    ASSERT_EQ(dm_scsi_do(io, &cap.cmd, &cap.data, 8, &cap.sense, 18, TRUE, 0, DM_SCSI_READ), 0);
    EXPECT_EQ(dm_get_be(static_cast<UBYTE *>(cap.data.sb_Buffer), 0, 4), 8191u);
}

TEST_F(ScsiLayer, UnitAttentionIsAskedAgainAtOnceAndBecomingReadyAfterFiveSecondsEachOnce) {
    Sii0680Card &card = Card(4);
    AtapiDrive &drive = CdDrive(card, 0, 0);
    InsertIso(drive);
    DM_DEVICE *d = OpenEngineDevice();
    ASSERT_NE(d, nullptr);
    IOStdReq *io = d->dv_Units[0].du_Request;
    Records cap({0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    auto capacity = [&] { return dm_scsi_do(io, &cap.cmd, &cap.data, 8, &cap.sense, 18, TRUE, 0, DM_SCSI_READ | DM_SCSI_AUTOSENSE); };
    auto readCapacities = [&] {
        int n = 0;
        for (auto &p : Sent(drive)) n += p[0] == 0x25;
        return n;
    };

    // A new medium: the first answer is UNIT ATTENTION, the second counts.
    drive.Target().becomingReady = 0;
    InsertIso(drive);
    Sent(drive);
    EXPECT_EQ(capacity(), 0);
    EXPECT_EQ(readCapacities(), 2);

    // Then two "becoming ready" answers: after UNIT ATTENTION the one retry is spent, so
    // the first call fails; the second waits 5 seconds, asks once more, and succeeds.
    drive.Target().becomingReady = 2;
    InsertIso(drive);
    Sent(drive);
    WORD first = capacity();
    EXPECT_EQ(first & 0xFF, DM_STATUS_CHECK);
    EXPECT_EQ(dm_sense_class(static_cast<UBYTE *>(cap.sense.sb_Buffer)), ULONG(DM_SENSE_BECOMING_READY));
    EXPECT_EQ(readCapacities(), 2);
    ULONG hz = 0;
    UQUAD start = EClock(&hz);
    EXPECT_EQ(capacity(), 0);
    double waited = double(EClock() - start) / hz;
    EXPECT_GE(waited, 4.9);
    EXPECT_LT(waited, 8.0);
    EXPECT_EQ(readCapacities(), 2);

    // Many (the driver's medium polls take some): the one retry after the wait is final.
    drive.Target().becomingReady = 100;
    InsertIso(drive);
    capacity(); // the unit attention and the first not-ready
    Sent(drive);
    EXPECT_NE(capacity(), 0);
    EXPECT_EQ(readCapacities(), 2);
}

TEST_F(ScsiLayer, SenseClassesFollowTheTableInOrder) {
    struct Case {
        std::array<UBYTE, 18> sense;
        ULONG cls;
    };
    auto fixed = [](UBYTE key, UBYTE asc, UBYTE ascq, UBYTE response = 0x70, UBYTE more = 10) {
        std::array<UBYTE, 18> s{};
        s[0] = response;
        s[2] = key;
        s[7] = more;
        s[12] = asc;
        s[13] = ascq;
        return s;
    };
    const Case cases[] = {
        {fixed(0, 0, 0), 0},
        {fixed(0, 0, 0, 0x71), 0},
        {fixed(0, 0, 0, 0x72), 201},      // descriptor format
        {fixed(0, 0, 0, 0x70, 246), 205}, // additional length past 252
        {fixed(0, 0, 0, 0x70, 245), 0},
        {fixed(0x20 | 5, 0x24, 0), 201},   // incorrect-length bit
        {fixed(1, 0x1C, 0), 204},
        {fixed(5, 0x24, 0), 202},
        {fixed(5, 0x26, 0), 203},
        {fixed(5, 0x39, 0), 207},
        {fixed(2, 0x04, 0x04), 206},
        {fixed(3, 0x1C, 0), 208},
        {fixed(3, 0x19, 0), 209},
        {fixed(2, 0x04, 0x01), 210},
        {fixed(2, 0x3A, 0x00), 200},
        {fixed(6, 0x28, 0x00), 200},
    };
    for (const Case &c : cases) EXPECT_EQ(dm_sense_class(c.sense.data()), c.cls) << int(c.sense[0]) << "/" << int(c.sense[2]);
    EXPECT_EQ(dm_sense_class(nullptr), 201u);
    ULONG cls, response, key, asc, ascq;
    auto s = fixed(2, 0x04, 0x04);
    EXPECT_EQ(dm_sense_report(s.data(), &cls, &response, &key, &asc, &ascq), 206u);
    EXPECT_EQ(response, 0x70u);
    EXPECT_EQ(key, 2u);
    EXPECT_EQ(asc, 4u);
    EXPECT_EQ(ascq, 4u);
}

TEST_F(ScsiLayer, ExecUnitNumbersAndBigEndianFields) {
    struct Case {
        UWORD target, lun, board;
        ULONG unit;
    };
    const Case cases[] = {{3, 1, 0, 13}, {9, 0, 0, 98}, {3, 0, 2, 203}, {12, 0, 1, 10000128}, {0, 0, 0, 0}, {9, 5, 0, 98}};
    for (const Case &c : cases) EXPECT_EQ(dm_unit_number(c.target, c.lun, c.board), c.unit);
    const UBYTE bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    EXPECT_EQ(dm_get_be(bytes, 1, 3), 0x345678u);
    EXPECT_EQ(dm_get_be(bytes, 0, 4), 0x12345678u);
    EXPECT_EQ(dm_get_be(bytes, 0, 0), 0u);
    EXPECT_EQ(dm_get_be(bytes, 0, 5), 0u);
}

TEST_F(ScsiLayer, EjectLoadAndStartStopSendTheirCommandsAndAFixedDiskIsNotEjected) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, FatDisk("disk.img", 8192));
    AtapiDrive &drive = CdDrive(card, 1, 0);
    InsertIso(drive);
    DM_DEVICE *d = OpenEngineDevice();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->dv_Addresses[0].ua_Count, 2);
    auto *disk = static_cast<AtaDisk *>(card.Channel(0).Device(0));
    size_t commands = disk->CommandLog().size();
    EXPECT_EQ(Serve(d, DMCMD_EJECT, 0), ULONG(DM_RES_WRONG_UNIT_TYPE));
    EXPECT_EQ(Serve(d, DMCMD_LOAD, 0), ULONG(DM_RES_WRONG_UNIT_TYPE));
    EXPECT_EQ(disk->CommandLog().size(), commands) << "nothing sent to the disk";

    Sent(drive);
    EXPECT_EQ(Serve(d, DMCMD_EJECT, 1), ULONG(DM_RES_OK));
    using P = std::vector<UBYTE>;
    EXPECT_EQ(Sent(drive), (std::vector<P>{{0x1E, 0, 0, 0, 0, 0}, {0x1B, 0, 0, 0, 2, 0}}));
    EXPECT_FALSE(drive.Target().HasMedium());
    EXPECT_TRUE(d->dv_Units[1].du_Model.um_State & DMUS_NOMEDIUM);
    EXPECT_EQ(Serve(d, DMCMD_LOAD, 1), ULONG(DM_RES_OK));
    EXPECT_EQ(Sent(drive), (std::vector<P>{{0x1B, 0, 0, 0, 3, 0}}));
    EXPECT_TRUE(drive.Target().HasMedium());

    EXPECT_EQ(Serve(d, DMCMD_STARTSTOP, 1, 0x01), ULONG(DM_RES_OK));
    EXPECT_EQ(Sent(drive), (std::vector<P>{{0x1B, 0, 0, 0, 1, 0}}));
    // A refused start/stop answers with the sense report of the device's sense buffer.
    drive.Target().RemoveMedium();
    EXPECT_EQ(Serve(d, DMCMD_STARTSTOP, 1, 0x01), ULONG(DM_RES_SCSI_FAILED));
    EXPECT_EQ(last_.dm_Arg1, 0x70u);
    EXPECT_EQ(last_.dm_Arg2, 2u);
    EXPECT_EQ(last_.dm_Arg3, 0x3Au);
    EXPECT_EQ(last_.dm_Arg0, 200u);
    EXPECT_EQ(last_.dm_Arg5, reinterpret_cast<ULONG>(d->dv_ScsiSense.sb_Buffer));
    EXPECT_EQ(Serve(d, DMCMD_EJECT, 2), ULONG(DM_RES_BAD_INDEX));
}

TEST_F(ScsiLayer, ResetFlushAndTheHostIdProbe) {
    Card(4).Attach(0, 0, FatDisk("disk.img", 8192));
    DM_DEVICE *d = OpenEngineDevice();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Serve(d, DMCMD_RESETUNIT, 0, 0, 0), 0x12345678u) << "without the guard the result word stays";
    ULONG reset = Serve(d, DMCMD_RESETUNIT, 0, 0, DM_GUARD_RESET);
    EXPECT_TRUE(reset == DM_RES_OK || reset == DM_RES_FAILED) << reset;
    EXPECT_EQ(Serve(d, DMCMD_FLUSHCACHE, 0), ULONG(DM_RES_OK));
    // A unit that does not open cannot be reset.
    d->dv_Units[0].du_ExecUnit = 3;
    EXPECT_EQ(Serve(d, DMCMD_RESETUNIT, 0, 0, DM_GUARD_RESET), ULONG(DM_RES_FAILED));
    d->dv_Units[0].du_ExecUnit = 0;
    // This driver never answers "self unit": a probe finds nothing and leaves 254.
    d->dv_Defaults.dd_HostID = 254;
    EXPECT_FALSE(dm_host_id(d));
    EXPECT_EQ(d->dv_Defaults.dd_HostID, 254);
    d->dv_Defaults.dd_HostID = 2;
    EXPECT_TRUE(dm_host_id(d));
    EXPECT_EQ(d->dv_Defaults.dd_HostID, 7);
}

TEST_F(ScsiLayer, DefectListsInEachFormatAndALongListReadTwice) {
    Sii0680Card &card = Card(4);
    AtapiDrive &drive = CdDrive(card, 0, 0);
    InsertIso(drive);
    DM_DEVICE *d = OpenEngineDevice();
    ASSERT_NE(d, nullptr);
    DM_UNIT &u = d->dv_Units[0];
    auto read = [&](UBYTE list, DM_DEFECTS *record) {
        Sent(drive);
        dm_read_defects(0, list, d->dv_Pool, u.du_Request, record, &d->dv_ScsiCmd, &d->dv_ScsiData, &d->dv_ScsiSense,
                        MEMF_SHARED);
        // Byte 2 of each READ DEFECT DATA sent: list and format asked for.
        std::vector<UBYTE> asked;
        for (auto &p : Sent(drive))
            if (p[0] == 0x37) asked.push_back(p[2]);
        return asked;
    };
    // Physical sector entries: cylinder (3 bytes), head, sector.
    drive.Target().primaryDefects = {5, {0x00, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x2A,
                                         0x12, 0x34, 0x56, 0x07, 0x00, 0x00, 0x01, 0x00}};
    drive.Target().grownDefects = {0, {0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x20, 0x01}};
    DM_DEFECTS rec{};
    EXPECT_EQ(read(DM_DEFECTS_PRIMARY, &rec), std::vector<UBYTE>{0x15}) << "primary list, physical sector format";
    ASSERT_EQ(rec.df_PrimaryCount, 2u);
    EXPECT_EQ(rec.df_PrimaryFormat, 5);
    const auto *p = static_cast<const ULONG *>(rec.df_PrimaryEntries);
    EXPECT_EQ((std::vector<ULONG>(p, p + 6)), (std::vector<ULONG>{42, 0x102, 3, 256, 0x123456, 7}));
    EXPECT_EQ(read(DM_DEFECTS_GROWN, &rec), std::vector<UBYTE>{0x0D});
    ASSERT_EQ(rec.df_GrownCount, 2u);
    EXPECT_EQ(rec.df_GrownFormat, 0) << "the drive answered in block format";
    const auto *g = static_cast<const UBYTE *>(rec.df_GrownEntries);
    EXPECT_EQ((std::vector<UBYTE>(g, g + 8)), drive.Target().grownDefects.entries) << "block addresses kept as they came";

    // 600 entries of 8 bytes: past what the first 4096-byte read holds.
    std::vector<UBYTE> many;
    for (ULONG i = 0; i < 600; i++) many.insert(many.end(), {0, UBYTE(i >> 8), UBYTE(i), 1, 0, 0, 0, 9});
    drive.Target().primaryDefects = {4, many};
    DM_DEFECTS big{};
    EXPECT_EQ(read(DM_DEFECTS_PRIMARY, &big), (std::vector<UBYTE>{0x15, 0x15}));
    ASSERT_EQ(big.df_PrimaryCount, 600u);
    EXPECT_EQ(big.df_PrimaryFormat, 4);
    const auto *b = static_cast<const ULONG *>(big.df_PrimaryEntries);
    EXPECT_EQ((std::vector<ULONG>(b + 3 * 599, b + 3 * 600)), (std::vector<ULONG>{9, 599, 1}));

    // An empty list, or a format the engine does not know, stores nothing.
    drive.Target().grownDefects = {0, {}};
    DM_DEFECTS none{};
    read(DM_DEFECTS_GROWN, &none);
    EXPECT_EQ(none.df_GrownCount, 0u);
    drive.Target().grownDefects = {3, {1, 2, 3, 4, 5, 6, 7, 8}};
    read(DM_DEFECTS_GROWN, &none);
    EXPECT_EQ(none.df_GrownCount, 0u);
    EXPECT_EQ(none.df_GrownEntries, nullptr);
}

} // namespace
