// Playback and recording: AHI mixes into a buffer in system memory, the soft interrupt
// copies it into the half of the chip-memory playback buffer that is not playing, and
// the chip interrupt feeds the 8051's window from the playing half, 960 bytes at a time.
#include "smiaudio_private.h"
#include <smiaudio/smiaudio_regs.h>
#include <exec/execbase.h>
#include <tavro/hw.h>
#include <cstring>

namespace {

constexpr ULONG kPiece = SMI_WINDOW_HALF;
constexpr ULONG kRecordingHalf = 16384;
constexpr ULONG kChipBufferOffset = 524257;
// The recording buffer sits apart from the playback buffer, so the two never share memory.
constexpr ULONG kRecordingOffset = 0x40000;

UBYTE *ChipBuffers(CardData *c) {
    return reinterpret_cast<UBYTE *>(uintptr_t((c->fbBase + c->fbSize - kChipBufferOffset) & ~31u));
}

ULONG CallHook(Hook *h, APTR object, APTR message) {
    return h ? gSmi.base->utility->CallHookPkt(h, object, message) : 0;
}

ULONG Pieces(CardData *c) { return c->halfSize / kPiece; }

} // namespace

ULONG StartAudio(AHIsubIFace *, ULONG flags, AHIAudioCtrlDrv *a) {
    CardData *c = a ? static_cast<CardData *>(a->ahiac_DriverData) : nullptr;
    if (!c) return 1;
    if (flags & AHISF_PLAY) {
        ULONG samples = a->ahiac_BuffSamples;
        ULONG h = samples * ((a->ahiac_Flags & AHIACF_STEREO) ? 4 : 2);
        // The window is fed in whole pieces, and the mix buffer must hold a half's samples.
        ULONG mixNeeded = (a->ahiac_Flags & AHIACF_HIFI) ? h * 2 : h;
        if (samples == 0 || samples > 0x10000 || h % kPiece != 0 || 2 * h > kRecordingOffset ||
            a->ahiac_BuffSize < mixNeeded) {
            IExec->DebugPrintF("SMIAUDIO: Unsupported buffer of %ld samples (%ld bytes)\n", samples,
                               a->ahiac_BuffSize);
            return 1;
        }
        c->mixBuffer = static_cast<UBYTE *>(AllocSystem(a->ahiac_BuffSize));
        if (!c->mixBuffer) {
            ShowMessage("Unable to allocate %ld bytes for mixing buffer.", a->ahiac_BuffSize);
            return 1;
        }
        IExec->DebugPrintF("SMIAUDIO: ahiac_BuffSize (Mix buffer) = %ld, 0x%lx\n", a->ahiac_BuffSize, a->ahiac_BuffSize);
        IExec->DebugPrintF("SMIAUDIO: dma_buffer_size (Half playback_buffer) = %ld, 0x%lx\n", h, h);
        IExec->DebugPrintF("SMIAUDIO: ahiac_PlayerFreq = %d Hz\n", a->ahiac_PlayerFreq >> 16);
        IExec->DebugPrintF("SMIAUDIO: ahiac_BuffSamples = %ld\n", samples);
        c->playbackBuffer = ChipBuffers(c);
        IExec->DebugPrintF("SMIAUDIO: mix_buffer at 0x%lx\n", ULONG(uintptr_t(c->mixBuffer)));
        IExec->DebugPrintF("SMIAUDIO: playback_buffer at 0x%lx\n", ULONG(uintptr_t(c->playbackBuffer)));
        memset(c->playbackBuffer, 0, 2 * h);
        IExec->CacheClearE(c->playbackBuffer, 2 * h, CACRF_ClearD);
        ChipWrite32(c, SMI_INT_MASK, ChipRead32(c, SMI_INT_MASK) | SMI_INT_PLAYBACK | SMI_INT_8051);
        c->halfSize = h;
        c->piece = 0;
        c->fillPointer = c->playbackBuffer + h;
        c->samplesPerHalf = samples;
        c->playing = 1;
        c->halfFilled = 1;
        c->underruns = 0;
        c->playingHalf = 0;
        c->memoryHalf = 0;
    }
    if (flags & AHISF_RECORD) {
        c->recordingSize = kRecordingHalf;
        c->recordingBuffer = ChipBuffers(c) + kRecordingOffset;
        memset(c->recordingBuffer, 0, 2 * kRecordingHalf);
        SaveMixer(c);
        RouteMixer(c);
        ChipWrite32(c, SMI_INT_MASK, ChipRead32(c, SMI_INT_MASK) | SMI_INT_8051);
        c->recording = 1;
        c->recordingHalf = c->recordingBuffer + kRecordingHalf;
        c->recordingRunning = 1;
        c->recordingFill = 0;
        // The 8051 fills its recording window from the codec's ADC while recording runs.
        if (!RecordStartStop(c)) {
            StopAudio(nullptr, AHISF_RECORD, a);
            return 5;
        }
    }
    if (!(flags & AHISF_PLAY)) return 0;
    for (ULONG i = 0; i < 2 * kPiece; i += 4) ChipWrite32(c, SMI_8051_MEMORY + SMI_WINDOW + i, 0);
    IExec->DebugPrintF("SMIAUDIO: Starting playback...\n");
    return StartStop(c) ? 0 : 5;
}

