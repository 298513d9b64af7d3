#ifndef TAVRO_INPUT_INPUT_PRIVATE_H
#define TAVRO_INPUT_INPUT_PRIVATE_H
// What the parts of input.device share: its state and the task that owns the handler
// chain. The rest of the platform reaches the device only through its public calls
// (input_client.h).
#include <devices/input.h>
#include <devices/timer.h>
#include <exec/devices.h>
#include <exec/interrupts.h>
#include <deque>

struct TimerIFace;

namespace tavro::input {

struct InputState {
    Device *base = nullptr;
    Task *task = nullptr;          // the input task
    MsgPort *eventPort = nullptr;  // the task's own completions (the tick)
    MsgPort *requestPort = nullptr; // queued requests; signals the task with the event port's bit
    TimeRequest *tick = nullptr;
    TimerIFace *timer = nullptr;
    List handlers{};               // the chain, highest priority first
    bool running = true;           // cleared by CMD_STOP: nothing is handled until CMD_START

    UWORD qualifier = 0;           // the qualifier word the last event left
    // The two key presses before the current one: code (0x80 for a key of an extended
    // set) and qualifier.
    UWORD prev1Code = 0, prev1Qual = 0, prev2Code = 0, prev2Qual = 0;

    TimeVal threshold{0, 800000}, period{0, 100000};
    UBYTE mousePort = 0, mouseType = 1;
    UBYTE trigger[8] = {0, 3, 0, 0, 0, 1, 0, 1};

    InputEvent tickEvent{};
    bool dispatching = false;       // the chain is being walked (on the input task)
    std::deque<InputEvent> deferred; // events the input task itself injected meanwhile
};

InputState &State();

// Made on the first OpenDevice; starts the task. NULL when the task could not start.
Library *CreateInputDevice();

// The task's entry and the execution of one request on it.
ULONG InputTaskMain(ULONG creator);
void ExecuteRequest(IOStdReq *req);

// Passes one event down the chain (its next pointer cleared, stamped with the current
// time), then every event injected meanwhile by handlers.
void DispatchEvent(InputEvent *event);

// Qualifier tracking and key history, as for events from the keyboard and the mouse.
void TrackKeyEvent(InputEvent &event);
void TrackMouseEvent(InputEvent &event);
// The injected events of IND_ADDEVENT: runs of mouse moves merged, each result tracked
// and dispatched; returns the bytes of events processed.
ULONG AddEvents(InputEvent *events, ULONG length);

bool InChain(const Interrupt *node);
void AddHandler(Interrupt *node);
void RemoveHandler(Interrupt *node);

bool OnInputTask();
TimeVal SystemTime();

} // namespace tavro::input

#endif
