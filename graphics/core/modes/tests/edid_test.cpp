// EDID blocks decoded by vidcore and by Debian's edid-decode: the model monitors' blocks
// and hand-made ones (standard and established timings, an extension block, no range
// descriptor), compared field by field; blocks with a bad checksum or header are refused.
#include "../../tests/host_command.h"
#include <gtest/gtest.h>
#include <tavro/host.h>
#include <radeon/edid.h>
#include <vidcore/monitor_record.h>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <system_fixture.h>
#include <vector>

using tavro::hw::BuildEdid;
using tavro::hw::EdidDescription;
using vidcore::ModeLine;
using vidcore::MonitorRecord;

namespace vidcore_test {
namespace {

using Block = std::vector<UBYTE>;

// Sets the last byte of the 128-byte block at offset at so that all 128 add up to 0 modulo 256. A
// sum of 0x30 gives 0xD0; a sum of 0 gives 0x100, which the cast turns into 0. Call it after the
// last change to the block.
void Seal(Block &b, size_t at = 0) {
    UBYTE sum = 0;
    for (size_t k = at; k < at + 127; k++) sum = UBYTE(sum + b[k]);
    b[at + 127] = UBYTE(0x100 - sum);
}

// A monitor described byte by byte: established 640x480@60, 800x600@60, 1024x768@60, 70,
// 75 and 1280x1024@75; standard 1280x800@60 (16:10), 1280x1024@60, 1024x768@60; a
// detailed 1920x1080 timing, range limits, name and serial text.
Block HandMade() {
    Block e(128, 0);
    const UBYTE head[] = {0, 255, 255, 255, 255, 255, 255, 0, 0x50, 0x36, 0x34, 0x12, 0x40, 0xE2, 0x01, 0x00,
                          10, 22, 1, 3, 0x08, 40, 30, 120, 0xEA};
    std::copy(std::begin(head), std::end(head), e.begin());
    // One bit per established mode: in byte 35 bit 0 is 800x600@60, in byte 36 bit 3 is
    // 1024x768@60 and bit 1 is 1024x768@75. The other builders below switch modes off by rewriting
    // these two bytes.
    e[35] = 0x21;
    e[36] = 0x0F;
    // Bytes 38 to 53 are eight standard timing pairs, and 01 01 marks a pair as unused. Zeros
    // would not be that marker, so all are filled first and the first three then overwritten.
    for (int k = 38; k < 54; k++) e[k] = 1;
    const UBYTE standard[] = {0x81, 0x00, 0x81, 0x80, 0x61, 0x40};
    std::copy(std::begin(standard), std::end(standard), e.begin() + 38);
    const UBYTE dtd[] = {0x02, 0x3a, 0x80, 0x18, 0x71, 0x38, 0x2d, 0x40, 0x58, 0x2c, 0x45, 0x00, 0x09, 0x25, 0x21, 0x00, 0x00, 0x1e};
    std::copy(std::begin(dtd), std::end(dtd), e.begin() + 54);
    const UBYTE range[] = {0, 0, 0, 0xFD, 0, 50, 75, 30, 80, 15, 0, 0x0a, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
    std::copy(std::begin(range), std::end(range), e.begin() + 72);
    const char name[] = "\0\0\0\xFC\0Hand Monitor\n";
    // The literal begins with zero bytes, so it is copied by count and not as a C string: 5 bytes
    // of descriptor head, 12 letters and the newline make 18. The newline ends the text and is not
    // part of the decoded name.
    std::copy(name, name + 18, e.begin() + 90);
    const char serial[] = "\0\0\0\xFF\0SER42\n       ";
    std::copy(serial, serial + 18, e.begin() + 108);
    Seal(e);
    return e;
}

// No detailed timing and no range descriptor: established 1024x768@75 and standard
// 1280x1024@60 only, behind an extension block (a CTA block without data).
Block WithExtension() {
    Block e = HandMade();
    e[35] = 0;
    e[36] = 0x02;
    // Clears the three standard timings taken over from HandMade before the single wanted one is
    // put in the first pair.
    for (int k = 38; k < 54; k++) e[k] = 1;
    e[38] = 0x81;
    e[39] = 0x80;
    // Bytes 54 to 89 are the first two 18-byte descriptors, the detailed timing and the range
    // limits. Tag 0x10 in the fourth byte turns each into a dummy; the name and serial descriptors
    // from byte 90 on stay.
    for (int k = 54; k < 90; k++) e[k] = 0;
    e[54 + 3] = 0x10;
    e[72 + 3] = 0x10;
    // Number of extension blocks that follow. It is covered by the base block's checksum, so it is
    // set before Seal.
    e[126] = 1;
    Seal(e);
    Block ext(128, 0);
    ext[0] = 0x02;
    ext[1] = 0x03;
    // Offset at which detailed timings would start: directly after the 4-byte header, so there are
    // no data blocks.
    ext[2] = 4;
    // The extension is 128 bytes long and carries a checksum of its own, separate from the base
    // block's.
    Seal(ext);
    e.insert(e.end(), ext.begin(), ext.end());
    return e;
}

// No detailed timing: established 800x600@60 and 1024x768@60 only, four dummy descriptors.
Block TwoAtSixtyHertz() {
    Block e = HandMade();
    e[35] = 0x01;
    e[36] = 0x08;
    for (int k = 38; k < 54; k++) e[k] = 1;
    // Wipes all four descriptors, at 54, 72, 90 and 108. The name and serial text go too, so
    // Compare skips those two checks for this block.
    for (int k = 54; k < 126; k++) e[k] = 0;
    for (int at = 54; at <= 108; at += 18) e[size_t(at + 3)] = 0x10;
    Seal(e);
    return e;
}

struct Decoded {
    std::string text;
    int status = 0;
};

Decoded EdidDecode(const Block &b) {
    std::string file = tavro::testing::TreeRoot() + "/gx7_monitor.edid";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before edid-decode opens it. Each call overwrites the same file.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
    Decoded d;
    d.text = HostCommand("edid-decode '" + file + "'", &d.status);
    return d;
}

// Returns the first capture group of the first match, so a pattern needs one pair of brackets.
// Without a match the result names the pattern: a required field then fails with a readable
// message, and Compare recognises an optional one by the "<missing" prefix.
std::string Field(const std::string &text, const std::string &pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern))) return "<missing: " + pattern + ">";
    return m[1].str();
}

