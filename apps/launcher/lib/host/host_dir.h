#ifndef LAUNCHER_LIB_HOST_DIR_H
#define LAUNCHER_LIB_HOST_DIR_H
// A directory on a platform lock. Every change goes to the disk at once, by path, with the
// lock let go around the call (openKludgeBegin / openKludgeFinish).
#include "host_entry.h"

namespace classlib {

class cHostDir : public cHostEntry<cBaseDir> {
public:
    CLASSLIB_CLASS(cHostDir, cBaseDir)
    cHostDir();
    ~cHostDir() override;

    // A writable open creates a missing directory.
    bool open(const char *dirPath, bool readOnly, bool removeProtection) override;
    void close() override;
    void flush() override;
    cHostDir *newEmpty() const override { return new cHostDir; }
    cHostDir *clone(bool writable) override;
    bool isOpen() const override { return lock_ != 0; }
    uint32_t getAttributesSupported() override;
    bool setName(const char *newDirName) override;
    void init() override;
    bool openChild(const char *relativePath, bool force) override;
    std::unique_ptr<cDirEntryList> makeEntryList() override;

protected:
    void openKludgeBegin() override;
    void openKludgeFinish() override;
    LinkTarget readLinkHere() override { return readDirLink(exportedPath_->text()); }
    void reexamineAfterLink() override { examineLock("changeExtra"); }

private:
    void examineLock(const char *method);

    BPTR lock_ = 0;
};

} // namespace classlib

#endif
