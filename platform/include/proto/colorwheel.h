#ifndef PROTO_COLORWHEEL_H
#define PROTO_COLORWHEEL_H
#include <interfaces/colorwheel.h>
// Each module keeps its own colorwheel interface pointer, fetched when it opens the library.
extern struct ColorWheelIFace *IColorWheel;
extern struct Library *ColorWheelBase;
#endif
