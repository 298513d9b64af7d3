// Template expansion against a per-pixel model of the draw modes, over every pixel size,
// bit offsets that split words, and plane masks; and the masked pattern spans.
#include "../../tests/engine_fixture.h"
#include "../../tests/pixel_values.h"
#include <pixelengine/families.h>
#include <pixelengine/templates.h>
#include <pixelengine/pen_table.h>
#include <pixelengine/colour.h>
#include <graphics/rastport.h>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

// Draws into buffers of noise and, in the model tests, compares the whole buffer with one worked
// out a pixel at a time, so a stray write fails as surely as a wrong pixel. The template tests go
// through the draw table by format; the span tests call the PatternSpans members with a RastPort,
// BitMap and pen table that their fixture sets up. Both models pass pens through InMemory to get
// them into the form that LoadValue and StoreValue work with.
constexpr WORD kRow = 160;

class Templates : public EngineTest {};

// A pen as the pixel's bytes read big-endian (24-bit pens hold their first byte in bits 0-7).
ULONG InMemory(ULONG pen, ULONG bytes) {
    // Swaps the outer bytes: 0x00A1B2C3 becomes 0xC3B2A1. Other sizes keep the low bytes, 0xB2C3
    // for two; four bytes are split off because a shift by 32 bits is undefined.
    if (bytes == 3) return (pen & 0xFF) << 16 | (pen & 0xFF00) | ((pen >> 16) & 0xFF);
    return bytes == 4 ? pen : pen & ((1u << (8 * bytes)) - 1);
}

// The template rule of a pixel: `set` is the template bit before inverse video.
ULONG TemplateModel(ULONG bytes, unsigned mode, bool set, ULONG old, ULONG fg, ULONG bg, ULONG planeMask) {
    // Bit 2 of the mode is inverse video. It swaps set and clear before the draw rule is chosen,
    // so it makes no difference to mode 3, which inverts the pixel either way.
    if (mode & 4) set = !set;
    // The plane mask counts for one-byte pixels alone. With old 0x5C, pen 0xC3 and mask 0x0F, put
    // gives 0x53.
    const ULONG pm = bytes == 1 ? planeMask & 0xFF : 0xFFFFFFFF;
    const ULONG all = bytes == 4 ? 0xFFFFFFFF : (1u << (8 * bytes)) - 1;
    auto put = [&](ULONG v) { return ((v & pm) | (old & ~pm)) & all; };
    const ULONG flip = (bytes == 1 ? pm : 0xFFFFFFFF) & all;
    switch (mode & 3) {
    case 0: return set ? put(fg) : old;
    case 1: return put(set ? fg : bg);
    case 2: return set ? old ^ flip : old;
    default: return old ^ flip;
    }
}

