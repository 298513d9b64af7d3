#ifndef GADGETS_CHECKBOX_H
#define GADGETS_CHECKBOX_H
// "checkbox.gadget": a box ticked with GA_Selected, its GA_Text beside it. Its release
// reports the new state as the code.
#include <classes/rivet.h>

#define CHECKBOX_Dummy (TAG_USER + 0x05011000)

#define CHECKBOXCLASS "checkbox.gadget"

#endif
