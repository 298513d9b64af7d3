// Paths for temporary objects, drawn from the generator that entry lists draw names from.
#include "../files/entry_list.h"
#include "../base/exception.h"
#include "../base/library_start.h"
#include "path.h"
#include <cstring>

namespace classlib {

namespace {
constexpr int kRetryLimit = 999;
constexpr const char *kProc = "MakeUniquePath";
} // namespace

StringPtr cPath::MakeUniquePath(long file1dir2, const char *directory, const char *prefix) {
    if (file1dir2 != kFileEntry && file1dir2 != kDirEntry) RaiseProcedure("EMU", "cPath", kProc, "file1dir2 <> 1 or 2");
    if (!directory) RaiseProcedure("EPU", "cPath", kProc, "directory=NIL");
    if (InvalidDirPath(directory)) RaiseProcedure("EPU", "cPath", kProc, "directory is invalid");
    if (!prefix) prefix = "TMP";
    // The prefix is part of one name: a separator in it would leave the directory.
    if (strpbrk(prefix, "/:")) RaiseProcedure("EPU", "cPath", kProc, "prefix is invalid");
    StringPtr path = NewString(long(strlen(directory)) + long(strlen(prefix)) + 9);
    for (int tries = 0; tries < kRetryLimit; tries++) {
        const unsigned long value = DrawUniqueValue();
        path->format(file1dir2 == kFileEntry ? "%s%s%lx" : "%s%s%lx/", directory, prefix, value);
        if (!Exists(path->text(), true)) return path;
    }
    RaiseProcedure("BUG", "cPath", kProc, "retry limit exceeded, possibly due to a buggy filing system");
}

} // namespace classlib
