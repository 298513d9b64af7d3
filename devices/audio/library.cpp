// smiaudio.audio: the library frame, finding the chips on the PCI bus, the card records and
// the driver interface the audio system calls.
#include "smiaudio_private.h"
#include <smiaudio/smiaudio_regs.h>
#include <exec/memory.h>
#include <intuition/intuition.h>
#include <tavro/hw.h>
#include <tavro/tagwalk.h>

// Brings the driver up and down and answers the audio system's calls, apart from starting and
// stopping the data flow. SmiInit opens intuition first, then utility and the driver's own
// interface, and Discover adds the PCI and timer interfaces before it builds one CardData for each
// chip it found. AllocAudio ties an audio control to one of these records through
// ahiac_DriverData, and the later calls find their card there until FreeAudio clears it. The cards
// share the interfaces held in gSmi, so SmiExpunge frees the cards before CloseAll drops those
// interfaces.
SmiGlobals gSmi;

namespace {

constexpr ULONG kAlertNoIntuition = 0x35038004;

// The card goes in as is_Data, which the interrupt functions cast back to CardData. The Interrupt
// structures are themselves part of that record, so it must outlive their use by the system.
void SetUpInterrupt(Interrupt &i, UBYTE type, APTR code, CardData *c) {
    i.is_Node.ln_Type = type;
    i.is_Node.ln_Name = const_cast<char *>(kDriverName);
    i.is_Data = c;
    i.is_Code = code;
}

// Returns a card with its interrupt server and reset callback in place, or null after undoing its
// own steps. On null the PCI device is still held: Discover gives it back.
CardData *SetUpCard(PCIDevice *dev) {
    CardData *c = static_cast<CardData *>(AllocSystem(sizeof(CardData)));
    if (!c) {
        ShowMessage("Unable to allocate driver structure.");
        return nullptr;
    }
    SetUpInterrupt(c->chipInterrupt, NT_EXTINTERRUPT, reinterpret_cast<APTR>(&ChipInterrupt), c);
    SetUpInterrupt(c->playInterrupt, NT_INTERRUPT, reinterpret_cast<APTR>(&PlaybackSoftInt), c);
    SetUpInterrupt(c->recInterrupt, NT_INTERRUPT, reinterpret_cast<APTR>(&RecordingSoftInt), c);
    c->resetCallback.is_Node.ln_Type = NT_EXTINTERRUPT;
    c->resetCallback.is_Node.ln_Name = const_cast<char *>("SMIAUDIO Audio Reset Handler");
    c->resetCallback.is_Data = c;
    c->resetCallback.is_Code = reinterpret_cast<APTR>(&ResetHandler);
    IExec->InitSemaphore(&c->mailbox);
    c->library = gSmi.base;
    c->device = dev;
    UWORD command = gSmi.pci->ReadConfigWord(dev, PCI_COMMAND);
    IExec->DebugPrintF("SMIAUDIO: PCI_COMMAND = 0x0%lx\n", ULONG(command));
    // Sets the low three bits and keeps the rest of the command word. In the PCI standard these
    // let the device answer I/O and memory accesses and act as bus master, so this comes before
    // any access to the chip's registers.
    gSmi.pci->WriteConfigWord(dev, PCI_COMMAND, command | 7);
    IExec->DebugPrintF("SMIAUDIO: PCI_COMMAND = 0x0%lx\n", ULONG(gSmi.pci->ReadConfigWord(dev, PCI_COMMAND)));
    c->setUp = 1;
    // Range 0 is the frame buffer, whose upper end holds the audio buffers, and range 1 the
    // registers. A range that is not there leaves its fields at the zero AllocSystem gave them,
    // which the check below turns into a failure.
    PCIResourceRange *fb = gSmi.pci->GetResourceRange(dev, 0), *regs = gSmi.pci->GetResourceRange(dev, 1);
    if (fb) {
        c->fbBase = fb->BaseAddress;
        // Rounds the size down to a multiple of 16: 0x3FFFFF would become 0x3FFFF0.
        c->fbSize = fb->Size & ~0xFu;
        gSmi.pci->FreeResourceRange(fb);
    }
    if (regs) {
        c->regBase = regs->BaseAddress;
        gSmi.pci->FreeResourceRange(regs);
    }
    IExec->DebugPrintF("SMIAUDIO: FBBase = 0x%lx\n", c->fbBase);
    IExec->DebugPrintF("SMIAUDIO: FBSize = 0x%lx\n", c->fbSize);
    IExec->DebugPrintF("SMIAUDIO: IOBase = 0x%lx\n", c->regBase);
    // A chip without its two ranges, or a frame buffer too small for the buffers, is unusable.
    if (!c->regBase || c->fbSize < 0x100000) {
        IExec->DebugPrintF("SMIAUDIO: Unable to initialise Card subsystem.\n");
        // Neither the interrupt server nor the reset callback has been added at this point, so
        // only the memory has to go.
        FreeSystem(c);
        return nullptr;
    }
    c->irq = gSmi.pci->MapInterrupt(dev);
    // From here on ChipInterrupt can run, even before card_init has finished. It reads the chip
    // through regBase, so that must be set by now, and the cleared playing and recording fields
    // keep it from touching buffers that do not exist yet.
    IExec->AddIntServer(c->irq, &c->chipInterrupt);
    IExec->DebugPrintF("SMIAUDIO: Added interrupt, number: 0x%x, return status: 0x%x\n", c->irq, 1);
    c->interruptAdded = 1;
    if (card_init(c) != 0) {
        IExec->DebugPrintF("SMIAUDIO: Unable to initialise Card subsystem.\n");
        // The server's data pointer is this card, so it has to leave the interrupt chain before
        // the memory is freed.
        IExec->RemIntServer(c->irq, &c->chipInterrupt);
        FreeSystem(c);
        return nullptr;
    }
    c->ready = 1;
    c->input = 0;
    c->output = 0;
    // The conversion gives two results: the returned volume, which the query calls report, and the
    // value for the codec, stored through the pointer. Volumes and gains are 16.16 fixed point, so
    // 0x10000 is a factor of 1.0.
    c->monitorVolume = VolumeConversion(0, &c->monitorValue);
    c->inputGain = GainConversion(0x10000, &c->gainValue);
    c->outputVolume = VolumeConversion(0x10000, &c->outputValue);
    SaveMixer(c);
    // Added last, when nothing can fail any more, so the error paths above have no callback to
    // remove.
    IExec->AddResetCallback(&c->resetCallback);
    return c;
}

// Takes down a card that SetUpCard completed, including its PCI device. It needs gSmi.pci, so it
// must run before CloseAll.
void FreeCard(CardData *c) {
    if (!c) return;
    // With no owner StopAudio gets a null control and returns at once; otherwise it stops what is
    // still running while the registers and interrupts are there to do it.
    StopAudio(nullptr, AHISF_PLAY | AHISF_RECORD, c->owner);
    IExec->RemResetCallback(&c->resetCallback);
    // The callback is off the system's list first, so the handler runs once more here, by direct
    // call, and cannot be called later with a freed card.
    ResetHandler(nullptr, nullptr, c);
    if (c->interruptAdded) IExec->RemIntServer(c->irq, &c->chipInterrupt);
    if (c->device) gSmi.pci->FreeDevice(c->device);
    FreeSystem(c);
}

// Closes whatever Discover managed to open, however far it got. Each interface goes before the
// library or device it came from, and the timer request before its port.
void CloseAll() {
    if (gSmi.timer) IExec->DropInterface(reinterpret_cast<Interface *>(gSmi.timer));
    // A request can exist without an open device; Discover marks that case with a null io_Device,
    // so the device is closed only if it was opened.
    if (gSmi.timerReq && gSmi.timerReq->Request.io_Device) IExec->CloseDevice(&gSmi.timerReq->Request);
    if (gSmi.timerReq) IExec->DeleteIORequest(&gSmi.timerReq->Request);
    if (gSmi.timerPort) IExec->DeleteMsgPort(gSmi.timerPort);
    if (gSmi.mmu) IExec->DropInterface(gSmi.mmu);
    if (gSmi.pci) IExec->DropInterface(reinterpret_cast<Interface *>(gSmi.pci));
    if (gSmi.expansion) IExec->DropInterface(reinterpret_cast<Interface *>(gSmi.expansion));
    if (gSmi.expansionBase) IExec->CloseLibrary(gSmi.expansionBase);
    if (gSmi.dos) IExec->DropInterface(reinterpret_cast<Interface *>(gSmi.dos));
    if (gSmi.dosBase) IExec->CloseLibrary(gSmi.dosBase);
    SmiBase *base = gSmi.base;
    // Clearing the pointers makes a second call do nothing. The base is put back because
    // ShowMessage reaches intuition through it.
    gSmi = SmiGlobals{};
    gSmi.base = base;
}

// Returns false so that a failing step can report and give up in a single return statement.
bool Fail(const char *text) {
    ShowMessage(text);
    return false;
}

// On failure the libraries and interfaces opened so far stay in gSmi for SmiInit to release
// through CloseAll. The PCI devices and the card table are not covered by that, so they are given
// back here.
bool Discover(SmiBase *base) {
    gSmi.dosBase = IExec->OpenLibrary("dos.library", 51);
    if (!gSmi.dosBase) return Fail("Unable to open 'dos.library' version 51+.\n");
    gSmi.dos = reinterpret_cast<DOSIFace *>(IExec->GetInterface(gSmi.dosBase, "main", 1, nullptr));
    if (!gSmi.dos) return Fail("Couldn't open IDOS interface!\n");
    gSmi.expansionBase = IExec->OpenLibrary("expansion.library", 51);
    if (!gSmi.expansionBase) return Fail("Unable to open 'expansion.library' version 51+.\n");
    gSmi.expansion = reinterpret_cast<ExpansionIFace *>(IExec->GetInterface(gSmi.expansionBase, "main", 1, nullptr));
    if (!gSmi.expansion) return Fail("Couldn't open IExpansion interface!\n");
    gSmi.pci = reinterpret_cast<PCIIFace *>(IExec->GetInterface(gSmi.expansionBase, "pci", 1, nullptr));
    if (!gSmi.pci) return Fail("Couldn't open IPCI interface!\n");
    // This interface belongs to exec itself, so no library is opened for it and CloseAll only has
    // to drop the interface.
    gSmi.mmu = IExec->GetInterface(&SysBase->LibNode, "mmu", 1, nullptr);
    if (!gSmi.mmu) return Fail("Couldn't open IMMU interface!\n");
    gSmi.timerPort = IExec->CreateMsgPort();
    if (!gSmi.timerPort) return Fail("Couldn't create Timer MsgPort!\n");
    gSmi.timerReq = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(gSmi.timerPort, sizeof(TimeRequest)));
    if (!gSmi.timerReq) return Fail("Couldn't create Timer IOReq!\n");
    if (IExec->OpenDevice(TIMERNAME, 1, &gSmi.timerReq->Request, 0) != 0) {
        // Marks the device as not open, so that CloseAll deletes the request without closing a
        // device.
        gSmi.timerReq->Request.io_Device = nullptr;
        return Fail("Couldn't open Timer device!\n");
    }
    gSmi.timer = reinterpret_cast<TimerIFace *>(
        IExec->GetInterface(reinterpret_cast<Library *>(gSmi.timerReq->Request.io_Device), "main", 1, nullptr));
    if (!gSmi.timer) return Fail("couldn't open Timer interface!\n");
    IExec->InitSemaphore(&base->cardLock);
    // Every chip on the bus is a card, in bus order; the audio mode ID picks one.
    PCIDevice *found[kMaxCards];
    // Serves as both the search index and the count. With two chips, indexes 0 and 1 are found,
    // index 2 gives null, and n stays at 2.
    ULONG n = 0;
    while (n < kMaxCards) {
        found[n] = gSmi.pci->FindDeviceTags(FDT_VendorID, SMI_VENDOR_ID, FDT_DeviceID, SMI_DEVICE_ID, FDT_Index, n,
                                            TAG_DONE);
        if (!found[n]) break;
        n++;
    }
    if (n == 0) {
        IExec->DebugPrintF("%s: No cards found! :-(\n", "SMIAUDIO");
        return Fail("No card present.\n");
    }
    IExec->DebugPrintF("%s: Card found! :-)\n", "SMIAUDIO");
    base->card = static_cast<CardData **>(AllocSystem(n * sizeof(CardData *)));
    if (!base->card) {
        // No card record owns these devices yet, so they are given back directly.
        for (ULONG i = 0; i < n; i++) gSmi.pci->FreeDevice(found[i]);
        return Fail("Out of memory.");
    }
    for (ULONG i = 0; i < n; i++) {
        base->card[i] = SetUpCard(found[i]);
        if (!base->card[i]) {
            // One card that fails makes the whole start fail. With three chips and a failure at i
            // = 1, devices 1 and 2 are freed here, while device 0 goes with its card through
            // FreeCard; freeing it here too would release it twice.
            for (ULONG j = i; j < n; j++) gSmi.pci->FreeDevice(found[j]);
            for (ULONG j = 0; j < i; j++) FreeCard(base->card[j]);
            FreeSystem(base->card);
            base->card = nullptr;
            return false;
        }
        base->cards = i + 1;
    }
    IExec->DebugPrintF("%s: Exit init\n", "SMIAUDIO");
    return true;
}

