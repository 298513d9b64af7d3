// A window's frame: borders sized from the screen and the window's flags, a title bar
// with the title in the screen's font, and the system gadgets (close, depth, zoom, drag
// bar, size) as gadgets of the window's list with sysiclass images, drawn in the look of
// the active or inactive window with the program's own gadgets of the borders over it.
#include "window_system.h"
#include "../../core/tagwalk.h"
#include "../../exec/kernel.h"
#include <intuition/gui.h>
#include <cstdarg>
#include <cstring>

namespace tavro::intuition {
namespace {

constexpr WORD kCloseWidth = 20;
constexpr WORD kDepthWidth = 23;
constexpr WORD kZoomWidth = 23;
constexpr WORD kSizeWidth = 18;
constexpr WORD kSizeHeight = 10;

const UWORD kSysType[SYSG_COUNT] = {GTYP_CLOSE, GTYP_WDEPTH, GTYP_WZOOM, GTYP_WDRAGGING, GTYP_SIZING};
const ULONG kSysImage[SYSG_COUNT] = {CLOSEIMAGE, DEPTHIMAGE, ZOOMIMAGE, ~0UL, SIZEIMAGE};
// The order in the window's list: the drag bar last, so the gadgets on it come first.
const int kListOrder[SYSG_COUNT] = {SYSG_CLOSE, SYSG_DEPTH, SYSG_ZOOM, SYSG_SIZE, SYSG_DRAG};

bool SizeInBottom(const Window *w) { return (w->Flags & WFLG_SIZEBBOTTOM) && !(w->Flags & WFLG_SIZEBRIGHT); }

void RefreshWindowFrame(IntuitionIFace *, Window *w) {
    WindowSystemLock lock;
    if (WindowExtra *we = OpenWindowRecord(w)) RenderWindowFrame(we);
}

// The window system's look: GUIA_WindowBorderTop is the top border of a window without a
// title bar on the screen the draw info belongs to (the desktop without one).
ULONG GetGUIAttrsA(IntuitionIFace *, APTR, DrawInfo *dri, const TagItem *tags) {
    WindowSystemLock lock;
    Screen *screen = DesktopScreen();
    for (Screen *s = FirstScreen(); s; s = s->NextScreen)
        if (dri && &ExtraOf(s)->drawInfo == dri) screen = s;
    ULONG known = 0;
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        auto *store = reinterpret_cast<ULONG *>(t->ti_Data);
        if (!store) continue;
        switch (t->ti_Tag) {
        case GUIA_WindowBorderTop:
            *store = screen ? ULONG(screen->WBorTop) : 2;
            known++;
            break;
        default: break;
        }
    }
    return known;
}

ULONG GetGUIAttrs(IntuitionIFace *self, APTR reserved, DrawInfo *dri, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, dri);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->GetGUIAttrsA(reserved, dri, tags.items);
}

// The room between the title and a gadget beside it.
constexpr LONG kTitleGap = 4;

// Draws the title within the room the gadgets of the bar leave: from the close gadget to
// the first gadget of the top border right of it (the depth and zoom gadgets, and the
// program's own), cut to the characters that fit in one measure.
void RenderTitle(WindowExtra *we, RastPort *rp, bool active) {
    Window *w = &we->window;
    if (!w->Title) return;
    const UWORD *pens = we->screen->pens;
    const LONG left = (we->sysUsed[SYSG_CLOSE] ? kCloseWidth : 0) + kTitleGap;
    LONG next = w->Width;
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget) {
        if (!(g->Activation & GACT_TOPBORDER) || FrameGadgetKind(we, g) == SYSG_DRAG) continue;
        IBox box;
        FrameGadgetBox(we, g, &box);
        if (box.Width > 0 && box.Left >= left && box.Left < next) next = box.Left;
    }
    const LONG room = next - kTitleGap - left;
    if (room <= 0) return;
    const char *title = reinterpret_cast<const char *>(w->Title);
    const size_t length = strlen(title);
    TextExtent te;
    const ULONG count = Gfx()->FitText(rp, reinterpret_cast<CONST_STRPTR>(title), UWORD(length < 0xFFFF ? length : 0xFFFF),
                                       &te, nullptr, 1, UWORD(room < 0x7FFF ? room : 0x7FFF), 0x7FFF);
    if (!count) return;
    Gfx()->SetDrMd(rp, JAM1);
    Gfx()->SetAPen(rp, pens[active ? FILLTEXTPEN : TEXTPEN]);
    Gfx()->Move(rp, WORD(left), WORD(w->WScreen->WBorTop + rp->TxBaseline));
    Gfx()->Text(rp, reinterpret_cast<CONST_STRPTR>(title), UWORD(count));
}

