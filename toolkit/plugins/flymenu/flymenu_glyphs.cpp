// The built-in glyph strip: five glyphs of 12 rows side by side (command key, check mark,
// empty and marked radio box, sub-menu arrow), rows 13 to 24 the same ghosted, as three
// bit-planes of 25 rows of 10 bytes. A pixel's digit is an index into the menu's pen map:
// 1 screen shadow, 2 screen shine, 3 screen fill, 4/5 background dark/bright, 6 screen
// background, 7 accent.
#include "flymenu_private.h"
#include <array>

namespace flymenu {
namespace {

constexpr int kRows = 12, kPlaneBytes = 250, kRowBytes = 10;

// The normal forms, one string per row, '.' for 0.
struct Glyph {
    int x, width, height;
    const char *rows[kRows];
};
constexpr Glyph kGlyphs[] = {
    {0, 17, 12, {"22222222222222221", "25555555555555541", "25555555555555541", "25522222222255541",
                 "25521111111145541", "25521555555445541", "25521555555445541", "25521444444445541",
                 "25555555555555541", "25555555555555541", "24444444444444441", "11111111111111111"}},
    {18, 16, 12, {".............444", "............4424", "...........44241", "..........442411",
                  ".........4424111", "..244...44241111", ".24244.44241111.", ".4424444241111..",
                  "..44224241111...", "...4422411......", "....44411.......", ".....41........."}},
    {35, 11, 10, {"22222222221", "25555555541", "25666666641", "25666666641", "25666666641", "25666666641",
                  "25666666641", "25666666641", "25444444441", "11111111111"}},
    {47, 11, 10, {"11111111112", "14444444452", "14666666652", "14667776652", "14677777652", "14677777652",
                  "14677777652", "14667776652", "14666666652", "22222222222"}},
    {59, 7, 7, {"22.....", "2522...", "255522.", "2555114", "2511444", "41444..", ".44...."}},
};

// A ghosted glyph keeps its shape in the dark, bright and background pens only.
constexpr int Ghost(int v) { return v == 1 || v == 4 ? 4 : v == 2 || v == 5 || v == 7 ? 5 : v == 3 || v == 6 ? 6 : 0; }

constexpr std::array<UBYTE, 750> Build() {
    std::array<UBYTE, 750> strip{};
    for (const Glyph &g : kGlyphs)
        for (int row = 0; row < g.height; row++)
            for (int gx = 0; gx < g.width; gx++) {
                const char c = g.rows[row][gx];
                const int v = c >= '0' && c <= '7' ? c - '0' : 0, x = g.x + gx;
                for (int form = 0; form < 2; form++) {
                    const int y = form ? row + 13 : row, value = form ? Ghost(v) : v;
                    for (int plane = 0; plane < 3; plane++)
                        if (value & (1 << plane))
                            strip[plane * kPlaneBytes + y * kRowBytes + x / 8] |= UBYTE(0x80 >> (x % 8));
                }
            }
    return strip;
}
constexpr std::array<UBYTE, 750> kStrip = Build();

// The arrow's first row is 2 2 0 0 0 0 0 at x 59: plane 1 holds both bits of it.
static_assert((kStrip[kPlaneBytes + 7] & 0x18) == 0x18 && (kStrip[7] & 0x18) == 0);

} // namespace

#define FLYMENU_ROW(k) kStrip[k], kStrip[k + 1], kStrip[k + 2], kStrip[k + 3], kStrip[k + 4]
#define FLYMENU_50(k) FLYMENU_ROW(k), FLYMENU_ROW(k + 5), FLYMENU_ROW(k + 10), FLYMENU_ROW(k + 15), FLYMENU_ROW(k + 20), \
    FLYMENU_ROW(k + 25), FLYMENU_ROW(k + 30), FLYMENU_ROW(k + 35), FLYMENU_ROW(k + 40), FLYMENU_ROW(k + 45)
const UBYTE kGlyphStrip[750] = {FLYMENU_50(0),   FLYMENU_50(50),  FLYMENU_50(100), FLYMENU_50(150), FLYMENU_50(200),
                                FLYMENU_50(250), FLYMENU_50(300), FLYMENU_50(350), FLYMENU_50(400), FLYMENU_50(450),
                                FLYMENU_50(500), FLYMENU_50(550), FLYMENU_50(600), FLYMENU_50(650), FLYMENU_50(700)};
#undef FLYMENU_50
#undef FLYMENU_ROW

} // namespace flymenu
