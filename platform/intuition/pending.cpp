// Topics of intuition.library still being written: their installers fill no slot (the
// slots log their number when called) and their start-up and seam calls do nothing. Each
// topic deletes its lines here when it is delivered.
#include "intuition_private.h"

namespace tavro {
namespace intuition {

void InstallScreenMethods(IntuitionIFace *) {}
void InstallWindowMethods(IntuitionIFace *) {}
void InstallRequesterMethods(IntuitionIFace *) {}
void InstallIDCMPMethods(IntuitionIFace *) {}
void InstallMenuMethods(IntuitionIFace *) {}
bool StartScreens() { return true; }
void PostIDCMP(struct Window *, ULONG, UWORD, UWORD, APTR) {}
void PostIDCMPUpdate(struct Window *, const struct TagItem *, UWORD, UWORD) {}
struct InputEvent *WindowSystemInput(struct InputEvent *events) { return events; }

// Mine, until delivered below.
void InstallClassMethods(IntuitionIFace *) {}
void InstallImageMethods(IntuitionIFace *) {}
void InstallGadgetMethods(IntuitionIFace *) {}
bool StartClasses() { return true; }
void PrepareGadgetInfo(struct GadgetInfo *, struct Window *, struct Requester *, struct Gadget *) {}
void GadgetBox(const struct Gadget *, const struct GadgetInfo *, struct IBox *) {}
ULONG GadgetHitTest(struct Gadget *, struct GadgetInfo *, WORD, WORD) { return GMR_NOHIT; }
ULONG GadgetGoActive(struct Gadget *, struct GadgetInfo *, struct InputEvent *, LONG *, WORD, WORD) { return GMR_NOREUSE; }
ULONG GadgetHandleInput(struct Gadget *, struct GadgetInfo *, struct InputEvent *, LONG *, WORD, WORD) { return GMR_NOREUSE; }
void GadgetGoInactive(struct Gadget *, struct GadgetInfo *, BOOL) {}
void GadgetRender(struct Gadget *, struct GadgetInfo *, LONG) {}
void GadgetLayout(struct Gadget *, struct GadgetInfo *, BOOL) {}

} // namespace intuition
} // namespace tavro