// Opens things in the order they depend on each other, and each step runs only if the ones before
// it worked. On failure it undoes everything and returns FALSE.
BOOL SmiInit(FrameBase *frame) {
    // The frame allocates baseSize bytes, set to sizeof(SmiBase) in kSpec, so the frame's own part
    // must stay at the start of SmiBase.
    SmiBase *base = reinterpret_cast<SmiBase *>(frame);
    gSmi = SmiGlobals{};
    gSmi.base = base;
    base->intuitionBase = IExec->OpenLibrary("intuition.library", 37);
    base->intuition = base->intuitionBase ? reinterpret_cast<IntuitionIFace *>(
                                                IExec->GetInterface(base->intuitionBase, "main", 1, nullptr))
                                          : nullptr;
    bool ok = true;
    if (!base->intuition) {
        // Without intuition ShowMessage stays silent, so this one failure is reported by an alert.
        IExec->Alert(kAlertNoIntuition);
        ok = false;
    }
    if (ok) {
        base->utilityBase = IExec->OpenLibrary("utility.library", 37);
        if (!base->utilityBase) ok = Fail("Unable to open 'utility.library' version 37.\n");
    }
    if (ok) {
        base->utility = reinterpret_cast<UtilityIFace *>(IExec->GetInterface(base->utilityBase, "main", 1, nullptr));
        if (!base->utility) ok = Fail("Couldn't open IUtility interface!\n");
    }
    if (ok) {
        base->self = reinterpret_cast<AHIsubIFace *>(IExec->GetInterface(&frame->lib, "main", 1, nullptr));
        if (!base->self) ok = Fail("Couldn't open IAHIsub interface!\n");
    }
    if (ok) ok = Discover(base);
    if (ok) return TRUE;
    // The failing step has already shown its message, so intuition can go too, as the last one.
    // The tests below count on members that were not reached still being null.
    CloseAll();
    if (base->self) IExec->DropInterface(reinterpret_cast<Interface *>(base->self));
    if (base->utility) IExec->DropInterface(reinterpret_cast<Interface *>(base->utility));
    if (base->utilityBase) IExec->CloseLibrary(base->utilityBase);
    if (base->intuition) IExec->DropInterface(reinterpret_cast<Interface *>(base->intuition));
    if (base->intuitionBase) IExec->CloseLibrary(base->intuitionBase);
    return FALSE;
}