void Line(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1) {
    Gfx()->Move(rp, WORD(x0), WORD(y0));
    Gfx()->Draw(rp, WORD(x1), WORD(y1));
}

} // namespace

void ComputeBorders(WindowExtra *we) {
    Window *w = &we->window;
    const Screen *s = w->WScreen;
    const WORD fontHeight = WORD(we->screen->font->tf_YSize);
    const bool gadgets = (w->Flags & (WFLG_DRAGBAR | WFLG_DEPTHGADGET | WFLG_CLOSEGADGET | WFLG_HASZOOM)) != 0;
    we->titleBar = w->Title || gadgets;
    const LONG bar = s->WBorTop + fontHeight + 1;
    if (w->Flags & WFLG_BORDERLESS) {
        w->BorderLeft = w->BorderRight = w->BorderBottom = 0;
        w->BorderTop = BYTE(we->titleBar ? bar : 0);
    } else {
        w->BorderLeft = s->WBorLeft;
        w->BorderRight = s->WBorRight;
        w->BorderBottom = s->WBorBottom;
        w->BorderTop = BYTE(we->titleBar ? bar : s->WBorTop);
    }
    if (w->Flags & WFLG_SIZEGADGET) {
        if (SizeInBottom(w)) {
            if (w->BorderBottom < kSizeHeight) w->BorderBottom = kSizeHeight;
        } else if (w->BorderRight < kSizeWidth) {
            w->BorderRight = kSizeWidth;
        }
    }
}

