#ifndef LAUNCHER_LIB_PATH_H
#define LAUNCHER_LIB_PATH_H
// Host-neutral paths and the abstract path object every file and directory class derives
// from. The form is "device:/dir/dir/name": a directory path ends in "/", a file path
// does not, a path without a device part is relative, and "" is the current directory.
// The platform's form ("device:dir/name") is made only at a platform call (ExportPath).
#include "../base/estring.h"
#include "../base/extra.h"
#include <string>

namespace classlib {

struct NamePart {
    const char *start; // inside the given path
    long length;
};

class cPath : public cExtra {
public:
    CLASSLIB_CLASS(cPath, cExtra)

    // ---- the failure record of the last operation that failed by its result ----
    const char *infoFailureOrigin() const { return failureOrigin_; }
    const char *infoFailureReason() const { return hasReason_ ? failureReason_.c_str() : nullptr; }
    bool infoReadOnly() const { return readOnly_; }

    // ---- operations of every path object ----
    virtual bool open(const char *path, bool readOnly, bool force) = 0;
    // failIfExists FALSE: deletes what is at the path first; TRUE: FALSE when it exists.
    virtual bool create(const char *path, bool failIfExists, bool force);
    virtual void close() = 0;
    virtual void flush() = 0;
    // New objects of this object's class, owned by the caller.
    virtual cPath *newEmpty() const = 0;
    virtual cPath *clone(bool writable) = 0;
    virtual bool isOpen() const = 0;
    virtual bool setAttributes(uint32_t attributes, uint32_t mask) = 0;
    virtual uint32_t getAttributes() = 0;
    virtual uint32_t getAttributesSupported() = 0;
    virtual bool setSubPath(const char *subPath) = 0;
    virtual StringPtr getSubPath() = 0;
    virtual bool setName(const char *name) = 0;
    virtual StringPtr getName() = 0;
    virtual StringPtr getPath(bool expand) = 0;

    // ---- checks of the form: TRUE when the argument breaks it; NULL raises "EPU" ----
    static bool InvalidFileName(const char *fileName);
    static bool InvalidDirName(const char *dirName);
    static bool InvalidFilePath(const char *filePath);
    static bool InvalidDirPath(const char *dirPath);

    // ---- taking paths apart and converting them ----
    static NamePart FindName(const char *path);
    static StringPtr ExtractSubPath(const char *path);
    static StringPtr ExtractDevice(const char *path);
    static StringPtr ExportPath(const char *path);     // NULL for NULL
    static StringPtr ImportDirPath(const char *dosPath);  // NULL for NULL
    static StringPtr ImportFilePath(const char *dosPath); // NULL for NULL
    static StringPtr CurrentDirPath();
    // The full path of what the path names, through assigns and links; the joined path
    // unchanged when the object cannot be locked.
    static StringPtr ExpandPath(const char *path);

    // ---- by path ----
    static bool Exists(const char *path, bool anyKind);
    static bool Delete(const char *path, bool removeProtection, bool anyKind);
    // A path in directory that names nothing yet: prefix ("TMP" for NIL) and a value of the
    // unique-name generator in hexadecimal, with "/" for a directory (file1dir2 2). "BUG"
    // when 999 candidates all exist.
    static StringPtr MakeUniquePath(long file1dir2, const char *directory, const char *prefix);

protected:
    cPath() = default;
    void recordFailure(const char *origin) { failureOrigin_ = origin; }
    void recordFailure(const char *origin, const char *reason) {
        failureOrigin_ = origin;
        setFailureReason(reason);
    }
    void setFailureReason(const char *reason) {
        hasReason_ = reason != nullptr;
        failureReason_ = reason ? reason : "";
    }
    void clearFailure() {
        failureOrigin_ = nullptr;
        setFailureReason(nullptr);
    }
    bool readOnly_ = false;

private:
    const char *failureOrigin_ = nullptr; // fixed text
    std::string failureReason_;           // a copy: the fault text it may come from is shared
    bool hasReason_ = false;
};

// Whether a host-neutral path lies on the FTP mount ("FTPMount:/", "FTP:/", any case).
bool IsFtpPath(const char *path);
// Texts compared with letters folded (the platform's names ignore case).
bool SameNoCase(const char *a, const char *b);
// Whether a host-neutral path asks for a file: not empty and without a trailing "/".
bool NamesFile(const char *path);

} // namespace classlib

#endif