TEST_F(Templates, EveryModeSizeOffsetAndMaskFollowsTheModel) {
    struct Target {
        ULONG format, planeMask;
    };
    // A 16-bit draw with plane mask 0 still writes; 8-bit masks keep the other bits.
    const Target targets[] = {{1, 255}, {1, 0x0F}, {21, 0xA5}, {4, 0}, {17, 255}, {2, 0}, {3, 255}, {6, 0}, {9, 255}};
    struct Shape {
        UBYTE offset;
        LONG x, width, height;
    };
    // Offset 12 width 8: four pixels from each of two words; then longer rows and odd starts,
    // and rows of whole words at two alignments.
    const Shape shapes[] = {{12, 0, 8, 2}, {0, 1, 16, 3}, {5, 3, 37, 4}, {15, 2, 1, 2}, {7, 0, 50, 3}, {0, 3, 64, 2}, {0, 2, 64, 1}};
    // Rows of 8 bytes: all-clear, all-set and mixed words.
    const UBYTE bits[] = {0x00, 0x00, 0xFF, 0xFF, 0xA5, 0x3C, 0x81, 0x00, 0xF0, 0x0F, 0xFF, 0xFF, 0x00, 0x00, 0x12,
                          0x34, 0xFF, 0xFF, 0xC3, 0x00, 0x00, 0x00, 0x5A, 0xFF, 0x01, 0x80, 0xFF, 0x00, 0x00, 0xFF,
                          0x77, 0x11};
    const ULONG fg = 0x00A1B2C3, bg = 0x00554433;
    for (const Target &t : targets)
        for (unsigned mode = 0; mode < 8; mode++)
            for (const Shape &sh : shapes) {
                const ULONG b = PixelBytes[t.format];
                std::vector<UBYTE> buf = Noise(kRow * 6, mode * 31 + t.format);
                const std::vector<UBYTE> before = buf;
                // The five high bits of the mode are set as well and must not change the result.
                // The 8 is the byte length of a template row.
                TemplateRecord rec{ULONG(uintptr_t(bits)), 8, sh.offset, UBYTE(mode | 0xF8), fg, bg};
                // One byte in, so that pixels of two and four bytes lie at odd addresses.
                SurfaceInfo s = Surface(buf.data() + 1, kRow, t.format);
                DrawFamilyTable.drawTemplate[t.format](&s, &rec, sh.x, 1, sh.width, sh.height, t.planeMask, t.format);
                std::vector<UBYTE> want = before;
                // At three and four bytes a pixel the longest shapes run past the 160-byte row
                // into the next one, so rows must be drawn from the top down for the result to
                // match.
                for (LONG r = 0; r < sh.height; r++)
                    for (LONG i = 0; i < sh.width; i++) {
                        // n counts bits from the start of the template row and picks a word and a
                        // bit in it: offset 12 and pixel 4 give n = 16, the top bit of the second
                        // word.
                        const ULONG n = sh.offset + ULONG(i);
                        const UWORD word = UWORD(bits[8 * r + 2 * (n / 16)] << 8 | bits[8 * r + 2 * (n / 16) + 1]);
                        UBYTE *p = want.data() + 1 + (1 + r) * kRow + (sh.x + i) * b;
                        StoreValue(p, b,
                                   TemplateModel(b, mode, (word >> (15 - n % 16)) & 1, LoadValue(p, b),
                                                 InMemory(fg, b), InMemory(bg, b), t.planeMask));
                    }
                ASSERT_EQ(buf, want) << "format " << t.format << " mode " << mode << " offset " << int(sh.offset)
                                     << " width " << sh.width;
            }
}

TEST_F(Templates, WidthOrHeightZeroDrawsNothing) {
    std::vector<UBYTE> buf = Noise(kRow * 4, 3);
    const std::vector<UBYTE> before = buf;
    const UBYTE bits[16] = {0xFF, 0xFF};
    // Mode 3 inverts pixels whatever the template holds, so even a single pixel drawn would show.
    TemplateRecord rec{ULONG(uintptr_t(bits)), 2, 0, 3, 1, 2};
    for (ULONG format : {1u, 4u, 2u, 6u}) {
        SurfaceInfo s = Surface(buf.data(), kRow, format);
        DrawFamilyTable.drawTemplate[format](&s, &rec, 0, 0, 0, 3, 255, format);
        DrawFamilyTable.drawTemplate[format](&s, &rec, 0, 0, 9, 0, 255, format);
    }
    EXPECT_EQ(buf, before);
}

// --- Masked pattern spans ---

class Spans : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        table_[kPenTableComplement] = 0xFFFFFFFF;
        // The pens used below get different bytes in all four places, 0xC69D39D4 for pen 0x9C and
        // 0x69336699 for pen 0x33, so a wrong pen or byte order is seen.
        for (ULONG p = 0; p < 256; p++) table_[kPenTablePens + p] = 0x01000000u * (p ^ 0x5A) | 0x10203 * p;
        // The members are handed only the RastPort, so they reach the pen table through the
        // bitmap's last plane pointer, and the format through the pad word that UseFormat sets.
        bitmap_.Planes[7] = reinterpret_cast<PLANEPTR>(table_);
        rp_.BitMap = &bitmap_;
        rp_.AreaPtrn = pattern_;
        // 0x9C is negative as a BYTE, so a pen must be widened as unsigned to reach entry 156.
        rp_.FgPen = BYTE(0x9C), rp_.BgPen = 0x33, rp_.Mask = 0xFF;
    }
    void UseFormat(ULONG format, UBYTE depth) {
        bitmap_.pad = UWORD(format);
        bitmap_.Depth = depth;
    }
    ULONG table_[258] = {};
    BitMap bitmap_{};
    RastPort rp_{};
    // AreaPtSz is the log2 of the number of rows in use: 0 takes the first alone, 2 takes all
    // four.
    UWORD pattern_[4] = {0x8421, 0xF00F, 0x0000, 0xFFFF};
};

