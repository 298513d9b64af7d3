// ahi.device, the stand-in of the outside audio system: each unit takes the audio mode the
// mode database gives it, loads that mode's driver from DEVS:AHI/ and allocates its card;
// write requests are mixed into the driver's buffer (voice_mixer), read requests get the
// frames the driver records.
#include "audio_modes.h"
#include "sound_recorder.h"
#include "voice_mixer.h"
#include <interfaces/ahisub.h>
#include <interfaces/dos.h>
#include <tavro/frame.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <new>

namespace {

using tavro::ahi::AudioMode;

constexpr ULONG kPlayerFrequency = 50; // mixes a second
constexpr ULONG kMaxFrequencyFactor = 8;
constexpr ULONG kQueries[] = {AHIC_MonitorVolume_Query, AHIC_MixFreq_Query, AHIC_InputGain_Query,
                              AHIC_OutputVolume_Query, AHIC_Input_Query, AHIC_Output_Query};

struct AhiUnit {
    ULONG number, opens;
    AudioMode mode;
    struct Library *driverBase;
    struct AHIsubIFace *driver;
    struct AHIAudioCtrlDrv ctrl;
    struct TagItem modeTags[2];
    struct Hook mixerHook, samplerHook;
    ULONG abilities; // AllocAudio's answer
    bool playing, recording;
    bool held; // CMD_STOP: the stream stays off until CMD_START
    volatile ULONG mixes; // calls of the mixer hook
    tavro::ahi::VoiceMixer mixer;
    tavro::ahi::SoundRecorder recorder;
};

struct AhiBase {
    struct FrameBase frame;
    struct Library *dosBase;
    struct DOSIFace *dos;
    AhiUnit *units[AHI_UNITS];
};

void Reply(AHIRequest *r) { IExec->ReplyMsg(&r->ahir_Std.io_Message); }

ULONG MixerHook(Hook *h, APTR, APTR buffer) {
    auto *u = static_cast<AhiUnit *>(h->h_Data);
    u->mixer.Mix(static_cast<WORD *>(buffer), u->ctrl.ahiac_BuffSamples);
    u->mixes = u->mixes + 1;
    return 0;
}

ULONG SamplerHook(Hook *h, APTR, APTR message) {
    auto *u = static_cast<AhiUnit *>(h->h_Data);
    auto *m = static_cast<AHIRecordMessage *>(message);
    if (m && m->ahirm_Type == AHIST_S16S && m->ahirm_Buffer) u->recorder.Take(static_cast<const WORD *>(m->ahirm_Buffer), m->ahirm_Length);
    return 0;
}

void ReleaseDriver(AhiUnit *u) {
    if (u->driver) IExec->DropInterface(reinterpret_cast<Interface *>(u->driver));
    if (u->driverBase) IExec->CloseLibrary(u->driverBase);
    u->driver = nullptr;
    u->driverBase = nullptr;
}

// The unit's mode, its driver and its card.
AhiUnit *OpenUnit(AhiBase *b, ULONG n) {
    APTR memory = IExec->AllocVec(sizeof(AhiUnit), MEMF_CLEAR | MEMF_SHARED);
    if (!memory) return nullptr;
    auto *u = new (memory) AhiUnit();
    u->number = n;
    if (!tavro::ahi::FindUnitMode(b->dos, n, u->mode)) {
        IExec->FreeVec(u);
        return nullptr;
    }
    char path[16 + sizeof u->mode.driver];
    strcpy(path, "DEVS:AHI/");
    strcat(path, u->mode.driver);
    u->driverBase = IExec->OpenLibrary(path, 0);
    if (u->driverBase)
        u->driver = reinterpret_cast<AHIsubIFace *>(IExec->GetInterface(u->driverBase, "main", 1, nullptr));
    if (!u->driver) {
        IExec->DebugPrintF("ahi.device: unit %ld: the driver %s does not open\n", LONG(n), path);
        ReleaseDriver(u);
        IExec->FreeVec(u);
        return nullptr;
    }
    AHIAudioCtrlDrv &c = u->ctrl;
    c.ahiac_MixFreq = ULONG(u->driver->AudioAttribute(AHIDB_Frequency, 0, 48000, nullptr, nullptr));
    if (c.ahiac_MixFreq < kPlayerFrequency || c.ahiac_MixFreq > 192000) c.ahiac_MixFreq = 48000;
    c.ahiac_Flags = AHIACF_VOL | AHIACF_PAN | AHIACF_STEREO;
    c.ahiac_Channels = tavro::ahi::kVoices;
    c.ahiac_PlayerFreq = LONG(kPlayerFrequency << 16);
    c.ahiac_MinPlayerFreq = c.ahiac_MaxPlayerFreq = c.ahiac_PlayerFreq;
    c.ahiac_BuffSamples = c.ahiac_MinBuffSamples = c.ahiac_MaxBuffSamples = c.ahiac_MixFreq / kPlayerFrequency;
    c.ahiac_BuffSize = c.ahiac_BuffSamples * 4;
    c.ahiac_BuffType = AHIST_S16S;
    u->mixerHook.h_Entry = MixerHook;
    u->mixerHook.h_Data = u;
    u->samplerHook.h_Entry = SamplerHook;
    u->samplerHook.h_Data = u;
    c.ahiac_MixerFunc = &u->mixerHook;
    c.ahiac_SamplerFunc = &u->samplerHook;
    u->mixer.Init(c.ahiac_MixFreq, Reply);
    u->recorder.Init(Reply);
    u->modeTags[0] = {AHIA_AudioID, u->mode.id};
    u->modeTags[1] = {TAG_DONE, 0};
    u->abilities = u->driver->AllocAudio(u->modeTags, &c);
    if (u->abilities & AHISF_ERROR) {
        IExec->DebugPrintF("ahi.device: unit %ld: %s refuses mode 0x%08lx (%s)\n", LONG(n), u->mode.driver, u->mode.id,
                           u->mode.name);
        ReleaseDriver(u);
        IExec->FreeVec(u);
        return nullptr;
    }
    u->driver->UpdateAudio(0, &c);
    return u;
}

// Every request of the unit goes back aborted.
void Flush(AhiUnit *u) {
    for (;;) {
        u->driver->DisableAudio(&u->ctrl);
        AHIRequest *r = u->mixer.First();
        if (r) u->mixer.Remove(r);
        else if ((r = u->recorder.First())) u->recorder.Remove(r);
        u->driver->EnableAudio(&u->ctrl);
        if (!r) return;
        r->ahir_Std.io_Error = IOERR_ABORTED;
        Reply(r);
    }
}

// What was mixed is still on its way through the driver's buffers: it is heard by the
// third mix after (the driver's two halves and the chip's window). A card that stopped
// mixing is waited for a quarter of a second at most.
void Drain(AhiBase *b, AhiUnit *u) {
    ULONG until = u->mixes + 3;
    for (int tick = 0; tick < 13 && LONG(until - u->mixes) > 0; tick++) b->dos->Delay(1);
}

void CloseUnit(AhiBase *b, AhiUnit *u) {
    Flush(u);
    if (u->playing) Drain(b, u);
    u->driver->StopAudio(AHISF_PLAY | AHISF_RECORD, &u->ctrl);
    u->driver->FreeAudio(&u->ctrl);
    ReleaseDriver(u);
    u->recorder.Release();
    IExec->FreeVec(u);
}

void OpenOn(AhiBase *b, IORequest *io, ULONG unit) {
    io->io_Error = IOERR_OPENFAIL;
    if (unit >= AHI_UNITS) return;
    // Replies and flags are written into the whole request.
    if (io->io_Message.mn_Length < sizeof(AHIRequest)) {
        io->io_Error = IOERR_BADLENGTH;
        return;
    }
    if (!b->units[unit]) b->units[unit] = OpenUnit(b, unit);
    if (!b->units[unit]) return;
    b->units[unit]->opens++;
    io->io_Unit = reinterpret_cast<Unit *>(b->units[unit]);
    io->io_Error = 0;
}

// Opens and closes take the base's semaphore: the last close waits while the card plays
// out, and an open meanwhile must wait for the unit to be gone rather than join it.
void DevOpen(FrameBase *fb, IORequest *io, ULONG unit, ULONG) {
    IExec->ObtainSemaphore(&fb->sem);
    OpenOn(reinterpret_cast<AhiBase *>(fb), io, unit);
    IExec->ReleaseSemaphore(&fb->sem);
}

void DevClose(FrameBase *fb, IORequest *io) {
    auto *b = reinterpret_cast<AhiBase *>(fb);
    IExec->ObtainSemaphore(&fb->sem);
    for (ULONG n = 0; n < AHI_UNITS; n++) {
        AhiUnit *u = b->units[n];
        if (!u || io->io_Unit != reinterpret_cast<Unit *>(u)) continue;
        if (--u->opens == 0) {
            CloseUnit(b, u);
            b->units[n] = nullptr;
        }
    }
    IExec->ReleaseSemaphore(&fb->sem);
}

BYTE StartPlaying(AhiUnit *u) {
    if (u->playing || u->held) return 0;
    if (u->driver->StartAudio(AHISF_PLAY, &u->ctrl) != 0) {
        u->driver->StopAudio(AHISF_PLAY, &u->ctrl);
        return AHIE_HARDWARE;
    }
    u->playing = true;
    return 0;
}

// A write is checked, then mixed from the next mix on; it is replied when its last
// frame has been mixed.
BYTE Write(AhiUnit *u, AHIRequest *r) {
    IOStdReq &io = r->ahir_Std;
    ULONG frameBytes = tavro::ahi::FrameBytes(r->ahir_Type);
    if (!frameBytes) return AHIE_BADSAMPLETYPE;
    if (r->ahir_Frequency == 0 || r->ahir_Frequency > kMaxFrequencyFactor * u->ctrl.ahiac_MixFreq)
        return AHIE_BADFREQUENCY;
    if (io.io_Length == 0 || io.io_Length % frameBytes) return IOERR_BADLENGTH;
    if (!io.io_Data || (reinterpret_cast<uintptr_t>(io.io_Data) & 1)) return IOERR_BADADDRESS;
    io.io_Flags &= ~IOF_QUICK;
    u->driver->DisableAudio(&u->ctrl);
    bool taken = u->mixer.Add(r);
    u->driver->EnableAudio(&u->ctrl);
    if (!taken) return AHIE_NOVOICE;
    if (BYTE error = StartPlaying(u)) {
        u->driver->DisableAudio(&u->ctrl);
        u->mixer.Remove(r);
        u->driver->EnableAudio(&u->ctrl);
        return error;
    }
    return -128; // queued: replied later
}

// Reads get the recorded frames from the first read on (16-bit stereo at the mode's frequency).
BYTE Read(AhiUnit *u, AHIRequest *r) {
    IOStdReq &io = r->ahir_Std;
    if (!(u->abilities & AHISF_CANRECORD)) return AHIE_HARDWARE;
    if (r->ahir_Type != AHIST_S16S) return AHIE_BADSAMPLETYPE;
    if (r->ahir_Frequency == 0) r->ahir_Frequency = u->ctrl.ahiac_MixFreq;
    if (r->ahir_Frequency != u->ctrl.ahiac_MixFreq) return AHIE_BADFREQUENCY;
    if (io.io_Length == 0 || io.io_Length % 4) return IOERR_BADLENGTH;
    if (!io.io_Data || (reinterpret_cast<uintptr_t>(io.io_Data) & 1)) return IOERR_BADADDRESS;
    if (!u->recording) {
        if (!u->recorder.Prepare()) return AHIE_NOMEM;
        if (u->driver->StartAudio(AHISF_RECORD, &u->ctrl) != 0) {
            u->driver->StopAudio(AHISF_RECORD, &u->ctrl);
            return AHIE_HARDWARE;
        }
        u->recording = true;
    }
    io.io_Flags &= ~IOF_QUICK;
    io.io_Actual = 0;
    u->driver->DisableAudio(&u->ctrl);
    u->recorder.Add(r);
    u->driver->EnableAudio(&u->ctrl);
    return -128;
}

// The mode's hardware settings: each tag goes to the driver; a _Query tag's answer is
// written where its data points.
BYTE Control(AhiUnit *u, IOStdReq *io) {
    if (!io->io_Data) return IOERR_BADADDRESS;
    BYTE error = 0;
    const TagItem *cursor = static_cast<const TagItem *>(io->io_Data);
    ULONG handled = 0;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        bool query = false;
        for (ULONG q : kQueries) query = query || t->ti_Tag == q;
        if (query) {
            if (!t->ti_Data || (t->ti_Data & 3)) return IOERR_BADADDRESS;
            LONG answer = t->ti_Tag == AHIC_MixFreq_Query
                              ? LONG(u->ctrl.ahiac_MixFreq)
                              : u->driver->AudioHardwareControl(t->ti_Tag, 0, &u->ctrl);
            *reinterpret_cast<LONG *>(t->ti_Data) = answer;
        } else if (u->driver->AudioHardwareControl(t->ti_Tag, LONG(t->ti_Data), &u->ctrl) == 0) {
            error = AHIE_HARDWARE;
        }
        handled++;
    }
    io->io_Actual = handled;
    return error;
}

