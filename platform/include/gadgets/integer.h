#ifndef GADGETS_INTEGER_H
#define GADGETS_INTEGER_H
// "integer.gadget": a number field kept between a minimum and a maximum, with arrows
// that step it.
#include <classes/rivet.h>

#define INTEGER_Dummy (TAG_USER + 0x05002000)
#define INTEGER_Number (INTEGER_Dummy + 0x0001)
#define INTEGER_MaxChars (INTEGER_Dummy + 0x0002)
#define INTEGER_Minimum (INTEGER_Dummy + 0x0003)
#define INTEGER_Maximum (INTEGER_Dummy + 0x0004)
#define INTEGER_Arrows (INTEGER_Dummy + 0x0005)
#define INTEGER_MinVisible (INTEGER_Dummy + 0x0006)
#define INTEGER_SkipVal (INTEGER_Dummy + 0x0007) // an arrow's step (default 1)

#define INTEGERCLASS "integer.gadget"

#endif