using SpanMember = void (*)(const RastPort *, const UBYTE *, UBYTE *, const AreaSpanRecord *, LONG, LONG);

// The members against the span rule: pixel x of row k uses mask bit (mask x + x - x0) of mask
// row (mask y + k) and pattern bit 15 - ((x - x0 + pattern x) mod 16) of row (pattern row + k).
TEST_F(Spans, EveryModeSizeAndAlignmentFollowsTheModel) {
    struct Target {
        ULONG format;
        UBYTE depth, writeMask;
        SpanMember member;
    };
    const Target targets[] = {{1, 8, 0xFF, PatternSpans8}, {1, 8, 0x0F, PatternSpans8}, {21, 4, 0xFF, PatternSpans8},
                              {5, 16, 0, PatternSpans16},  {2, 24, 0, PatternSpans24},   {3, 24, 0, PatternSpans24},
                              {7, 32, 0, PatternSpans32}};
    struct Shape {
        WORD x0, width, rows, maskX, patternX, patternRow;
        BYTE patternSize;
    };
    // Mask x 5: a first chunk of 11 pixels; equal mask and pattern x: no rotation; mask x 0
    // with pattern x 4: rotated left by 4; pattern x below mask x: rotated right.
    const Shape shapes[] = {{2, 40, 3, 5, 5, 0, 2},  {0, 16, 2, 0, 4, 1, 1},  {1, 33, 4, 19, 2, 3, 0},
                            {3, 7, 2, 13, 14, 2, 2}, {0, 70, 2, 16, 0, 0, 2}, {4, 1, 1, 15, 3, 0, 1}};
    const UBYTE maskBits[4 * 12] = {0xFF, 0xFF, 0xA5, 0x0F, 0x00, 0x00, 0xFF, 0x00, 0x12, 0x34, 0xFF, 0xFF,
                                    0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x3C, 0xC3, 0x80, 0x01, 0x00, 0xFF,
                                    0x7F, 0xFE, 0x00, 0x00, 0xFF, 0xFF, 0x55, 0xAA, 0xFF, 0xFF, 0x0F, 0xF0,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x99, 0x66, 0xFF, 0xFF, 0x00, 0x01};
    for (const Target &t : targets)
        for (unsigned mode = 0; mode < 8; mode++)
            for (const Shape &sh : shapes) {
                UseFormat(t.format, t.depth);
                rp_.Mask = t.writeMask;
                rp_.DrawMode = BYTE(mode);
                rp_.AreaPtSz = sh.patternSize;
                rp_.Flags = 0;
                const ULONG b = PixelBytes[t.format];
                std::vector<UBYTE> buf = Noise(kRow * 6, mode * 7 + t.format);
                const std::vector<UBYTE> before = buf;
                const AreaSpanRecord a{sh.x0, 1, WORD(sh.x0 + sh.width - 1), WORD(sh.rows), sh.maskX, 0, sh.patternX,
                                       sh.patternRow};
                t.member(&rp_, maskBits, buf.data() + 1, &a, 12, kRow);
                // The pens and values the model draws with.
                ULONG fg, bg, flip;
                const ULONG planes = (1u << t.depth) - 1;
                // w holds the planes that are both in the depth and let through by the write mask.
                // Depth 8 with mask 0x0F keeps the old pixel's upper four bits. Depth 4 with mask
                // 0xFF shuts no plane out, so keep is 0 and a drawn pen clears the upper bits;
                // inverting flips only w and leaves them.
                const ULONG w = planes & t.writeMask, keep = b == 1 && w != planes ? ~w & 0xFF : 0;
                if (b == 1) {
                    fg = UBYTE(rp_.FgPen) & w, bg = UBYTE(rp_.BgPen) & w, flip = w;
                } else {
                    // Wider pixels take their values from the pen table and ignore the write mask,
                    // which is 0 for these targets.
                    fg = InMemory(table_[kPenTablePens + UBYTE(rp_.FgPen)], b);
                    bg = InMemory(table_[kPenTablePens + UBYTE(rp_.BgPen)], b);
                    flip = b == 4 ? 0xFFFFFFFF : (1u << (8 * b)) - 1;
                }
                std::vector<UBYTE> want = before;
                for (LONG k = 0; k < sh.rows; k++) {
                    // The row number wraps at the pattern's height: two rows starting at row 1 go
                    // 1, 0. With size 0 each line uses row 0, even when the start row is 3.
                    const UWORD row = pattern_[(sh.patternRow + k) & ((1 << sh.patternSize) - 1)];
                    for (LONG i = 0; i < sh.width; i++) {
                        const LONG mb = sh.maskX + i;
                        const bool m = (maskBits[12 * k + mb / 8] >> (7 - mb % 8)) & 1;
                        bool p = (row >> (15 - (i + sh.patternX) % 16)) & 1;
                        if (mode & 4) p = !p;
                        UBYTE *px = want.data() + 1 + (1 + k) * kRow + (sh.x0 + i) * b;
                        const ULONG old = LoadValue(px, b);
                        ULONG v = old;
                        // A clear mask bit wins over the mode: the pixel stays as it was, even
                        // where mode 1 would fill in the background or mode 3 would invert.
                        if (m) switch (mode & 3) {
                            case 0: v = p ? fg | (old & keep) : old; break;
                            case 1: v = (p ? fg : bg) | (old & keep); break;
                            case 2: v = p ? old ^ flip : old; break;
                            default: v = old ^ flip; break;
                            }
                        StoreValue(px, b, v);
                    }
                }
                ASSERT_EQ(buf, want) << "format " << t.format << " mask " << int(t.writeMask) << " mode " << mode
                                     << " mask x " << sh.maskX;
            }
}

