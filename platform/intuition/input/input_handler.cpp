// The window system's place in the input chain: a handler just below the commodities
// one that hands the window code one event at a time. The window code follows the
// pointer, the buttons and the keys from there and answers with IDCMP messages; what it
// uses goes no further.
#include "../intuition_private.h"
#include "../windows/window_system.h"
#include "../../exec/kernel.h"
#include "../../input/input_client.h"
#include <devices/input.h>

namespace tavro {
namespace intuition {
namespace {

constexpr BYTE kHandlerPriority = 50;

Interrupt gHandler;

InputEvent *WindowSystemHandler(InputEvent *events, APTR) { return Base() ? WindowSystemInput(events) : events; }

} // namespace

// What the window code used is its own; the rest goes on to the handlers below.
InputEvent *WindowSystemInput(InputEvent *events) {
    InputEvent *out = nullptr, **tail = &out;
    for (InputEvent *e = events; e;) {
        InputEvent *next = e->ie_NextEvent;
        e->ie_NextEvent = nullptr;
        if (!HandleInputEvent(e)) {
            *tail = e;
            tail = &e->ie_NextEvent;
        }
        e = next;
    }
    return out;
}

void InstallInputMethods(IntuitionIFace *) {}

bool StartInput() {
    static bool installed = false;
    if (installed) return true;
    gHandler.is_Node.ln_Pri = kHandlerPriority;
    gHandler.is_Node.ln_Name = const_cast<char *>("intuition.library");
    gHandler.is_Code = reinterpret_cast<APTR>(WindowSystemHandler);
    installed = DoInputRequest(IND_ADDHANDLER, &gHandler, 0);
    if (!installed) KernelLog("intuition: no input handler\n");
    return installed;
}

} // namespace intuition
} // namespace tavro
