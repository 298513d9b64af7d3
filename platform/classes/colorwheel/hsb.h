#ifndef TAVRO_CLASSES_COLORWHEEL_HSB_H
#define TAVRO_CLASSES_COLORWHEEL_HSB_H
// Colours as red, green, blue and as hue, saturation, brightness, all in full 32-bit
// components. Hue runs once round the wheel from red (0) through green (1/3) and blue
// (2/3) back to red.
#include <gadgets/colorwheel.h>

namespace tavro::colorwheel {

void RGBToHSB(const ColorWheelRGB &rgb, ColorWheelHSB *hsb);
void HSBToRGB(const ColorWheelHSB &hsb, ColorWheelRGB *rgb);

} // namespace tavro::colorwheel

#endif
