// cHeldMetadata: the held attributes and extra data of the caching file and directory, and
// the memory of what their devices take.
#include "held_metadata.h"

namespace classlib {

namespace {
// Keeps the extra cache passing calls to the host while it lives.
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

template <class Host>
void cHeldMetadata<Host>::initHeld() {
    extra_.reset(new cHostExtra);
    cacheValid_ = false;
    changed_ = 0;
    support_ = 0;
    supportDevice_.reset();
}

template <class Host>
void cHeldMetadata<Host>::takeHostExtra() {
    CachePassThrough passing(cacheValid_);
    extra_->setExtra(this);
}

template <class Host>
bool cHeldMetadata<Host>::writeHostExtra() {
    CachePassThrough passing(cacheValid_);
    if (support_ & kTakesExtra) return Host::setExtra(extra_.get());
    if (!Host::setExtra(extra_.get())) extra_->setExtra(this);
    return true;
}

template <class Host>
bool cHeldMetadata<Host>::probeHostExtra() {
    CachePassThrough passing(cacheValid_);
    return Host::setExtra(extra_.get());
}

template <class Host>
bool cHeldMetadata<Host>::supportKnown(const char *path, const ProbedDevice &last) {
    StringPtr device = cPath::ExtractDevice(TextOf(cPath::ExpandPath(path)));
    if (device->length() == 0) device = CopyString(":/");
    if (SameNoCase(device->text(), supportDevice_ ? supportDevice_->text() : "")) return true;
    if (last.device && SameNoCase(device->text(), last.device->text())) {
        supportDevice_ = CopyString(last.device->text());
        support_ = last.support;
        return true;
    }
    supportDevice_ = std::move(device);
    support_ = 0;
    return false;
}

template <class Host>
void cHeldMetadata<Host>::rememberSupport(ProbedDevice &last) const {
    last.device = CopyString(supportDevice_->text());
    last.support = support_;
}

template <class Host>
bool cHeldMetadata<Host>::setAttributes(uint32_t attributes, uint32_t mask) {
    if (this->infoReadOnly()) RaiseMethod("EMU", texts_.className, "setAttributes", texts_.openedReadOnly);
    if (!(support_ & kTakesAttributes)) {
        this->recordFailure(texts_.setAttributesOrigin, "not supported by disk");
        return false;
    }
    mask &= Host::getAttributesSupported();
    heldAttributes_ = (heldAttributes_ & ~mask) | (attributes & mask);
    changed_ |= kAttributesChanged;
    return true;
}

template <class Host>
bool cHeldMetadata<Host>::setExtra(cExtra *extra) {
    if (!extra) return true;
    bool ok = extra_->setExtra(extra);
    changed_ |= kExtraChanged;
    if (!ok) this->recordFailure(texts_.setExtraOrigin, "not supported by host");
    return ok;
}

template <class Host>
std::unique_ptr<cHostExtra> cHeldMetadata<Host>::getExtra() {
    return extra_->getExtra();
}

template <class Host>
ExtraQuery cHeldMetadata<Host>::queryExtra(Specific specific) {
    if (!cacheValid_) return Host::queryExtra(specific);
    return extra_->queryExtra(specific);
}

template <class Host>
ExtraChange cHeldMetadata<Host>::changeExtra(Specific specific, ExtraValue value) {
    if (!cacheValid_) return Host::changeExtra(specific, value);
    // A link change replaces the object itself: it reaches the platform at once.
    bool link = specific == kSoftLink || specific == kHardLink;
    if (link) this->flush();
    ExtraChange result = extra_->changeExtra(specific, value);
    changed_ |= kExtraChanged;
    if (link) this->flush();
    if (!result.success) this->recordFailure(texts_.changeExtraOrigin, "not supported by host");
    return result;
}

template class cHeldMetadata<cHostFile>;
template class cHeldMetadata<cHostDir>;

} // namespace classlib
