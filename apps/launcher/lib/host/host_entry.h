#ifndef LAUNCHER_LIB_HOST_ENTRY_H
#define LAUNCHER_LIB_HOST_ENTRY_H
// What a file and a directory on the platform share: the path in both forms, the last
// examination, the protection bits the opening cleared, the link target read last, and
// the changes made by path (protection, comment, links, renames), with the file's handle
// or the directory's lock let go around the call (openKludgeBegin / openKludgeFinish).
#include "../files/base_dir.h"
#include "../files/base_file.h"
#include "dos_support.h"
#include "../paths/path_queries.h"

namespace classlib {

// How one host class names itself and what it holds in its messages (fixed texts).
struct HostEntryTexts {
    const char *className;           // raising class
    const char *notOpen;             // a call on a closed object
    const char *openedReadOnly;      // a change on a read-only object
    const char *protectionFault;     // the platform refused protection bits
    const char *commentFault;        // the platform refused a comment
    const char *renameFault;         // the platform refused a rename
    const char *setAttributesOrigin; // failure origins
    const char *setSubPathOrigin;
    const char *changeExtraOrigin;
};

// Base is cBaseFile or cBaseDir. It has no class name of its own: the classes built on it
// name Base in their CLASSLIB_CLASS line.
template <class Base>
class cHostEntry : public Base {
public:
    ~cHostEntry() override;

    bool setExtra(cExtra *extra) override;
    std::unique_ptr<cHostExtra> getExtra() override;
    ExtraChange changeExtra(Specific specific, ExtraValue value) override;
    ExtraQuery queryExtra(Specific specific) override;
    bool setAttributes(uint32_t attributes, uint32_t mask) override;
    uint32_t getAttributes() override;
    bool setSubPath(const char *subPath) override;
    StringPtr getSubPath() override;
    StringPtr getName() override;
    StringPtr getPath(bool expand) override;

    // Protection bits this opening cleared to get access; close sets them again.
    uint32_t removedProtection() const { return removedProtection_; }
    // What the last link question found (kLinkNotRead until one is asked).
    int32_t infoLinkKind() const { return linkKind_; }

protected:
    explicit cHostEntry(const HostEntryTexts &texts) : texts_(texts) {}

    // Lets go of the handle or lock, and takes it again in the same mode.
    virtual void openKludgeBegin() = 0;
    virtual void openKludgeFinish() = 0;
    // The link at this object's path, in host-neutral form.
    virtual LinkTarget readLinkHere() = 0;
    // Examines the object again after its link changed.
    virtual void reexamineAfterLink() = 0;

    void requireOpen(const char *method) const;
    void requireWritable(const char *method) const;
    // The closed state: no path, nothing removed, no link read; the examination block.
    void initEntry();
    // The state an open starts from.
    void beginOpen(const char *path, bool readOnly);
    // After the handle or lock is let go: sets the cleared protection again, forgets the path.
    void closeEntry();
    bool failOpen(const char *reason);
    bool renameTo(StringPtr newPath, const char *origin);

    const HostEntryTexts &texts_;
    StringPtr path_;
    StringPtr exportedPath_;
    FileInfoBlock *info_ = nullptr; // the last examination
    uint32_t removedProtection_ = 0;
    StringPtr linkTarget_;
    int32_t linkKind_ = kLinkNotRead;

private:
    ExtraChange changeLink(int32_t kind, const char *target);
};

extern template class cHostEntry<cBaseFile>;
extern template class cHostEntry<cBaseDir>;

} // namespace classlib

#endif
