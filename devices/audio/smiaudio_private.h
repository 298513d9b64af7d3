#ifndef SMIAUDIO_PRIVATE_H
#define SMIAUDIO_PRIVATE_H
// The driver's records: the library base, the per-card record and what the library holds.
#include "chip_access.h"
#include <interfaces/ahisub.h>
#include <interfaces/dos.h>
#include <interfaces/exec.h>
#include <interfaces/expansion.h>
#include <interfaces/intuition.h>
#include <interfaces/timer.h>
#include <interfaces/utility.h>
#include <expansion/pci.h>
#include <exec/interrupts.h>
#include <exec/semaphores.h>
#include <tavro/frame.h>

constexpr ULONG kMaxCards = 16;
constexpr char kDriverName[] = "smiaudio.audio";
#define SMIAUDIO_VERSION_TEXT "smiaudio.audio 6.3 (12.05.12)\r\n"

struct SmiBase;

struct CardData {
    struct PCIDevice *device;
    ULONG fbBase, fbSize;
    ULONG regBase;
    UWORD setUp, ready;
    struct SmiBase *library;
    struct AHIAudioCtrlDrv *owner;
    UWORD playing, recording;
    struct Interrupt chipInterrupt;
    UWORD interruptAdded;
    struct Interrupt playInterrupt;
    UWORD halfFilled;
    struct Interrupt recInterrupt;
    UWORD recordingRunning;
    UBYTE *playbackBuffer;
    UBYTE *mixBuffer;
    ULONG samplesPerHalf, halfSize;
    UBYTE *fillPointer;
    ULONG playingHalf, memoryHalf, piece;
    UBYTE *recordingBuffer, *recordingHalf;
    ULONG recordingSize;
    ULONG recordingFill; // bytes of the recording buffer filled from the 8051's window
    ULONG underruns;     // halves that began to play before the mixer had filled them
    UWORD input, output;
    ULONG monitorVolume, inputGain, outputVolume;
    UWORD monitorValue, gainValue, outputValue;
    UWORD savedMixer[4];
    // Beyond the record's own fields: the interrupt line, the reset callback and the lock
    // that gives the mailbox to one command at a time.
    ULONG irq;
    struct Interrupt resetCallback;
    struct SignalSemaphore mailbox;
};

struct SmiBase {
    struct FrameBase frame;
    struct Library *intuitionBase, *utilityBase;
    struct AHIsubIFace *self;
    struct IntuitionIFace *intuition;
    struct UtilityIFace *utility;
    struct SignalSemaphore cardLock;
    ULONG cards;
    struct CardData **card;
};

// What one loaded driver holds besides its base.
struct SmiGlobals {
    struct Library *dosBase, *expansionBase;
    struct DOSIFace *dos;
    struct ExpansionIFace *expansion;
    struct PCIIFace *pci;
    struct Interface *mmu;
    struct MsgPort *timerPort;
    struct TimeRequest *timerReq;
    struct TimerIFace *timer;
    struct SmiBase *base;
};
extern SmiGlobals gSmi;

// Messages in a requester titled with the driver's name.
void ShowMessage(const char *format, ULONG arg = 0);
void WaitMicros(ULONG micros);
APTR AllocSystem(ULONG size);
void FreeSystem(APTR memory);

// The chip: registers, the 8051's program and the codec behind the mailbox.
inline ULONG ChipRead32(CardData *c, ULONG reg) { return ChipRead32(c->regBase, reg); }
inline void ChipWrite32(CardData *c, ULONG reg, ULONG value) { ChipWrite32(c->regBase, reg, value); }
inline UBYTE ChipRead8(CardData *c, ULONG reg) { return ChipRead8(c->regBase, reg); }
inline void ChipWrite8(CardData *c, ULONG reg, UBYTE value) { ChipWrite8(c->regBase, reg, value); }
LONG card_init(CardData *c);
UWORD CodecRead(CardData *c, UWORD reg);
ULONG CodecWrite(CardData *c, UWORD reg, UWORD value);
ULONG StartStop(CardData *c);
ULONG RecordStartStop(CardData *c); // the same for recording (the 8051 toggles either)
ULONG VolumeConversion(LONG value, UWORD *reg);
ULONG GainConversion(LONG value, UWORD *reg);
void RouteMixer(CardData *c);
void SaveMixer(CardData *c);
void RestoreMixer(CardData *c);
UWORD InputSelectValue(UWORD input);
ULONG ResetHandler(struct ExceptionContext *, struct ExecBase *, APTR data);

// The data path.
ULONG ChipInterrupt(struct ExceptionContext *, struct ExecBase *, APTR data);
ULONG PlaybackSoftInt(struct ExceptionContext *, struct ExecBase *, APTR data);
ULONG RecordingSoftInt(struct ExceptionContext *, struct ExecBase *, APTR data);
ULONG StartAudio(struct AHIsubIFace *, ULONG flags, struct AHIAudioCtrlDrv *a);
void StopAudio(struct AHIsubIFace *, ULONG flags, struct AHIAudioCtrlDrv *a);

#endif
