// The sense decoder through DMCMD_DECODESENSE, against Debian's sg_decode_sense on the
// same bytes: the sense key's name and the additional sense text agree (compared without
// case and punctuation, the way the two word them).
#include "../../tests/tools_rig.h"
#include "../scsi_layer.h"
#include "../../engine/engine.h"
#include <tavro/host.h>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <cstring>

namespace {

class SenseDecoder : public ToolsRig {
protected:
    void SetUp() override {
        ToolsRig::SetUp();
        AttachDisk(2, 0x1000);
        Open();
    }
    // The engine's two texts for sense data at `sense` (or, with none, the key, ASC
    // and ASCQ given).
    std::pair<std::string, std::string> Decode(const UBYTE *sense, ULONG source = 0, UBYTE key = 0, UBYTE asc = 0,
                                               UBYTE ascq = 0) {
        memset(keyText_, '#', sizeof keyText_);
        memset(pairText_, '#', sizeof pairText_);
        keyText_[sizeof keyText_ - 1] = pairText_[sizeof pairText_ - 1] = 0;
        EXPECT_EQ(Serve(DMCMD_DECODESENSE, {sense ? reinterpret_cast<ULONG>(sense) : source, key, asc, ascq,
                                            reinterpret_cast<ULONG>(keyText_), reinterpret_cast<ULONG>(pairText_)}),
                  ULONG(DM_RES_OK));
        return {keyText_, pairText_};
    }
    char keyText_[100], pairText_[100];
};

// Lower case letters and digits, single blanks between words; a "(9)" after a name goes.
std::string Plain(const std::string &text) {
    std::string out;
    bool blank = false;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '(' && i + 1 < text.size() && isdigit(UBYTE(text[i + 1]))) break;
        if (isalnum(UBYTE(c))) {
            if (blank && !out.empty()) out += ' ';
            out += char(tolower(UBYTE(c)));
            blank = false;
        } else {
            blank = true;
        }
    }
    return out;
}

// What sg_decode_sense says after "label: " on its lines.
std::string SgField(const std::string &output, const std::string &label) {
    size_t at = output.find(label + ": ");
    if (at == std::string::npos) return "(no " + label + " in: " + output + ")";
    at += label.size() + 2;
    return output.substr(at, output.find('\n', at) - at);
}

std::vector<UBYTE> Fixed(UBYTE code, UBYTE key, UBYTE asc, UBYTE ascq) {
    std::vector<UBYTE> s(18, 0);
    s[0] = code, s[2] = key, s[7] = 10, s[12] = asc, s[13] = ascq;
    return s;
}
std::vector<UBYTE> Descriptor(UBYTE code, UBYTE key, UBYTE asc, UBYTE ascq) {
    return {code, key, asc, ascq, 0, 0, 0, 0};
}

TEST_F(SenseDecoder, TextsAgreeWithSgDecodeSense) {
    const std::vector<UBYTE> cases[] = {
        Fixed(0x70, 0x05, 0x24, 0x00), // invalid field in CDB
        Fixed(0x70, 0x02, 0x04, 0x01), // becoming ready
        Fixed(0x70, 0x02, 0x04, 0x04), // format in progress
        Fixed(0x71, 0x03, 0x31, 0x00), // deferred: medium format corrupted
        Fixed(0xF0, 0x03, 0x31, 0x01), // information field valid: format command failed
        Fixed(0x70, 0x06, 0x29, 0x00), Fixed(0x70, 0x06, 0x28, 0x00), Fixed(0x70, 0x07, 0x27, 0x00),
        Fixed(0x70, 0x02, 0x3A, 0x00), Fixed(0x70, 0x0B, 0x47, 0x00), Fixed(0x70, 0x01, 0x5D, 0x00),
        Fixed(0x70, 0x0E, 0x1D, 0x00), Fixed(0x70, 0x05, 0x20, 0x00), Fixed(0x70, 0x05, 0x21, 0x00),
        Fixed(0x70, 0x05, 0x39, 0x00), Fixed(0x70, 0x03, 0x1C, 0x00), Fixed(0x70, 0x00, 0x00, 0x00),
        Fixed(0x70, 0x04, 0x44, 0x00), Fixed(0x70, 0x0D, 0x00, 0x02), Fixed(0x70, 0x08, 0x00, 0x05),
        Fixed(0x70, 0x0A, 0x1A, 0x00), Fixed(0x70, 0x0C, 0x53, 0x02), Fixed(0x70, 0x09, 0x11, 0x01),
        Descriptor(0x72, 0x02, 0x04, 0x01), Descriptor(0x72, 0x06, 0x29, 0x00), Descriptor(0x73, 0x05, 0x26, 0x00),
    };
    for (const auto &bytes : cases) {
        std::string hex = HexText(bytes.data(), bytes.size());
        std::string sg = HostRun("sg_decode_sense " + hex);
        auto [key, text] = Decode(bytes.data());
        EXPECT_EQ(Plain(key), Plain(SgField(sg, "Sense key"))) << hex;
        EXPECT_EQ(Plain(text), Plain(SgField(sg, "Additional sense"))) << hex;
    }
}

// Every key but the last: the name as sg_decode_sense gives it.
TEST_F(SenseDecoder, KeyNamesAgreeWithSgDecodeSense) {
    for (UBYTE key = 0; key < 15; key++) {
        std::vector<UBYTE> bytes = Fixed(0x70, key, 0, 0);
        std::string sg = HostRun("sg_decode_sense " + HexText(bytes.data(), bytes.size()));
        EXPECT_EQ(Plain(Decode(bytes.data()).first), Plain(SgField(sg, "Sense key"))) << int(key);
    }
    EXPECT_EQ(Decode(Fixed(0x70, 15, 0, 0).data()).first, "Reserved");
}

