#ifndef LAUNCHER_LIB_EXTRA_H
#define LAUNCHER_LIB_EXTRA_H
// Extra data of file-system objects, addressed by four-character specifics: the comment,
// the protection bits the attribute flags leave out, and the link target.
#include "class_base.h"
#include "estring.h"
#include "exception.h"
#include <cstdint>
#include <memory>

namespace classlib {

using Specific = uint32_t;
constexpr Specific kComment = PackCode("COMM");
constexpr Specific kOtherProtection = PackCode("ATTR");
constexpr Specific kSoftLink = PackCode("SLNK");
constexpr Specific kHardLink = PackCode("HLNK");
constexpr Specific kAnyLink = PackCode("LINK");   // asked only
constexpr Specific kLinkChange = PackCode("link"); // the library's own; unknown to callers

// The protection bits that "ATTR" carries: all but delete, write, read and bit 7.
constexpr uint32_t kOtherProtectionMask = 0xFFFFFF72;

enum LinkKind : int32_t { kLinkNotRead = 0, kNotALink = 1, kSoftLinkKind = 2, kHardLinkKind = 3 };

// A text for "COMM" and the links, bits for "ATTR".
struct ExtraValue {
    const char *text = nullptr;
    uint32_t bits = 0;
    static ExtraValue Text(const char *t) { return {t, 0}; }
    static ExtraValue Bits(uint32_t b) { return {nullptr, b}; }
};
struct ExtraQuery {
    ExtraValue value;
    bool unknown = false;
};
struct ExtraChange {
    bool success = false;
    bool unknown = false;
};

class cHostExtra;

class cExtra : public class_base {
public:
    CLASSLIB_CLASS(cExtra, class_base)
    // Takes over the items of another holder.
    virtual bool setExtra(cExtra *other) = 0;
    // A new record holding a copy of this object's items (NULL when there is none).
    virtual std::unique_ptr<cHostExtra> getExtra() { return nullptr; }
    virtual ExtraChange changeExtra(Specific specific, ExtraValue value) = 0;
    virtual ExtraQuery queryExtra(Specific specific) = 0;
};

// Extra data held in memory, to carry items from one object to another.
class cHostExtra : public cExtra {
public:
    CLASSLIB_CLASS(cHostExtra, cExtra)
    bool setExtra(cExtra *other) override;
    std::unique_ptr<cHostExtra> getExtra() override;
    ExtraChange changeExtra(Specific specific, ExtraValue value) override;
    ExtraQuery queryExtra(Specific specific) override;
    int32_t linkKind() const { return linkKind_; }

private:
    StringPtr comment_;
    uint32_t attributes_ = 0;
    StringPtr linkTarget_;
    int32_t linkKind_ = kLinkNotRead;
};

// The four items every holder carries, in the order they are copied.
constexpr Specific kCopiedSpecifics[] = {kComment, kOtherProtection, kSoftLink, kHardLink};

} // namespace classlib

#endif
