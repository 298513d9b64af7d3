#ifndef GADGETS_GRADIENTSLIDER_H
#define GADGETS_GRADIENTSLIDER_H
// The gradient-slider gadget class ("gadgets/gradientslider.gadget").
#include <utility/tagitem.h>

#define GRADIENTSLIDERCLASS "gradientslider.gadget"

#define GRAD_Dummy (TAG_USER + 0x05000000)
#define GRAD_MaxVal (GRAD_Dummy + 1)    // 16-bit, default 0xFFFF
#define GRAD_CurVal (GRAD_Dummy + 2)    // 0x85000002
#define GRAD_PenArray (GRAD_Dummy + 5)  // UWORD pens ended by 0xFFFF, drawn as a gradient

// PGA_Freedom values of the gradient slider: the way it runs.
#define GRAD_HORIZONTAL 1
#define GRAD_VERTICAL 2

#endif
