#ifndef GADGETS_STRING_H
#define GADGETS_STRING_H
// "string.gadget": a framed text field (the window system's string gadget, STRINGA_ tags)
// with a marked range that the first key typed replaces.
#include <classes/rivet.h>

#define STRINGG_Dummy (TAG_USER + 0x05055000)
#define STRINGA_MinVisible (STRINGG_Dummy + 0x0001) // characters shown at least (default 4)
#define STRINGA_MarkStart (STRINGG_Dummy + 0x0003)  // the first marked character
#define STRINGA_MarkEnd (STRINGG_Dummy + 0x0004)    // the last marked character (-1: none)
#define STRINGA_GetBlockPos (STRINGG_Dummy + 0x0005) // (get) start << 16 | end, ~0 without a mark

#define STRINGCLASS "string.gadget"

#endif
