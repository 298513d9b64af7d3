// The pattern fill family as one table over draw mode, pixel size and plane mask against
// a per-pixel model, and the pattern row selection and rotation.
#include "../../tests/engine_fixture.h"
#include "../../tests/pixel_values.h"
#include <pixelengine/families.h>
#include <pixelengine/patterns.h>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

constexpr WORD kRow = 200;
constexpr LONG kRows = 8;

class Patterns : public EngineTest {};

// A pen as the pixel's bytes read big-endian (24-bit pens hold their first byte in bits 0-7).
ULONG InMemory(ULONG pen, ULONG bytes) {
    if (bytes == 3) return (pen & 0xFF) << 16 | (pen & 0xFF00) | ((pen >> 16) & 0xFF);
    return bytes == 4 ? pen : pen & ((1u << (8 * bytes)) - 1);
}

// The new pixel of the family's table.
ULONG Model(ULONG bytes, unsigned mode, bool set, ULONG old, ULONG fg, ULONG bg, ULONG planeMask) {
    const ULONG keep = bytes == 1 ? ~planeMask & 0xFF : 0;
    auto merge = [&](ULONG pen) { return pen | (old & keep); };
    auto complement = [&](ULONG pen) {
        if (bytes == 1) return old ^ planeMask;
        if (bytes == 3) return old ^ 0xFFFFFF;
        return old ^ pen;
    };
    switch (mode) {
    case 0: return set ? merge(fg) : old;
    case 1: return merge(set ? fg : bg);
    case 2: return set ? complement(fg) : old;
    case 4: return set ? merge(bg) : old;
    case 5: return merge(set ? bg : fg);
    case 6: return set ? complement(bg) : old;
    default: return complement(fg); // 3 and 7
    }
}

TEST_F(Patterns, EveryDrawModePixelSizeAndMaskFollowsTheModel) {
    struct Target {
        ULONG format, planeMask;
    };
    const Target targets[] = {{1, 255}, {1, 0x0F}, {21, 0xF0}, {4, 0}, {14, 255}, {2, 255}, {3, 0}, {6, 255}, {9, 0}};
    struct Shape {
        UBYTE height;
        UWORD firstRow, xShift;
        LONG x, width;
    };
    const Shape shapes[] = {{0, 5, 0, 0, 37}, {1, 1, 4, 1, 16}, {2, 3, 3, 2, 21}, {2, 14, 0x13, 3, 5}};
    const UWORD rows[4] = {0x8001, 0x0000, 0xF0A5, 0xFFFF};
    const ULONG fg = 0x00A1B2C3, bg = 0x00554433;
    for (const Target &t : targets)
        for (unsigned mode = 0; mode < 8; mode++)
            for (const Shape &sh : shapes) {
                const ULONG b = PixelBytes[t.format];
                std::vector<UBYTE> buf = Noise(kRow * kRows, mode + 7 * t.format);
                const std::vector<UBYTE> before = buf;
                // 8-bit callers pass pens cut to the plane mask.
                const ULONG pm = b == 1 ? t.planeMask : 0xFF;
                PatternRecord rec{ULONG(uintptr_t(rows)), sh.xShift, sh.firstRow, b == 1 ? fg & pm : fg,
                                  b == 1 ? bg & pm : bg, sh.height, UBYTE(mode | 0xF8)};
                SurfaceInfo s = Surface(buf.data() + 1, kRow, t.format);
                DrawFamilyTable.pattern[t.format](&s, &rec, sh.x, 1, sh.width, 5, t.planeMask, t.format);
                std::vector<UBYTE> want = before;
                const ULONG mask = sh.height == 0 ? 0 : (1u << sh.height) - 1;
                for (LONG r = 0; r < 5; r++) {
                    ULONG bits = rows[(sh.firstRow + r) & mask];
                    const unsigned s4 = sh.xShift & 15;
                    if (s4) bits = ((bits << s4) | (bits >> (16 - s4))) & 0xFFFF;
                    for (LONG i = 0; i < sh.width; i++) {
                        UBYTE *p = want.data() + 1 + (1 + r) * kRow + (sh.x + i) * b;
                        const bool set = (bits >> (15 - i % 16)) & 1;
                        StoreValue(p, b,
                                   Model(b, mode, set, LoadValue(p, b), InMemory(rec.Foreground, b),
                                         InMemory(rec.Background, b), pm));
                    }
                }
                ASSERT_EQ(buf, want) << "format " << t.format << " mask " << t.planeMask << " mode " << mode
                                     << " height " << int(sh.height) << " first row " << sh.firstRow;
            }
}

