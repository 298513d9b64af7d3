#ifndef OPENER_FULL_PATH_H
#define OPENER_FULL_PATH_H
// A FILE-type argument made a full path from the opening process's current directory.
#include <exec/types.h>
#include <string>

namespace opener {

constexpr size_t kFullPathSize = 4048;

struct FullPathResult {
    bool ok = true;          // false: the open ends with error (0 when the path did not fit)
    LONG error = 0;
    bool lookupFailed = false; // the failure was the lookup, which the user is told of
};

// The process whose identifier the opened file handle records: its current and program
// directories stand in for the handler's while the argument is looked up. A process that
// is gone, or an identifier of 0, leaves the argument as it is.
FullPathResult MakeFullPath(ULONG openerID, std::string &argument);

// The identifier of the opening process that dos records in the handle given to an open.
ULONG OpenerIdentifier(BPTR fileHandle);

} // namespace opener

#endif