bool MakeFrameGadgets(WindowExtra *we) {
    Window *w = &we->window;
    const WORD barHeight = w->BorderTop;
    we->sysUsed[SYSG_CLOSE] = (w->Flags & WFLG_CLOSEGADGET) != 0;
    we->sysUsed[SYSG_DEPTH] = (w->Flags & WFLG_DEPTHGADGET) != 0;
    we->sysUsed[SYSG_ZOOM] = (w->Flags & WFLG_HASZOOM) != 0;
    we->sysUsed[SYSG_DRAG] = (w->Flags & WFLG_DRAGBAR) != 0;
    we->sysUsed[SYSG_SIZE] = (w->Flags & WFLG_SIZEGADGET) != 0;
    const bool bottom = SizeInBottom(w);
    const WORD sizeW = bottom ? kSizeWidth : w->BorderRight;
    const WORD sizeH = bottom ? w->BorderBottom : kSizeHeight;
    const WORD depthW = we->sysUsed[SYSG_DEPTH] ? kDepthWidth : 0;
    for (int k = 0; k < SYSG_COUNT; k++) {
        Gadget *g = &we->sys[k];
        memset(g, 0, sizeof *g);
        g->GadgetType = UWORD(GTYP_SYSGADGET | kSysType[k]);
        g->Activation = GACT_RELVERIFY | GACT_TOPBORDER;
        g->Flags = GFLG_GADGIMAGE | GFLG_GADGHIMAGE;
        g->Height = barHeight;
        switch (k) {
        case SYSG_CLOSE: g->Width = kCloseWidth; break;
        case SYSG_DEPTH:
            g->Flags |= GFLG_RELRIGHT;
            g->LeftEdge = WORD(-(kDepthWidth - 1));
            g->Width = kDepthWidth;
            break;
        case SYSG_ZOOM:
            g->Flags |= GFLG_RELRIGHT;
            g->LeftEdge = WORD(-(depthW + kZoomWidth - 1));
            g->Width = kZoomWidth;
            break;
        case SYSG_DRAG:
            g->Flags = GFLG_GADGHNONE | GFLG_RELWIDTH;
            g->Activation = GACT_TOPBORDER;
            g->Width = 0;
            break;
        case SYSG_SIZE:
            g->Flags |= GFLG_RELRIGHT | GFLG_RELBOTTOM;
            g->Activation = GACT_RELVERIFY | (bottom ? GACT_BOTTOMBORDER : GACT_RIGHTBORDER);
            g->LeftEdge = WORD(-(sizeW - 1));
            g->TopEdge = WORD(-(sizeH - 1));
            g->Width = sizeW;
            g->Height = sizeH;
            break;
        default: break;
        }
        if (!we->sysUsed[k] || kSysImage[k] == ~0UL) continue;
        Object *image = static_cast<Object *>(Self()->NewObject(
            nullptr, reinterpret_cast<ClassID>("sysiclass"), SYSIA_Which, kSysImage[k], SYSIA_DrawInfo,
            reinterpret_cast<ULONG>(&we->screen->drawInfo), SYSIA_Size, ULONG(SYSISIZE_HIRES), IA_Width, ULONG(g->Width),
            IA_Height, ULONG(g->Height), TAG_END));
        we->sysImage[k] = image;
        g->GadgetRender = image;
    }
    // The frame's gadgets come first in the window's list.
    Gadget *rest = w->FirstGadget;
    Gadget **tail = &w->FirstGadget;
    for (int k : kListOrder) {
        if (!we->sysUsed[k]) continue;
        *tail = &we->sys[k];
        tail = &we->sys[k].NextGadget;
    }
    *tail = rest;
    return true;
}

void FreeFrameGadgets(WindowExtra *we) {
    Window *w = &we->window;
    for (Gadget **p = &w->FirstGadget; *p;) {
        if (FrameGadgetKind(we, *p) != SYSG_COUNT) *p = (*p)->NextGadget;
        else p = &(*p)->NextGadget;
    }
    for (int k = 0; k < SYSG_COUNT; k++) {
        if (we->sysImage[k]) Self()->DisposeObject(we->sysImage[k]);
        we->sysImage[k] = nullptr;
        we->sysUsed[k] = false;
    }
}

int FrameGadgetKind(const WindowExtra *we, const Gadget *g) {
    for (int k = 0; k < SYSG_COUNT; k++)
        if (g == &we->sys[k]) return k;
    return SYSG_COUNT;
}

void FrameGadgetBox(const WindowExtra *we, const Gadget *g, IBox *box) {
    const Window *w = &we->window;
    box->Left = WORD(g->LeftEdge + ((g->Flags & GFLG_RELRIGHT) ? w->Width - 1 : 0));
    box->Top = WORD(g->TopEdge + ((g->Flags & GFLG_RELBOTTOM) ? w->Height - 1 : 0));
    box->Width = WORD(g->Width + ((g->Flags & GFLG_RELWIDTH) ? w->Width : 0));
    box->Height = WORD(g->Height + ((g->Flags & GFLG_RELHEIGHT) ? w->Height : 0));
}

bool InBorder(const Gadget *g) {
    return (g->Activation & (GACT_TOPBORDER | GACT_LEFTBORDER | GACT_RIGHTBORDER | GACT_BOTTOMBORDER)) != 0;
}

