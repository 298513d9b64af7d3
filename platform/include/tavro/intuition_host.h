#ifndef TAVRO_INTUITION_HOST_H
#define TAVRO_INTUITION_HOST_H
// Host-side read-outs of the window system for tests and the boot program: what a person
// would have seen or heard.
#include <exec/types.h>

struct Screen;
struct Window;

namespace tavro {

// DisplayBeep calls since boot.
unsigned long DisplayBeepCount();

// Writes the screen's pixels, in its own colours, to a PNG file on the host.
bool WriteScreenPNG(const struct Screen *screen, const char *hostPath);

// The pointer a window shows: the default one, the busy one, a pointer object or an old-style
// sprite image (SetPointer).
enum class WindowPointer { Default, Busy, Object, Sprite, NotAWindow };
WindowPointer WindowPointerShown(const struct Window *window);
// The pointer object a window shows (NULL unless WindowPointer::Object).
void *WindowPointerObject(const struct Window *window);

} // namespace tavro

#endif
