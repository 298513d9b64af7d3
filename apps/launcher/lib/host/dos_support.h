#ifndef LAUNCHER_LIB_DOS_SUPPORT_H
#define LAUNCHER_LIB_DOS_SUPPORT_H
// Strings built from the platform's answers (names of locks, files and the current
// directory, its joining and splitting of paths, fault texts), and small holders that
// give platform resources back on every way out.
#include "../base/estring.h"
#include <initializer_list>
#include <proto/dos.h>
#include <tavro/quiet_requesters.h>

namespace classlib {

// Their concatenation (NULLs skipped), of exactly that maximum length.
StringPtr strJoin(std::initializer_list<const char *> parts);

namespace pTavroDos {
// The platform's join of path and name (platform form); usePathPart replaces path's last part.
StringPtr strJoinPart(const char *path, const char *name, bool usePathPart);
}

StringPtr pathPartStr(const char *dosPath); // up to the platform's path part: "Work:a/b" gives "Work:a"
StringPtr filePartStr(const char *dosPath); // up to the platform's file part: "Work:a/b" gives "Work:a/"
// A file's full platform name in a process's current directory.
StringPtr pathOfFile(const char *fileName, struct Process *process);

// Full platform names through a buffer that grows while the platform says it is too small;
// NULL on any other failure.
StringPtr strSafeNameFromLock(BPTR lock);
StringPtr strSafeNameFromFH(BPTR fh);
StringPtr strSafeGetNameOfCurrentDir();

// The text as the shell's quoted string holds it: line feed "*N", quote "*\"", "*" "**".
StringPtr convertToTavroDosFmt(const char *text);
// The platform's text for the last error with the header, or the header when there is none.
// The text lives in one buffer of the library and stays valid until the next call.
const char *faultText(const char *header);
BPTR safeUnLock(BPTR lock); // always 0
// A length-prefixed copy on a four-byte boundary: its BCPL pointer, and the string holding it.
struct BcplString {
    BSTR pointer;
    StringPtr holder;
};
BcplString strToBstr(const char *text, long length = -1);
StringPtr bstrToStr(BSTR pointer);
// A link at linkPath: soft to the target text, or hard to the locked target.
bool makeLink(const char *linkPath, const char *targetPath, bool soft);

// ---- holders ----
class LockHolder {
public:
    explicit LockHolder(BPTR lock = 0) : lock_(lock) {}
    ~LockHolder() { safeUnLock(lock_); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;
    BPTR get() const { return lock_; }
    explicit operator bool() const { return lock_ != 0; }

private:
    BPTR lock_;
};

// A file-information block of the platform's allocator.
class InfoBlock {
public:
    InfoBlock();
    ~InfoBlock();
    InfoBlock(const InfoBlock &) = delete;
    InfoBlock &operator=(const InfoBlock &) = delete;
    FileInfoBlock *get() const { return fib_; }
    FileInfoBlock *operator->() const { return fib_; }
    explicit operator bool() const { return fib_ != nullptr; }

private:
    FileInfoBlock *fib_;
};

// Keeps the platform's requesters away from the running process while it lives.
using RequestersOff = tavro::QuietRequesters;

} // namespace classlib

#endif
