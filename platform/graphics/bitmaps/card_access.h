#ifndef TAVRO_GRAPHICS_CARD_ACCESS_H
#define TAVRO_GRAPHICS_CARD_ACCESS_H
// The library's own drawing on a board graphics core's bitmaps: each such bitmap is held
// through the core's bracket (graphics/board_access.h) while its pixels are touched, so
// that the core has the board's accelerator idle, its aperture in the bitmap's format and
// the bitmap kept where it is. Other bitmaps, and a system without such a core, pass.
#include <graphics/gfx.h>

namespace tavro::gfx {

class CardHold {
public:
    CardHold() = default;
    explicit CardHold(const BitMap *bm) { Add(bm); }
    ~CardHold() { Release(); }
    CardHold(const CardHold &) = delete;
    CardHold &operator=(const CardHold &) = delete;
    // Holds bm too (once however often it is given); beyond kMost bitmaps a hold is left
    // to the piece-by-piece holds of the drawing itself.
    void Add(const BitMap *bm);
    // Lets go of every bitmap held, the last held first.
    void Release();

private:
    static constexpr int kMost = 8;
    BitMap *held_[kMost] = {};
    int count_ = 0;
};

} // namespace tavro::gfx

#endif
