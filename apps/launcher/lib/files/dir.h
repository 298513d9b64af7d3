#ifndef LAUNCHER_LIB_DIR_H
#define LAUNCHER_LIB_DIR_H
// The library's caching directory: attributes and extra data are held in the object and
// written back at flush and close; changes a device does not take are refused up front.
#include "held_metadata.h"

namespace classlib {

class cDir : public cHeldMetadata<cHostDir> {
public:
    CLASSLIB_CLASS(cDir, cHostDir)
    cDir();
    ~cDir() override;

    bool open(const char *dirPath, bool readOnly, bool removeProtection) override;
    void close() override;
    void flush() override;
    cDir *newEmpty() const override { return new cDir; }
    cDir *clone(bool writable) override { return static_cast<cDir *>(cHostDir::clone(writable)); }
    void init() override;

    // Finds what the device of path takes (attributes, extra data), unless probed last.
    virtual void probeSupport(const char *path);
};

} // namespace classlib

#endif
