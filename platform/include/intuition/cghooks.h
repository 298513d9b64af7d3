#ifndef INTUITION_CGHOOKS_H
#define INTUITION_CGHOOKS_H
// What a gadget is told about where it lives when a gadget method runs.
#include <intuition/intuition.h>

struct DrawInfo;

TAVRO_PACK_BEGIN
struct GadgetInfo {
    struct Screen *gi_Screen;       // +0
    struct Window *gi_Window;       // +4 NULL for screen gadgets
    struct Requester *gi_Requester; // +8 when the gadget is in a requester
    struct RastPort *gi_RastPort;   // +12 not for drawing: use ObtainGIRPort
    struct Layer *gi_Layer;         // +16
    struct IBox gi_Domain;          // +20 the box relative positions count from
    struct {
        UBYTE DetailPen;
        UBYTE BlockPen;
    } gi_Pens;                      // +28
    struct DrawInfo *gi_DrInfo;     // +30
    ULONG gi_Reserved[6];           // +34
};
TAVRO_PACK_END
TAVRO_LAYOUT(GadgetInfo, 58);
TAVRO_OFFSET(GadgetInfo, gi_Window, 4);
TAVRO_OFFSET(GadgetInfo, gi_RastPort, 12);
TAVRO_OFFSET(GadgetInfo, gi_Domain, 20);
TAVRO_OFFSET(GadgetInfo, gi_DrInfo, 30);

#endif
