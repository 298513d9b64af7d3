// Recorded frames from the driver to the read requests.
#include "sound_recorder.h"
#include <proto/exec.h>
#include <cstring>

namespace tavro::ahi {
namespace {

// Buffers recorded frames in a ring until read requests want them. Take appends frames and Add
// queues a request; both end in Serve, which copies from the ring into the head request and passes
// it to finished_ once full. Init comes first, since it sets up the list, and Prepare before any
// frames can be kept. Nothing here locks the list or the ring, so callers must keep these calls
// from overlapping.
constexpr ULONG kRingFrames = 65536;

AHIRequest *Head(MinList &l) {
    Node *n = reinterpret_cast<Node *>(l.mlh_Head);
    return n->ln_Succ ? reinterpret_cast<AHIRequest *>(n) : nullptr;
}

} // namespace

void SoundRecorder::Init(Finished finished) {
    finished_ = finished;
    IExec->NewList(reinterpret_cast<List *>(&reads_));
}

bool SoundRecorder::Prepare() {
    // A ring from an earlier start is used again, but its old frames are forgotten.
    if (!ring_) ring_ = static_cast<ULONG *>(IExec->AllocVec(kRingFrames * 4, MEMF_SHARED));
    start_ = count_ = 0;
    return ring_ != nullptr;
}

void SoundRecorder::Release() {
    IExec->FreeVec(ring_);
    ring_ = nullptr;
}

void SoundRecorder::Add(AHIRequest *r) {
    IExec->AddTail(reinterpret_cast<List *>(&reads_), &r->ahir_Std.io_Message.mn_Node);
    Serve();
}

bool SoundRecorder::Remove(AHIRequest *r) {
    for (AHIRequest *q = Head(reads_); q;) {
        if (q == r) {
            IExec->Remove(&r->ahir_Std.io_Message.mn_Node);
            return true;
        }
        Node *n = q->ahir_Std.io_Message.mn_Node.ln_Succ;
        q = n->ln_Succ ? reinterpret_cast<AHIRequest *>(n) : nullptr;
    }
    return false;
}

AHIRequest *SoundRecorder::First() { return Head(reads_); }

void SoundRecorder::Take(const WORD *frames, ULONG count) {
    if (!ring_) return;
    for (ULONG i = 0; i < count; i++) {
        ULONG frame;
        memcpy(&frame, frames + 2 * i, 4);
        if (count_ == kRingFrames) { // nobody read them: the oldest go
            start_ = (start_ + 1) % kRingFrames;
            count_--;
        }
        ring_[(start_ + count_) % kRingFrames] = frame;
        count_++;
    }
    Serve();
}

// Fills the reads in order from the ring.
void SoundRecorder::Serve() {
    while (AHIRequest *r = Head(reads_)) {
        IOStdReq &io = r->ahir_Std;
        // Counted in whole frames, so a request's io_Length has to be a multiple of 4.
        ULONG want = (io.io_Length - io.io_Actual) / 4;
        ULONG n = want < count_ ? want : count_;
        auto *to = static_cast<UBYTE *>(io.io_Data) + io.io_Actual;
        for (ULONG i = 0; i < n; i++) memcpy(to + 4 * i, &ring_[(start_ + i) % kRingFrames], 4);
        start_ = (start_ + n) % kRingFrames;
        count_ -= n;
        io.io_Actual += 4 * n;
        // The ring ran dry: the request stays at the head and goes on from io_Actual next time.
        // Asking for 4000 bytes with 600 frames held, it gets 2400 now and waits for 400 more
        // frames.
        if (io.io_Actual < io.io_Length) return;
        // Unlinked first, because finished_ gives the request away.
        IExec->Remove(&io.io_Message.mn_Node);
        io.io_Error = 0;
        finished_(r);
    }
}

} // namespace tavro::ahi
