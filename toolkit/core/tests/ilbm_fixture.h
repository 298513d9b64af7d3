#ifndef KEL_TESTS_ILBM_FIXTURE_H
#define KEL_TESTS_ILBM_FIXTURE_H
// The ILBM files netpbm made for the tests, read with a reader of the tests' own, and the
// PPM files netpbm reads back from them.
#include <gtest/gtest.h>
#include <exec/types.h>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kel::testing {

// The BMHD as files hold it (big-endian, like the processor).
struct Bmhd {
    UWORD width, height;
    WORD left, top;
    UBYTE depth, masking, compression, pad;
    UWORD transparent;
    UBYTE xAspect, yAspect;
    WORD pageWidth, pageHeight;
};
static_assert(sizeof(Bmhd) == 20);

inline std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

inline ULONG BigEndian(const std::string &s, size_t at) {
    return ULONG(UBYTE(s[at])) << 24 | ULONG(UBYTE(s[at + 1])) << 16 | ULONG(UBYTE(s[at + 2])) << 8 | UBYTE(s[at + 3]);
}

struct Ilbm {
    Bmhd bmhd{};
    std::vector<ULONG> palette; // 0xRRGGBB
    std::string body;
};

inline Ilbm ReadIlbm(const std::string &path) {
    Ilbm ilbm;
    std::string file = ReadFile(path);
    EXPECT_EQ(file.substr(0, 4), "FORM");
    EXPECT_EQ(file.substr(8, 4), "ILBM");
    for (size_t at = 12; at + 8 <= file.size();) {
        std::string id = file.substr(at, 4);
        ULONG size = BigEndian(file, at + 4);
        std::string data = file.substr(at + 8, size);
        if (id == "BMHD") memcpy(&ilbm.bmhd, data.data(), sizeof ilbm.bmhd);
        if (id == "CMAP")
            for (size_t k = 0; k + 2 < data.size(); k += 3)
                ilbm.palette.push_back(ULONG(UBYTE(data[k])) << 16 | ULONG(UBYTE(data[k + 1])) << 8 | UBYTE(data[k + 2]));
        if (id == "BODY") ilbm.body = data;
        at += 8 + size + (size & 1);
    }
    return ilbm;
}

// A binary PPM's pixels as 0xRRGGBB, row by row.
inline std::vector<std::vector<ULONG>> ReadPpm(const std::string &path) {
    std::istringstream in(ReadFile(path));
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    in >> magic >> width >> height >> maxval;
    in.get();
    EXPECT_EQ(magic, "P6");
    std::vector<std::vector<ULONG>> rows(size_t(height), std::vector<ULONG>(size_t(width), 0));
    for (auto &row : rows)
        for (ULONG &px : row) {
            UBYTE rgb[3];
            in.read(reinterpret_cast<char *>(rgb), 3);
            px = ULONG(rgb[0]) << 16 | ULONG(rgb[1]) << 8 | rgb[2];
        }
    return rows;
}

} // namespace kel::testing

#endif
