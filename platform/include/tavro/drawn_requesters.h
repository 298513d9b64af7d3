#ifndef TAVRO_DRAWN_REQUESTERS_H
#define TAVRO_DRAWN_REQUESTERS_H
// Drawn requesters, as the boot program shows them to a person: a requester without a
// scripted answer opens a window on its screen (else the default public screen) with its
// title, text and buttons, and waits for a click on a button, Return (the first) or
// Escape (the last), its own time-out, or TAVRO_REQUESTER_WAIT seconds (default 20),
// after which it answers as an unscripted requester does. Off unless switched on: tests
// answer by script, and a test of the window switches it on and off again.
namespace tavro {

void SetRequestersDrawn(bool on);

} // namespace tavro

#endif