void BeginIO(FrameBase *, IORequest *io) {
    auto *r = reinterpret_cast<AHIRequest *>(io);
    auto *u = reinterpret_cast<AhiUnit *>(io->io_Unit);
    io->io_Message.mn_Node.ln_Type = NT_MESSAGE;
    io->io_Error = 0;
    BYTE error = 0;
    switch (io->io_Command) {
    case CMD_WRITE: error = Write(u, r); break;
    case CMD_READ: error = Read(u, r); break;
    case CMD_FLUSH: Flush(u); break;
    case CMD_START:
        u->held = false;
        error = u->mixer.Idle() ? 0 : StartPlaying(u);
        break;
    case CMD_STOP:
        u->held = true;
        if (u->playing) u->driver->StopAudio(AHISF_PLAY, &u->ctrl);
        u->playing = false;
        break;
    case AHICMD_CONTROL: error = Control(u, &r->ahir_Std); break;
    default: error = IOERR_NOCMD; break;
    }
    if (error == -128) return;
    io->io_Error = error;
    if (!(io->io_Flags & IOF_QUICK)) IExec->ReplyMsg(&io->io_Message);
}

LONG AbortIO(FrameBase *, IORequest *io) {
    auto *r = reinterpret_cast<AHIRequest *>(io);
    auto *u = reinterpret_cast<AhiUnit *>(io->io_Unit);
    if (!u) return -1;
    u->driver->DisableAudio(&u->ctrl);
    bool found = u->mixer.Remove(r) || u->recorder.Remove(r);
    u->driver->EnableAudio(&u->ctrl);
    if (!found) return -1;
    io->io_Error = IOERR_ABORTED;
    Reply(r);
    return 0;
}

const FrameDependency kDependencies[] = {
    {"dos.library", 36, "main", 1, offsetof(AhiBase, dosBase), offsetof(AhiBase, dos), nullptr, nullptr, 0},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0},
};

const FrameSpecRecord kSpec = {
    .name = AHINAME,
    .versionText = "$VER: ahi.device 6.0 (28.12.2026)",
    .version = 6,
    .revision = 0,
    .baseSize = sizeof(AhiBase),
    .type = NT_DEVICE,
    .priority = 0,
    .residentFlags = 0,
    .dependencies = kDependencies,
    .devOpen = DevOpen,
    .devClose = DevClose,
    .beginIO = BeginIO,
    .abortIO = AbortIO,
};

} // namespace

TAVRO_MODULE(kSpec);
TAVRO_MODULE_RUN_ANSWER("This is a device! Don't run me!", 0)