class Edid : public tavro::testing::SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        int status = 0;
        // Checks for the tool once up front; without it the comparisons would fail with misleading
        // messages.
        HostCommand("command -v edid-decode", &status);
        ASSERT_EQ(status, 0) << "edid-decode is not installed (scripts/setup installs it)";
        tavro::DebugCapture(true);
    }
    void TearDown() override {
        // Also runs after tests that never fill rec_ and after tests that have already freed its
        // modes.
        vidcore::FreeMonitorModes(&rec_);
        tavro::DebugCapture(false);
        SystemTest::TearDown();
    }
    // Decodes the base block and compares it with edid-decode's reading of the whole file.
    void Compare(const Block &file) {
        const Decoded d = EdidDecode(file);
        ASSERT_EQ(d.status, 0) << d.text;
        // Overwrites the pointers to any earlier modes, so a test that calls Compare again must
        // free them first.
        rec_ = MonitorRecord{};
        // ParseEdid gets the start of the file and no length: it decodes the base block, while
        // edid-decode reads extensions too.
        ASSERT_EQ(vidcore::ParseEdid(file.data(), &rec_), 1) << tavro::DebugTake();
        const std::string &t = d.text;
        EXPECT_EQ(rec_.manufacturer, Field(t, "Manufacturer: (\\w+)"));
        EXPECT_EQ(std::to_string(rec_.serialNumber), Field(t, "Serial Number: (\\d+)"));
        EXPECT_EQ(std::to_string(rec_.week), Field(t, "Made in: week (\\d+)"));
        EXPECT_EQ(std::to_string(rec_.year), Field(t, "Made in: week \\d+ of (\\d+)"));
        EXPECT_EQ(std::to_string(rec_.version) + "." + std::to_string(rec_.revision), Field(t, "Revision: (\\d\\.\\d)"));
        EXPECT_EQ(std::to_string(rec_.imageWidth) + " cm x " + std::to_string(rec_.imageHeight) + " cm",
                  Field(t, "Maximum image size: (\\d+ cm x \\d+ cm)"));
        char gamma[8];
        // The code is gamma times 100 minus 100: 120 gives 2.20. Two decimals match the way
        // edid-decode prints it.
        snprintf(gamma, sizeof gamma, "%.2f", (rec_.gammaCode + 100) / 100.0);
        EXPECT_EQ(gamma, Field(t, "Gamma: ([\\d.]+)"));
        const std::string name = Field(t, "Display Product Name: '([^']*)'");
        if (name.rfind("<missing", 0) != 0) {
            EXPECT_EQ(rec_.name, name);
        }
        const std::string serial = Field(t, "Display Product Serial Number: '([^']*)'");
        if (serial.rfind("<missing", 0) != 0) {
            EXPECT_EQ(rec_.serialText, serial);
        }
        EXPECT_EQ((rec_.powerManagement & vidcore::MRP_STANDBY) != 0, t.find("DPMS levels: Standby") != std::string::npos);

        // Every timing edid-decode lists is one of the record's (by size and refresh);
        // the record holds nothing else.
        std::set<const ModeLine *> matched;
        std::regex timing("(DMT|DTD|CVT|GTF)[^:]*:\\s+(\\d+)x(\\d+)(i?)\\s+([\\d.]+) Hz");
        size_t listed = 0;
        for (std::sregex_iterator it(t.begin(), t.end(), timing), end; it != end; ++it) {
            const int w = std::stoi((*it)[2]), h = std::stoi((*it)[3]);
            const double hz = std::stod((*it)[5]);
            listed++;
            const ModeLine *found = nullptr;
            for (ULONG k = 0; k < rec_.modeLineCount; k++) {
                const ModeLine *m = rec_.modeLines[k];
                // The record's refresh is a whole number and the printed one has decimals, so less
                // than 1 Hz of difference counts as equal: 59.94 matches 60.
                if (m->width == w && m->height == h && std::fabs(m->refresh - hz) < 1.0) found = m;
            }
            EXPECT_NE(found, nullptr) << (*it)[0];
            if (found) matched.insert(found);
            // The text is passed from this match on, so that the search in ExpectDetailed finds
            // this timing's lines and not those of an earlier one.
            if (found && (*it)[1] == "DTD") ExpectDetailed(*found, t.substr(size_t(it->position())));
        }
        // Together with the lookup above this checks both directions: a mode in the record that
        // edid-decode does not list makes the counts differ.
        EXPECT_EQ(matched.size(), rec_.modeLineCount) << t;
        // Guards against a pattern that no longer fits the tool's output: with no timings found
        // and an empty record the check above would pass as 0 == 0.
        EXPECT_GT(listed, 0u);
        const std::string ranges = Field(t, "Monitor ranges \\(\\w+\\): (\\d+-\\d+ Hz V, \\d+-\\d+ kHz H, max dotclock \\d+ MHz)");
        if (ranges.rfind("<missing", 0) != 0) {
            // The record holds Hz, edid-decode prints kHz and MHz: a maxClock of 150000000 is
            // compared as 150.
            EXPECT_EQ(ranges, std::to_string(rec_.vMin) + "-" + std::to_string(rec_.vMax) + " Hz V, " +
                                  std::to_string(rec_.hMin / 1000) + "-" + std::to_string(rec_.hMax / 1000) +
                                  " kHz H, max dotclock " + std::to_string(rec_.maxClock / 1000000) + " MHz");
        }
    }
    // The detailed timing's porches, syncs and polarities as edid-decode prints them.
    void ExpectDetailed(const ModeLine &m, const std::string &from) {
        std::smatch x;
        ASSERT_TRUE(std::regex_search(from, x, std::regex("([\\d.]+) MHz[^\\n]*\\n\\s+Hfront\\s+(\\d+) Hsync\\s+(\\d+) "
                                                         "Hback\\s+(\\d+) Hpol (\\w)\\s+Vfront\\s+(\\d+) Vsync\\s+(\\d+) "
                                                         "Vback\\s+(\\d+) Vpol (\\w)")));
        // Rounded, not truncated, since a decimal number of MHz times 1000000 may come out just
        // below the whole number.
        EXPECT_EQ(m.pixelClock, ULONG(std::lround(std::stod(x[1]) * 1000000)));
        // The record stores positions counted from the start of the line, edid-decode prints
        // lengths. Front porch, sync and back porch are therefore differences of neighbouring
        // positions, and the vertical values below work the same way.
        EXPECT_EQ(m.hSyncStart - m.width, std::stoi(x[2]));
        EXPECT_EQ(m.hSyncEnd - m.hSyncStart, std::stoi(x[3]));
        EXPECT_EQ(m.hTotal - m.hSyncEnd, std::stoi(x[4]));
        EXPECT_EQ((m.flags & vidcore::ML_HSYNC_NEGATIVE) != 0, x[5] == "N");
        EXPECT_EQ(m.vSyncStart - m.height, std::stoi(x[6]));
        EXPECT_EQ(m.vSyncEnd - m.vSyncStart, std::stoi(x[7]));
        EXPECT_EQ(m.vTotal - m.vSyncEnd, std::stoi(x[8]));
        EXPECT_EQ((m.flags & vidcore::ML_VSYNC_NEGATIVE) != 0, x[9] == "N");
        EXPECT_TRUE(m.flags & vidcore::ML_DETAILED);
    }
    // Needs an exact match of the rounded refresh, unlike the tolerance in Compare, and returns
    // null if the record has no such mode.
    const ModeLine *Find(int w, int h, int r) const {
        for (ULONG k = 0; k < rec_.modeLineCount; k++)
            if (rec_.modeLines[k]->width == w && rec_.modeLines[k]->height == h && rec_.modeLines[k]->refresh == r)
                return rec_.modeLines[k];
        return nullptr;
    }
    MonitorRecord rec_{};
};

