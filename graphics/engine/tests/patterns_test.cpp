// The pattern fill family as one table over draw mode, pixel size and plane mask against
// a per-pixel model, and the pattern row selection and rotation.
#include "engine_fixture.h"
#include "pixel_values.h"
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

} // namespace
