#ifndef LAUNCHER_LIB_HOST_FILE_H
#define LAUNCHER_LIB_HOST_FILE_H
// A file on a platform file handle. Size, position and the last examination (date,
// protection bits, comment) are kept here; the handle moves only when a transfer needs
// it. Changes made by path (protection, date, comment, links, renames) let go of the
// handle first and take it again after (openKludgeBegin / openKludgeFinish).
#include "../procedures/file_procedures.h"
#include "host_entry.h"

namespace classlib {

class cHostFile : public cHostEntry<cBaseFile> {
public:
    CLASSLIB_CLASS(cHostFile, cBaseFile)
    cHostFile();
    ~cHostFile() override;

    using cBaseFile::open;
    void init(uint8_t padByte) override;
    bool open(const char *path, bool readOnly, bool removeProtection, bool atEnd) override;
    void close() override;
    void flush() override;
    cHostFile *newEmpty() const override { return new cHostFile; }
    cHostFile *clone(bool writable) override { return static_cast<cHostFile *>(cBaseFile::clone(writable)); }
    cHostFile *makeCopy(const char *path) override { return static_cast<cHostFile *>(cBaseFile::makeCopy(path)); }
    bool isOpen() const override { return handle_ != 0; }

    uint32_t getAttributesSupported() override;
    bool setName(const char *name) override;

    uint8_t getPadByte() const override { return padByte_; }
    Transfer write(const void *buffer, int64_t lengthInBytes, int64_t offsetInBytes, bool noExtend) override;
    Transfer read(void *buffer, int64_t lengthInBytes, int64_t offsetInBytes, int stop) override;
    void setPosition(int64_t position) override;
    int64_t getPosition(bool fromEnd) override;
    void setSize(int64_t sizeInBytes) override;
    int64_t getSize() override;
    bool setTime(int64_t time) override;
    int64_t getTime() override;

protected:
    void openKludgeBegin() override;
    void openKludgeFinish() override;
    LinkTarget readLinkHere() override { return readFileLink(exportedPath_->text()); }
    void reexamineAfterLink() override;
    // Changes the size field; shrinks the file, never grows it (the caller fills the growth).
    void setSizeQuick(int64_t newSize);
    void writePadBytes(int64_t count, int64_t at);

private:
    enum HostFlag : uint16_t { kNoInfoRefresh = 1 };
    void moveHandleTo(int64_t position);
    void rereadHandlePosition();
    // The examination after a change; a failure raises unless the examination is unreliable.
    void refreshInfo(const char *method, const char *reason);
    // What open learns on its way, for the steps after it and for taking it back.
    struct Opening {
        bool isFtp = false;
        bool mayExist = true;      // false when the look-up found nothing
        bool knownToExist = false;
        bool examined = false;
        uint32_t originalProtection = 0;
    };
    bool lookUp(Opening &opening, bool removeProtection);
    bool openLookedUp(Opening &opening);
    bool takeSizeAndStart(Opening &opening, bool atEnd);
    void releaseOpening(const Opening &opening);
    bool openHandle(bool readOnly);

    uint8_t padByte_ = 0;
    BPTR handle_ = 0;
    int64_t size_ = 0;
    int64_t position_ = 0;
    int64_t handlePosition_ = 0;
    uint16_t hostFlags_ = 0;
};

} // namespace classlib

#endif
