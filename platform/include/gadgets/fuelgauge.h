#ifndef GADGETS_FUELGAUGE_H
#define GADGETS_FUELGAUGE_H
// "fuelgauge.gadget": a bar filled to a level between a minimum and a maximum.
#include <classes/rivet.h>

#define FUELGAUGE_Dummy (TAG_USER + 0x05026000)
#define FUELGAUGE_Min (FUELGAUGE_Dummy + 0x0001)
#define FUELGAUGE_Max (FUELGAUGE_Dummy + 0x0002)
#define FUELGAUGE_Level (FUELGAUGE_Dummy + 0x0003)
#define FUELGAUGE_Orientation (FUELGAUGE_Dummy + 0x0004) // FGORIENT_*
#define FUELGAUGE_Percent (FUELGAUGE_Dummy + 0x0005)     // BOOL: the level as a percentage (default)

#define FGORIENT_HORIZ 0
#define FGORIENT_VERT 1

#define FUELGAUGECLASS "fuelgauge.gadget"

#endif
