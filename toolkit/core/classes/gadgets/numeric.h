#ifndef KEL_CLASSES_GADGETS_NUMERIC_H
#define KEL_CLASSES_GADGETS_NUMERIC_H
// Numeric.kel's instance data, read by its subclass Slider.kel.
#include <kel/area.h>
#include <exec/types.h>

struct NumericData {
    LONG min, max, value, defaultValue;
    CONST_STRPTR format;
    KEL_EventHandlerNode handler;
    CONST_STRPTR zeroFormat;
    UBYTE reverse, swapUpDown, swapLeftRight, measureAll, autoReset;
    char text[64];
};

namespace kel::gadgets {
// Formats the value with an application's format: integer conversions only, each given the
// value; anything else is copied as it stands. The result is cut to size - 1 characters.
void FormatNumber(char *out, ULONG size, CONST_STRPTR format, LONG value);
} // namespace kel::gadgets

#endif
