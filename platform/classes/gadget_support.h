#ifndef TAVRO_CLASSES_GADGET_SUPPORT_H
#define TAVRO_CLASSES_GADGET_SUPPORT_H
// What the gadget class modules share: the box a gadget occupies, the pens it draws
// with, redrawing on display and notifying its interconnection target. Everything goes
// through the window system's and graphics' own interfaces, which each module opens.
#include <interfaces/intuition.h>
#include <interfaces/graphics.h>
#include <intuition/gadgetclass.h>
#include <intuition/screens.h>

extern struct IntuitionIFace *IIntuition;
extern struct GfxIFace *IGraphics;

namespace tavro::classes {

struct Box {
    LONG x, y, w, h;
};

// The gadget's box in its window (or where it says it is without gadget info).
inline Box GadgetBoxOf(const Gadget *g, const GadgetInfo *gi) {
    const IBox d = gi ? gi->gi_Domain : IBox{0, 0, 0, 0};
    Box b;
    b.x = d.Left + g->LeftEdge + ((g->Flags & GFLG_RELRIGHT) ? d.Width - 1 : 0);
    b.y = d.Top + g->TopEdge + ((g->Flags & GFLG_RELBOTTOM) ? d.Height - 1 : 0);
    b.w = g->Width + ((g->Flags & GFLG_RELWIDTH) ? d.Width : 0);
    b.h = g->Height + ((g->Flags & GFLG_RELHEIGHT) ? d.Height : 0);
    return b;
}

// A draw-info pen, or the platform's four-colour look without draw info.
inline UWORD PenOf(const GadgetInfo *gi, UWORD index) {
    const DrawInfo *dri = gi ? gi->gi_DrInfo : nullptr;
    if (dri && dri->dri_Pens && index < dri->dri_NumPens) return dri->dri_Pens[index];
    static const UWORD kDefault[] = {0, 1, 1, 2, 1, 3, 1, 0, 2};
    return index < sizeof(kDefault) / sizeof(kDefault[0]) ? kDefault[index] : 1;
}

inline void Fill(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, UWORD pen) {
    if (x1 < x0 || y1 < y0) return;
    IGraphics->SetAPen(rp, pen);
    IGraphics->SetDrMd(rp, JAM1);
    IGraphics->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
}

inline void Edge(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, UWORD light, UWORD dark) {
    IGraphics->SetDrMd(rp, JAM1);
    IGraphics->SetAPen(rp, light);
    IGraphics->Move(rp, WORD(x0), WORD(y1));
    IGraphics->Draw(rp, WORD(x0), WORD(y0));
    IGraphics->Draw(rp, WORD(x1), WORD(y0));
    IGraphics->SetAPen(rp, dark);
    IGraphics->Move(rp, WORD(x1), WORD(y0 + 1));
    IGraphics->Draw(rp, WORD(x1), WORD(y1));
    IGraphics->Draw(rp, WORD(x0 + 1), WORD(y1));
}

// Draws the gadget again when a window shows it.
inline void Redraw(Object *o, GadgetInfo *gi) {
    if (!gi || !gi->gi_Window) return;
    RastPort *rp = IIntuition->ObtainGIRPort(gi);
    if (!rp) return;
    gpRender msg{GM_RENDER, gi, rp, GREDRAW_UPDATE};
    IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&msg));
    IIntuition->ReleaseGIRPort(rp);
}

// Tells the gadget's interconnection target (gadgetclass does the sending).
inline void Notify(Object *o, GadgetInfo *gi, TagItem *tags, ULONG flags) {
    opUpdate msg{OM_NOTIFY, tags, gi, flags};
    IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&msg));
}


// The end of one drag step of a gadget that follows the pointer: it is drawn again when
// its value changed; the button's release sends the final notice and ends the drag;
// a change while it moves sends an interim one. notify(flags) sends the notice.
template <typename Notify>
ULONG FinishDragStep(Object *obj, const InputEvent *ie, GadgetInfo *gi, bool changed, Notify &&notify) {
    if (changed) Redraw(obj, gi);
    if (ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == (IECODE_LBUTTON | IECODE_UP_PREFIX)) {
        notify(0UL);
        return GMR_NOREUSE | GMR_VERIFY;
    }
    if (changed) notify(ULONG(OPUF_INTERIM));
    return GMR_MEACTIVE;
}

// Makes a public gadget class under "gadgetclass" and adds it to the public list.
inline IClass *MakePublicGadgetClass(CONST_STRPTR name, ULONG instanceSize, HOOKFUNC dispatcher) {
    IClass *cl = IIntuition->MakeClass(name, GADGETCLASS, nullptr, instanceSize, 0);
    if (!cl) return nullptr;
    cl->cl_Dispatcher.h_Entry = dispatcher;
    IIntuition->AddClass(cl);
    return cl;
}

} // namespace tavro::classes

#endif
