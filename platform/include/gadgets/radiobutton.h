#ifndef GADGETS_RADIOBUTTON_H
#define GADGETS_RADIOBUTTON_H
// "radiobutton.gadget": one of several labels (GA_Text: a STRPTR array ended by NULL).
// Its release reports the choice as the code.
#include <classes/rivet.h>

#define RADIOBUTTON_Dummy (TAG_USER + 0x05014000)
#define RADIOBUTTON_Spacing (RADIOBUTTON_Dummy + 0x0003)
#define RADIOBUTTON_Selected (RADIOBUTTON_Dummy + 0x0004)

#define RADIOBUTTONCLASS "radiobutton.gadget"

#endif
