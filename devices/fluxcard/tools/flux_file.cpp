/*
 * Converts between the bytes of a flux file and lists of tracks, and moves whole files in and out
 * of memory. Input goes through read_file and then parse_flux; output goes through serialize_flux
 * and then OutputFile. open must succeed before write, and between the two fd_ and created_ record
 * what the destructor has to undo.
 */
#include "flux_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::vector<FluxTrack> parse_flux(const std::vector<uint8_t>& bytes) {
    std::vector<FluxTrack> tracks;
    FluxTrack current;
    bool open = false;
    for (uint8_t b : bytes) {
        // The bytes 20, 30, 0xFF, 25 give the tracks {20, 30} and {25}. Two end bytes in a row
        // give an empty track, which keeps the later tracks at their index.
        if (b & 0x80) {
            tracks.push_back(std::move(current));
            // A moved-from vector has no guaranteed contents, so it is emptied before the next
            // track.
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

// parse_flux gives the same tracks back as long as every sample is below 0x80.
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
    // fread returns 0 at the end of the file and on an error alike, so the stream is asked before
    // it is closed.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) error = "cannot read " + path;
    return ok;
}

namespace {

std::string folder_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // "a.img" gives ".", "/a.img" gives "/", and "out/a.img" gives "out".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

OutputFile::~OutputFile() {
    if (fd_ < 0) return;
    ::close(fd_);
    if (created_) ::unlink(path_.c_str());
}

bool OutputFile::open(const std::string& path, const std::string& inputPath, std::string& error) {
    path_ = path;
    struct stat st;
    const std::string folder = folder_of(path);
    if (::stat(folder.c_str(), &st) != 0) {
        error = "cannot write " + path + ": folder " + folder + " does not exist";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "cannot write " + path + ": " + folder + " is not a folder";
        return false;
    }
    // Has to be looked up before the open below, since O_CREAT makes the file exist either way.
    bool existed = ::stat(path.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) {
        error = "cannot write " + path + ": it is a folder";
        return false;
    }
    struct stat in;
    if (existed && ::stat(inputPath.c_str(), &in) == 0 && in.st_dev == st.st_dev && in.st_ino == st.st_ino) {
        error = "refusing to write over the input file " + inputPath;
        return false;
    }
    // Not truncated here: an existing file keeps its contents if the work fails.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT, 0666);
    if (fd_ < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    created_ = !existed;
    return true;
}

bool OutputFile::write(const std::vector<uint8_t>& bytes, std::string& error) {
    if (fd_ < 0) {
        error = "cannot write " + path_ + ": not open";
        return false;
    }
    int failure = 0;
    struct stat st;
    // Only a plain file is cut to the new length; a device or pipe just receives the bytes.
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd_, 0) != 0) failure = errno;
    // One write call may take fewer bytes than offered, so done advances by what was accepted. An
    // interrupted call is repeated; a result of 0 becomes EIO, which ends the loop.
    for (size_t done = 0; !failure && done < bytes.size();) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += size_t(n);
        else if (n < 0 && errno != EINTR) failure = errno;
        else if (n == 0) failure = EIO;
    }
    // Some file systems report a failed write first at close. An earlier error is kept, as it is
    // the cause.
    if (::close(fd_) != 0 && !failure) failure = errno;
    fd_ = -1;
    if (failure) {
        if (created_) ::unlink(path_.c_str());
        error = "cannot write " + path_ + ": " + std::strerror(failure);
    }
    // With fd_ at -1 as well, the destructor leaves the written file in place.
    created_ = false;
    return !failure;
}
