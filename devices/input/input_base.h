#ifndef INPUT_INPUT_BASE_H
#define INPUT_INPUT_BASE_H
// What the parts of input.device share: its base and the calls between the device frame,
// the commands, the handler chain and the input task.
#include <tavro/frame.h>
#include <devices/input.h>
#include <devices/keyboard.h>
#include <devices/timer.h>
#include <exec/interrupts.h>
#include <exec/ports.h>

struct UtilityIFace;
struct TimerIFace;

namespace input {

constexpr ULONG kNoKey = 0xFFFFFFFF;
constexpr UWORD kKeyboardBits = 0x07FF, kMouseBits = 0xF000;
constexpr UBYTE kSecondMouseClass = 23;
constexpr ULONG kGamePortEvents = 8;

struct KeyHistory {
    ULONG key;   // code in the low 16 bits, the extended set in bits 24-31
    UWORD qualifier;
};

struct InputBase {
    FrameBase frame;
    MsgPort requestPort;       // signals the input task with its event port's bit
    UBYTE flags;               // bit 0: running
    ULONG repeatKey;           // kNoKey when no key repeats
    UWORD qualifier;
    KeyHistory previous, beforePrevious;
    UWORD repeatQualifier;
    UBYTE mousePort, controllerType;
    UBYTE trigger[8];
    InputEvent keyEvents[2];
    IOStdReq *keyRequest[2];
    List handlers;
    MsgPort *eventPort;
    InputEvent tickEvent;
    TimeRequest *tick;
    InputEvent gameEvents[kGamePortEvents];
    IOStdReq *gameRequest;
    TimeRequest *repeat;
    TimeVal threshold, period;
    InputEvent repeatEvent;
    ExtKeyHistory history[2];
    UWORD nextHistory;
    UWORD nextKeyRequest;
    STRPTR gameDeviceName;     // an owned copy; NULL: "gameport.device"
    STRPTR keyDeviceName;      // NULL: "keyboard.device"
    ULONG keyUnit;
    Library *utility;
    List notifyHooks;
    UtilityIFace *IUtility;
    TimerIFace *ITimer;
    // Beside the record above.
    Library *newlib;
    Interface *INewlib;
    Task *task;
    UWORD gameOpen;            // a game-port unit is open on gameRequest
    UWORD keyOpen;             // keyRequest[0] has the keyboard open
    UWORD repeatSent, gameReadSent, tickSent;
    UWORD keySent[2];
    UWORD dispatching;         // the chain is being walked (on the input task)
    // Events a handler wrote while the chain was being walked: they follow the event
    // being handled.
    InputEvent deferred[16];
    UWORD deferredCount;
};

InputBase *Base();
bool OnInputTask(InputBase *ib);

// Requests (on the input task, or in the caller for quick ones).
void ExecuteRequest(InputBase *ib, IOStdReq *req);
void FlushQueued(InputBase *ib);

// The chain: one event at a time, its next pointer cleared and the time stamped.
void Dispatch(InputBase *ib, InputEvent *event);
bool InChain(InputBase *ib, const Node *node);

// What the task keeps from events: the qualifier, the key history, key repeat.
void TrackKeyQualifier(InputBase *ib, InputEvent &e);
void TrackMouseQualifier(InputBase *ib, InputEvent &e);
ULONG KeyValue(const InputEvent &e);
bool Repeatable(ULONG key);
void FillHistory(InputBase *ib, InputEvent &e, ULONG key, bool temporary);
void ShiftHistory(InputBase *ib, ULONG key);
void StopRepeatTimer(InputBase *ib);
void StartRepeat(InputBase *ib, ULONG key, UWORD qualifier);
void KeyboardEvent(InputBase *ib, InputEvent *e);
void RepeatEvent(InputBase *ib);
ULONG AddEvents(InputBase *ib, InputEvent *events, ULONG length);
// Merges the run of mouse moves from events[i]; returns the index of the event passed on.
ULONG MergeMouseRun(InputBase *ib, InputEvent *events, ULONG i, ULONG count);

// The task and the devices it reads.
ULONG TaskEntry(ULONG base, ULONG creator);
BYTE ReopenGamePort(InputBase *ib);
BYTE ReopenKeyboard(InputBase *ib);
void SendGameCommand(InputBase *ib, UWORD command, APTR data, ULONG length, BYTE *error);
void Notify(InputBase *ib, ULONG kind, struct Hook *only = nullptr);

} // namespace input

#endif
