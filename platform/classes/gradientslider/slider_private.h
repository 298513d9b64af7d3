#ifndef TAVRO_CLASSES_GRADIENTSLIDER_PRIVATE_H
#define TAVRO_CLASSES_GRADIENTSLIDER_PRIVATE_H
#include <intuition/classes.h>

namespace tavro::gradientslider {

// Makes and publishes the "gradientslider.gadget" class; NULL when that fails.
IClass *MakeSliderClass();

} // namespace tavro::gradientslider

#endif
