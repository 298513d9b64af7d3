#ifndef LAUNCHER_LIB_DIR_H
#define LAUNCHER_LIB_DIR_H
// The library's caching directory: attributes and extra data are held in the object and
// written back at flush and close; changes a device does not take are refused up front.
#include "file.h"
#include "host_dir.h"

namespace classlib {

class cDir : public cHostDir {
public:
    CLASSLIB_CLASS(cDir, cHostDir)
    cDir() = default;
    ~cDir() override;

    bool setExtra(cExtra *extra) override;
    std::unique_ptr<cHostExtra> getExtra() override;
    ExtraChange changeExtra(Specific specific, ExtraValue value) override;
    ExtraQuery queryExtra(Specific specific) override;
    bool open(const char *dirPath, bool readOnly, bool removeProtection) override;
    void close() override;
    void flush() override;
    cDir *newEmpty() const override { return new cDir; }
    cDir *clone(bool writable) override { return static_cast<cDir *>(cHostDir::clone(writable)); }
    bool setAttributes(uint32_t attributes, uint32_t mask) override;
    uint32_t getAttributes() override { return heldAttributes_; }
    void init() override;

    // Finds what the device of path takes (attributes, extra data), unless probed last.
    virtual void probeSupport(const char *path);
    uint8_t infoSupport() const { return support_; }

private:
    enum Changed : uint8_t { kAttributesChanged = 1, kExtraChanged = 4 };
    void takeDirExtra();

    uint32_t heldAttributes_ = 0;
    std::unique_ptr<cHostExtra> extra_;
    bool cacheValid_ = false;
    uint8_t changed_ = 0;
    uint8_t support_ = 0;
    StringPtr supportDevice_;
};

} // namespace classlib

#endif
