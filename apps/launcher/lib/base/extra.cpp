/*
 * Keeps a comment, protection bits and one link in memory, and copies them from another holder by
 * pairing its queryExtra with this record's changeExtra. One target string and its kind serve both
 * link specifics, so setting one kind of link replaces the other. getExtra makes its copy by
 * running setExtra on a new record.
 */
#include "extra.h"

namespace classlib {

bool cHostExtra::setExtra(cExtra *other) {
    bool success = true;
    for (Specific s : kCopiedSpecifics) {
        ExtraQuery q = other->queryExtra(s);
        // An item the other holder does not know is reset here rather than left as it was.
        if (q.unknown) q.value = s == kComment ? ExtraValue::Text("") : ExtraValue();
        if (!changeExtra(s, q.value).success) success = false;
    }
    return success;
}

std::unique_ptr<cHostExtra> cHostExtra::getExtra() {
    std::unique_ptr<cHostExtra> copy(new cHostExtra);
    copy->setExtra(this);
    return copy;
}

ExtraChange cHostExtra::changeExtra(Specific specific, ExtraValue value) {
    int32_t kind = specific == kSoftLink ? kSoftLinkKind : specific == kHardLink ? kHardLinkKind : kLinkNotRead;
    if (kind != kLinkNotRead) specific = kLinkChange;
    else if (specific == kLinkChange) specific = 0; // a caller's own "link" is unknown
    switch (specific) {
    case kComment: comment_ = CopyString(value.text ? value.text : ""); break;
    case kOtherProtection: attributes_ = value.bits; break;
    case kLinkChange:
        // A null text clears only a link of the same kind: after a soft link was copied, the null
        // hard link that follows in kCopiedSpecifics leaves it in place.
        if (value.text) {
            linkTarget_ = CopyString(value.text);
            linkKind_ = kind;
        } else if (linkKind_ == kind || linkKind_ == kLinkNotRead) {
            linkTarget_.reset();
            linkKind_ = kNotALink;
        }
        break;
    default: return {false, true};
    }
    return {true, false};
}

ExtraQuery cHostExtra::queryExtra(Specific specific) {
    // The texts returned point into this record and last until the item is changed.
    switch (specific) {
    case kOtherProtection: return {ExtraValue::Bits(attributes_), false};
    case kComment: return {ExtraValue::Text(TextOf(comment_)), false};
    case kSoftLink: return {ExtraValue::Text(linkKind_ == kSoftLinkKind ? TextOf(linkTarget_) : nullptr), false};
    case kHardLink: return {ExtraValue::Text(linkKind_ == kHardLinkKind ? TextOf(linkTarget_) : nullptr), false};
    case kAnyLink: return {ExtraValue::Text(TextOf(linkTarget_)), false};
    default: return {ExtraValue(), true};
    }
}

} // namespace classlib