TEST_F(Spans, DirectColoursReplaceThePensTableValues) {
    UseFormat(6, 32);
    // With both flags set the colours come from FgColor and BgColor, encoded for the format; the
    // pens and table values from SetUp must play no part.
    rp_.Flags = RPF_FGRGB | RPF_BGRGB;
    rp_.FgColor = 0x80123456, rp_.BgColor = 0xFF654321;
    rp_.DrawMode = 1;
    rp_.AreaPtSz = 0;
    // Size 0 uses one pattern row, so one word is enough. In mode 1 it paints pixels 0 to 7 in the
    // foreground and 8 to 15 in the background; the last pixel lies at byte 15 * 4 = 60.
    const UWORD half[1] = {0xFF00};
    rp_.AreaPtrn = const_cast<UWORD *>(half);
    const UBYTE mask[2] = {0xFF, 0xFF};
    UBYTE buf[64] = {};
    const AreaSpanRecord a{0, 0, 15, 0, 0, 0, 0, 0};
    PatternSpans32(&rp_, mask, buf, &a, 2, 64);
    EXPECT_EQ(LoadValue(buf, 4), EncodeColor(0x80123456, 6));
    EXPECT_EQ(LoadValue(buf + 60, 4), EncodeColor(0xFF654321, 6));
}

TEST_F(Spans, AllClearMaskChangesNothingInAnyMode) {
    const UBYTE mask[8] = {};
    // One format for each pixel size, as each size has its own member.
    for (ULONG format : {1u, 4u, 2u, 8u}) {
        UseFormat(format, 8);
        const SpanMember member = PixelBytes[format] == 1   ? PatternSpans8
                                  : PixelBytes[format] == 2 ? PatternSpans16
                                  : PixelBytes[format] == 3 ? PatternSpans24
                                                            : PatternSpans32;
        for (unsigned mode = 0; mode < 8; mode++) {
            rp_.DrawMode = BYTE(mode);
            std::vector<UBYTE> buf = Noise(kRow * 2, mode);
            const std::vector<UBYTE> before = buf;
            const AreaSpanRecord a{0, 0, 30, 1, 3, 0, 0, 0};
            member(&rp_, mask, buf.data(), &a, 4, kRow);
            EXPECT_EQ(buf, before) << format << " " << mode;
        }
    }
}

} // namespace