TEST_F(Edid, ModelMonitorsAgreeWithEdidDecode) {
    const tavro::hw::EdidMode modes[] = {tavro::hw::EdidMode640x480(), tavro::hw::EdidMode1024x768(),
                                         tavro::hw::EdidMode1280x1024()};
    for (const auto &mode : modes) {
        SCOPED_TRACE(mode.hActive);
        EdidDescription d;
        d.preferred = mode;
        d.serialText = "A0001";
        // Only the 1280x1024 monitor is digital, so the loop covers both kinds of input.
        d.digital = mode.hActive == 1280;
        Compare(BuildEdid(d));
        // Needed in each round, because the next Compare resets rec_ without freeing its modes.
        vidcore::FreeMonitorModes(&rec_);
    }
}

TEST_F(Edid, HandMadeBlockAgreesWithEdidDecodeAndKeepsOneOfEachMode) {
    Compare(HandMade());
    // 1024x768@60 is established and standard: the standard one, which comes later, stays.
    const ModeLine *xga = Find(1024, 768, 60);
    ASSERT_NE(xga, nullptr);
    // Masked, so other flags such as sync polarity do not matter here. The two checks of flags
    // further down compare the whole value and allow no additional bit.
    EXPECT_EQ(xga->flags & vidcore::ML_STANDARD_TABLE, vidcore::ML_STANDARD_TABLE);
    // 1280x800 at 16:10 is not in the table: CVT with reduced blanking.
    const ModeLine *wide = Find(1280, 800, 60);
    ASSERT_NE(wide, nullptr);
    // Reduced blanking uses a fixed 160 pixels per line, so the total is 1440.
    EXPECT_EQ(wide->hTotal, 1280 + 160);
    EXPECT_EQ(wide->flags, vidcore::ML_VSYNC_NEGATIVE);
    // The first detailed timing is the preferred one, with its refresh from its totals.
    const ModeLine *full = Find(1920, 1080, 60);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->flags, vidcore::ML_DETAILED | vidcore::ML_PREFERRED);
    EXPECT_STREQ(rec_.name, "Hand Monitor");
    EXPECT_STREQ(rec_.serialText, "SER42");
    EXPECT_EQ(rec_.maxClock, 150000000u);
    // The range descriptor gives no lowest pixel clock, so the field stays 0 here. Without that
    // descriptor it is taken from the timings, as the next test shows.
    EXPECT_EQ(rec_.minClock, 0u);
    EXPECT_EQ(rec_.powerManagement, vidcore::MRP_STANDBY | vidcore::MRP_SUSPEND | vidcore::MRP_ACTIVE_OFF);
}

