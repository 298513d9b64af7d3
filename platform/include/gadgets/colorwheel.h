#ifndef GADGETS_COLORWHEEL_H
#define GADGETS_COLORWHEEL_H
// The colour-wheel gadget class ("gadgets/colorwheel.gadget") and its colour records.
#include <utility/tagitem.h>

TAVRO_PACK_BEGIN
// Full 32-bit components: 0 none, 0xFFFFFFFF all.
struct ColorWheelHSB {
    ULONG cw_Hue;
    ULONG cw_Saturation;
    ULONG cw_Brightness;
};
struct ColorWheelRGB {
    ULONG cw_Red;
    ULONG cw_Green;
    ULONG cw_Blue;
};
TAVRO_PACK_END
TAVRO_LAYOUT(ColorWheelHSB, 12);
TAVRO_LAYOUT(ColorWheelRGB, 12);

#define COLORWHEELCLASS "colorwheel.gadget"

#define WHEEL_Dummy (TAG_USER + 0x04000000)
#define WHEEL_Hue (WHEEL_Dummy + 1)        // 0x84000001
#define WHEEL_Saturation (WHEEL_Dummy + 2)
#define WHEEL_Brightness (WHEEL_Dummy + 3)
#define WHEEL_HSB (WHEEL_Dummy + 4)        // struct ColorWheelHSB *
#define WHEEL_Red (WHEEL_Dummy + 5)
#define WHEEL_Green (WHEEL_Dummy + 6)
#define WHEEL_Blue (WHEEL_Dummy + 7)
#define WHEEL_RGB (WHEEL_Dummy + 8)        // struct ColorWheelRGB *
#define WHEEL_Screen (WHEEL_Dummy + 9)     // the screen the wheel's pens come from
#define WHEEL_Transparent (WHEEL_Dummy + 15) // 0x8400000F: no box behind the wheel; the window's back-fill shows

#endif
