// Audio discs for the CD drive models, made from sample files.
#include "audio_disc.h"
#include <cstring>
#include <fstream>
#include <sstream>

namespace tavro::hw {
namespace {

// Each byte is widened to ULONG before its shift, so a top byte of 0x80 or more never lands in a
// signed int's sign bit.
ULONG Be32(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }
void Put32(std::vector<UBYTE> &v, ULONG x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(UBYTE(x >> s));
}
void Put16(std::vector<UBYTE> &v, ULONG x) {
    v.push_back(UBYTE(x >> 8));
    v.push_back(UBYTE(x));
}

// An empty file still succeeds with no bytes; only a failed open sets why, so callers must check
// the contents themselves.
bool ReadWhole(const std::string &path, std::vector<UBYTE> &bytes, std::string &why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot open " + path;
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// 44,100 as an 80-bit IEEE extended number.
constexpr UBYTE kRate44100[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};

} // namespace

// An index past the last track gives the disc's total length, since the sum stops at the end of
// the list.
ULONG AudioDisc::TrackStart(size_t i) const {
    ULONG at = 0;
    for (size_t t = 0; t < i && t < tracks.size(); t++) at += tracks[t].frames;
    return at;
}

// Each track owns its start but not its end: with tracks of 10 and 5 frames, block 9 gives 0,
// block 10 gives 1 and block 15 gives -1.
int AudioDisc::TrackAt(ULONG lba) const {
    ULONG at = 0;
    for (size_t t = 0; t < tracks.size(); t++) {
        if (lba < at + tracks[t].frames) return int(t);
        at += tracks[t].frames;
    }
    return -1;
}

void AudioDisc::AddAudio(std::vector<UBYTE> frames) {
    Track t;
    // Rounds up, so a partly filled last frame is kept and the resize fills its rest with zero
    // samples.
    size_t whole = (frames.size() + kBytesPerFrame - 1) / kBytesPerFrame;
    // No track may have zero frames: TrackAt could never return it, and it would share its start
    // with the next track.
    if (whole == 0) whole = 1;
    frames.resize(whole * kBytesPerFrame, 0);
    t.frames = ULONG(whole);
    t.samples = std::move(frames);
    tracks.push_back(std::move(t));
}

void AudioDisc::AddData(ULONG blocks) {
    Track t;
    t.data = true;
    t.frames = blocks ? blocks : 1;
    tracks.push_back(std::move(t));
}

std::vector<UBYTE> ReadCdAiff(const std::string &path, std::string &why) {
    std::vector<UBYTE> f;
    if (!ReadWhole(path, f, why)) return {};
    if (f.size() < 12 || memcmp(f.data(), "FORM", 4) != 0 || memcmp(f.data() + 8, "AIFF", 4) != 0) {
        why = path + " is not an AIFF file";
        return {};
    }
    bool comm = false;
    std::vector<UBYTE> sound;
    for (size_t at = 12; at + 8 <= f.size();) {
        const UBYTE *c = f.data() + at;
        UQUAD size = Be32(c + 4);
        // The loop condition keeps this subtraction from wrapping, and passing the check keeps
        // every later read within the size inside the file.
        if (size > f.size() - at - 8) {
            why = path + ": a chunk runs past the end of the file";
            return {};
        }
        if (memcmp(c, "COMM", 4) == 0) {
            // The size test must come first, as the rate's last byte is the chunk's 18th. The
            // frame count at c + 10 is not compared with the sound data.
            if (size < 18 || c[8] != 0 || c[9] != 2 || c[14] != 0 || c[15] != 16 ||
                memcmp(c + 16, kRate44100, 10) != 0) {
                why = path + " is not 16-bit stereo at 44,100 Hz";
                return {};
            }
            comm = true;
        } else if (memcmp(c, "SSND", 4) == 0 && size >= 8) {
            UQUAD offset = Be32(c + 8);
            if (offset > size - 8) {
                why = path + ": the sound data's offset lies outside its chunk";
                return {};
            }
            // Sound follows the 8-byte chunk header, two 32-bit fields and the offset: size 108
            // with offset 0 yields 100 bytes. A later sound chunk replaces an earlier one.
            sound.assign(c + 16 + offset, c + 8 + size);
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: size 5 advances
        // 14.
        at += 8 + size + (size & 1);
    }
    if (!comm || sound.empty()) {
        why = path + " has no sound";
        return {};
    }
    // Cuts to whole stereo samples of 4 bytes. Under 4 bytes this leaves nothing and no reason,
    // which AddAudioFile then supplies.
    sound.resize(sound.size() & ~size_t(3));
    return sound;
}

std::vector<UBYTE> MakeCdAiff(const std::vector<UBYTE> &frames) {
    std::vector<UBYTE> v;
    const ULONG data = ULONG(frames.size());
    v.insert(v.end(), {'F', 'O', 'R', 'M'});
    // Counts what follows this field: 4 for the form type, 26 for the whole COMM chunk, 16 for the
    // SSND header and its two fields, then the samples.
    Put32(v, 4 + 26 + 16 + data);
    v.insert(v.end(), {'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M'});
    Put32(v, 18);
    Put16(v, 2);
    Put32(v, data / 4);
    Put16(v, 16);
    v.insert(v.end(), std::begin(kRate44100), std::end(kRate44100));
    v.insert(v.end(), {'S', 'S', 'N', 'D'});
    Put32(v, 8 + data);
    Put32(v, 0);
    Put32(v, 0);
    v.insert(v.end(), frames.begin(), frames.end());
    return v;
}

bool AudioDisc::AddAudioFile(const std::string &path, std::string &why) {
    std::vector<UBYTE> frames;
    // Only this exact lower-case ending means headerless samples, taken as they are; any other
    // name must hold an AIFF.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".cdr") == 0) {
        if (!ReadWhole(path, frames, why)) return false;
        frames.resize(frames.size() & ~size_t(3));
    } else {
        frames = ReadCdAiff(path, why);
    }
    if (frames.empty()) {
        if (why.empty()) why = path + " has no sound";
        return false;
    }
    AddAudio(std::move(frames));
    return true;
}

// Reads one track per line, in disc order; blank lines and those starting with # are skipped. Only
// the first word names a file, so a path cannot contain spaces. Any error abandons the whole disc.
std::unique_ptr<AudioDisc> AudioDisc::Describe(const std::string &path, const std::string &folder, std::string &why) {
    std::ifstream in(path);
    if (!in) {
        why = "cannot open " + path;
        return nullptr;
    }
    auto disc = std::make_unique<AudioDisc>();
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "first" || first == "data") {
            long n = -1;
            // A missing or unreadable number leaves n below 1, so the range checks refuse it.
            words >> n;
            if (first == "first" && (n < 1 || n > 99)) return why = "first needs a track number from 1 to 99", nullptr;
            if (first == "data" && (n < 1 || n > 450000)) return why = "data needs a block count from 1 to 450000", nullptr;
            if (first == "first") disc->firstTrack = UBYTE(n);
            else disc->AddData(ULONG(n));
            continue;
        }
        std::string file = first[0] == '/' || folder.empty() ? first : folder + "/" + first;
        if (!disc->AddAudioFile(file, why)) return nullptr;
    }
    if (disc->tracks.empty()) return why = path + " names no track", nullptr;
    // Tests the last track's number, not just the count: starting at 90, ten tracks end at 99 and
    // pass, eleven do not. It waits until here because "first" may stand on any line.
    if (disc->tracks.size() + disc->firstTrack - 1 > 99) return why = path + ": more than 99 tracks", nullptr;
    return disc;
}

} // namespace tavro::hw
