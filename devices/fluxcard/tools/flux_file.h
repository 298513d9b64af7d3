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

// Whole-file IO; false with a message in error on failure.
bool read_file(const std::string& path, std::vector<uint8_t>& out, std::string& error);
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