// Numbered texts carry the ASCQ twice; sg_decode_sense names the same number.
TEST_F(SenseDecoder, NumberedTextsNameTheQualifier) {
    std::vector<UBYTE> bytes = Fixed(0x70, 0x04, 0x40, 0x81);
    std::string sg = HostRun("sg_decode_sense " + HexText(bytes.data(), bytes.size()));
    EXPECT_NE(SgField(sg, "Additional sense").find("component [0x81]"), std::string::npos) << sg;
    EXPECT_EQ(Decode(bytes.data()).second, "Diagnostic failure on component 129 (hex: 81)");
    struct Row {
        UBYTE asc, ascq;
        const char *text;
    };
    const Row rows[] = {
        {0x40, 0x00, "Diagnostic failure on component 0 (hex: 0)"},
        {0x70, 0x12, "Decompression exception short algorithm id of 18 (hex: 12)"},
        {0x5D, 0xFF, "Detailed failure prediction information: 255 (hex: ff)"},
        {0x5D, 0x10, "Detailed failure prediction information: 16 (hex: 10)"},
        {0x5D, 0x00, "Failure prediction threshold exceeded"}, // from the table: 0F and below
        {0x4D, 0x07, "Tagged overlapped commands on queue 7 (hex: 7)"},
        {0x80, 0x00, "Unknown error!"},
        {0x24, 0x01, "CDB decryption error"},
    };
    for (const Row &r : rows) EXPECT_EQ(Decode(nullptr, 0, 0x05, r.asc, r.ascq).second, r.text) << int(r.asc);

    // Where the numbered prediction texts start: sg_decode_sense names 5D/00 as the table
    // does, has nothing for the reserved 5D/0F, and from 5D/10 on the detailed predictions.
    for (UBYTE ascq : {0x00, 0x0F, 0x10}) {
        SCOPED_TRACE(int(ascq));
        std::vector<UBYTE> pair = Fixed(0x70, 0x01, 0x5D, ascq);
        std::string sg = HostRun("sg_decode_sense " + HexText(pair.data(), pair.size()));
        std::string ours = Decode(pair.data()).second;
        if (ascq == 0x00) {
            EXPECT_EQ(Plain(ours), Plain(SgField(sg, "Additional sense")));
        } else if (ascq == 0x0F) {
            EXPECT_EQ(sg.find("Additional sense"), std::string::npos) << sg;
            EXPECT_EQ(ours, "Unknown error!");
        } else {
            EXPECT_NE(SgField(sg, "Additional sense").find("impending failure"), std::string::npos) << sg;
            EXPECT_EQ(ours, "Detailed failure prediction information: 16 (hex: 10)");
        }
    }
}

TEST_F(SenseDecoder, SourcesOfTheSenseData) {
    // Given directly: only the key's low four bits count.
    auto [key, text] = Decode(nullptr, 0, 0x12, 0x04, 0x01);
    EXPECT_EQ(key, "Not ready");
    EXPECT_EQ(text, "Logical unit is in process of becoming ready");
    // The device's own: the last failed command's sense data (a read past the end).
    const UBYTE read[10] = {0x28, 0, 0, 0, 0x20, 0, 0, 0, 1, 0};
    EXPECT_NE(dm_unit_scsi(&dm_->dv_Units[0], read, 10, 512, 252, TRUE, DM_SCSI_READ | DM_SCSI_AUTOSENSE), 0);
    auto [lastKey, lastText] = Decode(nullptr, ULONG(-1));
    EXPECT_EQ(lastKey, "Illegal request");
    EXPECT_EQ(lastText, "Logical block address out of range");
    // Neither fixed nor descriptor format: both buffers stay as they were.
    std::vector<UBYTE> other = Fixed(0x7F, 0x05, 0x24, 0x00);
    auto [k, t] = Decode(other.data());
    EXPECT_EQ(k, std::string(99, '#'));
    EXPECT_EQ(t, std::string(99, '#'));
}

// The catalog's texts replace the built-in ones; a numbered text whose catalog form asks
// for anything but the two numbers is not taken (it would read what is not there).
TEST_F(SenseDecoder, CatalogTextsAndTheirNumbers) {
    std::string env = tavro::HostPath("ENV:"), locale = tavro::HostPath("LOCALE:");
    std::filesystem::create_directories(env + "/Sys");
    std::filesystem::create_directories(locale + "/Catalogs/deutsch");
    std::ofstream(env + "/Sys/locale.prefs") << "language = deutsch\n";
    std::ofstream(locale + "/Catalogs/deutsch/diskmason.catalog")
        << "#catalog\n5=Unzul\\xe4ssige Anfrage\n142=Ung\\xfcltiges Feld im CDB\n"
           "364=Bauteil %s defekt\n365=Dekompression: Algorithmus %u (hex: %x)\n366=%x %u\n";
    dm_catalog_open();
    EXPECT_NE(gDm.catalog, nullptr);
    auto [key, text] = Decode(nullptr, 0, 5, 0x24, 0x00);
    EXPECT_EQ(key, "Unzul\xe4ssige Anfrage");
    EXPECT_EQ(text, "Ung\xfcltiges Feld im CDB");
    EXPECT_EQ(Decode(nullptr, 0, 4, 0x70, 0x12).second, "Dekompression: Algorithmus 18 (hex: 12)");
    EXPECT_EQ(Decode(nullptr, 0, 4, 0x40, 0x81).second, "Diagnostic failure on component 129 (hex: 81)");
    EXPECT_EQ(Decode(nullptr, 0, 4, 0x5D, 0x20).second, "Detailed failure prediction information: 32 (hex: 20)");
    dm_catalog_close();
    std::filesystem::remove(env + "/Sys/locale.prefs");
}

} // namespace
