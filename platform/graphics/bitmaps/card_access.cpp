// Holds of board core bitmaps for the library's own pixel work.
#include "card_access.h"
#include "../graphics_private.h"
#include "pixels.h"
#include <graphics/board_access.h>
#include <graphics/gfxbase.h>

namespace tavro::gfx {
namespace {

const BoardPixelAccess *Bracket() {
    const BoardPixelAccess *a = Base()->BoardAccess;
    return a && a->Version >= 1 && a->Lock && a->Unlock ? a : nullptr;
}

} // namespace

void CardHold::Add(const BitMap *bm) {
    if (!bm || !IsBoardChunky(bm) || count_ == kMost) return;
    for (int k = 0; k < count_; k++)
        if (held_[k] == bm) return;
    const BoardPixelAccess *a = Bracket();
    auto *own = const_cast<BitMap *>(bm);
    if (a && a->Lock(own)) held_[count_++] = own;
}

void CardHold::Release() {
    const BoardPixelAccess *a = Bracket();
    // The bracket stays for the system's life once a core has put it there.
    while (a && count_ > 0) a->Unlock(held_[--count_]);
}

} // namespace tavro::gfx