// Undoes a successful SmiInit in reverse, which is why the interfaces and libraries are released
// without null tests.
void SmiExpunge(FrameBase *frame) {
    SmiBase *base = reinterpret_cast<SmiBase *>(frame);
    // Counts down without letting the unsigned index pass zero inside the loop: two cards give 1,
    // then 0, and no cards give no pass at all.
    for (ULONG i = base->cards; i-- > 0;) FreeCard(base->card[i]);
    FreeSystem(base->card);
    base->card = nullptr;
    base->cards = 0;
    CloseAll();
    IExec->DropInterface(reinterpret_cast<Interface *>(base->self));
    IExec->DropInterface(reinterpret_cast<Interface *>(base->utility));
    IExec->CloseLibrary(base->utilityBase);
    IExec->DropInterface(reinterpret_cast<Interface *>(base->intuition));
    IExec->CloseLibrary(base->intuitionBase);
}

// ---- The driver interface

ULONG AllocAudio(AHIsubIFace *, TagItem *tags, AHIAudioCtrlDrv *a) {
    SmiBase *base = gSmi.base;
    ULONG mode = base->utility->GetTagData(AHIA_AudioID, 0, tags);
    // Bits 12 to 15 of the mode ID are the card's place in bus order: an ID ending in 0x2000 picks
    // card 2. A number at or above the card count gives no card and an error.
    ULONG number = (mode >> 12) & 15;
    CardData *c = number < base->cards ? base->card[number] : nullptr;
    if (!c) {
        IExec->DebugPrintF("SMIAUDIO: No data for card = %ld\n", number);
        ShowMessage("No CardData for card %ld.", number);
        return AHISF_ERROR;
    }
    a->ahiac_DriverData = c;
    // Testing and setting the owner under one lock keeps two callers from both claiming the same
    // card.
    IExec->ObtainSemaphore(&base->cardLock);
    if (c->owner) {
        IExec->ReleaseSemaphore(&base->cardLock);
        return AHISF_ERROR;
    }
    c->owner = a;
    IExec->ReleaseSemaphore(&base->cardLock);
    c->halfFilled = 0;
    c->recordingRunning = 0;
    // The card starts out quiet: the 8051's interrupt is masked, and reading the acknowledge
    // register, as ChipInterrupt also does, clears one that may be pending. StartAudio sets the
    // mask bit again.
    ChipWrite32(c, SMI_INT_MASK, ChipRead32(c, SMI_INT_MASK) & ~SMI_INT_8051);
    ChipRead32(c, SMI_8051_ACK);
    // Recording is offered only at 48000 Hz, the one frequency AudioAttribute lists.
    if (a->ahiac_MixFreq == 48000)
        return AHISF_MIXING | AHISF_TIMING | AHISF_KNOWSTEREO | AHISF_KNOWHIFI | AHISF_CANRECORD;
    return AHISF_MIXING | AHISF_TIMING | AHISF_KNOWSTEREO | AHISF_KNOWHIFI;
}

