#ifndef TAVRO_RIVET_LAYOUT_PRIVATE_H
#define TAVRO_RIVET_LAYOUT_PRIVATE_H
// The layout library's two classes and the size arithmetic they share.
#include "../frame/rivet_draw.h"
#include <gadgets/layout.h>

namespace tavro::rivet::layout {

// Asks any object for its sizes: a class of the library answers GM_DOMAIN; other
// gadgets and images keep the size they have.
Sizes AskSizes(Object *o, bool image, RastPort *rp, GadgetInfo *gi);

// Places a child gadget (or image) in a box and lets it lay itself out.
void PlaceChild(Object *o, bool image, const Box &b, GadgetInfo *gi);

// Draws a child in its box.
void DrawChild(Object *o, bool image, RastPort *rp, GadgetInfo *gi);

// Hands the window object to a child group (other children ignore it).
void PassWindowObject(Object *child, Object *windowObject);

// The window object is told that gadgets are about to go.
void ReleaseGadgets(Object *windowObject);

IClass *MakeLayoutClass();
IClass *MakePageClass();
extern IClass *gPageClass;

} // namespace tavro::rivet::layout

#endif
