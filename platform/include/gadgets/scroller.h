#ifndef GADGETS_SCROLLER_H
#define GADGETS_SCROLLER_H
// "scroller.gadget": a proportional scroller of a total with a visible part from a top.
// It notifies SCROLLER_Top as it moves.
#include <classes/rivet.h>

#define SCROLLER_Dummy (TAG_USER + 0x05005000)
#define SCROLLER_Top (SCROLLER_Dummy + 0x0001)
#define SCROLLER_Visible (SCROLLER_Dummy + 0x0002)
#define SCROLLER_Total (SCROLLER_Dummy + 0x0003)
#define SCROLLER_Orientation (SCROLLER_Dummy + 0x0004) // SORIENT_*
#define SCROLLER_Arrows (SCROLLER_Dummy + 0x0005)

#define SORIENT_HORIZ 1
#define SORIENT_VERT 2

#define SCROLLERCLASS "scroller.gadget"

#endif