void FreeAudio(AHIsubIFace *, AHIAudioCtrlDrv *a) {
    CardData *c = static_cast<CardData *>(a->ahiac_DriverData);
    if (!c) return;
    IExec->ObtainSemaphore(&gSmi.base->cardLock);
    // A control that AllocAudio turned away still has the card in its driver data. This test keeps
    // it from releasing the card of the control that does own it.
    if (c->owner == a) c->owner = nullptr;
    IExec->ReleaseSemaphore(&gSmi.base->cardLock);
    a->ahiac_DriverData = nullptr;
}

// Leaves interrupts off on return, so each call needs a matching EnableAudio.
void DisableAudio(AHIsubIFace *, AHIAudioCtrlDrv *) { IExec->Disable(); }
void EnableAudio(AHIsubIFace *, AHIAudioCtrlDrv *) { IExec->Enable(); }

void UpdateAudio(AHIsubIFace *, ULONG, AHIAudioCtrlDrv *a) {
    CardData *c = static_cast<CardData *>(a->ahiac_DriverData);
    if (!c) return;
    c->samplesPerHalf = a->ahiac_BuffSamples;
    // Samples are 16 bits wide, so one takes 2 bytes in mono and 4 in stereo: 960 stereo samples
    // make a half of 3840 bytes. StartAudio computes its half the same way.
    c->halfSize = a->ahiac_BuffSamples * ((a->ahiac_Flags & AHIACF_STEREO) ? 4 : 2);
}