TEST_F(Edid, WithoutDetailedTimingsOrRangesTheLimitsComeFromTheTimings) {
    const Block file = WithExtension();
    ASSERT_EQ(file.size(), 256u);
    Compare(file);
    // Exactly one established and one standard timing are left, which makes every limit below
    // traceable to one of two modes.
    ASSERT_EQ(rec_.modeLineCount, 2);
    // The larger mode has the lower refresh: 1024x768@75 is preferred.
    EXPECT_TRUE(Find(1024, 768, 75)->flags & vidcore::ML_PREFERRED);
    EXPECT_FALSE(Find(1280, 1024, 60)->flags & vidcore::ML_PREFERRED);
    // Line rates of the two table rows: 78802000 / 1312 and 108003000 / 1688.
    EXPECT_EQ(rec_.hMin, 78802000u / 1312);
    EXPECT_EQ(rec_.hMax, 108003000u / 1688);
    // The frame rate is the clock divided by all pixels of a frame: 108003000 / 1799408 gives 60,
    // and 78802000 / 1049600 on the next line gives 75. The mode with the higher clock thus sets
    // the lower vertical limit.
    EXPECT_EQ(rec_.vMin, 108003000u / (1066 * 1688));
    EXPECT_EQ(rec_.vMax, 78802000u / (800 * 1312));
    EXPECT_EQ(rec_.minClock, 78802000u);
    EXPECT_EQ(rec_.maxClock, 108003000u);
    // No name descriptor: the maker letters and the product code.
    Block noName = HandMade();
    // Turns the name descriptor at byte 90 into a dummy. The block must be sealed again, or
    // ParseEdid would refuse it for its checksum.
    noName[90 + 3] = 0x10;
    Seal(noName);
    vidcore::FreeMonitorModes(&rec_);
    rec_ = MonitorRecord{};
    ASSERT_EQ(vidcore::ParseEdid(noName.data(), &rec_), 1);
    // The product code is written in hexadecimal, and the substitute name ends with a newline,
    // unlike a name taken from a descriptor.
    EXPECT_STREQ(rec_.name, "TAV1234\n");
}

