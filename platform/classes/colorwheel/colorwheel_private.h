#ifndef TAVRO_CLASSES_COLORWHEEL_PRIVATE_H
#define TAVRO_CLASSES_COLORWHEEL_PRIVATE_H
#include <intuition/classes.h>

namespace tavro::colorwheel {

// Makes and publishes the "colorwheel.gadget" class; NULL when that fails.
IClass *MakeWheelClass();

} // namespace tavro::colorwheel

#endif