void StopAudio(AHIsubIFace *, ULONG flags, AHIAudioCtrlDrv *a) {
    CardData *c = a ? static_cast<CardData *>(a->ahiac_DriverData) : nullptr;
    if (!c) return;
    if ((flags & AHISF_PLAY) && c->playing) {
        // The interrupts see a stopped card before its buffers go.
        IExec->Disable();
        c->playing = 0;
        c->samplesPerHalf = 0;
        c->halfSize = 0;
        c->fillPointer = nullptr;
        UBYTE *mix = c->mixBuffer;
        c->mixBuffer = nullptr;
        IExec->Enable();
        FreeSystem(mix);
        c->halfFilled = 0;
        IExec->DebugPrintF("SMIAUDIO: Stopping playback...\n");
        StartStop(c);
    }
    if ((flags & AHISF_RECORD) && c->recording) {
        RestoreMixer(c);
        IExec->Disable();
        c->recording = 0;
        IExec->Enable();
        RecordStartStop(c);
        c->recordingRunning = 0;
        c->recordingBuffer = nullptr;
        c->recordingSize = 0;
        c->recording = 0;
    }
}

// One filled half of the 8051's recording window into the recording buffer; each half of
// the buffer that fills goes to the recording soft interrupt.
static void TakeRecorded(CardData *c, UBYTE half) {
    ULONG src = c->regBase + SMI_8051_MEMORY + SMI_RECORD_WINDOW + (half == 2 ? kPiece : 0);
    for (ULONG i = 0; i < kPiece; i += 4) {
        ULONG word = HwRead32(reinterpret_cast<APTR>(uintptr_t(src + i)), HWB_NONE);
        UBYTE *to = c->recordingBuffer + c->recordingFill;
        to[0] = UBYTE(word >> 24);
        to[1] = UBYTE(word >> 16);
        to[2] = UBYTE(word >> 8);
        to[3] = UBYTE(word);
        c->recordingFill += 4;
        if (c->recordingFill % kRecordingHalf) continue;
        c->recordingHalf = c->recordingBuffer + c->recordingFill - kRecordingHalf;
        if (c->recordingFill == 2 * kRecordingHalf) c->recordingFill = 0;
        c->recordingRunning = 0;
        IExec->Cause(&c->recInterrupt);
    }
}

