// cDir: held attributes and extra data, and the probe of what a device takes.
#include "dir.h"
#include "../base/library_start.h"

namespace classlib {

namespace {
constexpr uint32_t kAllBits = 0xFFFFFFFF;

constexpr HeldMetadataTexts kDirTexts = {
    "cDir", "dir opened in read only mode", "cDir.setAttributes()", "cDir.setExtra()", "cDir.changeExtra()",
};
} // namespace

cDir::cDir() : cHeldMetadata(kDirTexts) {}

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
    initHeld();
}

bool cDir::open(const char *dirPath, bool readOnly, bool removeProtection) {
    if (!cHostDir::open(dirPath, readOnly, removeProtection)) return false;
    heldAttributes_ = cHostDir::getAttributes();
    takeHostExtra();
    changed_ = 0;
    if (!readOnly) {
        probeSupport(dirPath);
        clearFailure(); // the probe's refusals are answers, not failures of this open
    }
    return true;
}

void cDir::probeSupport(const char *path) {
    ProbedDevice &last = LastProbedDirDevice();
    if (supportKnown(path, last)) return;
    if (cHostDir::setAttributes(heldAttributes_, kAllBits)) support_ |= kTakesAttributes;
    if (probeHostExtra()) support_ |= kTakesExtra;
    rememberSupport(last);
}

void cDir::flush() {
    if (!infoReadOnly()) {
        bool ok = true;
        if (changed_ & kExtraChanged) ok = writeHostExtra();
        if (changed_ & kAttributesChanged) ok = cHostDir::setAttributes(heldAttributes_, kAllBits) && ok;
        changed_ = 0;
        if (!ok) RaiseMethod("FILE", "cDir", "flush", "failed to set one of more of: attributes, extra");
    }
    cHostDir::flush();
    if (infoReadOnly()) {
        heldAttributes_ = cHostDir::getAttributes();
        takeHostExtra();
    }
}

void cDir::close() {
    if (!infoReadOnly()) flush();
    cHostDir::close();
}

} // namespace classlib
