#ifndef KEL_GRADIENT_H
#define KEL_GRADIENT_H
// A gradient described three ways at once: two colours, the change of each gun in percent,
// and a shift of hue (degrees), saturation and value (percent). KELP_ParseGradientParams
// fills every field whatever subset its text gives.
#include <exec/types.h>

TAVRO_PACK_BEGIN
struct KEL_GradientParams {
    ULONG Type;            // +0  0..3
    ULONG StartColour;     // +4  0x00RRGGBB
    ULONG StartRGB[3];     // +8  0..255
    ULONG EndColour;       // +20
    ULONG EndRGB[3];       // +24
    ULONG RelativeGiven;   // +36
    LONG Relative[3];      // +40 percent per gun, -100..100
    ULONG ShiftGiven;      // +52
    LONG HueShift;         // +56 degrees
    LONG SaturationShift;  // +60 percent
    LONG ValueShift;       // +64 percent
    ULONG HFlag;           // +68 the compact text has "|H"
};
TAVRO_PACK_END
TAVRO_OFFSET(KEL_GradientParams, EndColour, 20);
TAVRO_OFFSET(KEL_GradientParams, RelativeGiven, 36);
TAVRO_OFFSET(KEL_GradientParams, ShiftGiven, 52);
TAVRO_OFFSET(KEL_GradientParams, HFlag, 68);
TAVRO_LAYOUT(KEL_GradientParams, 72);

#endif
