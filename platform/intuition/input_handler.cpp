// The window system's place in the input chain: a handler just below the commodities
// one. It follows the pointer (relative moves from the mouse, absolute positions from
// tablets and programs), keeps the positions the screens and windows show, stamps the
// time of the last event, then hands each event to the window code.
#include "intuition_private.h"
#include "../exec/kernel.h"
#include <devices/input.h>
#include <intuition/screens.h>

namespace tavro {
namespace intuition {
namespace {

constexpr BYTE kHandlerPriority = 50;

Interrupt gHandler;

struct Bounds {
    WORD right = 0, bottom = 0; // largest x and y the pointer may take
    bool any = false;
};

// The display is as large as the screens on it.
Bounds DisplayBounds(const IntuitionBase *ib) {
    Bounds b;
    for (const Screen *s = ib->FirstScreen; s; s = s->NextScreen) {
        WORD r = WORD(s->LeftEdge + s->Width - 1), bottom = WORD(s->TopEdge + s->Height - 1);
        if (!b.any || r > b.right) b.right = r;
        if (!b.any || bottom > b.bottom) b.bottom = bottom;
        b.any = true;
    }
    return b;
}

WORD Clamp(LONG v, WORD high) {
    if (v < 0) return 0;
    return v > high ? high : WORD(v);
}

void PlacePointer(IntuitionBase *ib, LONG x, LONG y) {
    Bounds b = DisplayBounds(ib);
    ib->MouseX = b.any ? Clamp(x, b.right) : Clamp(x, 0x7FFF);
    ib->MouseY = b.any ? Clamp(y, b.bottom) : Clamp(y, 0x7FFF);
}

// Screens and windows carry the pointer position relative to themselves.
void ShowPointer(IntuitionBase *ib) {
    for (Screen *s = ib->FirstScreen; s; s = s->NextScreen) {
        s->MouseX = WORD(ib->MouseX - s->LeftEdge);
        s->MouseY = WORD(ib->MouseY - s->TopEdge);
        for (Window *w = s->FirstWindow; w; w = w->NextWindow) {
            w->MouseX = WORD(s->MouseX - w->LeftEdge);
            w->MouseY = WORD(s->MouseY - w->TopEdge);
            w->GZZMouseX = WORD(w->MouseX - w->BorderLeft);
            w->GZZMouseY = WORD(w->MouseY - w->BorderTop);
        }
    }
}

void FollowEvent(IntuitionBase *ib, const InputEvent &e) {
    ib->Seconds = e.ie_TimeStamp.Seconds;
    ib->Micros = e.ie_TimeStamp.Microseconds;
    switch (e.ie_Class) {
    case IECLASS_RAWMOUSE:
        if (e.ie_Qualifier & IEQUALIFIER_RELATIVEMOUSE) PlacePointer(ib, LONG(ib->MouseX) + e.ie_X, LONG(ib->MouseY) + e.ie_Y);
        else PlacePointer(ib, e.ie_X, e.ie_Y);
        break;
    case IECLASS_POINTERPOS: PlacePointer(ib, e.ie_X, e.ie_Y); break;
    case IECLASS_NEWPOINTERPOS:
        if (e.ie_SubClass == IESUBCLASS_PIXEL) {
            const auto *pp = static_cast<const IEPointerPixel *>(e.ie_EventAddress);
            if (!pp) return;
            LONG left = pp->iepp_Screen ? pp->iepp_Screen->LeftEdge : 0;
            LONG top = pp->iepp_Screen ? pp->iepp_Screen->TopEdge : 0;
            PlacePointer(ib, left + pp->iepp_Position.X, top + pp->iepp_Position.Y);
        } else {
            PlacePointer(ib, e.ie_X, e.ie_Y);
        }
        break;
    default: return;
    }
    ShowPointer(ib);
}

InputEvent *WindowSystemHandler(InputEvent *events, APTR) {
    IntuitionBase *ib = Base();
    if (!ib) return events;
    InputEvent *out = nullptr, **tail = &out;
    for (InputEvent *e = events; e;) {
        InputEvent *next = e->ie_NextEvent;
        e->ie_NextEvent = nullptr;
        gIExec->Forbid();
        FollowEvent(ib, *e);
        gIExec->Permit();
        // The window code sees one event at a time, with the pointer already where the
        // event put it.
        InputEvent *left = WindowSystemInput(e);
        *tail = left;
        while (*tail) tail = &(*tail)->ie_NextEvent;
        e = next;
    }
    return out;
}

} // namespace

void InstallInputMethods(IntuitionIFace *) {}

bool StartInput() {
    static bool installed = false;
    if (installed) return true;
    MsgPort *port = gIExec->CreateMsgPort();
    auto *req = port ? reinterpret_cast<IOStdReq *>(gIExec->CreateIORequest(port, sizeof(IOStdReq))) : nullptr;
    if (req && gIExec->OpenDevice(INPUTNAME, 0, reinterpret_cast<IORequest *>(req), 0) == 0) {
        gHandler.is_Node.ln_Pri = kHandlerPriority;
        gHandler.is_Node.ln_Name = const_cast<char *>("intuition.library");
        gHandler.is_Code = reinterpret_cast<APTR>(WindowSystemHandler);
        req->io_Command = IND_ADDHANDLER;
        req->io_Data = &gHandler;
        installed = gIExec->DoIO(reinterpret_cast<IORequest *>(req)) == 0;
        gIExec->CloseDevice(reinterpret_cast<IORequest *>(req));
    }
    gIExec->DeleteIORequest(reinterpret_cast<IORequest *>(req));
    gIExec->DeleteMsgPort(port);
    if (!installed) KernelLog("intuition: no input handler\n");
    return installed;
}

} // namespace intuition
} // namespace tavro
