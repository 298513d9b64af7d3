#ifndef KELMASTER_LOCKED_LAYER_H
#define KELMASTER_LOCKED_LAYER_H
// The modal input loop of gestures that take over the pointer (drag and drop, balance
// dragging): it owns a window's input for the duration, optionally with the screen or all
// its layers locked, and drives the gesture's four hooks.
#include "../frame/kelmaster_private.h"

// Lock flags of KELP_HandleLockedStuff.
constexpr ULONG kLockScreen = 0x1;
constexpr ULONG kLockAllLayers = 0x4;

// What the message hook answers.
constexpr LONG kLoopContinue = 0;
constexpr LONG kLoopSuccess = 1;
constexpr LONG kLoopCancel = -1;

// The window classes the loop asks for while it runs: mouse buttons, mouse moves, gadget
// down, raw keys, window inactive and interval ticks.
constexpr ULONG kLockedLoopIDCMP = 0x480438;

// Runs the loop; TRUE only when the message hook ended it with kLoopSuccess. The hooks get
// data as their object: start-up and shutdown no message, the message hook the window
// message (replied after the call), the wait hook the signal mask (it answers the signals
// received). Only the message hook is required.
BOOL KELP_HandleLockedStuff(struct Window *window, APTR data, struct Hook *startup, struct Hook *message,
                            struct Hook *wait, struct Hook *shutdown, ULONG lockFlags, Object *windowObject);

#endif