TEST_F(Patterns, RowSelectionAndShiftFollowTheRecord) {
    // Height 0: row 0 only, whatever the first row; height 1 from row 1: rows 1, 0, 1, 0.
    const UWORD rows[2] = {0x8000, 0x0001};
    std::vector<UBYTE> buf(kRow * kRows, 0);
    SurfaceInfo s = Surface(buf.data(), kRow, 1);
    PatternRecord rec{ULONG(uintptr_t(rows)), 0, 1, 7, 0, 1, 0};
    DrawSurfacePattern8(&s, &rec, 0, 0, 40, 4, 255, 1);
    for (LONG r = 0; r < 4; r++)
        for (LONG i = 0; i < 40; i++)
            EXPECT_EQ(buf[r * kRow + i], (r % 2 == 0 ? i % 16 == 15 : i % 16 == 0) ? 7 : 0) << r << "," << i;
    // x shift 4 turns 0x8000 into 0x0008: pixels 12, 28, 44 are the set ones.
    std::fill(buf.begin(), buf.end(), 0);
    rec = PatternRecord{ULONG(uintptr_t(rows)), 4, 9, 7, 0, 0, 0};
    DrawSurfacePattern8(&s, &rec, 0, 0, 48, 2, 255, 1);
    for (LONG i = 0; i < 48; i++) EXPECT_EQ(buf[kRow + i], i % 16 == 12 ? 7 : 0) << i;
    // An empty rectangle, and mode 3 on an all-zero pattern inverting everything.
    const UWORD zero = 0;
    rec = PatternRecord{ULONG(uintptr_t(&zero)), 0, 0, 0, 0, 0, 3};
    std::fill(buf.begin(), buf.end(), 0x0F);
    DrawSurfacePattern8(&s, &rec, 0, 0, 0, 3, 255, 1);
    DrawSurfacePattern8(&s, &rec, 0, 0, 3, 0, 255, 1);
    EXPECT_EQ(buf, std::vector<UBYTE>(kRow * kRows, 0x0F));
    DrawSurfacePattern8(&s, &rec, 0, 0, 3, 2, 255, 1);
    EXPECT_EQ(buf[kRow + 2], 0xF0);
    // 8-bit mode 0, plane mask 0xF0, pen 0x30 over 0x05: 0x35.
    const UWORD all = 0xFFFF;
    rec = PatternRecord{ULONG(uintptr_t(&all)), 0, 0, 0x30, 0, 0, 0};
    std::fill(buf.begin(), buf.end(), 0x05);
    DrawSurfacePattern8(&s, &rec, 0, 0, 5, 1, 0xF0, 1);
    EXPECT_EQ(buf[4], 0x35);
    EXPECT_EQ(buf[5], 0x05);
}

// The rectangle as the family's rules draw it, pixel by pixel, into a copy of the buffer.
std::vector<UBYTE> ModelRect(std::vector<UBYTE> want, UBYTE *base, const UBYTE *bufStart, WORD bytesPerRow,
                             const PatternRecord &rec, const UWORD *rows, ULONG bytes, ULONG planeMask, LONG x, LONG y,
                             LONG width, LONG height) {
    const unsigned n = rec.Height % 64;
    const ULONG mask = ((n >= 32 ? 0 : 1u << n) - 1) & 0xFFFF;
    const unsigned shift = rec.XShift & 15;
    const ULONG pm = bytes == 1 ? planeMask : 0xFF;
    UWORD r = rec.FirstRow;
    for (LONG j = 0; j < height; j++, r++) {
        ULONG bits = rows[r & mask];
        if (shift) bits = ((bits << shift) | (bits >> (16 - shift))) & 0xFFFF;
        for (LONG i = 0; i < width; i++) {
            UBYTE *p = want.data() + (base - bufStart) + (y + j) * bytesPerRow + (x + i) * LONG(bytes);
            const bool set = (bits >> (15 - i % 16)) & 1;
            StoreValue(p, bytes,
                       Model(bytes, rec.DrawMode & 7, set, LoadValue(p, bytes), InMemory(rec.Foreground, bytes),
                             InMemory(rec.Background, bytes), pm));
        }
    }
    return want;
}

