// Pictures of screens: a screen written to a PNG file on the host, for tests and for people
// who run a program and want to see what it showed ($TAVRO_SCREENSHOT), and the pointer's
// hot spot kept in the base for the display.
#include "../windows/window_system.h"
#include "../../exec/kernel.h"
#include <tavro/intuition_host.h>
#include <tavro/png.h>
#include <cstdlib>

namespace tavro::intuition {

void SaveScreenshot(Screen *s, bool closing) {
    const char *path = getenv("TAVRO_SCREENSHOT");
    ScreenExtra *se = OpenScreenRecord(s);
    if (!path || !*path || !se) return;
    LONG windows = 0;
    for (Window *w = s->FirstWindow; w; w = w->NextWindow) windows++;
    if (closing ? se->picturedWindows >= 0 : windows < se->picturedWindows) return;
    se->picturedWindows = windows;
    if (!WriteScreenPNG(s, path)) KernelLog("intuition: the screen picture %s could not be written\n", path);
}

void SetPointerHotSpot(LONG x, LONG y) {
    Base()->PointerHotX = BYTE(x < -128 ? -128 : x > 127 ? 127 : x);
    Base()->PointerHotY = BYTE(y < -128 ? -128 : y > 127 ? 127 : y);
}

} // namespace tavro::intuition

namespace tavro {

bool WriteScreenPNG(const Screen *screen, const char *hostPath) {
    using namespace intuition;
    if (!hostPath) return false;
    WindowSystemLock lock;
    ScreenExtra *se = OpenScreenRecord(const_cast<Screen *>(screen));
    if (!se) return false;
    return WriteBitMapPNG(hostPath, se->bitmap, se->screen.ViewPort.ColorMap, ULONG(screen->Width), ULONG(screen->Height));
}

} // namespace tavro
