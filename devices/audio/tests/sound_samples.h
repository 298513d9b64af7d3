#ifndef SMIAUDIO_TESTS_SOUND_SAMPLES_H
#define SMIAUDIO_TESTS_SOUND_SAMPLES_H
// The samples of the sox-made files the tests play and compare with.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The interleaved samples of a 16-bit WAV file.
inline std::vector<int16_t> ReadWav(const std::string &path) {
    std::vector<int16_t> samples;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return samples;
    std::vector<uint8_t> bytes;
    int ch;
    while ((ch = fgetc(f)) != EOF) bytes.push_back(uint8_t(ch));
    fclose(f);
    auto le32 = [&](size_t at) { return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24); };
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = le32(at + 4);
        if (memcmp(&bytes[at], "data", 4) == 0) {
            for (size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < bytes.size(); i += 2)
                samples.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

#endif
