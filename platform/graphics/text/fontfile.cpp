// Reading the platform's text font files (the format is described in fontfile.h).
#include "fontfile.h"
#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace tavro::gfx {
namespace {

// Reads the text of a font file into a FontFamily, one line at a time, stopping at the first
// fault. Run hands each line to the method for its keyword: Face opens a face in current_, Colors,
// ColorRange and Glyph add to it, and Finish checks it and appends it to the family. Glyph reads
// its pixel rows itself from the same stream, so Run sees only what follows them. Fail records the
// message with the line number, and ParseFontFile then empties the family.
constexpr int kMaxHeight = 255;
constexpr int kMaxGlyphWidth = 1024;
constexpr long kMaxStripBits = 65535; // bit offsets of the location table are 16-bit

std::vector<std::string> Words(const std::string &line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Carriage returns are stripped too, so files with CRLF line ends read the same.
std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Accepts a word only if all of it is a number within lo..hi; 32 and 0x20 are the same, 12x is
// refused. An empty word needs its own test, because strtol would leave end at the terminator and
// give 0. out is written only on success.
bool Number(const std::string &w, long lo, long hi, long &out) {
    if (w.empty()) return false;
    char *end = nullptr;
    long v = strtol(w.c_str(), &end, 0);
    if (*end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Reads one text, once. family and error are held by reference and must outlive the parser.
class Parser {
public:
    Parser(const std::string &text, FontFamily &family, std::string &error)
        : in_(text), family_(family), error_(error) {}

    bool Run() {
        std::string line;
        bool sawMagic = false;
        while (NextLine(line)) {
            auto w = Words(line);
            if (!sawMagic) {
                if (w.size() != 2 || w[0] != "tavrofont" || w[1] != "1") return Fail("not a font file (expected \"tavrofont 1\")");
                sawMagic = true;
            } else if (w[0] == "face") {
                // Finish must come first: Face overwrites current_, and its check for repeated
                // heights looks only at faces already stored.
                if (!Finish() || !Face(w)) return false;
            } else if (!face_) {
                return Fail("\"" + w[0] + "\" before the first face");
            } else if (w[0] == "colors") {
                if (!Colors(w)) return false;
            } else if (w[0] == "colorrange") {
                if (!ColorRange(w)) return false;
            } else if (w[0] == "glyph") {
                if (!Glyph(w)) return false;
            } else {
                return Fail("unknown keyword \"" + w[0] + "\"");
            }
        }
        if (!sawMagic) return Fail("empty font file");
        if (!Finish()) return false;
        if (family_.faces.empty()) return Fail("no face");
        return true;
    }

private:
    // Returns false so that callers can report and leave in one statement. The line is the last
    // one read: a fault Finish finds in a face is reported at the next face line or at the end of
    // the file.
    bool Fail(const std::string &what) {
        error_ = "line " + std::to_string(lineNo_) + ": " + what;
        return false;
    }

    // The next line that is neither blank nor a comment, trimmed.
    bool NextLine(std::string &line) {
        std::string raw;
        while (std::getline(in_, raw)) {
            // Skipped lines count as well, so messages match the line numbers of an editor.
            lineNo_++;
            line = Trim(raw);
            if (!line.empty() && line[0] != ';') return true;
        }
        return false;
    }

    // Fills a local face and copies it to current_ only after every check has passed. The settings
    // may come in any order, so kind and depth are compared after the loop.
    bool Face(const std::vector<std::string> &w) {
        FontFace f;
        long v;
        if (w.size() < 2 || !Number(w[1], 1, kMaxHeight, v)) return Fail("face needs a height of 1 to 255");
        f.height = int(v);
        bool haveBaseline = false, haveDepth = false;
        for (size_t i = 2; i < w.size(); i++) {
            const std::string &k = w[i];
            auto value = [&](long lo, long hi, long &out) {
                return i + 1 < w.size() && Number(w[++i], lo, hi, out);
            };
            if (k == "baseline") {
                if (!value(0, f.height - 1, v)) return Fail("baseline must be a row of the face");
                f.baseline = int(v);
                haveBaseline = true;
            } else if (k == "xsize") {
                if (!value(1, kMaxGlyphWidth, v)) return Fail("bad xsize");
                f.xsize = int(v);
            } else if (k == "smear") {
                if (!value(0, 32, v)) return Fail("bad smear");
                f.smear = int(v);
            } else if (k == "depth") {
                if (!value(1, 8, v)) return Fail("depth must be 1 to 8");
                f.depth = int(v);
                haveDepth = true;
            } else if (k == "kind") {
                std::string kind = i + 1 < w.size() ? w[++i] : "";
                if (kind == "bitmap") f.kind = FontKind::Bitmap;
                else if (kind == "color") f.kind = FontKind::Color;
                else if (kind == "alpha") f.kind = FontKind::Alpha;
                else return Fail("kind must be bitmap, color or alpha");
            } else if (k == "proportional") {
                f.proportional = true;
            } else if (k == "designed") {
                f.designed = true;
            } else if (k == "underlined") {
                f.style |= 0x01;
            } else if (k == "bold") {
                f.style |= 0x02;
            } else if (k == "italic") {
                f.style |= 0x04;
            } else {
                return Fail("unknown face setting \"" + k + "\"");
            }
        }
        if (!haveBaseline) return Fail("face needs a baseline");
        // haveDepth is needed because depth is 1 by default, so the value alone cannot tell
        // whether the file gave one.
        if (haveDepth && f.kind != FontKind::Color) return Fail("depth is for color faces");
        if (f.kind == FontKind::Color && !haveDepth) return Fail("a color face needs a depth");
        if (f.kind != FontKind::Color) f.depth = 1;
        for (const FontFace &other : family_.faces)
            if (other.height == f.height) return Fail("a second face of height " + std::to_string(f.height));
        face_ = true;
        current_ = f;
        return true;
    }

    bool Colors(const std::vector<std::string> &w) {
        if (current_.kind != FontKind::Color) return Fail("colors are for color faces");
        for (size_t i = 1; i < w.size(); i++) {
            long v;
            if (!Number(w[i], 0, 0xFFF, v)) return Fail("colors are 0xRGB values");
            if (current_.colors.size() >= 256) return Fail("more than 256 colors");
            current_.colors.push_back(uint16_t(v));
        }
        return true;
    }

    bool ColorRange(const std::vector<std::string> &w) {
        if (current_.kind != FontKind::Color) return Fail("colorrange is for color faces");
        long lo, hi, v;
        int maxColor = (1 << current_.depth) - 1;
        // lo is read first because it is the lower bound for hi. At depth 3 both must lie in 0 to
        // 7.
        if (w.size() < 3 || !Number(w[1], 0, maxColor, lo) || !Number(w[2], lo, maxColor, hi))
            return Fail("colorrange needs low and high colours of the face's depth");
        current_.colorLow = int(lo);
        current_.colorHigh = int(hi);
        for (size_t i = 3; i < w.size(); i++) {
            if (w[i] == "mapcolor") {
                current_.mapColor = true;
            } else if (w[i] == "foreground" && i + 1 < w.size() && Number(w[i + 1], 0, maxColor, v)) {
                current_.foreground = int(v);
                i++;
            } else {
                return Fail("bad colorrange setting \"" + w[i] + "\"");
            }
        }
        return true;
    }

    bool Glyph(const std::vector<std::string> &w) {
        FontGlyph g;
        if (w.size() < 2) return Fail("glyph needs a code");
        const std::string &c = w[1];
        long v;
        if (c == "default") {
            g.code = -1;
        } else if (c.size() == 3 && c[0] == '\'' && c[2] == '\'') {
            // The cast keeps bytes above 127 from turning negative, which would mean the default
            // glyph. A quoted space never gets here, since Words splits it; a space glyph is
            // written with its number, 32.
            g.code = (unsigned char)c[1];
        } else if (Number(c, 0, 255, v)) {
            g.code = int(v);
        } else {
            return Fail("glyph code must be 0 to 255, a quoted character or default");
        }
        bool haveAdvance = false;
        int blank = -1;
        for (size_t i = 2; i < w.size(); i++) {
            if (i + 1 >= w.size()) return Fail("\"" + w[i] + "\" needs a value");
            if (w[i] == "advance" && Number(w[i + 1], -32768, 32767, v)) {
                g.advance = int(v);
                haveAdvance = true;
            } else if (w[i] == "kern" && Number(w[i + 1], -32768, 32767, v)) {
                g.kern = int(v);
            } else if (w[i] == "blank" && Number(w[i + 1], 0, kMaxGlyphWidth, v)) {
                blank = int(v);
            } else {
                return Fail("bad glyph setting \"" + w[i] + "\"");
            }
            i++;
        }
        if (g.code < 0 ? current_.hasDefault : Has(g.code)) return Fail("glyph " + c + " given twice");

        const int h = current_.height;
        if (blank >= 0) {
            g.width = blank;
            g.pixels.assign(size_t(blank) * h, 0);
        } else {
            for (int r = 0; r < h; r++) {
                std::string row;
                if (!NextLine(row)) return Fail("glyph " + c + " ends before its " + std::to_string(h) + " rows");
                // The row is already trimmed, so only inner spaces are left to find. This also
                // catches a glyph with too few rows that runs into the next glyph line.
                if (row.find_first_of(" \t") != std::string::npos) return Fail("a pixel row holds a space");
                if (r == 0) {
                    if (row.size() > size_t(kMaxGlyphWidth)) return Fail("glyph wider than 1024 pixels");
                    g.width = int(row.size());
                } else if (int(row.size()) != g.width) {
                    return Fail("rows of glyph " + c + " differ in length");
                }
                for (char p : row) {
                    int value;
                    if (!Pixel(p, value)) return Fail(std::string("bad pixel '") + p + "' in glyph " + c);
                    g.pixels.push_back(uint8_t(value));
                }
            }
        }
        if (!haveAdvance) {
            // Proportional: kern 1 and width 5 give 7. A fixed face without an xsize uses the
            // glyph's own width, and Finish later takes the largest advance as xsize.
            g.advance = current_.proportional ? g.kern + g.width + 1 : (current_.xsize ? current_.xsize : g.width);
        }
        // Counts the default glyph too, since BuildFont puts it in the same strip and stores
        // offsets in 16 bits.
        stripBits_ += g.width;
        if (stripBits_ > kMaxStripBits) return Fail("the glyphs of a face are wider than 65535 pixels in all");
        if (g.code < 0) {
            current_.fallback = g;
            current_.hasDefault = true;
        } else {
            current_.glyphs.push_back(g);
        }
        return true;
    }

    bool Has(int code) const {
        for (const FontGlyph &g : current_.glyphs)
            if (g.code == code) return true;
        return false;
    }

    // '#' is the largest value of the kind: 1 for bitmap, 7 for color at depth 3, 255 for
    // coverage. Digits above that value are refused in bitmap and color faces. At depth 8 a digit
    // reaches only 15 while '#' is 255. Coverage digits are multiplied by 17, so 8 becomes 136.
    bool Pixel(char p, int &value) const {
        int full;
        switch (current_.kind) {
        case FontKind::Bitmap: full = 1; break;
        case FontKind::Color: full = (1 << current_.depth) - 1; break;
        default: full = 255; break;
        }
        if (p == '.') { value = 0; return true; }
        if (p == '#') { value = full; return true; }
        int digit;
        if (p >= '0' && p <= '9') digit = p - '0';
        else if (p >= 'a' && p <= 'f') digit = p - 'a' + 10;
        else if (p >= 'A' && p <= 'F') digit = p - 'A' + 10;
        else return false;
        switch (current_.kind) {
        case FontKind::Bitmap: if (digit > 1) return false; value = digit; return true;
        case FontKind::Color: if (digit > full) return false; value = digit; return true;
        default: value = digit * 17; return true; // sixteenths: f is full
        }
    }

    // Ends the face being read and checks it.
    bool Finish() {
        if (!face_) return true;
        FontFace &f = current_;
        if (f.glyphs.empty()) return Fail("face " + std::to_string(f.height) + " has no glyphs");
        // BuildFont takes the character range from the first and last glyph, so the order matters.
        // Codes are unique by now, because Glyph refuses repeats.
        std::sort(f.glyphs.begin(), f.glyphs.end(), [](const FontGlyph &a, const FontGlyph &b) { return a.code < b.code; });
        if (!f.xsize) {
            // Advances 5 and 8 give xsize 8. If none is positive it becomes 1. This has to precede
            // the width check, which compares against it.
            for (const FontGlyph &g : f.glyphs) f.xsize = std::max(f.xsize, g.advance);
            if (f.xsize <= 0) f.xsize = 1;
        }
        if (!f.proportional) {
            for (FontGlyph &g : f.glyphs)
                if (g.width > f.xsize) return Fail("glyph " + std::to_string(g.code) + " is wider than the fixed xsize");
        }
        if (f.kind == FontKind::Color && f.colors.empty()) return Fail("a color face needs colors");
        family_.faces.push_back(f);
        face_ = false;
        // The counter and current_ are reset so that the next face starts with no glyphs, colours
        // or strip width from this one.
        stripBits_ = 0;
        current_ = FontFace();
        return true;
    }

    std::istringstream in_;
    FontFamily &family_;
    std::string &error_;
    int lineNo_ = 0;
    // True from a successful Face until Finish stores the face.
    bool face_ = false;
    FontFace current_;
    long stripBits_ = 0;
};

} // namespace

// The family is cleared at the start and again on failure, so a caller never sees the faces read
// before a fault. error is written only on failure; the size refusal names no line.
bool ParseFontFile(const std::string &text, FontFamily &family, std::string &error) {
    family = FontFamily();
    if (text.size() > kMaxFontFileBytes) {
        error = "font file too large";
        return false;
    }
    Parser p(text, family, error);
    if (p.Run()) return true;
    family = FontFamily();
    return false;
}

} // namespace tavro::gfx
