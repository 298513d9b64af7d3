#ifndef LAUNCHER_LIB_BASE_DIR_H
#define LAUNCHER_LIB_BASE_DIR_H
// A directory opened by path: shared while read-only, exclusive while writable. It can move
// to its parent or to a child in place and lists its entries.
#include "entry_list.h"
#include "../paths/path.h"
#include <memory>

namespace classlib {

class cBaseDir : public cPath {
public:
    CLASSLIB_CLASS(cBaseDir, cPath)
    virtual void init() = 0;
    cBaseDir *newEmpty() const override = 0;
    cBaseDir *clone(bool writable) override = 0;
    // Stands on the parent afterwards, or on this directory again when that fails.
    virtual bool openParent(bool force);
    virtual bool openChild(const char *relativePath, bool force) = 0;
    virtual std::unique_ptr<cDirEntryList> makeEntryList() = 0;

protected:
    cBaseDir() = default;
};

} // namespace classlib

#endif
