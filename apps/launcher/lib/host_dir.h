/*
 * Keeps one directory open through a lock, together with its path in two forms and a cached
 * examination block that the methods share. Queries answer from that cache, and changes update it
 * after the platform has accepted them. init() comes first because it allocates the block, then
 * open(); close() restores removed protection bits and drops the paths.
 */
#ifndef LAUNCHER_LIB_HOST_DIR_H
#define LAUNCHER_LIB_HOST_DIR_H
// A directory on a platform lock. Every change goes to the disk at once, by path, with the
// lock let go around the call (openKludgeBegin / openKludgeFinish).
#include "base_dir.h"
#include "dos_support.h"

namespace classlib {

class cHostDir : public cBaseDir {
public:
    CLASSLIB_CLASS(cHostDir, cBaseDir)
    cHostDir() = default;
    ~cHostDir() override;

    bool setExtra(cExtra *extra) override;
    std::unique_ptr<cHostExtra> getExtra() override;
    ExtraChange changeExtra(Specific specific, ExtraValue value) override;
    ExtraQuery queryExtra(Specific specific) override;
    // A writable open creates a missing directory.
    bool open(const char *dirPath, bool readOnly, bool removeProtection) override;
    void close() override;
    void flush() override;
    cHostDir *newEmpty() const override { return new cHostDir; }
    cHostDir *clone(bool writable) override;
    bool isOpen() const override { return lock_ != 0; }
    bool setAttributes(uint32_t attributes, uint32_t mask) override;
    uint32_t getAttributes() override;
    uint32_t getAttributesSupported() override;
    bool setSubPath(const char *subPath) override;
    StringPtr getSubPath() override;
    bool setName(const char *newDirName) override;
    StringPtr getName() override;
    StringPtr getPath(bool expand) override;
    void init() override;
    bool openChild(const char *relativePath, bool force) override;
    std::unique_ptr<cDirEntryList> makeEntryList() override;

    uint32_t removedProtection() const { return removedProtection_; }
    int32_t infoLinkKind() const { return linkKind_; }

protected:
    void openKludgeBegin();
    void openKludgeFinish();

private:
    void requireOpen(const char *method) const;
    void requireWritable(const char *method) const;
    bool failOpen(const char *reason);
    bool renameTo(StringPtr newPath, const char *origin);
    ExtraChange changeLink(int32_t kind, const char *target);
    void examineLock(const char *method);

    StringPtr path_;
    // The same path in the platform's form, for platform calls. It has to change together with
    // path_.
    StringPtr exportedPath_;
    // Allocated by init(), reused between openings and freed by the destructor.
    FileInfoBlock *info_ = nullptr;
    BPTR lock_ = 0;
    // Bits that close() sets again; setAttributes() drops those it changes itself.
    uint32_t removedProtection_ = 0;
    StringPtr linkTarget_;
    // kLinkNotRead means that linkTarget_ says nothing yet.
    int32_t linkKind_ = kLinkNotRead;
};

} // namespace classlib

#endif