void RenderWindowFrame(WindowExtra *we) {
    Window *w = &we->window;
    if (!w->BorderRPort || !w->WLayer) return;
    // A rastport of the frame's own on the window's layer, in the screen's font: the
    // program's rastport is the same layer's and may hold any font, pens and modes.
    RastPort frame;
    Gfx()->InitRastPort(&frame);
    frame.Layer = w->BorderRPort->Layer;
    frame.BitMap = w->BorderRPort->BitMap;
    Gfx()->SetFont(&frame, we->screen->font);
    RastPort *rp = &frame;
    const UWORD *pens = we->screen->pens;
    const bool active = (w->Flags & WFLG_WINDOWACTIVE) != 0;
    const LONG W = w->Width, H = w->Height;
    const LONG L = w->BorderLeft, T = w->BorderTop, R = w->BorderRight, B = w->BorderBottom;
    Gfx()->SetDrMd(rp, JAM1);
    Gfx()->SetAPen(rp, pens[active ? FILLPEN : BACKGROUNDPEN]);
    if (T > 0) Gfx()->FillRastRect(rp, 0, 0, WORD(W - 1), WORD(T - 1));
    if (L > 0 && H - B - 1 >= T) Gfx()->FillRastRect(rp, 0, WORD(T), WORD(L - 1), WORD(H - B - 1));
    if (R > 0 && H - B - 1 >= T) Gfx()->FillRastRect(rp, WORD(W - R), WORD(T), WORD(W - 1), WORD(H - B - 1));
    if (B > 0) Gfx()->FillRastRect(rp, 0, WORD(H - B), WORD(W - 1), WORD(H - 1));
    if (!(w->Flags & WFLG_BORDERLESS)) {
        // Raised outside, recessed inside.
        Gfx()->SetAPen(rp, pens[SHINEPEN]);
        Line(rp, 0, H - 1, 0, 0);
        Line(rp, 0, 0, W - 1, 0);
        Gfx()->SetAPen(rp, pens[SHADOWPEN]);
        Line(rp, 1, H - 1, W - 1, H - 1);
        Line(rp, W - 1, H - 1, W - 1, 1);
        if (L > 0 && R > 0 && B > 0 && W - R > L - 1 && H - B > T - 1) {
            Gfx()->SetAPen(rp, pens[SHADOWPEN]);
            Line(rp, L - 1, H - B, L - 1, T - 1);
            Line(rp, L - 1, T - 1, W - R, T - 1);
            Gfx()->SetAPen(rp, pens[SHINEPEN]);
            Line(rp, L, H - B, W - R, H - B);
            Line(rp, W - R, H - B, W - R, T);
        }
    } else if (T > 0) {
        Gfx()->SetAPen(rp, pens[SHADOWPEN]);
        Line(rp, 0, T - 1, W - 1, T - 1);
    }
    RenderTitle(we, rp, active);
    for (int k = 0; k < SYSG_COUNT; k++) {
        if (!we->sysUsed[k] || !we->sysImage[k]) continue;
        IBox box;
        FrameGadgetBox(we, &we->sys[k], &box);
        const bool selected = (we->sys[k].Flags & GFLG_SELECTED) != 0;
        const ULONG state = selected ? IDS_SELECTED : active ? IDS_NORMAL : IDS_INACTIVENORMAL;
        Self()->DrawImageState(rp, reinterpret_cast<Image *>(we->sysImage[k]), box.Left, box.Top, state, &we->screen->drawInfo);
    }
    // The program's own gadgets of the borders stand on what was just filled.
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget) {
        if (FrameGadgetKind(we, g) != SYSG_COUNT || !InBorder(g)) continue;
        GadgetInfo gi;
        PrepareGadgetInfo(&gi, w, nullptr, g);
        GadgetRender(g, &gi, GREDRAW_REDRAW);
    }
}

void InstallFrameMethods(IntuitionIFace *i) {
    i->RefreshWindowFrame.fn = RefreshWindowFrame;
    i->GetGUIAttrsA.fn = GetGUIAttrsA;
    i->GetGUIAttrs.fn = GetGUIAttrs;
}

} // namespace tavro::intuition
