/*
 * Serves block and byte reads and block writes from one of two stores, chosen by fd_: a host file
 * when it is 0 or more, otherwise the sparse map memory_. Transfers are checked against blocks_,
 * fixed when the image is made, before either store is touched. Errors come back as false, and a
 * failed file read may already have changed part of the caller's buffer.
 */
#include "disk_image.h"
#include <algorithm>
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
    // The default constructor is private, so make_unique cannot reach it. From the next line on
    // the image owns the descriptor and its destructor closes it.
    std::unique_ptr<DiskImage> image(new DiskImage());
    image->fd_ = fd;
    image->blockSize_ = blockSize ? blockSize : 512;
    // Rounds down: a file of 1,000,000 bytes with 2048-byte blocks gives 488 blocks, and the last
    // 576 bytes stay out of reach.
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
        // A short count means the file ends before the range does, so it fails like an error.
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

bool DiskImage::Holds(UQUAD block, ULONG count) const {
    if (!InRange(block, count) || !FitsOneCall(count)) return false;
    if (fd_ < 0) return true;
    struct stat st;
    // Asks for the size again, since blocks_ still tells the size at opening.
    return fstat(fd_, &st) == 0 && UQUAD(st.st_size) >= (block + count) * blockSize_;
}

bool DiskImage::ReadBytes(UQUAD offset, ULONG length, UBYTE *to) const {
    const UQUAD size = blocks_ * blockSize_;
    // Subtracting instead of adding offset and length keeps a huge offset from wrapping past the
    // check.
    if (offset > size || length > size - offset) return false;
    if (fd_ >= 0) {
        for (ULONG done = 0; done < length;) {
            ssize_t got = pread(fd_, to + done, length - done, off_t(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            done += ULONG(got);
        }
        return true;
    }
    for (ULONG done = 0; done < length;) {
        UQUAD block = (offset + done) / blockSize_;
        // With 512-byte blocks, 100 bytes from offset 1000 start 488 bytes into block 1: the first
        // pass copies 24, the second takes 76 from block 2.
        ULONG in = ULONG((offset + done) % blockSize_), n = std::min<ULONG>(length - done, blockSize_ - in);
        auto it = memory_.find(block);
        if (it == memory_.end()) memset(to + done, 0, n);
        else memcpy(to + done, it->second.data() + in, n);
        done += n;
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
