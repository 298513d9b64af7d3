#ifndef LAUNCHER_LIB_FILE_H
#define LAUNCHER_LIB_FILE_H
// The launcher's file: a host file whose transfers of up to one window (512,000 bytes) go
// through a buffer, whose attributes, time, size and extra data are held in the object and
// written back together at flush or close, and which refuses up front the changes its
// device does not take (found out once per device).
#include "host_file.h"

namespace classlib {

// What a device takes.
enum DiskSupport : uint8_t { kTakesTime = 1, kTakesAttributes = 2, kTakesExtra = 4 };

class cFile : public cHostFile {
public:
    CLASSLIB_CLASS(cFile, cHostFile)
    static constexpr int64_t kWindowSize = 512000;

    cFile() = default;
    ~cFile() override;

    bool setExtra(cExtra *extra) override;
    std::unique_ptr<cHostExtra> getExtra() override;
    ExtraChange changeExtra(Specific specific, ExtraValue value) override;
    ExtraQuery queryExtra(Specific specific) override;
    void close() override;
    void flush() override;
    bool setAttributes(uint32_t attributes, uint32_t mask) override;
    uint32_t getAttributes() override { return heldAttributes_; }
    void init(uint8_t padByte) override;
    using cHostFile::open;
    bool open(const char *path, bool readOnly, bool removeProtection, bool atEnd) override;
    Transfer write(const void *buffer, int64_t lengthInBytes, int64_t offsetInBytes, bool noExtend) override;
    Transfer read(void *buffer, int64_t lengthInBytes, int64_t offsetInBytes, int stop) override;
    void setSize(int64_t sizeInBytes) override;
    int64_t getSize() override { return heldSize_; }
    bool setTime(int64_t time) override;
    int64_t getTime() override { return heldTime_; }
    cFile *newEmpty() const override { return new cFile; }
    cFile *clone(bool writable) override { return static_cast<cFile *>(cBaseFile::clone(writable)); }
    cFile *makeCopy(const char *path) override { return static_cast<cFile *>(cBaseFile::makeCopy(path)); }

    // Finds what the device of path takes, unless it is the device probed last.
    virtual void probeSupport(const char *path);
    uint8_t infoSupport() const { return support_; }

protected:
    void flushBuffer();
    void fillBuffer();

private:
    enum Changed : uint8_t { kAttributesChanged = 1, kTimeChanged = 2, kExtraChanged = 4 };
    void requireReadable(const char *method) const;
    // Moves the window so that [position, position + length) lies inside it.
    void placeWindow(int64_t position, int64_t length);
    void allocateBuffer();
    void reloadHeldState();
    // The extra cache takes the file's items (the cache passes queries through meanwhile).
    void takeFileExtra();
    bool writeExtraToFile();

    uint32_t heldAttributes_ = 0;
    int64_t heldTime_ = 0;
    std::unique_ptr<cHostExtra> extra_;
    bool cacheValid_ = false;
    uint8_t changed_ = 0;
    int64_t heldSize_ = 0;
    uint8_t *buffer_ = nullptr;
    int64_t bufferPosition_ = 0;
    int64_t bufferCount_ = 0;
    bool bufferFilled_ = false;
    uint8_t support_ = 0;
    StringPtr supportDevice_;
};

} // namespace classlib

#endif
