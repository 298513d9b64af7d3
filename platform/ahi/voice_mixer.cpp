// Mixing a unit's voices into the buffer the driver hands to its chip.
#include "voice_mixer.h"
#include <proto/exec.h>

namespace tavro::ahi {
namespace {

// Plays chains of write requests side by side into one stereo buffer. Add queues a request on a
// voice, Mix steps each voice through its chain and passes finished requests to finished_, and
// Remove takes one out early. A voice's phase counts from the start of its head request, so code
// that changes the head must adjust the phase too. Init has to run first, and requests need a type
// FrameBytes knows, since Frames divides by its result.
AHIRequest *Head(Voice &v) {
    Node *n = reinterpret_cast<Node *>(v.queue.mlh_Head);
    return n->ln_Succ ? reinterpret_cast<AHIRequest *>(n) : nullptr;
}
AHIRequest *After(AHIRequest *r) {
    Node *n = r->ahir_Std.io_Message.mn_Node.ln_Succ;
    return n && n->ln_Succ ? reinterpret_cast<AHIRequest *>(n) : nullptr;
}
ULONG Frames(AHIRequest *r) { return r->ahir_Std.io_Length / FrameBytes(r->ahir_Type); }

// Gains of the two sides in 16.16: full on both at the centre, the far side fading out
// towards either end.
void Gains(AHIRequest *r, LONG gain[2]) {
    LONG p = r->ahir_Position < 0 ? 0 : r->ahir_Position > 0x10000 ? 0x10000 : r->ahir_Position;
    // At a position of 0x4000 the sides come to 0x18000 and 0x8000; capped at 0x10000, the first
    // plays in full and the second at half.
    LONG side[2] = {2 * (0x10000 - p), 2 * p};
    for (int c = 0; c < 2; c++) {
        LONG s = side[c] > 0x10000 ? 0x10000 : side[c];
        gain[c] = LONG((QUAD(r->ahir_Volume) * s) >> 16);
    }
}

// Beyond 2^20 a voice clips whatever the others add, so the sum of every voice stays in range.
LONG Scale(LONG sample, LONG gain) {
    QUAD v = (QUAD(sample) * gain + 0x8000) >> 16;
    // Sixteen voices at this bound add up to 2^24, well within a LONG.
    return LONG(v > 0x100000 ? 0x100000 : v < -0x100000 ? -0x100000 : v);
}

} // namespace

ULONG FrameBytes(ULONG type) {
    switch (type) {
    case AHIST_M16S: return 2;
    case AHIST_S16S: return 4;
    default: return 0;
    }
}

// mixFrequency must not be 0, as Mix divides by it.
void VoiceMixer::Init(ULONG mixFrequency, Finished finished) {
    mixFrequency_ = mixFrequency;
    finished_ = finished;
    for (Voice &v : voices_) {
        IExec->NewList(reinterpret_cast<List *>(&v.queue));
        v.phase = 0;
    }
}

bool VoiceMixer::Add(AHIRequest *r) {
    Node *node = &r->ahir_Std.io_Message.mn_Node;
    if (r->ahir_Link) {
        // The link is only compared with queued requests, not followed, so it may name one that
        // has already been replied.
        for (Voice &v : voices_)
            for (AHIRequest *q = Head(v); q; q = After(q))
                if (q == r->ahir_Link) {
                    // Behind the whole chain, so requests linked in turn keep their order.
                    IExec->AddTail(reinterpret_cast<List *>(&v.queue), node);
                    return true;
                }
    }
    for (Voice &v : voices_)
        if (!Head(v)) {
            v.phase = 0;
            IExec->AddTail(reinterpret_cast<List *>(&v.queue), node);
            return true;
        }
    return false;
}

bool VoiceMixer::Remove(AHIRequest *r) {
    for (Voice &v : voices_) {
        AHIRequest *head = Head(v);
        for (AHIRequest *q = head; q; q = After(q)) {
            if (q != r) continue;
            if (q == head) {
                ULONG played = ULONG(v.phase >> 32);
                // Mix drops a finished request only when it makes the next frame, so the phase can
                // already be past the end: at 101 of 100 frames, 100 count as played.
                if (played > Frames(q)) played = Frames(q);
                q->ahir_Std.io_Actual = played * FrameBytes(q->ahir_Type);
                v.phase = 0; // the next in the chain starts at once
            } else {
                q->ahir_Std.io_Actual = 0;
            }
            IExec->Remove(&q->ahir_Std.io_Message.mn_Node);
            return true;
        }
    }
    return false;
}

AHIRequest *VoiceMixer::First() {
    for (Voice &v : voices_)
        if (AHIRequest *r = Head(v)) return r;
    return nullptr;
}

bool VoiceMixer::Idle() { return First() == nullptr; }

// A mono request gives the same sample for both channels.
LONG VoiceMixer::Sample(AHIRequest *r, ULONG frame, int channel) const {
    const WORD *data = static_cast<const WORD *>(r->ahir_Std.io_Data);
    return r->ahir_Type == AHIST_S16S ? data[2 * frame + channel] : data[frame];
}

void VoiceMixer::Mix(WORD *to, ULONG frames) {
    for (ULONG i = 0; i < 2 * frames; i++) to[i] = 0;
    LONG sum[2];
    for (ULONG f = 0; f < frames; f++) {
        sum[0] = sum[1] = 0;
        for (Voice &v : voices_) {
            AHIRequest *r = Head(v);
            // Finished requests go, the next of the chain carries on from the same phase.
            while (r && (v.phase >> 32) >= Frames(r)) {
                // The overshoot carries over: a phase of 101.5 in a request of 100 frames starts
                // the next at 1.5. The loop repeats because one step can pass several short
                // requests.
                v.phase -= UQUAD(Frames(r)) << 32;
                IExec->Remove(&r->ahir_Std.io_Message.mn_Node);
                r->ahir_Std.io_Actual = r->ahir_Std.io_Length;
                r->ahir_Std.io_Error = 0;
                finished_(r);
                // Read afresh from the queue, since r was given away.
                r = Head(v);
            }
            if (!r) {
                v.phase = 0;
                continue;
            }
            ULONG at = ULONG(v.phase >> 32), fraction = ULONG(v.phase);
            // The last frame blends into the first of the next request, which keeps the join
            // smooth; at the end of the chain the sample is held.
            AHIRequest *nextReq = at + 1 < Frames(r) ? r : After(r);
            ULONG nextAt = at + 1 < Frames(r) ? at + 1 : 0;
            LONG gain[2];
            Gains(r, gain);
            for (int c = 0; c < 2; c++) {
                LONG a = Sample(r, at, c);
                LONG b = nextReq ? Sample(nextReq, nextAt, c) : a;
                // Rounds to the nearest: from 100 to 200 with a fraction of 0x40000000, a quarter,
                // gives 125.
                LONG s = fraction ? a + LONG((QUAD(b - a) * fraction + (1LL << 31)) >> 32) : a;
                sum[c] += Scale(s, gain[c]);
            }
            // The step in 32.32 frames: 24000 Hz into 48000 Hz advances by half a frame,
            // 0x80000000.
            v.phase += (UQUAD(r->ahir_Frequency) << 32) / mixFrequency_;
        }
        // Clipped only after all voices are added, so loud voices of opposite sign can still
        // cancel out.
        for (int c = 0; c < 2; c++) to[2 * f + c] = WORD(sum[c] > 32767 ? 32767 : sum[c] < -32768 ? -32768 : sum[c]);
    }
}

} // namespace tavro::ahi
