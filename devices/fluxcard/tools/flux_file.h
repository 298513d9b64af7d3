// Flux files: the tracks of a disk in track order, each as the card's memory holds one
// recorded revolution (samples with bit 7 clear, closed by one byte with bit 7 set).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using FluxTrack = std::vector<uint8_t>; // samples only, without the end byte

// Splits file contents into tracks. A last track without its end byte is still taken.
std::vector<FluxTrack> parse_flux(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> serialize_flux(const std::vector<FluxTrack>& tracks);

// Whole-file read; false with a message in error on failure.
bool read_file(const std::string& path, std::vector<uint8_t>& out, std::string& error);

// An output file taken before the work that fills it, so that a path which cannot be
// written fails at once and a long run is not lost at its end. An existing file is left
// as it is until write; a file this object created is removed again unless written.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Opens path for writing; refuses a folder and the file at inputPath (by identity, so
    // also through another name or a link).
    bool open(const std::string& path, const std::string& inputPath, std::string& error);
    // Replaces the file's contents with bytes and closes it.
    bool write(const std::vector<uint8_t>& bytes, std::string& error);

private:
    std::string path_;
    int fd_ = -1;
    bool created_ = false;
};
