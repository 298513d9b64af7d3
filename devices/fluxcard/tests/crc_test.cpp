// CRCs checked against values from Python's binascii.crc_hqx (written to a file by the
// fixture script before this test runs).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fluxcard/codec_mfm.h"
#include "fluxcard/codec_wd1770.h"
#include "fluxcard/crc.h"

namespace {

// One line of the reference file: the bytes, the start value and the CRC that results.
struct Case {
    std::vector<uint8_t> data;
    uint16_t init, crc;
};

// Reads triples of hex fields separated by white space until one is incomplete. Without the
// environment variable, or with a file that cannot be opened, the result is empty, which the
// fixture turns into a failure.
std::vector<Case> load_reference() {
    std::vector<Case> cases;
    const char* path = std::getenv("FLUXCARD_CRC_REFERENCE");
    if (!path) return cases;
    std::ifstream in(path);
    std::string hex, init, crc;
    while (in >> hex >> init >> crc) {
        Case c;
        // "-" stands for an empty block, because the stream extraction skips white space and could
        // not return an empty field. The digits are taken in pairs, two to a byte.
        if (hex != "-")
            for (size_t i = 0; i + 1 < hex.size(); i += 2) c.data.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
        c.init = uint16_t(std::stoul(init, nullptr, 16));
        c.crc = uint16_t(std::stoul(crc, nullptr, 16));
        cases.push_back(std::move(c));
    }
    return cases;
}

bool starts_with(const std::vector<uint8_t>& d, std::initializer_list<uint8_t> prefix) {
    // The length is tested first, so a block shorter than the prefix is not read past its end.
    return d.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), d.begin());
}

class CrcReference : public ::testing::Test {
protected:
    void SetUp() override {
        cases = load_reference();
        // A fatal failure in SetUp keeps the test body from running. The bodies can therefore use
        // cases[0], and a missing file cannot pass as a loop over nothing.
        ASSERT_FALSE(cases.empty()) << "no crc_hqx reference values (made by python3, which scripts/setup installs)";
    }
    std::vector<Case> cases;
};

TEST_F(CrcReference, TableCrcEqualsCrcHqx) {
    ASSERT_EQ(cases[0].data, (std::vector<uint8_t>{'1', '2', '3', '4', '5', '6', '7', '8', '9'}));
    EXPECT_EQ(cases[0].crc, 0x29B1) << "the catalogue check value";
    for (const Case& c : cases) {
        // crc32_buf has no parameter for a start value and begins at 0xFFFF, so other cases do not
        // apply. Despite the name the result is a 16-bit CRC.
        if (c.init != 0xFFFF) continue;
        EXPECT_EQ(crc32_buf(c.data.data(), unsigned(c.data.size())), c.crc);
    }
}

TEST_F(CrcReference, ByteTableCrcFromAnyStartEqualsCrcHqx) {
    for (const Case& c : cases) {
        // The start value goes in as high and low byte, and the length as count minus one, so an
        // empty block passes -1. The result comes back with its bytes swapped, hence SwitchEndian
        // before the comparison.
        uint16_t v = CRC765(c.data.data(), c.init >> 8, c.init & 0xFF, int(c.data.size()) - 1);
        SwitchEndian(&v);
        EXPECT_EQ(v, c.crc);
    }
}

TEST_F(CrcReference, SeedsAreTheCrcsOfTheSyncAndMark) {
    for (const Case& c : cases) {
        if (c.data.size() <= 4) continue;
        // The functions below get only the bytes after the sync and mark, yet must match a CRC
        // taken over the whole block. Their start value has to be the CRC of those four bytes:
        // 0xB230 for mark 0xFE and 0xE295 for 0xFB.
        std::vector<uint8_t> rest(c.data.begin() + 4, c.data.end());
        if (starts_with(c.data, {0xA1, 0xA1, 0xA1, 0xFE}) && rest.size() == 4) {
            dos_header h = {rest[0], rest[1], rest[2], rest[3]};
            EXPECT_EQ(dos_hdr_crc(&h), c.crc);
            nec765a_header n{};
            n.track = rest[0]; n.side = rest[1]; n.sector = rest[2]; n.size = rest[3];
            // The stored CRC is passed with its bytes swapped, 0x1234 as 0x3412, the same order
            // that CRC765 returns.
            EXPECT_EQ(CheckCRC765Header(uint16_t((c.crc >> 8) | (c.crc << 8)), &n), 1);
        }
        if (starts_with(c.data, {0xA1, 0xA1, 0xA1, 0xFB})) {
            // dos_data_crc takes no length and covers 512 bytes, so it may not be called on a
            // shorter block. CheckCRC765Data is given the size and takes the others as well.
            if (rest.size() == 512) {
                EXPECT_EQ(dos_data_crc(rest.data()), c.crc);
            }
            EXPECT_EQ(CheckCRC765Data(uint16_t((c.crc >> 8) | (c.crc << 8)), rest.data(), int(rest.size())), 1);
        }
    }
}

TEST_F(CrcReference, BlocksEndingInTheirCrcCheck) {
    for (const Case& c : cases) {
        if (c.init != 0xFFFF || c.data.empty()) continue;
        std::vector<uint8_t> block = c.data;
        block.push_back(uint8_t(c.crc >> 8));
        block.push_back(uint8_t(c.crc));
        // The CRC follows the data high byte first, and the size passed in includes those two
        // bytes.
        EXPECT_EQ(CheckCRC(&block[block.size() - 2], block.data(), int(block.size())), 1);
        // One flipped bit must be noticed wherever it falls. With one data byte the block has
        // three, and index 1 is the high byte of the CRC itself.
        block[block.size() / 2] ^= 0x04;
        EXPECT_EQ(CheckCRC(&block[block.size() - 2], block.data(), int(block.size())), 0);
    }
}

TEST(Crc765, ProcessingNothingReturnsTheStartSwapped) {
    uint8_t none = 0;
    // A count of -1 means no bytes, so the start value comes straight back: 0xB2 and 0x30 give
    // 0x30B2.
    EXPECT_EQ(CRC765(&none, 0xB2, 0x30, -1), 0x30B2);
    EXPECT_EQ(CRC765(&none, 0xE2, 0x95, -1), 0x95E2);
}

TEST(Checksum, XorOfBytes) {
    const uint8_t data[4] = {0x12, 0x34, 0x56, 0x78};
    // The good value works out to 0x08, and the bad one differs from it in a single bit.
    uint8_t good = 0x12 ^ 0x34 ^ 0x56 ^ 0x78, bad = good ^ 1;
    EXPECT_EQ(CheckChecksum(&good, data, 4), 1);
    EXPECT_EQ(CheckChecksum(&bad, data, 4), 0);
    uint16_t w = 0x1234;
    SwitchEndian(&w);
    EXPECT_EQ(w, 0x3412);
}

} // namespace
