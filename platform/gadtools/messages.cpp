// Messages of windows with gadtools gadgets: GT_GetIMsg hands out what the program should
// see (the gadgets' own traffic is handled and replied here), GT_ReplyIMsg gives it back.
// Refresh brackets redraw the gadgets' frames as well.
#include "gadtools_private.h"
#include "gadgets_private.h"
#include "../exec/kernel.h"

namespace tavro::gadtools {

IntuiMessage *GT_GetIMsg(GadToolsIFace *self, MsgPort *port) {
    if (!port) return nullptr;
    while (Message *m = gIExec->GetMsg(port)) {
        auto *im = reinterpret_cast<IntuiMessage *>(m);
        if (IntuiMessage *seen = self->GT_FilterIMsg(im)) return seen;
        gIExec->ReplyMsg(m);
    }
    return nullptr;
}

void GT_ReplyIMsg(GadToolsIFace *self, IntuiMessage *im) {
    if (!im) return;
    IntuiMessage *original = self->GT_PostFilterIMsg(im);
    gIExec->ReplyMsg(&original->ExecMessage);
}

// The message as the program should see it, or NULL when the gadgets used it up.
IntuiMessage *GT_FilterIMsg(GadToolsIFace *, const IntuiMessage *im) {
    auto *m = const_cast<IntuiMessage *>(im);
    if (!m) return nullptr;
    return FilterGadgetMessage(m) ? m : nullptr;
}

IntuiMessage *GT_PostFilterIMsg(GadToolsIFace *, IntuiMessage *im) { return im; }

void GT_RefreshWindow(GadToolsIFace *, Window *w, Requester *req) {
    if (!w) return;
    RefreshKinds(w, req ? req->ReqGadget : w->FirstGadget, req);
}

void GT_BeginRefresh(GadToolsIFace *, Window *w) {
    if (w) Intuition()->BeginRefresh(w);
}

void GT_EndRefresh(GadToolsIFace *self, Window *w, BOOL complete) {
    if (!w) return;
    self->GT_RefreshWindow(w, nullptr);
    Intuition()->EndRefresh(w, complete);
}

} // namespace tavro::gadtools
