#ifndef INSTALLER_PACKAGE_H
#define INSTALLER_PACKAGE_H
// An installable unit the script declares: name, description, flags, disk space and, for
// a file package, the files and drawers it brings.
#include "../script/unknown.h"
#include <dos/dos.h>
#include <optional>
#include <string>
#include <vector>

class CGUIWindow;

class CPackage : public CUnknown {
public:
    enum PackageType { ARCHIVEPACKAGE = 0, FILEPACKAGE = 1, HANDLERPACKAGE = 2 };
    // A package of the type holding one reference; only file packages exist.
    static CPackage *CreatePackage(PackageType type);

    // A path that cannot be locked is not added (false).
    virtual bool AddFile(const std::string &path) = 0;
    virtual void Optional(bool optional) { optional_ = optional; }
    virtual bool IsOptional() { return optional_; }
    virtual void Select(bool selected) { selected_ = selected; }
    // A package that may not be left out always counts as selected.
    virtual bool IsSelected() { return selected_ || !optional_; }
    // 0 leaves the figure as it is (false).
    virtual bool SetDiskSpace(UQUAD bytes);
    virtual UQUAD GetDiskSpace() { return diskSpace_; }
    virtual void SetFeatureGroupMask(ULONG mask) { featureGroups_ = mask; }
    virtual ULONG GetFeatureGroupMask() { return featureGroups_; }
    virtual void SetName(const std::string &name) { name_ = name; }
    virtual const std::string &GetName() { return name_; }
    virtual void SetDescription(const std::string &description) { description_ = description; }
    virtual const std::string &GetDescription() { return description_; }
    virtual void SetOption(const std::string &key, const std::string &value) { (void)key, (void)value; }
    virtual void SetAlternatePath(const std::string &path) { alternatePath_ = path; }
    virtual const std::optional<std::string> &GetAlternatePath() { return alternatePath_; }
    // Copies the package into the window's install directory, reporting each file and
    // block to it; false on the first failure (what was copied stays).
    virtual bool Install(CGUIWindow *window) = 0;
    // Never set by the packages that exist.
    virtual const char *GetErrorString() { return nullptr; }

protected:
    CPackage() = default;
    UQUAD diskSpace_ = 0;

private:
    bool optional_ = false;
    bool selected_ = false;
    ULONG featureGroups_ = 0;
    std::string name_;
    std::string description_;
    std::optional<std::string> alternatePath_;
};

class CFilePackage : public CPackage {
public:
    struct FileEntry {
        std::string path;     // as the script gave it, without a trailing "/"
        BPTR lock = 0;        // shared, held while the package lives
        bool contentsOnly = false; // the script's path ended in "/"
        UQUAD size = 0;       // 0: not added up yet
    };

    ~CFilePackage() override;
    bool AddFile(const std::string &path) override;
    // 0 adds up the entries' sizes; a size that cannot be had leaves the figure (false).
    bool SetDiskSpace(UQUAD bytes) override;
    // "overwrite" (any case): on for "on" and "always" (any case), off for anything else.
    void SetOption(const std::string &key, const std::string &value) override;
    const std::vector<FileEntry> &Entries() const { return entries_; }
    bool Overwrite() const { return overwrite_; }
    bool Install(CGUIWindow *window) override;
    // A drawer entry copies the drawer (or with contentsOnly its contents), a file entry
    // the file, into the install directory.
    bool InstallSingle(const FileEntry &entry, CGUIWindow *window);
    // source relative to the current directory; true also for a file left alone.
    bool CopyFile(const char *source, const char *destinationDir, CGUIWindow *window);
    bool CopyDirectory(const char *source, const char *destinationDir, CGUIWindow *window, bool contentsOnly);

    static constexpr ULONG kCopyBufferSize = 0x40000;

private:
    // Shows why and answers true when two entries would be copied to one name.
    bool RefuseClashingEntries(CGUIWindow *window);
    std::vector<FileEntry> entries_;
    void *copyBuffer_ = nullptr; // only during Install
    ULONG copyBufferSize_ = 0;
    bool overwrite_ = true;
};

#endif
