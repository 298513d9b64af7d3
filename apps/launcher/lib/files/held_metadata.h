#ifndef LAUNCHER_LIB_HELD_METADATA_H
#define LAUNCHER_LIB_HELD_METADATA_H
// What the caching file and directory share: attributes and extra data held in the object
// until flush, changes the device does not take refused up front, and what a device takes
// found out once per device.
#include "../host/host_dir.h"
#include "../host/host_file.h"
#include "../base/library_start.h"

namespace classlib {

// What a device takes.
enum DiskSupport : uint8_t { kTakesTime = 1, kTakesAttributes = 2, kTakesExtra = 4 };

// How one caching class names itself in its messages and failure origins (fixed texts).
struct HeldMetadataTexts {
    const char *className;      // raising class
    const char *openedReadOnly; // a change on a read-only object
    const char *setAttributesOrigin;
    const char *setExtraOrigin;
    const char *changeExtraOrigin;
};

// Host is cHostFile or cHostDir. It has no class name of its own: the classes built on it
// name Host in their CLASSLIB_CLASS line.
template <class Host>
class cHeldMetadata : public Host {
public:
    bool setExtra(cExtra *extra) override;
    std::unique_ptr<cHostExtra> getExtra() override;
    ExtraChange changeExtra(Specific specific, ExtraValue value) override;
    ExtraQuery queryExtra(Specific specific) override;
    bool setAttributes(uint32_t attributes, uint32_t mask) override;
    uint32_t getAttributes() override { return heldAttributes_; }
    uint8_t infoSupport() const { return support_; }

protected:
    explicit cHeldMetadata(const HeldMetadataTexts &texts) : texts_(texts) {}
    enum Changed : uint8_t { kAttributesChanged = 1, kTimeChanged = 2, kExtraChanged = 4 };

    // A new empty record, nothing changed, no device probed.
    void initHeld();
    // The record takes the host's items (it passes queries through meanwhile).
    void takeHostExtra();
    // Writes the record to the host. A device that does not take extra data keeps what it
    // has and the record follows it; FALSE only when a device that takes it refused.
    bool writeHostExtra();
    // Whether the host takes the record's items back as they are.
    bool probeHostExtra();
    // TRUE when the device of path is the one this object or `last` probed (support_ is
    // then known); otherwise the device becomes this object's with support_ 0, to be probed.
    bool supportKnown(const char *path, const ProbedDevice &last);
    void rememberSupport(ProbedDevice &last) const;

    uint32_t heldAttributes_ = 0;
    std::unique_ptr<cHostExtra> extra_;
    bool cacheValid_ = false;
    uint8_t changed_ = 0;
    uint8_t support_ = 0;
    StringPtr supportDevice_;

private:
    const HeldMetadataTexts &texts_;
};

extern template class cHeldMetadata<cHostFile>;
extern template class cHeldMetadata<cHostDir>;

} // namespace classlib

#endif
