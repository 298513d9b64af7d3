#ifndef TAVRO_HW_AUDIO_DISC_H
#define TAVRO_HW_AUDIO_DISC_H
// An audio CD for the CD drive models: tracks of CD audio (44,100 stereo frames of 16-bit
// samples a second, 588 of them to a CD frame) made from sample files, and data tracks of
// blocks. The drive builds its table of contents, plays and reports positions from it.
#include <exec/types.h>
#include <memory>
#include <string>
#include <vector>

namespace tavro::hw {

struct AudioDisc {
    struct Track {
        bool data = false;
        // Audio: big-endian 16-bit stereo frames, padded with silence to whole CD frames.
        std::vector<UBYTE> samples;
        ULONG frames = 0; // CD frames (1/75 s); a data track's blocks
    };
    UBYTE firstTrack = 1;
    std::vector<Track> tracks;

    static constexpr ULONG kBytesPerFrame = 2352;
    static constexpr ULONG kLeadIn = 150; // the 2-second pre-gap the addresses count

    // Start of track i as a block address from 0; i == tracks.size() is the lead-out.
    ULONG TrackStart(size_t i) const;
    ULONG LeadOut() const { return TrackStart(tracks.size()); }
    // The track holding block `lba`, or -1 past the last.
    int TrackAt(ULONG lba) const;

    // Adds an audio track from a sample file: AIFF with 16-bit stereo samples at 44.1 kHz,
    // or raw CD audio (".cdr": big-endian 16-bit stereo frames). False with a reason when
    // the file cannot be used.
    bool AddAudioFile(const std::string &path, std::string &why);
    void AddAudio(std::vector<UBYTE> bigEndianFrames);
    void AddData(ULONG blocks);
    // A disc description: one line per track, a sample file (relative to `folder`) or
    // "data BLOCKS"; "first N" sets the first track number; '#' starts a comment.
    static std::unique_ptr<AudioDisc> Describe(const std::string &path, const std::string &folder, std::string &why);
};

// Big-endian 16-bit stereo frames of an AIFF file's sound data (16-bit, 2 channels,
// 44.1 kHz only); empty with a reason otherwise.
std::vector<UBYTE> ReadCdAiff(const std::string &path, std::string &why);
// An AIFF file of CD audio frames, as the CD file system offers a track.
std::vector<UBYTE> MakeCdAiff(const std::vector<UBYTE> &frames);

} // namespace tavro::hw

#endif
