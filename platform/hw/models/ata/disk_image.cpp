#include "disk_image.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro::hw {

DiskImage::DiskImage(UQUAD blocks, ULONG blockSize) : blocks_(blocks), blockSize_(blockSize ? blockSize : 512) {}

std::unique_ptr<DiskImage> DiskImage::OpenFile(const std::string &path, ULONG blockSize, bool readOnly,
                                               std::string *error) {
    int fd = open(path.c_str(), readOnly ? O_RDONLY : O_RDWR);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = path + ": " + (fd < 0 ? strerror(errno) : "not a plain file");
        if (fd >= 0) close(fd);
        return nullptr;
    }
    std::unique_ptr<DiskImage> image(new DiskImage());
    image->fd_ = fd;
    image->blockSize_ = blockSize ? blockSize : 512;
    image->blocks_ = UQUAD(st.st_size) / image->blockSize_;
    image->readOnly_ = readOnly;
    return image;
}

DiskImage::~DiskImage() {
    if (fd_ >= 0) close(fd_);
}

bool DiskImage::Read(UQUAD block, ULONG count, UBYTE *to) const {
    if (!InRange(block, count) || !FitsOneCall(count)) return false;
    if (fd_ >= 0) {
        size_t want = size_t(count) * blockSize_;
        ssize_t got = pread(fd_, to, want, off_t(block * blockSize_));
        return got == ssize_t(want);
    }
    for (ULONG i = 0; i < count; i++) {
        auto it = memory_.find(block + i);
        UBYTE *dest = to + size_t(i) * blockSize_;
        if (it == memory_.end()) memset(dest, 0, blockSize_);
        else memcpy(dest, it->second.data(), blockSize_);
    }
    return true;
}

bool DiskImage::Write(UQUAD block, ULONG count, const UBYTE *from) {
    if (readOnly_ || !InRange(block, count) || !FitsOneCall(count)) return false;
    if (fd_ >= 0) {
        size_t want = size_t(count) * blockSize_;
        return pwrite(fd_, from, want, off_t(block * blockSize_)) == ssize_t(want);
    }
    for (ULONG i = 0; i < count; i++)
        memory_[block + i].assign(from + size_t(i) * blockSize_, from + size_t(i + 1) * blockSize_);
    return true;
}

} // namespace tavro::hw
