// PlaySound FILE/A,UNIT/K/N,VOLUME/K/N: plays a WAV or AIFF file of 16-bit samples through
// ahi.device, a quarter of a second a request, each linked to the one before so they join
// without a gap. VOLUME is a percentage (100, as recorded, by default); Ctrl-C stops. A
// card that takes no sound for 10 seconds ends the command with an error.
#include "sound_file.h"
#include <tavro/arg_text.h>
#include <devices/ahi.h>
#include <devices/timer.h>
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <proto/dos.h>
#include <string>

// Plays a sound file by alternating two write requests on the audio device: while one is out, the
// other's buffer is filled from the file and queued behind it. PlaySound checks the arguments,
// reads the header and seeks to the first sample, then Play runs the loop. WaitFor guards the
// reuse of a buffer, which is refilled only once its request has come back. A Player holds the
// ports, requests and buffers and cleans up on each return from Play. IDOS must be set before the
// rest runs, as Say and Play reach DOS through it.
struct DOSIFace *IDOS = nullptr;

namespace {

const char kName[] = "PlaySound";
constexpr ULONG kBlockMillis = 250;
constexpr ULONG kStallSeconds = 10;

void Say(const std::string &text) { IDOS->PutStr((std::string(kName) + ": " + text + "\n").c_str()); }

// Two requests on one open unit, and a buffer for each; a timer for a card that stalls.
struct Player {
    MsgPort *port = nullptr, *timerPort = nullptr;
    AHIRequest *req[2] = {};
    TimeRequest *timer = nullptr;
    WORD *buffer[2] = {};
    bool open = false, timerOpen = false, sent[2] = {};
    // The order matters: requests still out are aborted and waited for before their buffers go,
    // and the device closes after both are back. Only req[0] was opened, so it alone is closed.
    // req[1] is a plain AllocVec copy and is freed as such. The tests let a half-built Player be
    // destroyed.
    ~Player() {
        for (int i = 0; i < 2; i++) {
            if (sent[i]) {
                IExec->AbortIO(reinterpret_cast<IORequest *>(req[i]));
                IExec->WaitIO(reinterpret_cast<IORequest *>(req[i]));
            }
            IExec->FreeVec(buffer[i]);
        }
        if (open) IExec->CloseDevice(reinterpret_cast<IORequest *>(req[0]));
        IExec->FreeVec(req[1]);
        if (req[0]) IExec->DeleteIORequest(reinterpret_cast<IORequest *>(req[0]));
        if (port) IExec->DeleteMsgPort(port);
        if (timerOpen) IExec->CloseDevice(reinterpret_cast<IORequest *>(timer));
        if (timer) IExec->DeleteIORequest(reinterpret_cast<IORequest *>(timer));
        if (timerPort) IExec->DeleteMsgPort(timerPort);
    }
};

// Done means only that the request has come back; its error is still to be collected. After
// Stalled or Broken it is still marked as sent, and the Player's destructor takes it back.
enum class Waited { Done, Stalled, Broken };

// Waits for a request to come back, for Ctrl-C, or until the card has taken nothing for
// kStallSeconds: a card that stopped playing never replies, and the command must end.
Waited WaitFor(Player &p, AHIRequest *r) {
    auto *io = reinterpret_cast<IORequest *>(r);
    auto *t = reinterpret_cast<IORequest *>(p.timer);
    p.timer->Request.io_Command = TR_ADDREQUEST;
    p.timer->Time.Seconds = kStallSeconds;
    p.timer->Time.Microseconds = 0;
    IExec->SendIO(t);
    Waited how = Waited::Done;
    const ULONG mask = 1UL << p.port->mp_SigBit | 1UL << p.timerPort->mp_SigBit | SIGBREAKF_CTRL_C;
    // A signal can be left over from an earlier reply, so waking proves nothing and the requests
    // themselves are checked again.
    while (!IExec->CheckIO(io)) {
        ULONG got = IExec->Wait(mask);
        if (IExec->CheckIO(io)) break;
        if (got & SIGBREAKF_CTRL_C) {
            how = Waited::Broken;
            break;
        }
        if (IExec->CheckIO(t)) {
            how = Waited::Stalled;
            break;
        }
    }
    // The timer request is taken back on every path, because the next call fills and sends the
    // same one.
    if (!IExec->CheckIO(t)) IExec->AbortIO(t);
    IExec->WaitIO(t);
    return how;
}

// What the audio system's answer to a write means for the file.
std::string WriteError(BYTE error, const tavro::ahi::SoundFile &sound) {
    std::string why;
    switch (error) {
    case AHIE_BADFREQUENCY:
        why = "the audio system does not play a sample rate of " + std::to_string(sound.frequency) + " Hz";
        break;
    case AHIE_BADSAMPLETYPE: why = "the audio system does not play this kind of sample"; break;
    case AHIE_NOMEM: why = "the audio system has no memory for it"; break;
    case AHIE_NOVOICE: why = "every voice of the unit is playing"; break;
    case AHIE_HARDWARE: why = "the card could not play it"; break;
    // Any other code leaves why empty, and the message then carries just the number.
    default: break;
    }
    return "not played (error " + std::to_string(error) + (why.empty() ? "" : ": " + why) + ")";
}

LONG Play(CONST_STRPTR name, BPTR file, const tavro::ahi::SoundFile &sound, ULONG unit, LONG volume) {
    Player p;
    ULONG frameBytes = 2 * sound.channels;
    // Whole frames only, so a block never splits one. At 44100 Hz in stereo this is 11025 + 1
    // frames of 4 bytes, 44104 bytes. The added frame keeps the block from being empty at very low
    // rates, and UQUAD keeps the product from overflowing.
    ULONG blockBytes = ULONG((UQUAD(sound.frequency) * kBlockMillis / 1000 + 1) * frameBytes);
    p.port = IExec->CreateMsgPort();
    p.timerPort = IExec->CreateMsgPort();
    if (p.port) p.req[0] = reinterpret_cast<AHIRequest *>(IExec->CreateIORequest(p.port, sizeof(AHIRequest)));
    if (p.req[0]) p.req[1] = static_cast<AHIRequest *>(IExec->AllocVec(sizeof(AHIRequest), MEMF_SHARED));
    if (p.timerPort) p.timer = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(p.timerPort, sizeof(TimeRequest)));
    for (int i = 0; i < 2; i++) p.buffer[i] = static_cast<WORD *>(IExec->AllocVec(blockBytes, MEMF_SHARED));
    // req[1] is allocated only after the port and req[0] exist, so testing it covers all three.
    if (!p.req[1] || !p.timer || !p.buffer[0] || !p.buffer[1]) {
        IDOS->PrintFault(ERROR_NO_FREE_STORE, kName);
        return RETURN_FAIL;
    }
    if (IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, reinterpret_cast<IORequest *>(p.timer), 0)) {
        Say(std::string(TIMERNAME) + " does not open");
        return RETURN_FAIL;
    }
    p.timerOpen = true;
    if (BYTE error = IExec->OpenDevice(AHINAME, unit, reinterpret_cast<IORequest *>(p.req[0]), 0)) {
        Say(std::string(AHINAME) + " unit " + std::to_string(unit) + " does not open (error " + std::to_string(error) + ")");
        return RETURN_ERROR;
    }
    // From here the destructor closes the device. The copy below gives req[1] the same device,
    // unit and reply port, so one open serves both.
    p.open = true;
    *p.req[1] = *p.req[0];
    UQUAD left = sound.dataBytes;
    int current = 0;
    LONG rc = RETURN_OK;
    // Each turn handles one of the two requests: collect it if it was sent, refill it, send it and
    // switch to the other. The first two turns have nothing to wait for, so both blocks are queued
    // at once.
    for (;;) {
        if (p.sent[current]) {
            Waited how = WaitFor(p, p.req[current]);
            if (how == Waited::Broken) {
                IDOS->PrintFault(ERROR_BREAK, kName);
                rc = RETURN_WARN;
                break;
            }
            if (how == Waited::Stalled) {
                Say("the sound stopped: the card took nothing for " + std::to_string(kStallSeconds) + " seconds");
                rc = RETURN_ERROR;
                break;
            }
            // Takes the reply off the port and yields the device's error. Clearing sent then
            // allows the buffer to be refilled.
            BYTE error = IExec->WaitIO(reinterpret_cast<IORequest *>(p.req[current]));
            p.sent[current] = false;
            if (error) {
                Say(std::string(name) + ": " + WriteError(error, sound));
                rc = RETURN_ERROR;
                break;
            }
        }
        // Catches a break on turns that did not wait in WaitFor.
        if (IDOS->CheckSignal(SIGBREAKF_CTRL_C)) {
            IDOS->PrintFault(ERROR_BREAK, kName);
            rc = RETURN_WARN;
            break;
        }
        ULONG n = left < blockBytes ? ULONG(left) : blockBytes;
        // Nothing is left to read, but the other block may still be playing. With three blocks
        // sent as 0, 1, 0, the loop collects 1, switches to 0, collects that and stops, since
        // neither is out any more.
        if (n == 0) {
            if (!p.sent[current ^ 1]) break;
            current ^= 1;
            continue;
        }
        // A read error, returned as -1, ends here as well as a short read. A block still playing
        // is then aborted by the destructor.
        if (IDOS->Read(file, p.buffer[current], LONG(n)) != LONG(n)) {
            Say("the file ended early");
            rc = RETURN_ERROR;
            break;
        }
        left -= n;
        // The device is given big-endian samples. n / 2 counts the 16-bit samples of all channels
        // together.
        if (sound.littleEndian)
            for (ULONG i = 0; i < n / 2; i++) p.buffer[current][i] = WORD(__builtin_bswap16(UWORD(p.buffer[current][i])));
        AHIRequest *r = p.req[current];
        r->ahir_Std.io_Command = CMD_WRITE;
        r->ahir_Std.io_Data = p.buffer[current];
        r->ahir_Std.io_Length = n;
        r->ahir_Std.io_Offset = 0;
        r->ahir_Type = sound.channels == 2 ? AHIST_S16S : AHIST_M16S;
        r->ahir_Frequency = sound.frequency;
        r->ahir_Volume = volume;
        // Half of 0x10000, the centre between left and right.
        r->ahir_Position = 0x8000;
        // Linked only while the other request is out; one already collected has nothing left to
        // follow, so this block then starts by itself.
        r->ahir_Link = p.sent[current ^ 1] ? p.req[current ^ 1] : nullptr;
        IExec->SendIO(reinterpret_cast<IORequest *>(r));
        p.sent[current] = true;
        current ^= 1;
    }
    return rc;
}