// The channel calls are the audio system's own work: the driver leaves them to it.
ULONG SetAudioVolume(AHIsubIFace *, UWORD, LONG, LONG, AHIAudioCtrlDrv *, ULONG) { return AHIS_UNKNOWN; }
ULONG SetAudioFrequency(AHIsubIFace *, UWORD, ULONG, AHIAudioCtrlDrv *, ULONG) { return AHIS_UNKNOWN; }
ULONG SetAudioSound(AHIsubIFace *, UWORD, UWORD, ULONG, LONG, AHIAudioCtrlDrv *, ULONG) { return AHIS_UNKNOWN; }
ULONG SetAudioEffect(AHIsubIFace *, APTR, AHIAudioCtrlDrv *) { return AHIS_UNKNOWN; }
ULONG LoadAudioSound(AHIsubIFace *, UWORD, ULONG, APTR, AHIAudioCtrlDrv *) { return AHIS_UNKNOWN; }
ULONG UnloadAudioSound(AHIsubIFace *, UWORD, AHIAudioCtrlDrv *) { return AHIS_UNKNOWN; }

// A tag whose answer is a constant, whatever argument comes with it.
struct Attribute {
    ULONG tag;
    LONG value;
};
const Attribute kAttributes[] = {
    {AHIDB_Bits, 16},           {AHIDB_Record, 1},           {AHIDB_Frequencies, 1},
    {AHIDB_Index, 0},           {AHIDB_Realtime, 1},         {AHIDB_MaxRecordSamples, 4096},
    {AHIDB_FullDuplex, 1},      {AHIDB_MinMonitorVolume, 1234}, {AHIDB_MaxMonitorVolume, 260903},
    {AHIDB_MinInputGain, 0x10000}, {AHIDB_MaxInputGain, 873936}, {AHIDB_MinOutputVolume, 1234},
    {AHIDB_MaxOutputVolume, 260903}, {AHIDB_Inputs, 4},      {AHIDB_Outputs, 1},
};
// The position is the input number that AHIC_Input takes, so the order must agree with
// InputSelectValue and the length with AHIDB_Inputs.
const char *const kInputNames[4] = {"Line in", "Mic", "CD", "Mixer"};
const char kAuthor[] = "The TavroOS audio team";
const char kCopyright[] = "(C) TavroOS developers";
const char kVersionText[] = SMIAUDIO_VERSION_TEXT;
const char kAnnotation[] = "TV4 PPC native driver";
const char kOutputName[] = "Line out";

