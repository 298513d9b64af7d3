#ifndef TAVRO_RIVET_GADGET_H
#define TAVRO_RIVET_GADGET_H
// The press-and-release behaviour the clickable GUI gadgets share: shown pressed while
// the select button is held over them, reported when it is let go inside.
#include "rivet_draw.h"

namespace tavro::rivet {

inline Gadget *GadgetOf(APTR o) { return static_cast<Gadget *>(o); }
inline bool Disabled(APTR o) { return (GadgetOf(o)->Flags & GFLG_DISABLED) != 0; }

struct PressState {
    bool pressed; // the button went down on the gadget and is still held
    bool inside;  // the pointer is over the gadget
    bool shown() const { return pressed && inside; } // drawn pressed
};

// Steps a press through one input event. *released is set when the button came up over
// the gadget. Answers the method's result for a gadget that stays active while held.
ULONG StepPress(PressState *p, Object *o, gpInput *in, bool *released);

// Calls a hook with an object and a message.
inline ULONG CallHook(Hook *h, APTR object, APTR message) { return h && h->h_Entry ? h->h_Entry(h, object, message) : 0; }

// Draws the gadget when it is in an open window.
inline void Refresh(Object *o, GadgetInfo *gi) { classes::Redraw(o, gi); }

// OM_SET and OM_UPDATE: the superclass's answer, or 1 with the gadget drawn again when set
// reports that its looks changed.
template <typename D>
ULONG SetAttrsAndRefresh(IClass *cl, APTR o, Msg msg, bool (*set)(D *, const TagItem *)) {
    ULONG r = Super(cl, o, msg);
    if (set(DataOf<D>(cl, o), AttrsOf(msg))) {
        Refresh(static_cast<Object *>(o), GInfoOf(msg));
        r = 1;
    }
    return r;
}

// GM_RENDER: render draws the gadget when the message brings a rastport.
template <typename D>
ULONG RenderWith(IClass *cl, APTR o, Msg msg, void (*render)(D *, Gadget *, RastPort *, GadgetInfo *)) {
    auto *r = reinterpret_cast<gpRender *>(msg);
    if (r->gpr_RPort) render(DataOf<D>(cl, o), GadgetOf(o), r->gpr_RPort, r->gpr_GInfo);
    return 1;
}

// The pen of an index in the gadget info's draw info.
inline UWORD Pen(const GadgetInfo *gi, UWORD index) { return classes::PenOf(gi, index); }

// The rastport's font, falling back to the screen's.
void UseScreenFont(RastPort *rp, const GadgetInfo *gi);

} // namespace tavro::rivet


namespace tavro::rivet {
// A disabled gadget: every other pixel of its box in the shadow pen.
void Ghost(RastPort *rp, const Box &b, const GadgetInfo *gi);
} // namespace tavro::rivet

#endif
