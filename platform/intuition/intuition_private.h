#ifndef TAVRO_INTUITION_PRIVATE_H
#define TAVRO_INTUITION_PRIVATE_H
// What the parts of intuition.library share among themselves. Not seen by modules.
//
// The library is built from topics, each filling its slots of the "main" vector with an
// Install*Methods function and starting its own state with a Start* function once the
// library exists. Every internal call goes through Self(), so a module that replaces a
// method with SetMethod is called everywhere.
#include <interfaces/intuition.h>
#include <interfaces/graphics.h>
#include <interfaces/layers.h>
#include <intuition/intuitionbase.h>
#include <intuition/gadgetclass.h>
#include <intuition/imageclass.h>

namespace tavro {

// Makes intuition.library known to OpenLibrary; called at boot.
void RegisterIntuitionLibrary();

namespace intuition {

// The library's own "main" interface and base, and the libraries it draws through.
IntuitionIFace *Self();
struct IntuitionBase *Base();
GfxIFace *Gfx();
LayersIFace *Layers();

// Slot installers, one per topic.
void InstallClassMethods(IntuitionIFace *);     // classes, objects, methods (classes.cpp, objects.cpp)
void InstallImageMethods(IntuitionIFace *);     // DrawImage(State), EraseImage, borders, texts (drawing.cpp)
void InstallGadgetMethods(IntuitionIFace *);    // SetGadgetAttrsA, DoGadgetMethodA, GI rastports (gadgets.cpp)
void InstallScreenMethods(IntuitionIFace *);    // screens, public screens, draw info, notification, base lock
void InstallWindowMethods(IntuitionIFace *);    // windows, gadget lists, pointers, refresh
void InstallRequesterMethods(IntuitionIFace *); // requesters, easy requesters, alerts
void InstallDrawnRequester();                   // the scripted responder's window for a person (drawn_requester.cpp)
void InstallIDCMPMethods(IntuitionIFace *);     // ModifyIDCMP, CurrentTime, DoubleClick, DisplayBeep
void InstallMenuMethods(IntuitionIFace *);      // menu strips and item addresses
void InstallInputMethods(IntuitionIFace *);     // whatever the input path adds to the vector
void InstallRememberMethods(IntuitionIFace *);  // memory kept under a remember key (remember.cpp)

// Start-up once the library exists, in this order; false fails the library's creation.
bool StartClasses();  // the platform's public classes
bool StartScreens();  // the default desktop screen's set-up, screen and window state
bool StartInput();    // the input task and its handler chain

// ---- Gadget seam: how the window code drives gadgets (gadgets.cpp) ----
// Classic gadgets (boolean, proportional, string records) and objects of gadget classes
// are driven alike through these calls. Coordinates are relative to the gadget's box.

// Fills a gadget info for a gadget of a window (or of a requester in it).
void PrepareGadgetInfo(struct GadgetInfo *gi, struct Window *w, struct Requester *req, struct Gadget *g);
// The gadget's box on its window (or requester), relative positions and sizes resolved.
void GadgetBox(const struct Gadget *g, const struct GadgetInfo *gi, struct IBox *box);
// GM_HITTEST: GMR_GADGETHIT or 0; a disabled gadget is never hit.
ULONG GadgetHitTest(struct Gadget *g, struct GadgetInfo *gi, WORD x, WORD y);
// GM_GOACTIVE and GM_HANDLEINPUT: GMR_* results; *termination is the GADGETUP code.
ULONG GadgetGoActive(struct Gadget *g, struct GadgetInfo *gi, struct InputEvent *ie, LONG *termination, WORD x, WORD y);
ULONG GadgetHandleInput(struct Gadget *g, struct GadgetInfo *gi, struct InputEvent *ie, LONG *termination, WORD x, WORD y);
// GM_GOINACTIVE: abort is TRUE when the window system ends the activation.
void GadgetGoInactive(struct Gadget *g, struct GadgetInfo *gi, BOOL abort);
// GM_RENDER into the gadget's rastport (GREDRAW_*).
void GadgetRender(struct Gadget *g, struct GadgetInfo *gi, LONG redraw);
// GM_LAYOUT for GFLG_RELSPECIAL gadgets and gadgets with relative positions.
void GadgetLayout(struct Gadget *g, struct GadgetInfo *gi, BOOL initial);

// ---- Pointer seam: what a pointer object shows (pointerclass.cpp) ----
// Two planes of WordWidth words per row; colour n of a pixel is plane0 bit | plane1 bit << 1.
struct PointerImage {
    UWORD wordWidth;        // words per row of each plane
    UWORD width, height;    // pixels
    WORD xOffset, yOffset;  // the hot spot, relative to the image's top left
    const UWORD *planes[2];
};
// Fills in the image of an object of "pointerclass"; false for anything else.
bool GetPointerImage(APTR pointer, PointerImage *out);

// ---- IDCMP seam: what gadgets send to windows (idcmp code) ----
// Queues a message of that class to the window when its IDCMPFlags ask for it.
void PostIDCMP(struct Window *w, ULONG cls, UWORD code, UWORD qualifier, APTR iaddress);
// IDCMP_IDCMPUPDATE: the tag list is copied and freed when the message comes back.
void PostIDCMPUpdate(struct Window *w, const struct TagItem *tags, UWORD code, UWORD qualifier);

// ---- Input seam: the window system's handler in the input handler chain ----
// Takes events off the chain for the window system (returns what it leaves for handlers
// of lower priority).
struct InputEvent *WindowSystemInput(struct InputEvent *events);

} // namespace intuition
} // namespace tavro

#endif
