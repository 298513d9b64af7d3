#ifndef GADGETS_BUTTON_H
#define GADGETS_BUTTON_H
// "button.gadget": a push button (or, read-only, a text) showing GA_Text.
#include <classes/rivet.h>

#define BUTTON_Dummy (TAG_USER + 0x04000000)
#define BUTTON_TextPen (BUTTON_Dummy + 0x0005)
#define BUTTON_BackgroundPen (BUTTON_Dummy + 0x0006)
#define BUTTON_VarArgs (BUTTON_Dummy + 0x000C)      // GA_Text is a format with these arguments
#define BUTTON_BevelStyle (BUTTON_Dummy + 0x000D)   // BVS_* (4: no frame)
#define BUTTON_Transparent (BUTTON_Dummy + 0x000F)  // BOOL: drawn over what is behind it
#define BUTTON_Justification (BUTTON_Dummy + 0x0010) // BCJ_*
#define BUTTON_Glyph (BUTTON_Dummy + 0x0011)        // BAG_*: a drawn symbol in place of a text

#define BCJ_LEFT 0
#define BCJ_CENTER 1
#define BCJ_RIGHT 2
#define BAG_POPFILE 1
#define BAG_POPDRAWER 2

#define BUTTONCLASS "button.gadget"

#endif