// Of modes of one refresh the largest is preferred: edid-decode lists the block's two
// timings, both at 60 Hz when rounded, and the larger of them must carry the flag.
TEST_F(Edid, WithoutDetailedTimingsTheLargerOfTwoModesOfOneRefreshIsPreferred) {
    const Block file = TwoAtSixtyHertz();
    Compare(file);
    // Decoded a second time because Compare keeps its text to itself. The expected sizes come from
    // edid-decode's list, not from constants in this test.
    const Decoded d = EdidDecode(file);
    std::regex timing("DMT[^:]*:\\s+(\\d+)x(\\d+)\\s+([\\d.]+) Hz");
    struct Listed {
        int w, h, hz;
    };
    std::vector<Listed> listed;
    for (std::sregex_iterator it(d.text.begin(), d.text.end(), timing), end; it != end; ++it)
        listed.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), int(std::lround(std::stod((*it)[3])))});
    ASSERT_EQ(listed.size(), 2u) << d.text;
    // The premise of the test: with different refresh rates the size would not be what decides.
    ASSERT_EQ(listed[0].hz, listed[1].hz) << "one refresh";
    // Compares areas, 800 * 600 = 480000 against 1024 * 768 = 786432, so the order in which
    // edid-decode lists the two does not matter.
    const bool firstLarger = listed[0].w * listed[0].h > listed[1].w * listed[1].h;
    const Listed &larger = firstLarger ? listed[0] : listed[1], &smaller = firstLarger ? listed[1] : listed[0];
    const ModeLine *big = Find(larger.w, larger.h, larger.hz), *small = Find(smaller.w, smaller.h, smaller.hz);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(big->flags & vidcore::ML_PREFERRED) << larger.w << "x" << larger.h;
    EXPECT_FALSE(small->flags & vidcore::ML_PREFERRED) << smaller.w << "x" << smaller.h;
}

