#ifndef TAVRO_AHI_VOICE_MIXER_H
#define TAVRO_AHI_VOICE_MIXER_H
// The voices of one unit: each plays a chain of write requests (a request linked to the
// one before it follows it without a gap), resampled to the mix frequency by linear
// interpolation, scaled by its volume and stereo position, and summed with the other
// voices into 16-bit stereo frames, clipped.
#include <devices/ahi.h>
#include <exec/lists.h>

namespace tavro::ahi {

constexpr ULONG kVoices = 16;

struct Voice {
    struct MinList queue; // requests by their message node; the head plays
    UQUAD phase;          // 32.32 frames into the head request
};

class VoiceMixer {
public:
    // Replies a finished request (from the mixing context).
    using Finished = void (*)(AHIRequest *);
    void Init(ULONG mixFrequency, Finished finished);
    // Takes a checked request: after its link when that still plays, else on a free voice.
    // False when every voice is busy.
    bool Add(AHIRequest *r);
    // Takes a request out wherever it waits or plays; false when it is not here. Its
    // io_Actual says how many of its bytes were played.
    bool Remove(AHIRequest *r);
    // Every request, in voice order, for a flush.
    AHIRequest *First();
    bool Idle();
    // frames stereo frames of big-endian 16-bit samples into to.
    void Mix(WORD *to, ULONG frames);

private:
    LONG Sample(AHIRequest *r, ULONG frame, int channel) const;
    Voice voices_[kVoices];
    ULONG mixFrequency_ = 48000;
    Finished finished_ = nullptr;
};

// The bytes of one sample frame of a request's type, or 0 for a type the mixer does not play.
ULONG FrameBytes(ULONG type);

} // namespace tavro::ahi

#endif