ULONG ChipInterrupt(ExceptionContext *, ExecBase *, APTR data) {
    CardData *c = static_cast<CardData *>(data);
    if (!(ChipRead32(c, SMI_INT_STATUS) & SMI_INT_8051)) return 0;
    ChipRead32(c, SMI_8051_ACK);
    // The program says which of its windows is ready.
    UBYTE played = ChipRead8(c, SMI_8051_MEMORY + SMI_MB_EVENT_PLAY);
    UBYTE recorded = ChipRead8(c, SMI_8051_MEMORY + SMI_MB_EVENT_RECORD);
    if (played) ChipWrite8(c, SMI_8051_MEMORY + SMI_MB_EVENT_PLAY, 0);
    if (recorded) ChipWrite8(c, SMI_8051_MEMORY + SMI_MB_EVENT_RECORD, 0);
    if (recorded && c->recording && c->recordingBuffer) TakeRecorded(c, recorded);
    if (!played || !c->playing || !c->playbackBuffer || Pieces(c) == 0) return 1;
    const UBYTE *src = c->playbackBuffer + (c->playingHalf ? c->halfSize : 0) + c->piece * kPiece;
    ULONG dst = c->regBase + SMI_8051_MEMORY + SMI_WINDOW + (c->memoryHalf ? kPiece : 0);
    c->memoryHalf ^= 1;
    for (ULONG i = 0; i < kPiece; i += 4) {
        ULONG word = ULONG(src[i]) << 24 | ULONG(src[i + 1]) << 16 | ULONG(src[i + 2]) << 8 | src[i + 3];
        HwWrite32(reinterpret_cast<APTR>(uintptr_t(dst + i)), word, HWB_NONE);
    }
    if (++c->piece < Pieces(c)) return 1;
    c->piece = 0;
    c->playingHalf ^= 1;
    // The half that plays now was to be filled by the mixer since the last switch: when it
    // was not, it plays again what it held (a host too slow for the card). Said in the log
    // at the first time and at every tenfold, not on each half.
    if (!c->halfFilled) {
        ULONG n = ++c->underruns;
        while (n % 10 == 0) n /= 10;
        if (n == 1) IExec->DebugPrintF("SMIAUDIO: underrun: the mixer was late for %ld halves\n", c->underruns);
    }
    c->fillPointer = c->playbackBuffer + (c->playingHalf ? 0 : c->halfSize);
    c->halfFilled = 0;
    IExec->Cause(&c->playInterrupt);
    return 1;
}

ULONG PlaybackSoftInt(ExceptionContext *, ExecBase *, APTR data) {
    CardData *c = static_cast<CardData *>(data);
    AHIAudioCtrlDrv *a = c->owner;
    if (a && c->playing && c->mixBuffer && c->fillPointer) {
        ULONG skip = CallHook(a->ahiac_PreTimerFunc, a, nullptr);
        CallHook(a->ahiac_PlayerFunc, a, nullptr);
        if (!skip) CallHook(a->ahiac_MixerFunc, a, c->mixBuffer);
        ULONG samples = c->halfSize / 2;
        UBYTE *to = c->fillPointer;
        const UBYTE *from = c->mixBuffer;
        ULONG step = (a->ahiac_Flags & AHIACF_HIFI) ? 4 : 2; // 32-bit mixing: the high 16 bits
        for (ULONG i = 0; i < samples; i++) {
            to[2 * i] = from[i * step];
            to[2 * i + 1] = from[i * step + 1];
        }
        IExec->CacheClearE(to, c->halfSize, CACRF_ClearD);
        CallHook(a->ahiac_PostTimerFunc, a, nullptr);
    }
    c->halfFilled = 1;
    return 0;
}

ULONG RecordingSoftInt(ExceptionContext *, ExecBase *, APTR data) {
    CardData *c = static_cast<CardData *>(data);
    AHIAudioCtrlDrv *a = c->owner;
    IExec->DebugPrintF("Rec int!\n");
    if (!a || !c->recording || !c->recordingHalf) return 0;
    IExec->CacheClearE(c->recordingHalf, kRecordingHalf, CACRF_InvalidateD);
    for (ULONG i = 0; i < kRecordingHalf; i += 2) {
        UBYTE t = c->recordingHalf[i];
        c->recordingHalf[i] = c->recordingHalf[i + 1];
        c->recordingHalf[i + 1] = t;
    }
    AHIRecordMessage msg = {AHIST_S16S, c->recordingHalf, kRecordingHalf / 4};
    CallHook(a->ahiac_SamplerFunc, a, &msg);
    IExec->CacheClearE(c->recordingHalf, kRecordingHalf, CACRF_ClearD);
    c->recordingRunning = 1;
    return 0;
}
