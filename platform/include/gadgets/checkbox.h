#ifndef GADGETS_CHECKBOX_H
#define GADGETS_CHECKBOX_H
// "checkbox.gadget": a box ticked with GA_Selected, its GA_Text beside it. Its release
// reports the new state as the code.
#include <classes/rivet.h>

#define CHECKBOX_Dummy (TAG_USER + 0x05011000)
#define CHECKBOX_TextPlace (CHECKBOX_Dummy + 0x0001) // PLACETEXT_RIGHT (default) or PLACETEXT_LEFT

#define CHECKBOXCLASS "checkbox.gadget"

#endif
