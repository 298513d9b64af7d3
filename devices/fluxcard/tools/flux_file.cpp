#include "flux_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

std::vector<FluxTrack> parse_flux(const std::vector<uint8_t>& bytes) {
    std::vector<FluxTrack> tracks;
    FluxTrack current;
    bool open = false;
    for (uint8_t b : bytes) {
        if (b & 0x80) {
            tracks.push_back(std::move(current));
            current.clear();
            open = false;
        } else {
            current.push_back(b);
            open = true;
        }
    }
    if (open) tracks.push_back(std::move(current));
    return tracks;
}

std::vector<uint8_t> serialize_flux(const std::vector<FluxTrack>& tracks) {
    std::vector<uint8_t> out;
    for (const FluxTrack& t : tracks) {
        out.insert(out.end(), t.begin(), t.end());
        out.push_back(0xFF);
    }
    return out;
}

bool read_file(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    out.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) error = "cannot read " + path;
    return ok;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) error = "cannot write " + path;
    return ok;
}
