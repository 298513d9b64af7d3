// Geometry judged and derived from the block count, the preferences file and the
// device lists with the commands that show them, and the CD-recorder table.
#include "disk_rig.h"
#include "../engine/command_table.h"
#include "../devices/device_lists.h"
#include "../devices/unit_discovery.h"
#include <diskmason/partition_edit.h>
#include <dos/dos.h>
#include <cstring>
#include <vector>

using namespace tavro::hw;

namespace {

// Runs the discovery code on files written to RAM: and on a driver with an emulated disk. Commands
// go straight to the dispatcher, and their answers are read from last_ or from the engine's global
// lists.
class Discovery : public DiskRig {
protected:
    // The recorder table is global and would outlive the test. It is freed while the rig is still
    // up, and also after tests that loaded none.
    void TearDown() override {
        dm_free_recorder_table();
        DiskRig::TearDown();
    }
    // A file in RAM: with these bytes.
    static void WriteFile(CONST_STRPTR path, const std::string &bytes) {
        // MODE_NEWFILE replaces an existing file, so the tests can write case after case under one
        // name.
        BPTR f = IDOS->Open(path, MODE_NEWFILE);
        ASSERT_NE(f, BPTR(0));
        IDOS->Write(f, bytes.data(), LONG(bytes.size()));
        IDOS->Close(f);
    }
    // Serves a command that needs no open device, hence the null device and unit. The message is
    // cleared each time, so whatever last_ holds beyond the arguments was put there by the
    // command.
    ULONG Serve(ULONG command, ULONG arg0, ULONG arg1 = 0) {
        last_ = DM_MSG{};
        last_.dm_Command = command;
        last_.dm_Arg0 = arg0;
        last_.dm_Arg1 = arg1;
        DmRequest req{&last_, nullptr, nullptr};
        dm_dispatch(req);
        return last_.dm_Result;
    }
    // Splits names that lie one after another, each with its own zero byte; an empty name ends the
    // list, as in "a", 0, "b", 0, 0.
    static std::vector<std::string> Names(const char *buffer) {
        std::vector<std::string> v;
        for (const char *p = buffer; *p; p += strlen(p) + 1) v.push_back(p);
        return v;
    }
    DM_MSG last_{};
};

DM_GEOMETRY Geometry(ULONG cylinders, ULONG heads, ULONG sectors, ULONG total, UWORD blockSize = 512) {
    DM_GEOMETRY g{};
    g.dg_CylindersDev = cylinders;
    g.dg_HeadsDev = UWORD(heads);
    g.dg_SectorsDev = sectors;
    g.dg_Capacity = total;
    g.dg_BlockSize = blockSize;
    return g;
}

TEST_F(Discovery, SuspectGeometryIsToldFromAConsistentOne) {
    struct Case {
        DM_GEOMETRY g;
        ULONG blocks, size;
        bool suspect;
        const char *what;
    };
    // The first row is consistent: 1024 * 16 * 63 = 1032192, the same as total and capacity. Each
    // suspect row breaks one condition; 62 sectors, for example, give a product of 1015808. The
    // last two rows have no usable capacity to compare with, so even a total of 0 is not suspect.
    const Case cases[] = {
        {Geometry(1024, 16, 63, 1032192), 1032192, 512, false, "as the device reports it"},
        {Geometry(499, 16, 63, 499 * 1008), 499 * 1008, 512, true, "under 500 cylinders"},
        {Geometry(1024, 16, 63, 1032192), 1032192, 2048, true, "another block size"},
        {Geometry(1024, 16, 62, 1032192), 1032192, 512, true, "product not the total"},
        {Geometry(1032192, 1, 1, 1032192), 1032192, 512, true, "one head, one sector"},
        {Geometry(1024, 16, 63, 1032192), 1032193, 512, true, "total not the capacity"},
        {Geometry(1024, 16, 63, 1032192, 520), 1032192, 520, true, "block size not a power of two"},
        {Geometry(1, 1, 1, 0), 1, 512, false, "capacity of one block: nothing to compare"},
        {Geometry(1, 1, 1, 0), 1032192, 0, false, "no capacity block size"},
    };
    for (const Case &c : cases) EXPECT_EQ(dm_geometry_suspect(&c.g, c.blocks, c.size), c.suspect) << c.what;
}

TEST_F(Discovery, SynthesisedGeometriesFromTheFactorsOfTheTotal) {
    struct Case {
        ULONG total, cylinders, heads, sectors;
    };
    // Cylinders * heads * sectors must give back the exact total in each row, as in 16128 * 8 * 8
    // = 1032192. No block may be lost to rounding.
    const Case cases[] = {
        {1048576, 16384, 8, 8},
        {1032192, 16128, 8, 8},
        {4194304, 65536, 4, 16},
        {65521, 65521, 1, 1}, // a prime: both products are put back
        {97, 97, 1, 1},
        {1, 1, 1, 1},
    };
    for (const Case &c : cases) {
        DM_GEOMETRY g = Geometry(0, 0, 0, c.total);
        dm_synth_geometry(&g);
        EXPECT_EQ(g.dg_CylindersDev, c.cylinders) << c.total;
        EXPECT_EQ(g.dg_HeadsDev, c.heads) << c.total;
        EXPECT_EQ(g.dg_SectorsDev, c.sectors) << c.total;
    }
    // A prime above the table's largest.
    DM_GEOMETRY big = Geometry(0, 0, 0, 4294967291u);
    dm_synth_geometry(&big);
    EXPECT_EQ(big.dg_CylindersDev, 4294967291u);
    ULONG factor, rest;
    // The factor split off is the largest prime one: 1008 = 2^4 * 3^2 * 7 gives 7 and leaves 144.
    // For a prime the rest is 1, and 1 splits into 1 and 1.
    const ULONG splits[][3] = {{1008, 7, 144}, {97, 97, 1}, {1, 1, 1}};
    for (const auto &s : splits) {
        dm_split_factor(s[0], &factor, &rest);
        EXPECT_EQ(factor, s[1]);
        EXPECT_EQ(rest, s[2]);
    }
}

TEST_F(Discovery, ThePreferencesFileAddsToTheListsUntilALineItCannotUse) {
    WriteFile("RAM:one.prefs", "; a comment\n\nDENYDEVICE foo.device\nSCSIDEVICE my.device 20000 fffffffe 7 1\nFROB x\n"
                               "DENYDEVICE late.device\n");
    ULONG skip = 0, defaults = 0;
    // Built here so that the built-in entries can be counted before the file adds to them.
    dm_devlists_build();
    // The last node of an Exec list is a marker with no successor; stopping there leaves it out of
    // the count.
    for (Node *n = gDmSkipList.lh_Head; n->ln_Succ; n = n->ln_Succ) skip++;
    for (Node *n = gDmDefaultsList.lh_Head; n->ln_Succ; n = n->ln_Succ) defaults++;
    EXPECT_EQ(dm_prefs_read_from("RAM:one.prefs"), ~5);
    EXPECT_TRUE(dm_is_skipped("foo.device"));
    EXPECT_FALSE(dm_is_skipped("late.device")) << "lines after the bad one are not read";
    const DM_DEVDEFENTRY *e = dm_find_defaults("my.device");
    ASSERT_NE(e, nullptr);
    // The numbers in the file are hexadecimal without a prefix: 20000 is 131072 bytes.
    EXPECT_EQ(e->de_MaxTransfer, 0x20000u);
    EXPECT_EQ(e->de_Mask, 0xFFFFFFFEu);
    EXPECT_EQ(e->de_HostID, 7u);
    EXPECT_EQ(e->de_Flags, 1u);
    EXPECT_EQ(e->de_BufMemType, 0u);
    // One entry each was added, though the file has two DENYDEVICE lines: the one after FROB was
    // not reached.
    EXPECT_EQ(gDm.skipCount, skip + 1);
    EXPECT_EQ(gDm.defaultsCount, defaults + 1);

    struct Case {
        const char *text;
        int result;
    };
    // A good file returns its line count, comments included, as in the last row. The others stop
    // at a missing number, a bad digit, a missing name or a device already listed; in the fourth
    // row the first line is accepted and its repetition fails as ~2.
    const Case cases[] = {
        {"SCSIDEVICE five.device 20000 fffffffe 7\n", ~1},
        {"SCSIDEVICE hex.device 2000g fffffffe 7 1\n", ~1},
        {"DENYDEVICE input.device\n", ~1}, // already on the list
        {"DENYDEVICE a.device\nDENYDEVICE a.device\n", ~2},
        {"SCSIDEVICE sii0680ata.device 1 2 3 4\n", ~1}, // already has defaults
        {"DENYDEVICE\n", ~1},
        {"DENYDEVICE b.device\n; fine\n", 2},
    };
    for (const Case &c : cases) {
        WriteFile("RAM:case.prefs", c.text);
        EXPECT_EQ(dm_prefs_read_from("RAM:case.prefs"), c.result) << c.text;
    }
    EXPECT_EQ(dm_prefs_read_from("RAM:missing.prefs"), 0) << "a missing file is no error";
    EXPECT_FALSE(dm_is_skipped("foo.device")) << "each read starts from the built-in lists";
    EXPECT_EQ(dm_max_targets("sii0680ata.device"), 7);
    EXPECT_EQ(dm_max_targets("wide.scsi.device"), 15);
}

TEST_F(Discovery, ListingAndFilteringShowDiskDevicesAndNotSkippedOnes) {
    Card(4).Attach(0, 0, FatDisk("disk.img", 8192));
    StartDriver();
    ASSERT_TRUE(Loaded());
    // Filled with 'x' so that only zero bytes written by the command can end the names.
    std::vector<char> buffer(4096, 'x');
    ASSERT_EQ(Serve(DMCMD_LISTDEVICES, reinterpret_cast<ULONG>(buffer.data()), 0), ULONG(DM_RES_OK));
    std::vector<std::string> all = Names(buffer.data());
    EXPECT_EQ(last_.dm_Arg0, all.size());
    auto has = [](const std::vector<std::string> &v, const char *name) {
        return std::find(v.begin(), v.end(), name) != v.end();
    };
    EXPECT_TRUE(has(all, "sii0680ata.device"));
    EXPECT_FALSE(has(all, "timer.device")) << "on the skip list";
    ASSERT_EQ(Serve(DMCMD_LISTDEVICES, reinterpret_cast<ULONG>(buffer.data()), 1), ULONG(DM_RES_OK));
    std::vector<std::string> disks = Names(buffer.data());
    EXPECT_TRUE(has(disks, "sii0680ata.device"));
    EXPECT_LE(disks.size(), all.size());
    // A name may stay for either of two reasons: it has a defaults entry, or the device query
    // gives an odd result.
    for (const std::string &name : disks)
        EXPECT_TRUE(dm_find_defaults(name.c_str()) ||
                    dm_device_query(name.c_str(), 7, 0, nullptr, nullptr, nullptr) % 2 == 1)
            << name;

    // Comes after the listings, which still expect to find this device.
    ASSERT_EQ(Serve(DMCMD_DENYDEVICE, reinterpret_cast<ULONG>("sii0680ata.device")), ULONG(DM_RES_OK));
    // Writable arrays, because the command strikes a name out by setting its first byte to zero.
    // The null pointer ends the list.
    char a[] = "sii0680ata.device", b[] = "nothing.device", c[] = "timer.device";
    char *names[] = {a, b, c, nullptr};
    ASSERT_EQ(Serve(DMCMD_FILTERDEVICES, reinterpret_cast<ULONG>(names), 0), ULONG(DM_RES_OK));
    EXPECT_EQ(last_.dm_Arg0, 1u);
    EXPECT_EQ(a[0], 0) << "denied at run time";
    EXPECT_EQ(std::string(b), "nothing.device");
    EXPECT_EQ(c[0], 0);
    // The same array again: a and c are already empty, so only b is left for the probe.
    ASSERT_EQ(Serve(DMCMD_FILTERDEVICES, reinterpret_cast<ULONG>(names), 1), ULONG(DM_RES_OK));
    EXPECT_EQ(last_.dm_Arg0, 0u) << "with the probe nothing is counted";
    EXPECT_EQ(b[0], 0) << "no unit of it opens";
}

TEST_F(Discovery, TheDeviceQueryTellsDiskKinds) {
    Card(4).Attach(0, 0, FatDisk("disk.img", 8192));
    StartDriver();
    // Set to 7 before the call, so that a 0 afterwards shows the query wrote it.
    WORD change = 7;
    EXPECT_EQ(dm_device_query("sii0680ata.device", 0, 0, nullptr, nullptr, &change), DM_QUERY_NOT_DISK);
    EXPECT_EQ(change, 0);
    change = 7;
    // The driver lists the change-state command too; with HD_SCSICMD that is not noted.
    EXPECT_EQ(dm_device_query("sii0680ata.device", 7, 0, nullptr, nullptr, &change), DM_QUERY_SCSI_DISK);
    EXPECT_EQ(change, 0);
    EXPECT_EQ(dm_device_query("nothing.device", 7, 0, nullptr, nullptr, &change), DM_QUERY_NOT_DISK);
    EXPECT_EQ(dm_device_query("timer.device", 1, 0, nullptr, nullptr, &change), DM_QUERY_FAILED) << "no query answer";
}

TEST_F(Discovery, TheRecorderTableLoadsOnlyWhenWhole) {
    // Builds the string from single characters, since a text constructor would stop at the first
    // zero byte.
    auto be = [](ULONG v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    std::string record(64, '\0');
    memcpy(record.data(), "Tavro Discs", 11);
    // Tag, number of codes, number of records, then two 4-byte codes and one 64-byte record: 84
    // bytes in all.
    std::string whole = "RTQZ" + be(2) + be(1) + be(0x61200000) + be(0x61100000) + record;
    WriteFile("RAM:RecorderTable", whole);
    ASSERT_TRUE(dm_load_recorder_table_from("RAM:RecorderTable"));
    EXPECT_TRUE(gDmRecorders.loaded);
    EXPECT_EQ(gDmRecorders.codeCount, 2u);
    EXPECT_EQ(gDmRecorders.codes[1], 0x61100000u);
    EXPECT_STREQ(reinterpret_cast<char *>(gDmRecorders.records), "Tavro Discs");
    // A wrong tag, a last record one byte short, and a file that ends inside the second count. The
    // first of them follows a good load, so the checks below also show that a failed load drops
    // the earlier table.
    const std::string bad[] = {"RTQY" + whole.substr(4), whole.substr(0, whole.size() - 1), whole.substr(0, 10)};
    for (const std::string &b : bad) {
        WriteFile("RAM:RecorderTable", b);
        EXPECT_FALSE(dm_load_recorder_table_from("RAM:RecorderTable")) << b.size();
        EXPECT_FALSE(gDmRecorders.loaded);
        EXPECT_EQ(gDmRecorders.pool, nullptr);
    }
    // Unlike a missing preferences file, a missing table counts as a failure.
    EXPECT_FALSE(dm_load_recorder_table_from("RAM:none"));
}

} // namespace