LONG PlaySound(STRPTR, LONG) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 36);
    if (!(IDOS = dos.get())) return RETURN_FAIL;
    LONG args[3] = {};
    RDArgs *rda = IDOS->ReadArgs("FILE/A,UNIT/K/N,VOLUME/K/N", args, nullptr);
    if (!rda) {
        IDOS->PrintFault(IDOS->IoErr(), kName);
        return RETURN_ERROR;
    }
    auto name = tavro::ArgText(args[0]);
    // ReadArgs gives a /N option as a pointer to its number, or null when it is absent. The
    // numbers belong to rda, so they are read before FreeArgs.
    LONG unit = args[1] ? *reinterpret_cast<LONG *>(args[1]) : 0;
    LONG percent = args[2] ? *reinterpret_cast<LONG *>(args[2]) : 100;
    LONG rc = RETURN_ERROR;
    if (unit < 0 || unit >= AHI_UNITS) {
        Say("UNIT is a number from 0 to " + std::to_string(AHI_UNITS - 1));
    } else if (percent < 0 || percent > 400) {
        Say("VOLUME is a percentage from 0 to 400");
    } else if (BPTR file = IDOS->Open(name, MODE_OLDFILE)) {
        tavro::ahi::SoundFile sound;
        // A null answer means the header was understood; otherwise it is the reason to print.
        if (const char *why = tavro::ahi::ReadSoundHeader(IDOS, file, sound)) {
            Say(std::string(name) + ": " + why);
        } else if (sound.dataStart > 0x7FFFFFFF || IDOS->Seek(file, LONG(sound.dataStart), OFFSET_BEGINNING) < 0) {
            IDOS->PrintFault(IDOS->IoErr(), (std::string(kName) + ": " + name).c_str());
        } else {
            // The volume is 16.16 fixed point: 100 percent gives 0x10000, 50 gives 0x8000 and the
            // limit of 400 gives 0x40000.
            rc = Play(name, file, sound, ULONG(unit), LONG((QUAD(percent) << 16) / 100));
        }
        IDOS->Close(file);
    } else {
        IDOS->PrintFault(IDOS->IoErr(), (std::string(kName) + ": " + name).c_str());
    }
    IDOS->FreeArgs(rda);
    return rc;
}

} // namespace

TAVRO_PROGRAM(PlaySound)
