#ifndef TAVRO_AHI_SOUND_FILE_H
#define TAVRO_AHI_SOUND_FILE_H
// The sound of a WAV (RIFF, PCM) or AIFF file of 16-bit samples, one or two channels:
// where its samples lie and how to read them as big-endian words.
#include <interfaces/dos.h>

namespace tavro::ahi {

struct SoundFile {
    ULONG channels = 0, frequency = 0;
    UQUAD dataStart = 0, dataBytes = 0; // whole frames only
    bool littleEndian = false;          // WAV samples; AIFF's are big-endian
};

// Reads the header of an open file; NULL when it is usable, else what is wrong with it.
const char *ReadSoundHeader(DOSIFace *dos, BPTR file, SoundFile &sound);
// The same for a whole file held in memory (dataStart is then an offset into it).
const char *ReadSoundHeader(const UBYTE *bytes, UQUAD size, SoundFile &sound);

} // namespace tavro::ahi

#endif
