#ifndef LAUNCHER_LIB_WINDOW_PROCEDURES_H
#define LAUNCHER_LIB_WINDOW_PROCEDURES_H
// Opening a window centred on a screen with its borders accounted for.
#include <cstdint>
#include <intuition/intuition.h>
#include <utility/tagitem.h>

namespace classlib {
namespace pTavro {

struct OpenedWindow {
    Window *window;  // NIL when the window could not be opened
    int32_t leftBorder;
    int32_t topBorder;
    bool screenWasBehind;  // with WFLG_ACTIVATE: the screen was not in front and came there
};

// innerWidth x innerHeight is the area inside the borders. screen NIL takes the default
// public screen ("RES" when it cannot be locked). A drag bar and a depth gadget come with
// every window unless flags ask for them, which takes them away. tags may be NIL; a left
// or top edge among them replaces the centred one.
OpenedWindow openWindow(int32_t innerWidth, int32_t innerHeight, const char *title, Screen *screen, uint32_t idcmp,
                        uint32_t flags, const TagItem *tags);

} // namespace pTavro
} // namespace classlib

#endif