TEST_F(Edid, BadChecksumsAndHeadersAreRefusedAndTheRecordIsLeftAlone) {
    Block badSum = HandMade();
    // Not sealed again on purpose: the changed bit leaves the checksum wrong while the header
    // stays good.
    badSum[60] ^= 1;
    const Decoded d = EdidDecode(badSum);
    EXPECT_NE(d.text.find("(should be"), std::string::npos) << "edid-decode sees the bad checksum too\n" << d.text;
    Block badHead = HandMade();
    badHead[0] = 1;
    // Sealed again so that the header is the only thing wrong; otherwise the refusal could come
    // from the checksum.
    Seal(badHead);
    const struct {
        const Block *block;
        const char *line;
    } cases[] = {{&badSum, "Wrong chksum!\n"}, {&badHead, "Wrong header!\n"}};
    for (const auto &c : cases) {
        MonitorRecord rec{};
        // A marker value: if it is still there after the refusal, ParseEdid has not cleared or
        // filled the field.
        rec.hMin = 0x1234;
        // Discards earlier output, so the message found below belongs to this call.
        tavro::DebugTake();
        EXPECT_EQ(vidcore::ParseEdid(c.block->data(), &rec), 0);
        EXPECT_NE(tavro::DebugTake().find(c.line), std::string::npos) << c.line;
        EXPECT_EQ(rec.hMin, 0x1234u);
        EXPECT_EQ(rec.modeLines, nullptr);
        EXPECT_EQ(rec.manufacturer[0], 0);
    }
}

TEST_F(Edid, StandardTimingPairs) {
    // Width is (c0 + 31) * 8, the top two bits of c1 choose the aspect ratio and the low six bits
    // plus 60 are the refresh. For 0x81, 0x8F: 160 * 8 = 1280, 5:4 gives 1024 lines, 15 + 60 = 75
    // Hz. The first two rows share c0 = 1: only the exact pair 01 01 means unused.
    const struct {
        UBYTE c0, c1;
        int stored, w, h, r;
    } cases[] = {
        {0x01, 0x01, 0, 0, 0, 0},        // the unused marker
        {0x01, 0x40, 1, 256, 192, 60},   // 4:3 with refresh bits 0 is a timing
        {0x81, 0x00, 1, 1280, 800, 60},  // 16:10
        {0xD1, 0xC0, 1, 1920, 1080, 60}, // 16:9
        {0x81, 0x8F, 1, 1280, 1024, 75}, // 5:4
    };
    for (const auto &c : cases) {
        const UBYTE pair[2] = {c.c0, c.c1};
        ModeLine *m = nullptr;
        ASSERT_EQ(vidcore::DecodeStandardTiming(pair, &m), c.stored);
        // For the unused marker no mode is handed out, so there is nothing to check or free.
        if (!c.stored) continue;
        EXPECT_EQ(m->width, c.w);
        EXPECT_EQ(m->height, c.h);
        EXPECT_EQ(m->refresh, c.r);
        // The decoded mode belongs to the caller, who frees it with FreeVec.
        IExec->FreeVec(m);
    }
}

} // namespace
} // namespace vidcore_test
