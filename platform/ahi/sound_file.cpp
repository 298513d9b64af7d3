// WAV and AIFF headers: the chunks are walked within the file's size, and only 16-bit
// PCM of one or two channels is taken.
#include "sound_file.h"
#include <dos/dos.h>
#include <cstring>

namespace tavro::ahi {
namespace {

// Checks a sound file's header and works out where its samples lie. Each ReadSoundHeader wraps its
// source, an open DOS file or a block of memory, in a Reader; ReadHeader then looks at the first
// 12 bytes and passes on to ReadWav or ReadAiff. These walk the chunks, fill in the SoundFile and
// end in Finish, which judges the format and trims the length. After a failure the SoundFile may
// be partly filled.
ULONG Le32(const UBYTE *p) { return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24; }
UWORD Le16(const UBYTE *p) { return UWORD(p[0] | p[1] << 8); }
ULONG Be32(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | ULONG(p[3]); }
UWORD Be16(const UBYTE *p) { return UWORD(p[0] << 8 | p[1]); }

// Reads at offsets of a sound file, wherever it lies.
class Reader {
public:
    virtual ~Reader() = default;
    // At sets where the next Get starts, and a Get moves on by what it read, so consecutive Gets
    // walk through a chunk. Success here does not promise that any bytes follow.
    virtual bool At(UQUAD offset) = 0;
    virtual bool Get(UBYTE *to, LONG n) = 0;
};

class FileReader : public Reader {
public:
    FileReader(DOSIFace *dos, BPTR file) : dos_(dos), file_(file) {}
    bool At(UQUAD offset) override {
        // Seek takes a signed 32-bit position; a larger offset would turn negative in the cast.
        if (offset > 0x7FFFFFFF) return false;
        return dos_->Seek(file_, LONG(offset), OFFSET_BEGINNING) >= 0;
    }
    bool Get(UBYTE *to, LONG n) override { return dos_->Read(file_, to, n) == n; }

private:
    DOSIFace *dos_;
    BPTR file_;
};

class MemoryReader : public Reader {
public:
    MemoryReader(const UBYTE *bytes, UQUAD size) : bytes_(bytes), size_(size) {}
    bool At(UQUAD offset) override {
        // The end itself is a valid position, where only an empty Get succeeds. Keeping at_ <=
        // size_ is what stops size_ - at_ in Get from wrapping.
        if (offset > size_) return false;
        at_ = offset;
        return true;
    }
    bool Get(UBYTE *to, LONG n) override {
        if (n < 0 || UQUAD(n) > size_ - at_) return false;
        memcpy(to, bytes_ + at_, size_t(n));
        at_ += UQUAD(n);
        return true;
    }

private:
    const UBYTE *bytes_;
    UQUAD size_, at_ = 0;
};

// The integer part of an 80-bit extended number (AIFF's sample rate); 0 when out of range.
ULONG ExtendedToInteger(const UBYTE *p) {
    int exponent = (p[0] & 0x7F) << 8 | p[1];
    UQUAD mantissa = UQUAD(Be32(p + 2)) << 32 | Be32(p + 6);
    // The mantissa carries its integer bit at the top, so the shift drops the fraction. For 44100
    // the exponent is 16398 and the mantissa 0xAC44 << 48: the shift is 48 and 44100 comes out.
    int shift = 16383 + 63 - exponent;
    // Shifts of 32 to 63 cover values from 1 up to what fits a ULONG. The 0 for the others,
    // negative ones included, makes Finish refuse the rate.
    if ((p[0] & 0x80) || shift < 32 || shift > 63) return 0;
    return ULONG(mantissa >> shift);
}

const char *Finish(SoundFile &s, ULONG bits, UQUAD dataBytes, UQUAD fileSize) {
    if (bits != 16) return "only 16-bit samples are played";
    if (s.channels != 1 && s.channels != 2) return "only one or two channels are played";
    if (s.frequency == 0) return "the sample rate is 0";
    if (s.frequency > 768000) return "the sample rate is above 768000";
    // Must come before the next line, whose subtraction would wrap with a start beyond the end.
    if (s.dataStart > fileSize) return "the sound data lies beyond the end of the file";
    if (dataBytes > fileSize - s.dataStart) dataBytes = fileSize - s.dataStart; // a cut-off file plays what it holds
    // A frame is 2 bytes a channel: 67 bytes of stereo become 64, and less than one frame becomes
    // 0, refused below.
    s.dataBytes = dataBytes - dataBytes % (2 * s.channels);
    if (s.dataBytes == 0) return "the file holds no sound";
    return nullptr;
}

constexpr UWORD kWavePcm = 1, kWaveExtensible = 0xFFFE;
// The extensible format's sub-format for PCM samples.
constexpr UBYTE kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                     0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

const char *ReadWav(Reader &in, SoundFile &s, UQUAD fileSize) {
    s.littleEndian = true;
    UBYTE h[40];
    ULONG bits = 0;
    bool format = false;
    for (UQUAD at = 12; at + 8 <= fileSize;) {
        if (!in.At(at) || !in.Get(h, 8)) break;
        // Taken out now because the format branch reads the chunk's body over this header in h.
        ULONG size = Le32(h + 4);
        if (memcmp(h, "fmt ", 4) == 0) {
            if (size < 16 || !in.Get(h, 16)) return "the format chunk is too short";
            if (Le16(h) == kWaveExtensible) {
                // The samples' kind is the sub-format at the end of the extension.
                if (size < 40 || !in.Get(h + 16, 24) || Le16(h + 16) < 22)
                    return "the extensible format chunk is too short";
                if (memcmp(h + 24, kPcmSubFormat, 16) != 0) return "only PCM samples are played";
            } else if (Le16(h) != kWavePcm) {
                return "only PCM samples are played";
            }
            s.channels = Le16(h + 2);
            s.frequency = Le32(h + 4);
            bits = Le16(h + 14);
            format = true;
        } else if (memcmp(h, "data", 4) == 0) {
            if (!format) return "the sound data comes before its format";
            s.dataStart = at + 8;
            return Finish(s, bits, size, fileSize);
        }
        // Chunks are padded to an even length: a size of 5 moves on by 14. The 64-bit sum cannot
        // wrap for a huge size, and each round advances by at least 8, so the walk ends.
        at += 8 + UQUAD(size) + (size & 1);
    }
    return "the file has no sound data";
}

// Leaves littleEndian as it finds it, so the caller passes a SoundFile where it is still false.
const char *ReadAiff(Reader &in, SoundFile &s, UQUAD fileSize) {
    UBYTE h[18];
    ULONG bits = 0;
    bool common = false;
    for (UQUAD at = 12; at + 8 <= fileSize;) {
        if (!in.At(at) || !in.Get(h, 8)) break;
        ULONG size = Be32(h + 4);
        if (memcmp(h, "COMM", 4) == 0) {
            if (size < 18 || !in.Get(h, 18)) return "the COMM chunk is too short";
            s.channels = Be16(h);
            bits = Be16(h + 6);
            s.frequency = ExtendedToInteger(h + 8);
            common = true;
        } else if (memcmp(h, "SSND", 4) == 0) {
            if (!common) return "the sound data comes before its COMM chunk";
            if (size < 8 || !in.Get(h, 8)) return "the SSND chunk is too short";
            // Skips the chunk header and the two SSND fields, 8 bytes each, then the offset. With
            // a size of 108 and an offset of 4 the sound starts at at + 20 and is 96 bytes long.
            s.dataStart = at + 16 + Be32(h);
            // Keeps the length passed to Finish from wrapping below zero.
            if (Be32(h) > size - 8) return "the SSND chunk's offset lies beyond it";
            return Finish(s, bits, size - 8 - Be32(h), fileSize);
        }
        at += 8 + UQUAD(size) + (size & 1);
    }
    return "the file has no sound data";
}

const char *ReadHeader(Reader &in, UQUAD size, SoundFile &sound) {
    if (size < 12) return "the file is too short for a sound file";
    UBYTE h[12];
    if (!in.At(0) || !in.Get(h, 12)) return "the file cannot be read";
    if (memcmp(h, "RIFF", 4) == 0 && memcmp(h + 8, "WAVE", 4) == 0) return ReadWav(in, sound, size);
    if (memcmp(h, "FORM", 4) == 0 && memcmp(h + 8, "AIFF", 4) == 0) return ReadAiff(in, sound, size);
    return "the file is neither a WAV nor an AIFF file";
}

} // namespace

// Moves the file's position, so seek to dataStart before reading samples.
const char *ReadSoundHeader(DOSIFace *dos, BPTR file, SoundFile &sound) {
    QUAD size = dos->GetFileSize(file);
    if (size < 0) return "the file cannot be read";
    FileReader in(dos, file);
    return ReadHeader(in, UQUAD(size), sound);
}

const char *ReadSoundHeader(const UBYTE *bytes, UQUAD size, SoundFile &sound) {
    if (!bytes) return "the file is too short for a sound file";
    MemoryReader in(bytes, size);
    return ReadHeader(in, size, sound);
}

} // namespace tavro::ahi