// Passes a string's address through the LONG result, which works only where addresses fit in 32
// bits. The strings are static, so the caller's pointer stays good while the driver is loaded.
LONG Text(const char *t) { return LONG(reinterpret_cast<uintptr_t>(t)); }

LONG AudioAttribute(AHIsubIFace *, ULONG attribute, LONG argument, LONG def, TagItem *, AHIAudioCtrlDrv *) {
    for (const Attribute &a : kAttributes)
        if (a.tag == attribute) return a.value;
    switch (attribute) {
    // With a single frequency only index 0 has an answer; other indexes get the caller's default.
    case AHIDB_Frequency: return argument == 0 ? 48000 : def;
    case AHIDB_Author: return Text(kAuthor);
    case AHIDB_Copyright: return Text(kCopyright);
    case AHIDB_Version: return Text(kVersionText);
    case AHIDB_Annotation: return Text(kAnnotation);
    case AHIDB_Input: return argument >= 0 && argument < 4 ? Text(kInputNames[argument]) : def;
    case AHIDB_Output: return argument == 0 ? Text(kOutputName) : def;
    default: return def;
    }
}

// Setting calls return 1 when taken, queries return the stored value, and an unknown attribute or
// a control without a card gives 0.
LONG AudioHardwareControl(AHIsubIFace *, ULONG attribute, LONG argument, AHIAudioCtrlDrv *a) {
    CardData *c = a ? static_cast<CardData *>(a->ahiac_DriverData) : nullptr;
    if (!c) return 0;
    switch (attribute) {
    case AHIC_MonitorVolume:
        c->monitorVolume = VolumeConversion(argument, &c->monitorValue);
        // Outside recording the new value is only stored; StartAudio calls RouteMixer itself when
        // recording begins.
        if (c->recording) RouteMixer(c);
        return 1;
    case AHIC_MonitorVolume_Query: return LONG(c->monitorVolume);
    case AHIC_MixFreq_Query: return 0;
    case AHIC_InputGain:
        c->inputGain = GainConversion(argument, &c->gainValue);
        CodecWrite(c, 0x1C, c->gainValue);
        return 1;
    case AHIC_InputGain_Query: return LONG(c->inputGain);
    case AHIC_OutputVolume:
        c->outputVolume = VolumeConversion(argument, &c->outputValue);
        CodecWrite(c, 0x18, c->outputValue);
        return 1;
    case AHIC_OutputVolume_Query: return LONG(c->outputVolume);
    case AHIC_Input:
        // The range is tested before the cast, since -1 would turn into 65535 as a UWORD.
        if (argument < 0 || argument > 3) return 0;
        c->input = UWORD(argument);
        CodecWrite(c, 0x1A, InputSelectValue(c->input));
        if (c->recording) RouteMixer(c);
        return 1;
    case AHIC_Input_Query: return c->input;
    case AHIC_Output:
        c->output = UWORD(argument);
        return 1;
    case AHIC_Output_Query: return c->output;
    default: return 0;
    }
}

