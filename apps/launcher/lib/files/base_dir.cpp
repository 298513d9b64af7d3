#include "base_dir.h"
#include "../base/exception.h"

namespace classlib {

bool cBaseDir::openParent(bool force) {
    StringPtr path = getPath(true);
    if (!path) RaiseMethod("EMU", "cBaseDir", "openParent", "dir not open");
    StringPtr parent = ExtractSubPath(path->text());
    // A device root has no parent; the empty path would open the current directory.
    if (parent->length() == 0) {
        recordFailure("cBaseDir.openParent()", "a device root has no parent");
        return false;
    }
    const bool readOnly = infoReadOnly();
    close();
    if (open(parent->text(), readOnly, force)) return true;
    if (!open(path->text(), readOnly, true))
        RaiseMethod("BUG", "cBaseDir", "openParent", "failed to reopen current dir, after failed to open parent");
    return false;
}

} // namespace classlib
