#ifndef VIDCORE_TESTS_FOUR_ROW_SPRITE_H
#define VIDCORE_TESTS_FOUR_ROW_SPRITE_H
// A 16-pixel two-plane sprite of four rows behind its descriptor word (0: no image of
// another kind stands behind it): row 0 pen 1 in pixels 0-1, row 1 pen 2 there, row 2
// pen 3, row 3 pen 1 in pixels 0 and 15. Shared by the tests of the board's pointer.
#include <exec/types.h>

namespace pointer_test {

struct SpriteData {
    ULONG descriptor = 0;
    UWORD words[12] = {0, 0, 0xC000, 0x0000, 0x0000, 0xC000, 0xC000, 0xC000, 0x8001, 0x0000, 0, 0};
    UWORD *image() { return words; }
};
constexpr LONG kSpriteRows = 4;
// The pen of sprite pixel (i, j), 0 where it is transparent.
inline UBYTE SpritePen(LONG i, LONG j) {
    static const UWORD planes[kSpriteRows][2] = {{0xC000, 0}, {0, 0xC000}, {0xC000, 0xC000}, {0x8001, 0}};
    if (i < 0 || i > 15 || j < 0 || j >= kSpriteRows) return 0;
    const UWORD bit = UWORD(0x8000 >> i);
    return UBYTE(((planes[j][0] & bit) ? 1 : 0) | ((planes[j][1] & bit) ? 2 : 0));
}

} // namespace pointer_test

#endif
