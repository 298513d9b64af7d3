#ifndef TAVRO_AHI_SOUND_RECORDER_H
#define TAVRO_AHI_SOUND_RECORDER_H
// What a unit records: the driver's blocks of 16-bit stereo frames go into a ring, and
// read requests take them in order, each replied once it is full. When no read takes
// them the oldest frames make room.
#include <devices/ahi.h>
#include <exec/lists.h>

namespace tavro::ahi {

class SoundRecorder {
public:
    using Finished = void (*)(AHIRequest *);
    void Init(Finished finished);
    bool Prepare(); // the ring, made when recording starts
    void Release();
    void Add(AHIRequest *r);
    bool Remove(AHIRequest *r);
    AHIRequest *First();
    // frames stereo frames from the driver (its recording context).
    void Take(const WORD *frames, ULONG count);

private:
    void Serve();
    struct MinList reads_;
    ULONG *ring_ = nullptr; // one frame a word
    ULONG start_ = 0, count_ = 0;
    Finished finished_ = nullptr;
};

} // namespace tavro::ahi

#endif