// Ties each interface slot to its function; StartAudio and StopAudio come from the data path, the
// others from above. The 68k table below lists the same methods, so a change to one belongs in
// both.
const APTR *const kMain = tavro::frame::MainVector<
    AHIsubIFace, TAVRO_AHISUB_SLOTS, kDriverName, tavro::frame::Counting::Counted,
    TAVRO_SLOT(AHIsubIFace, AllocAudio, AllocAudio), TAVRO_SLOT(AHIsubIFace, FreeAudio, FreeAudio),
    TAVRO_SLOT(AHIsubIFace, DisableAudio, DisableAudio), TAVRO_SLOT(AHIsubIFace, EnableAudio, EnableAudio),
    TAVRO_SLOT(AHIsubIFace, StartAudio, StartAudio), TAVRO_SLOT(AHIsubIFace, UpdateAudio, UpdateAudio),
    TAVRO_SLOT(AHIsubIFace, StopAudio, StopAudio), TAVRO_SLOT(AHIsubIFace, SetAudioVolume, SetAudioVolume),
    TAVRO_SLOT(AHIsubIFace, SetAudioFrequency, SetAudioFrequency),
    TAVRO_SLOT(AHIsubIFace, SetAudioSound, SetAudioSound), TAVRO_SLOT(AHIsubIFace, SetAudioEffect, SetAudioEffect),
    TAVRO_SLOT(AHIsubIFace, LoadAudioSound, LoadAudioSound),
    TAVRO_SLOT(AHIsubIFace, UnloadAudioSound, UnloadAudioSound),
    TAVRO_SLOT(AHIsubIFace, AudioAttribute, AudioAttribute),
    TAVRO_SLOT(AHIsubIFace, AudioHardwareControl, AudioHardwareControl)>;

const APTR *const k68k = tavro::frame::Jump68k<
    TAVRO_TRAP(AHIsubIFace, AllocAudio), TAVRO_TRAP(AHIsubIFace, FreeAudio), TAVRO_TRAP(AHIsubIFace, DisableAudio),
    TAVRO_TRAP(AHIsubIFace, EnableAudio), TAVRO_TRAP(AHIsubIFace, StartAudio), TAVRO_TRAP(AHIsubIFace, UpdateAudio),
    TAVRO_TRAP(AHIsubIFace, StopAudio), TAVRO_TRAP(AHIsubIFace, SetAudioVolume),
    TAVRO_TRAP(AHIsubIFace, SetAudioFrequency), TAVRO_TRAP(AHIsubIFace, SetAudioSound),
    TAVRO_TRAP(AHIsubIFace, SetAudioEffect), TAVRO_TRAP(AHIsubIFace, LoadAudioSound),
    TAVRO_TRAP(AHIsubIFace, UnloadAudioSound), TAVRO_TRAP(AHIsubIFace, AudioAttribute),
    TAVRO_TRAP(AHIsubIFace, AudioHardwareControl)>::table;

const FrameSpecRecord kSpec = {
    .name = kDriverName,
    .versionText = "$VER: " SMIAUDIO_VERSION_TEXT,
    .version = 6,
    .revision = 3,
    .baseSize = sizeof(SmiBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = k68k,
    .init = SmiInit,
    .expunge = SmiExpunge,
    .idString = SMIAUDIO_VERSION_TEXT,
};

} // namespace

// Does nothing until SmiInit has intuition open. Only one argument is passed along, so a format
// may use at most one placeholder.
void ShowMessage(const char *format, ULONG arg) {
    SmiBase *base = gSmi.base;
    if (!base || !base->intuition) return;
    EasyStruct es = {sizeof(EasyStruct), 0, kDriverName, format, "OK", nullptr, nullptr};
    ULONG args[1] = {arg};
    base->intuition->EasyRequestArgs(nullptr, &es, nullptr, args);
}

// Works only while gSmi.timer is held, from Discover until CloseAll.
void WaitMicros(ULONG micros) { gSmi.timer->MicroDelay(micros); }

// The memory comes back zeroed, and SetUpCard depends on it: a new card has no owner, no buffers
// and nothing playing without setting those fields. Release it with FreeSystem, which accepts
// null.
APTR AllocSystem(ULONG size) { return IExec->AllocVec(size, MEMF_PUBLIC | MEMF_CLEAR); }
void FreeSystem(APTR memory) {
    if (memory) IExec->FreeVec(memory);
}

TAVRO_MODULE(kSpec);
TAVRO_MODULE_RUN_ANSWER("This is an audio driver! Don't run me!\n", 0);
