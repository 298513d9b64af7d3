#ifndef LAUNCHER_LIB_PATH_QUERIES_H
#define LAUNCHER_LIB_PATH_QUERIES_H
// Questions about objects by their platform path, asked without requesters: kind, entry
// type, link target, size. An object is examined through a lock (which follows links) or
// through its entry in the parent's listing (which shows a link as a link).
#include "../base/estring.h"
#include <cstdint>
#include <proto/dos.h>

namespace classlib {

enum ExpectedKind : long { kAnyKind = 0, kExpectFile = 1, kExpectDirectory = 2 };

bool ExistsAs(const char *dosPath, long file1dir2);

struct ExaminedPath {
    LONG entryType; // 0 when unknown
    bool exists;    // a lock was had (asked for only when wanted)
};
ExaminedPath examinePath(const char *dosPath, bool viaParent, bool wantExists = false);
LONG examineEntryType(BPTR lock, const char *dosPath, bool viaParent);
// Types 0 and below are files, 3 (soft link) is judged by its target, the rest directories.
bool dirEntryTypeIsFile(LONG entryType, const char *linkPath);

struct LinkTarget {
    StringPtr target; // NULL when not a link
    int32_t kind;     // LinkKind
};
LinkTarget readLink(const char *dosPath);      // target in platform form
LinkTarget readDirLink(const char *dosPath);   // target in host-neutral directory form
LinkTarget readFileLink(const char *dosPath);  // target in host-neutral file form

// The entry itself from the parent's listing; the name is matched as it stands.
bool examineViaParent(const char *dosPath, FileInfoBlock *fib);
bool examineViaParentScan(const char *dosPath, FileInfoBlock *fib);

int64_t fileSize(const char *dosPath, bool linkAsEntry);

} // namespace classlib

#endif
