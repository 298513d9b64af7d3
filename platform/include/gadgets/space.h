#ifndef GADGETS_SPACE_H
#define GADGETS_SPACE_H
// "space.gadget": room in a layout that takes no input.
#include <classes/rivet.h>

#define SPACE_Dummy (TAG_USER + 0x05009000)
#define SPACE_MinWidth (SPACE_Dummy + 0x0001)
#define SPACE_MinHeight (SPACE_Dummy + 0x0002)

#define SPACECLASS "space.gadget"

#endif
