// Rootgrp.kel, the class of a window's root group. It takes one kind of drop: the
// window's own in-window menu strip, which the user drags to a window edge.
#include "classes/area/area.h"
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>

using namespace kel::area;

namespace {

// The window's menu strip carries this in its user-data word.
constexpr ULONG kMenuStripMarker = 0xDF1B767A;
// Distance in pixels still counted as at the edge; the edge line itself is 0, so the band is ten
// pixels deep.
constexpr LONG kEdgeReach = 9;
// The numbers double as values of KELA_Window_Menustrip: they are compared with it and written to
// it, so they cannot be renumbered on their own.
enum Edge : LONG { kNone = 0, kTop = 1, kBottom = 2, kLeft = 3, kRight = 4 };

struct RootgrpData {
    LONG dropEdge;
};

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
RootgrpData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<RootgrpData *>(INST_DATA(cl, obj)); }

bool IsOwnMenuStrip(Object *root, Object *dragged) {
    if (!dragged || KEL_NOTIFYDATA(dragged)->nd_UserData != kMenuStripMarker) return false;
    // The marker alone is not enough, since another window's strip carries it too. A strip that is
    // not set up has no render info and is refused.
    KEL_RenderInfo *ri = Data(dragged)->mad_RenderInfo;
    return ri && ri->WindowObject && ri->WindowObject == WindowOf(root);
}

ULONG CurrentMenuStripEdge(Object *root) {
    ULONG edge = 0;
    if (Object *window = WindowOf(root)) IIntuition->GetAttr(KELA_Window_Menustrip, window, &edge);
    return edge;
}

// The dotted line along the marked edge, in the shine and shadow pens.
void DrawEdgeMarker(Object *obj, LONG edge) {
    KEL_AreaData *a = Data(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    if (!ri || !ri->RastPort || edge == kNone) return;
    RastPort *rp = ri->RastPort;
    const LONG left = a->mad_Left, top = a->mad_Top;
    const LONG right = left + a->mad_Width - 1, bottom = top + a->mad_Height - 1;
    // The render info's own pens come first, with the pen table as the fallback.
    const UWORD *pens = ri->Pens ? ri->Pens : ri->PenTable;
    IGraphics->SetAPen(rp, pens[KELPEN_SHINE]);
    IGraphics->SetBPen(rp, pens[KELPEN_SHADOW]);
    // JAM2 draws the gaps of the pattern in the background pen, so the four-on, four-off line
    // alternates shine and shadow.
    IGraphics->SetDrMd(rp, JAM2);
    rp->LinePtrn = 0xF0F0;
    rp->linpatcnt = 15;
    switch (edge) {
    case kTop: IGraphics->Move(rp, WORD(left), WORD(top)); IGraphics->Draw(rp, WORD(right), WORD(top)); break;
    case kBottom: IGraphics->Move(rp, WORD(left), WORD(bottom)); IGraphics->Draw(rp, WORD(right), WORD(bottom)); break;
    case kLeft: IGraphics->Move(rp, WORD(left), WORD(top)); IGraphics->Draw(rp, WORD(left), WORD(bottom)); break;
    case kRight: IGraphics->Move(rp, WORD(right), WORD(top)); IGraphics->Draw(rp, WORD(right), WORD(bottom)); break;
    }
    // The rast port is shared with other drawing, so the solid line pattern is put back.
    rp->LinePtrn = 0xFFFF;
    rp->linpatcnt = 15;
    IGraphics->SetDrMd(rp, JAM1);
}

ULONG DragReport(KELP_Class *cl, Object *obj, Msg msg) {
    RootgrpData *d = DataOf(cl, obj);
    if (Word(msg, 4)) {
        // The full redraw wipes the previous marker before the new one is drawn; with kNone it
        // leaves a clean group.
        KEL_Redraw(obj, KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY);
        DrawEdgeMarker(obj, d->dropEdge);
        return 1;
    }
    const LONG edge = RootgrpQueryPos(obj, LONG(Word(msg, 2)), LONG(Word(msg, 3)));
    // Nothing is redrawn while the pointer stays at the same edge or is at the edge the strip
    // already occupies.
    if (ULONG(edge) == CurrentMenuStripEdge(obj) || edge == d->dropEdge) return 1;
    // Only the edge is stored here; the marker is drawn in a later call that has the fourth word
    // set.
    d->dropEdge = edge;
    return 3;
}

ULONG DragDrop(KELP_Class *cl, Object *obj, Msg msg) {
    RootgrpData *d = DataOf(cl, obj);
    Object *dragged = reinterpret_cast<Object *>(Word(msg, 1));
    Object *window = WindowOf(obj);
    Object *app = kel::ApplicationOf(obj);
    // The strip is checked again, and a drop away from the edges changes nothing.
    if (!IsOwnMenuStrip(obj, dragged) || d->dropEdge == kNone || !window || !app) return 0;
    // The drag loop holds the layers locked: the strip moves once it has ended.
    kel::DoMethod(app, KELM_Application_PushMethod, reinterpret_cast<ULONG>(window), 3, KELM_Notify_Set,
                  KELA_Window_Menustrip, ULONG(d->dropEdge));
    return 0;
}

} // namespace

LONG RootgrpQueryPos(Object *obj, LONG x, LONG y) {
    const KEL_AreaData *a = Data(obj);
    const LONG left = a->mad_Left, top = a->mad_Top;
    const LONG right = left + a->mad_Width - 1, bottom = top + a->mad_Height - 1;
    // The order settles the corners: top and bottom win over left and right. With top 0 and height
    // 200, bottom is 199, so y 190 counts as bottom and y 189 does not.
    if (y - top <= kEdgeReach) return kTop;
    if (bottom - y <= kEdgeReach) return kBottom;
    if (x - left <= kEdgeReach) return kLeft;
    if (right - x <= kEdgeReach) return kRight;
    return kNone;
}

ULONG RootgrpGetSize() { return sizeof(RootgrpData); }

ULONG RootgrpDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case KELM_Area_DragQuery: return IsOwnMenuStrip(obj, reinterpret_cast<Object *>(Word(msg, 1))) ? TRUE : 0;
    // Starting from no edge keeps the previous drag's choice out of this one.
    case KELM_Area_DragBegin: DataOf(cl, obj)->dropEdge = kNone; return 0;
    case KELM_Area_DragReport: return DragReport(cl, obj, msg);
    case KELM_Area_DragFinish:
        // With no edge marked there is no marker to wipe, so the redraw is spared.
        if (DataOf(cl, obj)->dropEdge != kNone)
            KEL_Redraw(obj, KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY);
        return 0;
    case KELM_Area_DragDrop: return DragDrop(cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}
