#ifndef TAVRO_INTUITION_GADGET_PRIVATE_H
#define TAVRO_INTUITION_GADGET_PRIVATE_H
// What the gadget code shares: the gadget class's own data, rendering and notification
// helpers, and the engines of proportional and string gadgets that serve both the
// classes and classic gadget records.
#include "../classes/objects_private.h"
#include <intuition/cghooks.h>
#include <intuition/sghooks.h>

namespace tavro {
namespace intuition {

// gadgetclass instance data: the gadget record, then what the class keeps.
struct GadgetData {
    ExtGadget gadget;
    APTR target;          // ICA_TARGET: an object, or ICTARGET_IDCMP
    const TagItem *map;   // ICA_MAP
    ULONG specialCode;    // ICSPECIAL_CODE for IDCMPUPDATE
    DrawInfo *drawInfo;   // GA_DrawInfo
    Hook *backFill;       // GA_BackFill
    BOOL readOnly;        // GA_ReadOnly
    BOOL notifying;       // an OM_NOTIFY of this gadget is under way (stops loops)
};

inline Gadget *GadgetOf(APTR o) { return static_cast<Gadget *>(o); }
inline bool IsCustom(const Gadget *g) { return (g->GadgetType & GTYP_GTYPEMASK) == GTYP_CUSTOMGADGET; }

// The box of a gadget in its domain, or where it says it is without gadget info.
void BoxOfGadget(const Gadget *g, const GadgetInfo *gi, LONG *x, LONG *y, LONG *w, LONG *h);
// The image state a gadget is drawn in (selected, disabled, in an inactive window).
ULONG GadgetImageState(const Gadget *g, const GadgetInfo *gi);
// Draws a gadget again now when it is on display (gadget info with a window).
void RedrawGadget(Gadget *g, GadgetInfo *gi, LONG redraw);
// Tells the gadget's interconnection target about changed attributes (OM_NOTIFY).
void NotifyGadget(Gadget *g, GadgetInfo *gi, const TagItem *tags, ULONG flags);
// Draws the label (GadgetText as IntuiText, text or image) of a gadget at its box.
void DrawGadgetLabel(RastPort *rp, const Gadget *g, LONG x, LONG y, LONG w, LONG h, const DrawInfo *dri);
// The draw info to use for a gadget: its gadget info's, else its own.
DrawInfo *DrawInfoOf(const Gadget *g, const GadgetInfo *gi);

// The platform's gadgetclass; an object descends from it when its chain reaches it.
IClass *GadgetClass();
bool IsGadgetClassObject(const Gadget *g);

// ---- boolean gadgets (classic records and buttongclass) ----
ULONG BoolGoActive(Gadget *g, GadgetInfo *gi, InputEvent *ie);
ULONG BoolHandleInput(Gadget *g, GadgetInfo *gi, InputEvent *ie, LONG *term, WORD mx, WORD my);
void BoolGoInactive(Gadget *g, GadgetInfo *gi);
void RenderBoolGadget(Gadget *g, RastPort *rp, GadgetInfo *gi);

// ---- proportional gadgets (propgclass and GTYP_PROPGADGET) ----
// 16-bit scrolling model: total, visible and top, kept in step with the pots and bodies.
struct PropState {
    UWORD total, visible, top;
    BOOL dragging;
    LONG grabX, grabY;   // where in the knob it was grabbed
    UWORD startPot;      // pot when the drag began (a cancelled drag goes back to it)
};
void PropRender(Gadget *g, PropInfo *pi, RastPort *rp, GadgetInfo *gi);
// GM_GOACTIVE and GM_HANDLEINPUT of a proportional gadget; *changed tells whether the pot moved.
ULONG PropGoActive(Gadget *g, PropInfo *pi, PropState *st, GadgetInfo *gi, InputEvent *ie, WORD mx, WORD my, bool *changed);
ULONG PropHandleInput(Gadget *g, PropInfo *pi, PropState *st, GadgetInfo *gi, InputEvent *ie, WORD mx, WORD my, bool *changed);
void PropGoInactive(Gadget *g, PropInfo *pi, PropState *st, GadgetInfo *gi, bool abort);
// Model to pots and bodies and back.
void PropFromModel(PropInfo *pi, const PropState *st);
void PropToModel(const PropInfo *pi, PropState *st);

// ---- string gadgets (strgclass and GTYP_STRGADGET) ----
struct StringState {
    BOOL active;
    STRPTR ownWork;      // the work buffer when the caller gave none
    STRPTR ownUndo;      // the undo buffer when the caller gave none
    WORD pendingCode;    // the GADGETUP code when the edit ends
};
void StringRender(Gadget *g, StringInfo *si, StringState *st, RastPort *rp, GadgetInfo *gi);
ULONG StringGoActive(Gadget *g, StringInfo *si, StringState *st, GadgetInfo *gi, InputEvent *ie, LONG *term, WORD mx, WORD my);
ULONG StringHandleInput(Gadget *g, StringInfo *si, StringState *st, GadgetInfo *gi, InputEvent *ie, LONG *term, WORD mx, WORD my);
void StringGoInactive(Gadget *g, StringInfo *si, StringState *st, GadgetInfo *gi);
// Gives a string gadget's work and undo buffers when the caller left them out.
bool StringPrepareBuffers(StringInfo *si, StringState *st);
void StringFreeBuffers(StringInfo *si, StringState *st);
// The classic gadgets keep their engine state here, by gadget.
PropState *ClassicPropState(Gadget *g);
StringState *ClassicStringState(Gadget *g);

} // namespace intuition
} // namespace tavro

#endif
