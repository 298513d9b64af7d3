// The unit utilities over the 53C8xx model's drives: the temperature log page, the
// eight-pass wipe (its stream regenerated here from the generator's definition), the
// low-level format with its fallbacks and progress, the buffer speed test, new-disk
// preparation and recordable-disc information.
#include "../../tests/tools_rig.h"
#include "../../tests/front_end.h"
#include "../../scsi/scsi_layer.h"
#include "../sha256.h"
#include "../unit_discovery.h"
#include "../unit_tools.h"
#include <tavro/host.h>
#include <tavro/dos_host.h>
#include <dos/dosextens.h>
#include <dos/filehandler.h>
#include <cmath>
#include <cstring>
#include <fstream>

using namespace tavro::hw;

namespace {

class UnitTools : public ToolsRig {};

// ---- temperature ---------------------------------------------------------------------

TEST_F(UnitTools, TemperatureComesFromTheLogPage) {
    // The disk has SCSI id 2 but is the only unit found, so requests name it by index 0. It is
    // attached before Open, which does the scan.
    ScsiTarget &disk = AttachDisk(2, 0x1000);
    Open();
    disk.temperature = 41;
    disk.referenceTemperature = 65;
    EXPECT_EQ(Serve(DMCMD_TEMPERATURE, {0}), ULONG(DM_RES_OK));
    EXPECT_EQ(last_.dm_Arg0, 41u);
    EXPECT_EQ(last_.dm_Arg1, 65u);
    // A page with the temperature only: no reference.
    disk.temperaturePage = std::vector<UBYTE>{0x0D, 0, 0, 6, 0, 0, 0x03, 2, 0, 38};
    EXPECT_EQ(Serve(DMCMD_TEMPERATURE, {0}), ULONG(DM_RES_OK));
    EXPECT_EQ(last_.dm_Arg0, 38u);
    EXPECT_EQ(last_.dm_Arg1, 255u);
    // Too short a page, and a page length that claims bytes the drive did not send.
    for (auto page : {std::vector<UBYTE>{0x0D, 0, 0, 5, 0, 0, 0x03, 1, 0}, std::vector<UBYTE>{0x0D, 0, 0, 12, 0, 0}}) {
        // A failed read must leave the arguments as they went in, the 0 and the 7, so that no
        // half-read temperature is reported.
        disk.temperaturePage = page;
        EXPECT_EQ(Serve(DMCMD_TEMPERATURE, {0, 7, 0, 0, 0, 0}), ULONG(DM_RES_SCSI_FAILED));
        EXPECT_EQ(last_.dm_Arg0, 0u);
        EXPECT_EQ(last_.dm_Arg1, 7u);
    }
    EXPECT_EQ(Serve(DMCMD_TEMPERATURE, {1}), ULONG(DM_RES_BAD_INDEX));
}

// ---- wipe ----------------------------------------------------------------------------

TEST_F(UnitTools, Sha256AgreesWithSha256sum) {
    // The lengths sit at the edges of the padding. 55 bytes with the marker and the 8-byte length
    // fill one 64-byte block exactly, 56 need a second block, and 64 fill one block and leave the
    // padding to the next.
    std::string inputs[] = {"", "abc", std::string(55, 'x'), std::string(56, 'y'), std::string(64, 'z'),
                            std::string(1000, 'q')};
    for (const std::string &in : inputs) {
        std::string path = Scratch("sha.in");
        // The unnamed stream is closed at the end of the statement, so the file is complete when
        // sha256sum opens it.
        std::ofstream(path, std::ios::binary) << in;
        // The tool prints the digest first and the file name after it; 64 hex digits are the 32
        // bytes.
        std::string expected = HostRun("sha256sum " + path).substr(0, 64);
        UBYTE digest[32];
        dm_sha256(reinterpret_cast<const UBYTE *>(in.data()), ULONG(in.size()), digest);
        std::string got;
        for (UBYTE b : digest) {
            char h[3];
            snprintf(h, sizeof h, "%02x", b);
            got += h;
        }
        EXPECT_EQ(got, expected) << in.size();
    }
}

// The generator written out from its definition: V = SHA-256(seed); each digest is
// SHA-256(V) and then V + 1 (last byte least significant); words come in digest order,
// bytes lowest first from a held word; passes 0-7 fill a 64 KB buffer.
class ReferenceWipe {
public:
    explicit ReferenceWipe(const UBYTE seed[8]) { dm_sha256(seed, 8, v_); }
    // Passes must be asked for in the order 0 to 7 on one object, chunk after chunk, since the
    // held byte and the generator's position carry over from call to call.
    std::vector<UBYTE> Pass(int pass) {
        // Starts as zeros, which is already what pass 7 returns.
        std::vector<UBYTE> b(65536);
        if (pass == 0 || pass == 3 || pass == 4) c_ = Byte();
        // Inverts the byte left by the pass before: 0x3C in pass 0 gives 0xC3 in pass 1, and pass
        // 5 does the same to pass 4's byte.
        if (pass == 1 || pass == 5) c_ = UBYTE(~c_);
        if (pass == 2 || pass == 6) {
            // Takes 16384 words for the full 64 KB whatever the chunk's size, which keeps the
            // stream in step after a short chunk. Words go in highest byte first, the reverse of
            // the order in Byte.
            for (size_t i = 0; i < b.size(); i += 4) {
                ULONG w = Word();
                b[i] = UBYTE(w >> 24), b[i + 1] = UBYTE(w >> 16), b[i + 2] = UBYTE(w >> 8), b[i + 3] = UBYTE(w);
            }
        } else if (pass != 7) {
            std::fill(b.begin(), b.end(), c_);
        }
        return b;
    }

private:
    ULONG Word() {
        // A digest holds 8 words. The index starts at 8, so the first call hashes before it reads.
        if (i_ == 8) {
            dm_sha256(v_, 32, d_);
            // Adds one to V with carry from the last byte upwards: an ending of 00 FF becomes 01
            // 00. The test of k stops the carry at the first byte when all are FF.
            int k = 31;
            while (k >= 0 && ++v_[k] == 0) k--;
            i_ = 0;
        }
        const UBYTE *p = d_ + 4 * i_++;
        return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
    }
    // Hands out a word's bytes lowest first, 0x11223344 as 44, 33, 22, 11. The word is held apart
    // from those passes 2 and 6 draw. Passes 0, 3 and 4 use three bytes a chunk, so the fourth is
    // left for the next chunk's pass 0.
    UBYTE Byte() {
        if (bits_ == 0) w_ = Word(), bits_ = 32;
        UBYTE b = UBYTE(w_);
        w_ >>= 8;
        bits_ -= 8;
        return b;
    }
    UBYTE v_[32], d_[32] = {};
    int i_ = 8, bits_ = 0;
    ULONG w_ = 0;
    UBYTE c_ = 0;
};

struct Written {
    UQUAD lba;
    ULONG count;
    std::vector<UBYTE> data;
};

// The seed the wipe read: an E-clock value from `from` on whose first pass gives the
// first write's bytes.
bool FindSeed(UQUAD from, const Written &first, UBYTE seed[8]) {
    for (UQUAD t = from; t < from + 200000; t++) {
        // The counter goes into the seed highest byte first: 0x0102 gives six zero bytes, then 01
        // and 02.
        for (int i = 0; i < 8; i++) seed[i] = UBYTE(t >> (56 - 8 * i));
        ReferenceWipe reference(seed);
        std::vector<UBYTE> pass = reference.Pass(0);
        if (pass[0] == first.data[0] && std::equal(first.data.begin(), first.data.end(), pass.begin())) return true;
    }
    return false;
}

class Wipe : public UnitTools {
protected:
    std::vector<Written> writes_;
    ScsiTarget &Disk(ULONG blocks) {
        ScsiTarget &disk = AttachDisk(2, blocks);
        // The data is copied, as the recorded writes are compared long after the callback has
        // returned.
        disk.onWrite = [this](UQUAD lba, ULONG count, std::span<const UBYTE> data) {
            writes_.push_back({lba, count, std::vector<UBYTE>(data.begin(), data.end())});
        };
        Open();
        // Drops whatever was recorded while the device was being opened, so that a test counts
        // only its own writes.
        writes_.clear();
        return disk;
    }
    // The wipe request with the engine's output going to a file; what it printed.
    std::string WipeAndOutput(ULONG *result, std::vector<std::pair<ULONG, ULONG>> *notices, ULONG stopAt = 0) {
        BPTR out = IDOS->Open("RAM:wipe.out", MODE_NEWFILE);
        BPTR old = IDOS->SelectOutput(out);
        *notices = Watch([&] { *result = Serve(DMCMD_WIPE, {0}); }, stopAt);
        // The old output is put back before the file is closed, so nothing can print to a closed
        // handle, and the file is read only after that.
        IDOS->SelectOutput(old);
        IDOS->Close(out);
        return ReadHostFile(tavro::HostPath("RAM:wipe.out"));
    }
};

TEST_F(Wipe, EveryChunkGetsTheEightPassesOfTheStream) {
    ScsiTarget &disk = Disk(300);
    // Read before the request, so the clock value the wipe takes as its seed cannot be lower;
    // FindSeed searches upwards from here.
    UQUAD before = EClock();
    ULONG result = 0;
    std::vector<std::pair<ULONG, ULONG>> notices;
    std::string output = WipeAndOutput(&result, &notices);
    EXPECT_EQ(result, ULONG(DM_RES_OK));
    EXPECT_EQ(output, "300\n");
    // A 64 KB buffer holds 128 blocks of 512 bytes, so 300 blocks make chunks of 128, 128 and 44,
    // with eight writes each.
    ASSERT_EQ(writes_.size(), 24u);
    UBYTE seed[8];
    ASSERT_TRUE(FindSeed(before, writes_[0], seed)) << "no E-clock value gives the first pass";
    // One generator serves all three chunks, because the stream is not restarted between them.
    ReferenceWipe reference(seed);
    const ULONG chunks[3][2] = {{0, 128}, {128, 128}, {256, 44}};
    for (int chunk = 0, n = 0; chunk < 3; chunk++)
        for (int pass = 0; pass < 8; pass++, n++) {
            const Written &w = writes_[size_t(n)];
            EXPECT_EQ(w.lba, chunks[chunk][0]) << n;
            EXPECT_EQ(w.count, chunks[chunk][1]) << n;
            std::vector<UBYTE> expected = reference.Pass(pass);
            // The last chunk uses only the first 44 * 512 = 22528 bytes of the pass, though the
            // stream has moved on by a whole buffer.
            expected.resize(size_t(w.count) * 512);
            EXPECT_TRUE(w.data == expected) << "chunk " << chunk << " pass " << pass;
            if (pass == 1 || pass == 5) {
                EXPECT_EQ(w.data[0], UBYTE(~writes_[size_t(n - 1)].data[0]));
            }
        }
    // Eight notices a chunk, each with the chunk's first block out of the capacity.
    ASSERT_EQ(notices.size(), 24u);
    // Notices 0 to 7 carry block 0, 8 to 15 block 128 and 16 to 23 block 256.
    for (size_t i = 0; i < notices.size(); i++) EXPECT_EQ(notices[i], std::make_pair(ULONG(i / 8 * 128), ULONG(300))) << i;
    std::vector<UBYTE> zeros(512, 0), block(512);
    // Block 299 is the last one, so this also shows that the short chunk reaches the end of the
    // disk.
    disk.Medium()->Read(299, 1, block.data());
    EXPECT_EQ(block, zeros) << "the last pass leaves zeros";
}

TEST_F(Wipe, AFrontEndStopsItByChangingTheWord) {
    Disk(300);
    ULONG result = 0;
    std::vector<std::pair<ULONG, ULONG>> notices;
    // At the second chunk's third notice the front end asks for the end.
    std::string output = WipeAndOutput(&result, &notices, 11);
    // A stopped wipe still answers DM_RES_OK; only the printed word tells it from a finished one.
    EXPECT_EQ(result, ULONG(DM_RES_OK));
    EXPECT_EQ(output, "OOPS\n");
    // Eight passes of the first chunk and three of the second: the write that belongs to the
    // stopping notice is still done.
    EXPECT_EQ(writes_.size(), 11u);
    EXPECT_EQ(notices.size(), 11u);
}

TEST_F(Wipe, NothingOrTheWrongBlockSize) {
    Disk(300);
    // A copy, so that the changed capacity and block size do not reach the open unit.
    DM_GEOMETRY g = dm_->dv_Units[0].du_Geometry;
    IOStdReq *io = dm_->dv_Units[0].du_Request;
    g.dg_Capacity = 0;
    BPTR out = IDOS->Open("RAM:wipe.out", MODE_NEWFILE);
    BPTR old = IDOS->SelectOutput(out);
    EXPECT_EQ(dm_wipe_unit(&g, io), 0);
    g.dg_Capacity = 300;
    for (UWORD size : {UWORD(0)}) {
        g.dg_BlockSize = size;
        EXPECT_EQ(dm_wipe_unit(&g, io), -2) << size;
    }
    IDOS->SelectOutput(old);
    IDOS->Close(out);
    // The capacity of 0 printed its line, while the block size of 0 printed nothing.
    EXPECT_EQ(ReadHostFile(tavro::HostPath("RAM:wipe.out")), "0\n");
    EXPECT_TRUE(writes_.empty());
}

// ---- low-level format ----------------------------------------------------------------

struct FormatTry {
    UBYTE options;             // CDB byte 1
    std::vector<UBYTE> header; // the list's first bytes, none without data
};

class Format : public UnitTools {
protected:
    ScsiTarget &Disk() {
        ScsiTarget &disk = AttachDisk(2, 0x800);
        Open();
        return disk;
    }
    // Asks for a format of unit 0 with the guard value, without which the request is refused. A
    // pattern of 0 selects the default text; otherwise it is the address of a string, passed as a
    // number.
    ULONG Ask(ULONG immediate, ULONG pattern = 0, ULONG byte2 = 0, ULONG interleave = 0) {
        return Serve(DMCMD_LOWLEVELFORMAT, {0, pattern, byte2, interleave, immediate, DM_GUARD_FORMAT});
    }
    static void ExpectTries(const ScsiTarget &disk, const std::vector<FormatTry> &tries) {
        ASSERT_EQ(disk.formats.size(), tries.size());
        for (size_t i = 0; i < tries.size(); i++) {
            EXPECT_EQ(disk.formats[i].cdb[1], tries[i].options) << i;
            // Only the four header bytes are compared. A try without data has an empty list, and
            // the minimum keeps the copy within it.
            std::vector<UBYTE> head(disk.formats[i].list.begin(),
                                    disk.formats[i].list.begin() + std::min<size_t>(4, disk.formats[i].list.size()));
            EXPECT_EQ(head, tries[i].header) << i;
        }
    }
    const std::string kDefault = "LowLevel formatted with Diskwright on Tavro.";
};

TEST_F(Format, AnImmediateFormatReportsItsProgress) {
    ScsiTarget &disk = Disk();
    disk.formatMicros = 9000000;
    ULONG result = 0;
    auto notices = Watch([&] { result = Ask(1, 0, 0x12, 0x0304); });
    EXPECT_EQ(result, ULONG(DM_RES_FORMAT_DONE));
    ASSERT_EQ(disk.formats.size(), 1u);
    // The 0x12 goes to byte 2 of the command and the interleave 0x0304 to bytes 3 and 4, highest
    // first.
    EXPECT_EQ(disk.formats[0].cdb, (std::vector<UBYTE>{0x04, 0x18, 0x12, 0x03, 0x04, 0x00}));
    // A four-byte header, then the pattern's descriptor with the text length in its last byte,
    // then the text itself.
    std::vector<UBYTE> list = {0x00, 0x8A, 0x00, 0x00, 0x00, 0x01, 0x00, UBYTE(kDefault.size())};
    list.insert(list.end(), kDefault.begin(), kDefault.end());
    EXPECT_EQ(disk.formats[0].list, list);
    // Polled every 2 seconds over 9: notices of the part done, out of 65536, rising.
    ASSERT_GE(notices.size(), 3u);
    ASSERT_LE(notices.size(), 5u);
    for (size_t i = 0; i < notices.size(); i++) {
        EXPECT_EQ(notices[i].second, 65536u);
        if (i) {
            EXPECT_GT(notices[i].first, notices[i - 1].first);
        }
    }
    std::vector<UBYTE> block(512);
    // 0x7FF is the last of the 0x800 blocks, so the pattern went over the whole disk.
    disk.Medium()->Read(0x7FF, 1, block.data());
    EXPECT_EQ(std::string(block.begin(), block.begin() + long(kDefault.size())), kDefault) << "the pattern";
}

TEST_F(Format, EveryVariantIsTriedInOrder) {
    ScsiTarget &disk = Disk();
    // As many refusals as there are variants, so that each one is seen and the request as a whole
    // fails.
    disk.formatRefusals = 6;
    EXPECT_EQ(Ask(1), ULONG(DM_RES_SCSI_FAILED));
    // The header byte loses one option at a time: 0x8A without the pattern bit 0x08 is 0x82, and
    // without the immediate bit 0x02 it is 0x80. Then all options go, then the complete-list bit
    // of the command, and last the data itself.
    ExpectTries(disk, {{0x18, {0, 0x8A, 0, 0}}, {0x18, {0, 0x82, 0, 0}}, {0x18, {0, 0x80, 0, 0}},
                       {0x18, {0, 0, 0, 0}}, {0x10, {0, 0, 0, 0}}, {0x00, {}}});
    EXPECT_EQ(last_.dm_Arg0, ULONG(DM_SENSE_BAD_FIELD)) << "the sense report of the last try";
    EXPECT_EQ(last_.dm_Arg2, 5u);
    // Without immediate mode the first try has its pattern and no immediate bit; the
    // third of the plain variants is taken.
    disk.formats.clear();
    // Two refusals let the third try through, so the list must stop there.
    disk.formatRefusals = 2;
    EXPECT_EQ(Ask(0, reinterpret_cast<ULONG>("AB")), ULONG(DM_RES_FORMAT_DONE));
    ExpectTries(disk, {{0x18, {0, 0x88, 0, 0}}, {0x18, {0, 0, 0, 0}}, {0x10, {0, 0, 0, 0}}});
    std::vector<UBYTE> block(512);
    disk.Medium()->Read(5, 1, block.data());
    EXPECT_EQ(block, std::vector<UBYTE>(512, 0)) << "the accepted try had no pattern";
}

TEST_F(Format, AFormatThatFailsOnTheWayAnswersItsSense) {
    ScsiTarget &disk = Disk();
    disk.formatMicros = 20000000;
    // The drive accepts the command and fails 5 seconds into it, so the error can only come from
    // the polling, not from the command's own status.
    disk.formatFailsAfter = 5000000;
    ULONG result = 0;
    Watch([&] { result = Ask(1); });
    EXPECT_EQ(result, ULONG(DM_RES_SCSI_FAILED));
    // Sense key 3 is a medium error; the fourth argument carries the additional sense code.
    EXPECT_EQ(last_.dm_Arg2, 3u);
    EXPECT_EQ(last_.dm_Arg3, 0x31u);
}

TEST_F(Format, ArgumentsAndGuard) {
    ScsiTarget &disk = Disk();
    EXPECT_EQ(Serve(DMCMD_LOWLEVELFORMAT, {0, 0, 0, 0, 0, 0}), ULONG(DM_RES_REFUSED));
    // Byte 2 takes at most 255 and the interleave at most 65535. Values just above are refused
    // before a command goes out, as the empty list below shows.
    EXPECT_EQ(Ask(0, 0, 256), ULONG(DM_RES_NOT_FOUND));
    EXPECT_EQ(Ask(0, 0, 0, 65536), ULONG(DM_RES_NOT_FOUND));
    EXPECT_TRUE(disk.formats.empty());
    // Negative values pass with their low bits.
    EXPECT_EQ(Ask(0, 0, ULONG(-1), ULONG(-2)), ULONG(DM_RES_FORMAT_DONE));
    ASSERT_EQ(disk.formats.size(), 1u);
    // The low 8 bits of -1 are FF and the low 16 bits of -2 are FFFE.
    EXPECT_EQ(disk.formats[0].cdb, (std::vector<UBYTE>{0x04, 0x18, 0xFF, 0xFF, 0xFE, 0x00}));
}

// ---- buffer test ---------------------------------------------------------------------

TEST_F(UnitTools, TheBufferTestMovesWholeBuffers) {
    ScsiTarget &disk = AttachDisk(2, 0x800);
    Open();
    DM_BUFTEST record{};
    // Empties the bus record of the commands the open sent, so that the counts below are the
    // test's own.
    bus_[2]->TakeCommands();
    EXPECT_EQ(Serve(DMCMD_BUFFERTEST, {0, 0x11, 1000000, reinterpret_cast<ULONG>(&record)}), ULONG(DM_RES_BUFFER_TEST));
    EXPECT_EQ(last_.dm_Arg0, 0u);
    EXPECT_EQ(last_.dm_Arg1, 0u);
    // 1000000 bytes are rounded down to whole 65536-byte buffers: 15 * 65536 = 983040.
    EXPECT_EQ(record.bt_Size, 983040u);
    EXPECT_EQ(record.bt_Capacity, 65536u);
    EXPECT_EQ(record.bt_Mismatches, 0u);
    EXPECT_EQ(record.bt_MismatchPercent, 0.0);
    EXPECT_TRUE(std::isfinite(record.bt_WriteRate) && std::isfinite(record.bt_ReadRate));
    int writes = 0, reads = 0;
    for (auto &cdb : bus_[2]->TakeCommands()) {
        if (cdb[0] == 0x3B) {
            writes++;
            // The transfer length is three bytes, highest first.
            EXPECT_EQ(cdb[6] << 16 | cdb[7] << 8 | cdb[8], 65536);
        }
        // Only reads in data mode, 2, are counted; READ BUFFER in another mode moves no test data.
        if (cdb[0] == 0x3C && (cdb[1] & 0x1F) == 2) reads++;
    }
    EXPECT_EQ(writes, 15);
    EXPECT_EQ(reads, 15);
    // The words 0, 1, 2, ... came back from the drive's buffer.
    EXPECT_EQ(disk.buffer[4 * 1000 + 3], UBYTE(1000 & 0xFF));
    // A buffer that corrupts every word: all of them counted.
    disk.bufferCorrupts = true;
    EXPECT_EQ(Serve(DMCMD_BUFFERTEST, {0, 0x11, 4096, reinterpret_cast<ULONG>(&record)}), ULONG(DM_RES_BUFFER_TEST));
    EXPECT_EQ(record.bt_Size, 4096u);
    // 4096 bytes are less than one buffer and go as they are, 1024 words of 4 bytes, each of them
    // wrong.
    EXPECT_EQ(record.bt_Mismatches, 1024u);
    EXPECT_EQ(record.bt_MismatchPercent, 100.0);
    // A drive that refuses WRITE BUFFER fails the write test: the request's error counts,
    // not only the status byte.
    disk.bufferWritable = false;
    disk.bufferCorrupts = false;
    EXPECT_EQ(Serve(DMCMD_BUFFERTEST, {0, 0x10, 4096, reinterpret_cast<ULONG>(&record)}), ULONG(DM_RES_BUFFER_TEST));
    // The request as a whole still succeeds; the failed write test shows only in this argument.
    EXPECT_EQ(last_.dm_Arg0, 1u);
    EXPECT_EQ(last_.dm_Arg1, 0u);
    // Zero bytes (after rounding) test nothing; no record is refused.
    EXPECT_EQ(Serve(DMCMD_BUFFERTEST, {0, 0x11, 3, reinterpret_cast<ULONG>(&record)}), ULONG(DM_RES_BUFFER_TEST));
    EXPECT_EQ(last_.dm_Arg0, 1u);
    EXPECT_EQ(last_.dm_Arg1, 1u);
    EXPECT_EQ(Serve(DMCMD_BUFFERTEST, {0, 0x11, 4096, 0}), ULONG(DM_RES_NO_MEMORY));
}

// ---- new disk ------------------------------------------------------------------------

TEST_F(UnitTools, ANewDiskIsZeroedWithWriteSame) {
    ScsiTarget &disk = AttachDisk(2, 120000);
    Open();
    DM_UNIT &u = dm_->dv_Units[0];
    // With 1008 blocks a cylinder, partition 0 begins at 2 * 1008 = 2016 and ends before 11 * 1008
    // = 11088, which is 9072 blocks.
    u.du_Model.um_RDB.ri_Block.rdb_CylBlocks = 1008;
    std::vector<DM_PARTITION> parts(2);
    memset(parts.data(), 0, parts.size() * sizeof(DM_PARTITION));
    auto range = [&](DM_PARTITION &p, ULONG low, ULONG high) {
        p.dp_Block.pb_Environment[DE_LOWCYL] = low;
        p.dp_Block.pb_Environment[DE_UPPERCYL] = high;
    };
    range(parts[0], 2, 10);
    range(parts[1], 11, 11 + 99); // 100 cylinders: 100,800 blocks
    // The unit's own partition list is set aside while it points at the local vector, and has to
    // be put back before that vector goes.
    DM_PARTITION *saved = u.du_Model.um_Partitions;
    UWORD savedCount = u.du_Model.um_PartitionCount;
    u.du_Model.um_Partitions = parts.data();
    u.du_Model.um_PartitionCount = 2;
    std::vector<UBYTE> ones(512, 0xEE), block(512);
    // Marks the edges: the block before partition 0, its first and last blocks, and the first
    // block of partition 1.
    for (ULONG lba : {2015u, 2016u, 11087u, 11088u}) disk.Medium()->Write(lba, 1, ones.data());
    EXPECT_EQ(Serve(DMCMD_NEWDISK, {0, 0}), ULONG(DM_RES_OK));
    EXPECT_EQ(last_.dm_Arg0, 1u);
    EXPECT_EQ(Serve(DMCMD_NEWDISK, {0, 1}), ULONG(DM_RES_OK));
    // One command takes at most 65535 blocks, so the 100800 of partition 1 are split: 65535 from
    // 11088, then 35265 from 11088 + 65535 = 76623.
    EXPECT_EQ(disk.writeSames, (std::vector<std::pair<ULONG, ULONG>>{{2016, 9072}, {11088, 65535}, {76623, 35265}}));
    disk.Medium()->Read(2015, 1, block.data());
    EXPECT_EQ(block, ones) << "the block before the partition";
    for (ULONG lba : {2016u, 11087u, 11088u}) {
        disk.Medium()->Read(lba, 1, block.data());
        EXPECT_EQ(block, std::vector<UBYTE>(512, 0)) << lba;
    }
    EXPECT_EQ(Serve(DMCMD_NEWDISK, {0, 2}), ULONG(DM_RES_BAD_INDEX));

    // With the format flag: the partition's DOS device is formatted when it covers the
    // same blocks, left alone when it starts elsewhere, and a partition without one is
    // only zeroed.
    parts[0].dp_Block.pb_DriveName[0] = 3;
    memcpy(parts[0].dp_Block.pb_DriveName + 1, "DH5", 3);
    // The startup message and its environment share one allocation. The message is the first
    // member, so its address is also the one to free.
    struct Mount {
        FileSysStartupMsg fssm;
        ULONG env[17];
    };
    std::vector<DosList *> entries;
    auto mount = [&](const char *name, ULONG low) {
        auto *m = static_cast<Mount *>(IExec->AllocVec(sizeof(Mount), MEMF_CLEAR));
        // The table size counts the entries after itself, so 16 goes with the 17 longs of the
        // array.
        m->env[DE_TABLESIZE] = 16;
        // 16 heads of 63 sectors give the same 1008 blocks a cylinder as the partition, so equal
        // cylinders mean equal blocks.
        m->env[DE_NUMHEADS] = 16;
        m->env[DE_BLKSPERTRACK] = 63;
        m->env[DE_LOWCYL] = low;
        m->env[DE_UPPERCYL] = 10;
        m->env[DE_DOSTYPE] = 0x444F5303;
        m->fssm.fssm_Environ = MKBADDR(m->env);
        DosList *dl = IDOS->MakeDosEntry(name, DLT_DEVICE);
        dl->dol_misc.dol_handler.dol_Startup = MKBADDR(&m->fssm);
        EXPECT_TRUE(IDOS->AddDosEntry(dl));
        entries.push_back(dl);
        return m;
    };
    // Empties the log, so that the list compared below holds only what the next request did.
    tavro::TakeDosActions();
    Mount *m = mount("DH5", 2);
    EXPECT_EQ(Serve(DMCMD_NEWDISK, {0, 0, 1}), ULONG(DM_RES_OK));
    EXPECT_EQ(last_.dm_Arg0, 1u);
    // The file system is held off before the format and let go afterwards; the order is part of
    // what is checked.
    EXPECT_EQ(tavro::TakeDosActions(), (std::vector<std::string>{"Inhibit DH5: on",
                                                                 "Format DH5: \"Newly formatted disk\" 0x444F5303",
                                                                 "Inhibit DH5: off"}));
    // Changes the mounted entry in place: the device now begins at 3 * 1008 = 3024 while the
    // partition still begins at 2016.
    m->env[DE_LOWCYL] = 3;
    EXPECT_EQ(Serve(DMCMD_NEWDISK, {0, 0, 1}), ULONG(DM_RES_OK));
    EXPECT_EQ(last_.dm_Arg0, 3u) << "the DOS device starts elsewhere";
    EXPECT_TRUE(tavro::TakeDosActions().empty());
    memcpy(parts[0].dp_Block.pb_DriveName + 1, "DH9", 3);
    EXPECT_EQ(Serve(DMCMD_NEWDISK, {0, 0, 1}), ULONG(DM_RES_OK));
    EXPECT_EQ(last_.dm_Arg0, 1u) << "no DOS device of that name";
    // Each entry leaves the DOS list before its memory is freed, and its startup pointer is
    // cleared so that nothing still leads to the freed record.
    for (DosList *dl : entries) {
        IDOS->RemDosEntry(dl);
        IExec->FreeVec(BADDR(dl->dol_misc.dol_handler.dol_Startup)); // the Mount record
        dl->dol_misc.dol_handler.dol_Startup = 0;
        IDOS->FreeDosEntry(dl);
    }
    u.du_Model.um_Partitions = saved;
    u.du_Model.um_PartitionCount = savedCount;
    // The whole unit: one command to the end of the medium.
    disk.writeSames.clear();
    // An index of -1 stands for the whole unit instead of a partition.
    EXPECT_EQ(Serve(DMCMD_NEWDISK, {0, ULONG(-1)}), ULONG(DM_RES_OK));
    EXPECT_EQ(disk.writeSames, (std::vector<std::pair<ULONG, ULONG>>{{0, 120000}}));
}

// ---- recordable-disc information -----------------------------------------------------

class DiscInfo : public UnitTools {
protected:
    void SetUp() override {
        UnitTools::SetUp();
        cd_ = &AttachCd(4);
        cd_->InsertMedium(std::make_unique<DiskImage>(1000, 2048));
        AttachDisk(2, 0x800);
        // Both drives are attached before the open. The disk at id 2 becomes unit 0 and the CD
        // drive at id 4 unit 1, the index Ask uses.
        Open();
        // Table 1: 97:26:66; table 2: makers by their lead-in start, frames by tens.
        auto be = [](ULONG v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
        std::string maker(56, '\0');
        memcpy(maker.data(), "Tavro Media", 11);
        // Laid out as the loader reads it: the magic, the two counts, one code, then one record of
        // 56 + 4 + 4 = 64 bytes. The record's two starts are 97:27:30 and 97:31:00.
        std::string table = "RTQZ" + be(1) + be(1) + be(0x611A4200) + maker + be(0x611B1E00) + be(0x611F0000);
        std::ofstream(tavro::HostPath("RAM:RecorderTable"), std::ios::binary) << table;
        ASSERT_TRUE(dm_load_recorder_table_from("RAM:RecorderTable"));
    }
    void TearDown() override {
        // The table is global and would otherwise still be loaded for the next test.
        dm_free_recorder_table();
        UnitTools::TearDown();
    }
    ULONG Ask() {
        // Fills the name buffer with a visible character, so that a name or a cleared first byte
        // must have been written by this request.
        memset(name_, '#', sizeof name_);
        return Serve(DMCMD_DISCINFO, {1, reinterpret_cast<ULONG>(name_)});
    }
    ScsiTarget *cd_ = nullptr;
    char name_[64];
};

TEST_F(DiscInfo, TheMakerAndTheRoomLeft) {
    ASSERT_EQ(dm_->dv_Units[1].du_Address.ua_Type & DMUA_TYPEMASK, DMUA_CDROM);
    ScsiTarget::Recordable r;
    // Frame 31 cut to tens is 30, which gives the record's first start, 97:27:30.
    r.leadIn[0] = 97, r.leadIn[1] = 27, r.leadIn[2] = 31;
    r.freeBlocks = 359847;
    cd_->recordable = r;
    EXPECT_EQ(Ask(), ULONG(DM_RES_DISC_INFO));
    EXPECT_EQ(last_.dm_Arg0, ULONG(DM_DISC_MAKER_HIGH)) << "frame 31 is above 4";
    EXPECT_STREQ(name_, "Tavro Media");
    // 359847 blocks at 75 a second are 4797 seconds and 72 frames, so the three arguments are 79
    // minutes, 57 seconds and 72 frames.
    EXPECT_EQ(last_.dm_Arg1, 359847u / 75 / 60);
    EXPECT_EQ(last_.dm_Arg2, 359847u / 75 % 60);
    EXPECT_EQ(last_.dm_Arg3, 359847u % 75);
    EXPECT_EQ(last_.dm_Arg4, 359847u);
    EXPECT_EQ(last_.dm_Arg5, 359847u * 2048);
    struct Case {
        UBYTE m, s, f;
        bool erasable, atip;
        ULONG result, cls;
    };
    const Case cases[] = {
        {97, 31, 2, false, true, DM_RES_DISC_INFO, DM_DISC_MAKER_LOW},
        {97, 26, 66, false, true, DM_RES_NO_DISC_INFO, DM_DISC_TABLE1},
        {0, 0, 40, false, true, DM_RES_NO_DISC_INFO, DM_DISC_ZERO_LEADIN},
        {97, 50, 0, true, true, DM_RES_DISC_INFO, DM_DISC_ERASABLE | DM_DISC_UNKNOWN_MAKER},
        // Without an ATIP the lead-in comes from the disc information of an empty disc.
        {97, 27, 35, false, false, DM_RES_DISC_INFO, DM_DISC_MAKER_HIGH},
    };
    // The free blocks stay as set above; only the lead-in, the ATIP and the erasable flag change
    // from case to case.
    for (const Case &c : cases) {
        r.leadIn[0] = c.m, r.leadIn[1] = c.s, r.leadIn[2] = c.f;
        r.atip = c.atip;
        cd_->recordable = r;
        cd_->erasable = c.erasable;
        EXPECT_EQ(Ask(), c.result) << int(c.s);
        EXPECT_EQ(last_.dm_Arg0, c.cls) << int(c.s);
    }
    // The room left unknown: no capacity read, five zeros.
    r = {};
    r.leadIn[0] = 97, r.leadIn[1] = 31, r.leadIn[2] = 3;
    r.capacity = false;
    cd_->recordable = r;
    cd_->erasable = false;
    EXPECT_EQ(Ask(), ULONG(DM_RES_DISC_INFO));
    EXPECT_EQ(last_.dm_Arg0, ULONG(DM_DISC_CAPACITY_SKIPPED | DM_DISC_MAKER_LOW));
    EXPECT_EQ(last_.dm_Arg4, 0u);
    EXPECT_EQ(last_.dm_Arg5, 0u);
}

TEST_F(DiscInfo, DiscsThatTellNothing) {
    // A pressed disc: no ATIP, complete, nothing left to write.
    EXPECT_EQ(Ask(), ULONG(DM_RES_NO_DISC_INFO));
    EXPECT_EQ(last_.dm_Arg0, ULONG(DM_DISC_CAPACITY_SKIPPED | DM_DISC_NO_CODE));
    // The name is cleared even when there is no maker to report, so the caller never reads old
    // text.
    EXPECT_EQ(name_[0], 0) << "cleared";
    cd_->RemoveMedium();
    EXPECT_EQ(Ask(), ULONG(DM_RES_NO_DISC_INFO));
    EXPECT_EQ(last_.dm_Arg0, ULONG(DM_DISC_NOT_READY));
    // The medium is still out here, so the answer that follows shows that a missing table is
    // reported ahead of a drive that is not ready. TearDown frees the table again, which is
    // harmless once the pool is gone.
    dm_free_recorder_table();
    EXPECT_EQ(Ask(), ULONG(DM_RES_NO_DISC_INFO));
    EXPECT_EQ(last_.dm_Arg0, ULONG(DM_DISC_NO_TABLE));
    // Unit 0 is the disk: disc information is for the CD unit only.
    EXPECT_EQ(Serve(DMCMD_DISCINFO, {0, reinterpret_cast<ULONG>(name_)}), ULONG(DM_RES_WRONG_UNIT_TYPE));
    EXPECT_EQ(Serve(DMCMD_WIPE, {1}), ULONG(DM_RES_WRONG_UNIT_TYPE)) << "a CD drive is not wiped";
}

} // namespace
