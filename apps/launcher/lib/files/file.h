#ifndef LAUNCHER_LIB_FILE_H
#define LAUNCHER_LIB_FILE_H
// The launcher's file: a host file whose transfers of up to one window (512,000 bytes) go
// through a buffer, whose attributes, time, size and extra data are held in the object and
// written back together at flush or close, and which refuses up front the changes its
// device does not take (found out once per device).
#include "held_metadata.h"

namespace classlib {

class cFile : public cHeldMetadata<cHostFile> {
public:
    CLASSLIB_CLASS(cFile, cHostFile)
    static constexpr int64_t kWindowSize = 512000;

    cFile();
    ~cFile() override;

    void close() override;
    void flush() override;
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

protected:
    void flushBuffer();
    void fillBuffer();

private:
    void requireReadable(const char *method) const;
    // Moves the window so that [position, position + length) lies inside it.
    void placeWindow(int64_t position, int64_t length);
    void allocateBuffer();
    void reloadHeldState();
    // Sends the window's bytes and gives the file the held size, cutting first what a
    // held shrink took away.
    void bringHostToSize();
    void applyCut();
    static constexpr int64_t kNoCut = INT64_MAX;

    int64_t heldTime_ = 0;
    int64_t heldSize_ = 0;
    int64_t cutSize_ = kNoCut; // the smallest held size since the file last took the held size
    uint8_t *buffer_ = nullptr;
    int64_t bufferPosition_ = 0;
    int64_t bufferCount_ = 0;
    bool bufferFilled_ = false;
};

} // namespace classlib

#endif
