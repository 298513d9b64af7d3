#ifndef LAUNCHER_LIB_BASE_FILE_H
#define LAUNCHER_LIB_BASE_FILE_H
// A file opened by path and read and written at an explicit position: transfers leave the
// position where it was and answer the position after them. Negative positions count
// from the end: -1 is the end, -(size + 1) the start.
#include "../paths/path.h"

namespace classlib {

struct Transfer {
    int64_t nextPosition; // just after the bytes transferred
    int64_t notDone;      // bytes not read from the file (read) or not written (write)
};

class cBaseFile : public cPath {
public:
    CLASSLIB_CLASS(cBaseFile, cPath)

    // Puts a new object into its closed state; padByte fills gaps and reads past the end.
    virtual void init(uint8_t padByte) = 0;
    bool open(const char *path, bool readOnly, bool force) override { return open(path, readOnly, force, false); }
    virtual bool open(const char *path, bool readOnly, bool removeProtection, bool atEnd) = 0;
    bool create(const char *path, bool failIfExists, bool force) override;
    cBaseFile *newEmpty() const override = 0;
    // A second object on the same file at the same position; NULL for a second writer.
    cBaseFile *clone(bool writable) override;
    virtual uint8_t getPadByte() const = 0;
    virtual Transfer write(const void *buffer, int64_t lengthInBytes, int64_t offsetInBytes, bool noExtend) = 0;
    // stop: a character (0 to 127 can be found) that ends the read after it, -1 for none.
    virtual Transfer read(void *buffer, int64_t lengthInBytes, int64_t offsetInBytes, int stop) = 0;
    virtual void setPosition(int64_t position) = 0;
    virtual int64_t getPosition(bool fromEnd) = 0;
    virtual void setSize(int64_t sizeInBytes) = 0;
    virtual int64_t getSize() = 0;
    virtual bool setTime(int64_t time) = 0;
    virtual int64_t getTime() = 0;
    // A new file at path, open for writing, holding a copy of this one and its metadata;
    // NULL with the failure recorded here. Ctrl-C raises "BRK" and leaves no copy.
    virtual cBaseFile *makeCopy(const char *path);

protected:
    cBaseFile() = default;
};

} // namespace classlib

#endif
