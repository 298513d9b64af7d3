#ifndef TAVRO_TESTS_FREETYPE_REFERENCE_H
#define TAVRO_TESTS_FREETYPE_REFERENCE_H
// Lines of text as the host's FreeType renders them (make_freetype_glyphs.py): the
// coverage of each pixel of the line's rows and its monochrome rendering, with the em
// size, baseline and advance.
#include <gtest/gtest.h>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tavro::testing {

struct FreeTypeLine {
    int height = 0;
    std::string text;       // ISO 8859-1
    std::string font;       // the system's name of the font ("DejaVu Sans.font")
    int ppem = 0, baseline = 0, advance = 0;
    int left = 0, width = 0; // columns from `left` (relative to the pen's start) on
    std::vector<std::vector<uint8_t>> rows;
    std::vector<std::string> mono; // '#' set, '.' clear

    // Coverage at column x (relative to the pen's start) of row y; 0 outside.
    int At(int x, int y) const {
        const int i = x - left;
        return y >= 0 && y < int(rows.size()) && i >= 0 && i < width ? rows[size_t(y)][size_t(i)] : 0;
    }
    // Whether the monochrome rendering sets column x of row y.
    bool Set(int x, int y) const {
        const int i = x - left;
        return y >= 0 && y < int(mono.size()) && i >= 0 && i < int(mono[size_t(y)].size()) && mono[size_t(y)][size_t(i)] == '#';
    }
};

inline std::string FromHex(const std::string &hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// The lines of a reference file; an empty list (with a failure) when it is missing or
// was made without python3-freetype.
inline std::vector<FreeTypeLine> ReadFreeTypeLines(const std::string &file) {
    std::vector<FreeTypeLine> out;
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line)) {
        ADD_FAILURE() << "no FreeType reference in " << file;
        return out;
    }
    if (line.rfind("MISSING ", 0) == 0) {
        ADD_FAILURE() << "install " << line.substr(8) << " (scripts/setup) for the FreeType references";
        return out;
    }
    do {
        std::istringstream head(line);
        std::string word, text, font;
        FreeTypeLine l;
        head >> word >> l.height >> text >> font;
        if (word != "case") break;
        l.text = FromHex(text);
        l.font = FromHex(font);
        std::getline(in, line);
        std::istringstream m(line);
        m >> word >> l.ppem >> word >> l.baseline >> word >> l.advance >> word >> l.left >> word >> l.width;
        for (int r = 0; r < l.height && std::getline(in, line); r++) {
            std::vector<uint8_t> row;
            for (size_t i = 0; i + 1 < line.size(); i += 2) row.push_back(uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
            l.rows.push_back(row);
        }
        for (int r = 0; r < l.height && std::getline(in, line); r++) l.mono.push_back(line);
        out.push_back(l);
    } while (std::getline(in, line));
    EXPECT_FALSE(out.empty()) << file;
    return out;
}

// A coverage value laid over a background channel in a foreground channel, rounded as an
// 8-bit blend: (fg * a + bg * (255 - a) + 127) / 255.
inline unsigned BlendChannel(unsigned fg, unsigned bg, unsigned a) { return (fg * a + bg * (255 - a) + 127) / 255; }

} // namespace tavro::testing

#endif
