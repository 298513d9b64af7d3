#ifndef TAVRO_HW_DISK_IMAGE_H
#define TAVRO_HW_DISK_IMAGE_H
// The medium behind a drive model: blocks of a fixed size in a host image file, or in
// memory (blocks never written read as zeros, so a test's disk of 2^28 blocks costs
// nothing). Reads past the end or of a missing file fail; nothing is written beyond it.
#include <exec/types.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavro::hw {

class DiskImage {
public:
    // In memory: blocks of blockSize bytes.
    DiskImage(UQUAD blocks, ULONG blockSize = 512);
    // A host file; its size gives the block count (a partial last block is not used).
    // readOnly: writes fail (a CD image).
    static std::unique_ptr<DiskImage> OpenFile(const std::string &path, ULONG blockSize, bool readOnly, std::string *error);
    ~DiskImage();
    DiskImage(const DiskImage &) = delete;
    DiskImage &operator=(const DiskImage &) = delete;

    UQUAD Blocks() const { return blocks_; }
    ULONG BlockSize() const { return blockSize_; }
    bool ReadOnly() const { return readOnly_; }
    bool Read(UQUAD block, ULONG count, UBYTE *to) const;
    // Whether the blocks are there to read now (a host file may have shrunk since it opened).
    bool Holds(UQUAD block, ULONG count) const;
    // length bytes from the byte offset, for transfers that split blocks; false past the end.
    bool ReadBytes(UQUAD offset, ULONG length, UBYTE *to) const;
    bool Write(UQUAD block, ULONG count, const UBYTE *from);

private:
    DiskImage() = default;
    bool InRange(UQUAD block, ULONG count) const { return block <= blocks_ && count <= blocks_ - block; }
    // One read or write moves at most what one host call can (sizes in 32 bits here).
    bool FitsOneCall(ULONG count) const { return UQUAD(count) * blockSize_ <= 0x7FFFFFFFull; }
    UQUAD blocks_ = 0;
    ULONG blockSize_ = 512;
    bool readOnly_ = false;
    int fd_ = -1;
    std::map<UQUAD, std::vector<UBYTE>> memory_; // written blocks of an in-memory image
};

} // namespace tavro::hw

#endif