// Rows wider than one and several 16-pixel periods, at every byte alignment of their start
// (odd row lengths change it from row to row), with more pattern rows than a rectangle
// holds prepared at once, rotated and not.
TEST_F(Patterns, WideRowsAtEveryAlignmentFollowTheModel) {
    struct Target {
        ULONG format, planeMask;
    };
    const Target targets[] = {{1, 255}, {1, 0x3C}, {2, 255}, {3, 255}, {6, 255}};
    std::vector<UWORD> rows(32);
    for (size_t i = 0; i < rows.size(); i++) rows[i] = UWORD(0x9E37 * (i + 1) ^ (i << 11));
    rows[3] = 0xFFFF, rows[5] = 0x0000, rows[6] = 0x8001;
    struct Shape {
        UBYTE height;
        UWORD firstRow, xShift;
        WORD bytesPerRow;
    };
    // One or two pattern rows over rows whose alignment changes from one to the next, a
    // whole number of words a row, and more pattern rows than are held at once.
    const Shape shapes[] = {{0, 5, 3, 301}, {1, 1, 0, 302}, {2, 1, 0, 300},
                            {4, 13, 7, 301}, {5, 30, 1, 302}, {3, 0xFFFE, 15, 303}};
    const LONG widths[] = {1, 2, 3, 5, 15, 16, 17, 31, 33, 47, 49, 64, 67};
    const ULONG fg = 0x00C3B2A1, bg = 0x0033445A;
    for (const Target &t : targets) {
        const ULONG b = PixelBytes[t.format];
        for (unsigned mode = 0; mode < 8; mode++)
            for (const Shape &sh : shapes)
                for (LONG width : widths)
                    for (LONG x = 0; x < 4; x++) {
                        constexpr LONG kHeight = 19;
                        std::vector<UBYTE> buf = Noise(size_t(sh.bytesPerRow) * (kHeight + 2), mode + 3 * width + x);
                        const std::vector<UBYTE> before = buf;
                        const ULONG pm = b == 1 ? t.planeMask : 0xFF;
                        PatternRecord rec{ULONG(uintptr_t(rows.data())), sh.xShift, sh.firstRow, b == 1 ? fg & pm : fg,
                                          b == 1 ? bg & pm : bg, sh.height, UBYTE(mode)};
                        UBYTE *base = buf.data() + 1;
                        SurfaceInfo s = Surface(base, sh.bytesPerRow, t.format);
                        DrawFamilyTable.pattern[t.format](&s, &rec, x, 1, width, kHeight, t.planeMask, t.format);
                        const std::vector<UBYTE> want = ModelRect(before, base, buf.data(), sh.bytesPerRow, rec,
                                                                  rows.data(), b, t.planeMask, x, 1, width, kHeight);
                        ASSERT_EQ(buf, want) << "format " << t.format << " mask " << t.planeMask << " mode " << mode
                                             << " height " << int(sh.height) << " width " << width << " x " << x;
                    }
    }
}

// The table's row kernels on their own: one row each, at every alignment, against the same
// rules (mask value as the 8-bit member passes it).
TEST_F(Patterns, TableKernelsDrawOneRowByTheRules) {
    const ULONG groupBytes[5] = {1, 1, 2, 3, 4};
    const ULONG fg = 0x00C3B2A1, bg = 0x0033445A;
    for (unsigned group = 0; group < 5; group++)
        for (unsigned mode = 0; mode < 8; mode++)
            for (UWORD bits : {UWORD(0x0000), UWORD(0xFFFF), UWORD(0xC3A5), UWORD(0x1248)})
                for (LONG width : {1L, 3L, 16L, 21L, 40L, 70L})
                    for (LONG x = 0; x < 4; x++) {
                        const ULONG b = groupBytes[group];
                        const ULONG planeMask = group == 0 ? 0xA5 : 0xFF;
                        const ULONG pm = b == 1 ? planeMask : 0xFF;
                        // The pens as the members hand them on: 24-bit ones with bytes 0 and 2
                        // exchanged.
                        auto handed = [&](ULONG pen) {
                            if (b == 3) return (pen & 0xFF00) | (pen & 0xFF) << 16 | (pen >> 16 & 0xFF);
                            return b == 1 ? pen & pm : b == 2 ? pen & 0xFFFF : pen;
                        };
                        const ULONG maskValue = b != 1 ? 0 : (mode & 2) ? planeMask : ~planeMask & 0xFF;
                        std::vector<UBYTE> buf = Noise(400, group * 64 + mode * 8 + ULONG(x));
                        std::vector<UBYTE> want = buf;
                        PatternKernelTable[group * 8 + mode](buf.data() + 1 + x, bits, ULONG(width), handed(fg),
                                                             handed(bg), maskValue);
                        // The pens as the record holds them.
                        const ULONG rf = b == 1 ? fg & pm : fg, rb = b == 1 ? bg & pm : bg;
                        for (LONG i = 0; i < width; i++) {
                            UBYTE *p = want.data() + 1 + x + i * LONG(b);
                            const bool set = (bits >> (15 - i % 16)) & 1;
                            StoreValue(p, b,
                                       Model(b, mode, set, LoadValue(p, b), InMemory(rf, b), InMemory(rb, b), pm));
                        }
                        ASSERT_EQ(buf, want) << "group " << group << " mode " << mode << " bits " << bits << " width "
                                             << width << " x " << x;
                    }
}

} // namespace
