// cDir: held attributes and extra data, and the probe of what a device takes.
#include "dir.h"
#include "library_start.h"

namespace classlib {

namespace {
constexpr uint32_t kAllBits = 0xFFFFFFFF;

class CachePassThrough {
public:
    explicit CachePassThrough(bool &valid) : valid_(valid) { valid_ = false; }
    ~CachePassThrough() { valid_ = true; }
    CachePassThrough(const CachePassThrough &) = delete;
    CachePassThrough &operator=(const CachePassThrough &) = delete;

private:
    bool &valid_;
};
} // namespace

cDir::~cDir() {
    if (isOpen()) {
        try {
            close();
        } catch (...) {
        }
    }
}

void cDir::init() {
    cHostDir::init();
    extra_.reset(new cHostExtra);
    cacheValid_ = false;
    changed_ = 0;
    support_ = 0;
    supportDevice_.reset();
}

void cDir::takeDirExtra() {
    CachePassThrough passing(cacheValid_);
    extra_->setExtra(this);
}

bool cDir::open(const char *dirPath, bool readOnly, bool removeProtection) {
    if (!cHostDir::open(dirPath, readOnly, removeProtection)) return false;
    heldAttributes_ = cHostDir::getAttributes();
    takeDirExtra();
    changed_ = 0;
    if (!readOnly) {
        probeSupport(dirPath);
        clearFailure(); // the probe's refusals are answers, not failures of this open
    }
    return true;
}

void cDir::probeSupport(const char *path) {
    StringPtr device = ExtractDevice(TextOf(ExpandPath(path)));
    if (device->length() == 0) device = CopyString(":/");
    if (SameNoCase(device->text(), supportDevice_ ? supportDevice_->text() : "")) return;
    ProbedDevice &last = LastProbedDirDevice();
    if (last.device && SameNoCase(device->text(), last.device->text())) {
        supportDevice_ = CopyString(last.device->text());
        support_ = last.support;
        return;
    }
    supportDevice_ = std::move(device);
    support_ = 0;
    if (cHostDir::setAttributes(heldAttributes_, kAllBits)) support_ |= kTakesAttributes;
    {
        CachePassThrough passing(cacheValid_);
        if (cHostDir::setExtra(extra_.get())) support_ |= kTakesExtra;
    }
    last.device = CopyString(supportDevice_->text());
    last.support = support_;
}

bool cDir::setAttributes(uint32_t attributes, uint32_t mask) {
    if (infoReadOnly()) RaiseMethod("EMU", "cDir", "setAttributes", "dir opened in read only mode");
    if (!(support_ & kTakesAttributes)) {
        recordFailure("cDir.setAttributes()", "not supported by disk");
        return false;
    }
    mask &= getAttributesSupported();
    heldAttributes_ = (heldAttributes_ & ~mask) | (attributes & mask);
    changed_ |= kAttributesChanged;
    return true;
}

bool cDir::setExtra(cExtra *extra) {
    if (!extra) return true;
    bool ok = extra_->setExtra(extra);
    changed_ |= kExtraChanged;
    if (!ok) recordFailure("cDir.setExtra()", "not supported by host");
    return ok;
}

std::unique_ptr<cHostExtra> cDir::getExtra() { return extra_->getExtra(); }

ExtraQuery cDir::queryExtra(Specific specific) {
    if (!cacheValid_) return cHostDir::queryExtra(specific);
    return extra_->queryExtra(specific);
}

ExtraChange cDir::changeExtra(Specific specific, ExtraValue value) {
    if (!cacheValid_) return cHostDir::changeExtra(specific, value);
    bool link = specific == kSoftLink || specific == kHardLink;
    if (link) flush();
    ExtraChange result = extra_->changeExtra(specific, value);
    changed_ |= kExtraChanged;
    if (link) flush(); // a link change reaches the disk at once
    if (!result.success) recordFailure("cDir.changeExtra()", "not supported by host");
    return result;
}

void cDir::flush() {
    if (!infoReadOnly()) {
        bool ok = true;
        if (changed_ & kExtraChanged) {
            CachePassThrough passing(cacheValid_);
            if (support_ & kTakesExtra) ok = cHostDir::setExtra(extra_.get());
            else if (!cHostDir::setExtra(extra_.get())) extra_->setExtra(this);
        }
        if (changed_ & kAttributesChanged) ok = cHostDir::setAttributes(heldAttributes_, kAllBits) && ok;
        changed_ = 0;
        if (!ok) RaiseMethod("FILE", "cDir", "flush", "failed to set one of more of: attributes, extra");
    }
    cHostDir::flush();
    if (infoReadOnly()) {
        heldAttributes_ = cHostDir::getAttributes();
        takeDirExtra();
    }
}

void cDir::close() {
    if (!infoReadOnly()) flush();
    cHostDir::close();
}

} // namespace classlib
