#ifndef KEYBOARD_KEYBOARD_BASE_H
#define KEYBOARD_KEYBOARD_BASE_H
// What the parts of keyboard.device share: its base, the key buffer's entry, and the
// calls between the core (buffer, read queue, reset sequence), the set-up and the key
// sources.
#include <tavro/frame.h>
#include <devices/keyboard.h>
#include <devices/timer.h>
#include <exec/interrupts.h>
#include <exec/ports.h>
#include <initializer_list>

struct PS2IFace;
struct PSCIFace;
struct CIAIFace;
struct TimerIFace;
struct PCIIFace;
struct PCIDevice;

namespace keyboard {

constexpr ULONG kBufferEntries = 32;
constexpr UWORD kNumericPad = IEQUALIFIER_NUMERICPAD;
constexpr UBYTE kLockNum = 0x02, kLockCaps = 0x04;

// Private bits of io_Flags of requests the device holds.
constexpr UBYTE kQueuedBehind = 0x10, kQueueHead = 0x20, kBeingServed = 0x40, kCompleted = 0x80;

struct KeyEntry {
    UWORD set;       // 0 for raw keys, else the extended set
    UWORD code;      // raw key | 0x80 on release, or an extended key's sequence
    UWORD qualifier;
};

struct CardRecord;

struct KeyboardBase {
    FrameBase frame;
    // The one unit: a port that only queues the reads waiting for keys.
    MsgPort unit;
    UBYTE unitFlags; // bit 0: active
    UWORD unitOpens;
    TimeRequest *resetTimer;
    MsgPort resetPort;      // runs resetTimeout when the reset timer comes back
    Interrupt resetTimeout;
    List resetHandlers;
    UWORD qualifier;        // raw keys 0x60-0x67 held
    UWORD handlersRunning;
    ULONG readIndex, writeIndex;
    KeyEntry buffer[kBufferEntries];
    UBYTE matrix[KBD_MATRIX_SIZE];
    UBYTE table[256];       // scan-code index -> raw key (0xFF: none)
    Library *ps2Base;
    PS2IFace *ps2;
    Interrupt ps2Handler;
    UWORD resetting;
    UWORD ledPending;
    ULONG lockState;        // kLockNum | kLockCaps; its low byte is the LED byte
    ULONG lastSequence;
    ULONG prefix;           // PS/2 bytes of a sequence not yet complete
    Library *pscBase;
    PSCIFace *psc;
    Interrupt pscHandler;
    ULONG pscPrefix;
    ULONG fnState;
    APTR savedReboot[2];    // the kernel's two reboot entries before ours
    UWORD rebootKind;
    UWORD classic;          // the keyboard on the CIA's serial port
    Library *ciaBase;
    CIAIFace *cia;
    Interrupt ciaInterrupt;
    UQUAD deadline, eclock;
    TimerIFace *timer;
    UWORD ticks85;          // E-clock ticks in 85 microseconds
    UWORD warningState;     // bit 0: one reset warning seen, bit 1: the reset started
    // Beside the record above: what the set-up holds open and the stand-in's bookkeeping.
    Library *newlib;
    Interface *inewlib;
    Library *expansion;
    PCIIFace *pci;
    CardRecord *card;
    ULONG machine;
    UWORD ps2Present;       // the PS/2 keyboard acknowledged its reset
    UWORD rebooted;         // the reboot entry was called: no second one
    IORequest *rebootRequest; // the 1009/1010 request that started the reset
};

// Core
void StoreKey(KeyboardBase *kb, UWORD set, UWORD code, UWORD numericPad);
// Ends a request once (with interrupts off inside), replied unless quick.
void Complete(KeyboardBase *kb, IORequest *io, BYTE error);
bool IsNumericPadKey(UWORD raw);
// Sets or clears a held raw key (0x00-0x71) in the matrix and the qualifier state.
void UpdateMatrix(KeyboardBase *kb, UWORD raw, bool released);
bool KeysHeld(const KeyboardBase *kb, std::initializer_list<UWORD> raws);
void BeginIO(FrameBase *fb, IORequest *io);
LONG AbortIO(FrameBase *fb, IORequest *io);

// The reset sequence and the kernel's reboot entries.
void StartReset(KeyboardBase *kb, UWORD kind);
void ResetHandlerDone(KeyboardBase *kb);
bool ReplaceRebootEntries(KeyboardBase *kb);
void RestoreRebootEntries(KeyboardBase *kb);
ULONG ResetTimeoutCode(ExceptionContext *, ExecBase *, APTR data);
// Busy waits until the E-clock reaches the deadline.
void WaitEClock(KeyboardBase *kb, UQUAD deadline);
UQUAD ReadEClock(KeyboardBase *kb);

// Set-up
BOOL Init(FrameBase *fb);
void BuildTranslationTable(KeyboardBase *kb);
void ApplySettings(KeyboardBase *kb, const char *numlock, const char *norwin, const char *sysreqishelp,
                   const char *mapping);

// Key sources
bool SetUpPS2Controller(KeyboardBase *kb);
void PS2Byte(UBYTE byte, APTR data);
void DecodePS2(KeyboardBase *kb, UBYTE byte);
ULONG LaptopHandler(APTR data);
ULONG ClassicInterrupt(ExceptionContext *, ExecBase *, APTR data);
void StartHandshake(KeyboardBase *kb);
void FinishHandshake(KeyboardBase *kb);
void SetUpCard(KeyboardBase *kb);

} // namespace keyboard

#endif
