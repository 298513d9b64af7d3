// cHostEntry: the path, attributes, names and extra data that a host file and a host
// directory keep and change alike.
#include "host_entry.h"
#include "../procedures/file_procedures.h"
#include <algorithm>
#include <cstring>

namespace classlib {

template <class Base>
cHostEntry<Base>::~cHostEntry() {
    if (info_) IDOS->FreeDosObject(DOS_FIB, info_);
}

template <class Base>
void cHostEntry<Base>::requireOpen(const char *method) const {
    if (!this->isOpen()) RaiseMethod("EMU", texts_.className, method, texts_.notOpen);
}

template <class Base>
void cHostEntry<Base>::requireWritable(const char *method) const {
    requireOpen(method);
    if (this->readOnly_) RaiseMethod("EMU", texts_.className, method, texts_.openedReadOnly);
}

template <class Base>
void cHostEntry<Base>::initEntry() {
    this->clearFailure();
    this->readOnly_ = false;
    path_.reset();
    exportedPath_.reset();
    removedProtection_ = 0;
    linkTarget_.reset();
    linkKind_ = kLinkNotRead;
    if (!info_) info_ = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr));
    if (!info_) Raise("MEM");
}

template <class Base>
void cHostEntry<Base>::beginOpen(const char *path, bool readOnly) {
    this->clearFailure();
    this->readOnly_ = readOnly;
    exportedPath_ = cPath::ExportPath(path);
    path_ = CopyString(path);
    removedProtection_ = 0;
    linkTarget_.reset();
    linkKind_ = kLinkNotRead;
}

template <class Base>
void cHostEntry<Base>::closeEntry() {
    if (removedProtection_) {
        info_->fib_Protection = LONG(ULONG(info_->fib_Protection) | removedProtection_);
        IDOS->SetProtection(exportedPath_->text(), ULONG(info_->fib_Protection));
    }
    removedProtection_ = 0;
    path_.reset();
    exportedPath_.reset();
    linkTarget_.reset();
}

template <class Base>
bool cHostEntry<Base>::failOpen(const char *reason) {
    this->setFailureReason(reason);
    return false;
}

// ---- attributes ----

template <class Base>
uint32_t cHostEntry<Base>::getAttributes() {
    requireOpen("getAttributes");
    return AttributesOfProtection(ULONG(info_->fib_Protection));
}

template <class Base>
bool cHostEntry<Base>::setAttributes(uint32_t attributes, uint32_t mask) {
    requireWritable("setAttributes");
    uint32_t wanted = (cHostEntry::getAttributes() & ~mask) | (attributes & mask);
    uint32_t examined = ULONG(info_->fib_Protection);
    uint32_t p = ProtectionOfAttributes(wanted, examined);
    openKludgeBegin();
    bool ok = IDOS->SetProtection(exportedPath_->text(), p) != DOSFALSE;
    if (ok) {
        // A bit the caller set or cleared is no longer the opening's to put back.
        removedProtection_ &= ~(examined ^ p);
        info_->fib_Protection = LONG(p);
    } else {
        this->setFailureReason(faultText(texts_.protectionFault));
    }
    openKludgeFinish();
    if (!ok) this->recordFailure(texts_.setAttributesOrigin);
    return ok;
}

// ---- names ----

template <class Base>
StringPtr cHostEntry<Base>::getSubPath() {
    requireOpen("getSubPath");
    return cPath::ExtractSubPath(path_->text());
}

template <class Base>
StringPtr cHostEntry<Base>::getName() {
    requireOpen("getName");
    NamePart name = cPath::FindName(path_->text());
    return CopyString(name.start, name.length);
}

template <class Base>
StringPtr cHostEntry<Base>::getPath(bool expand) {
    if (!path_) return nullptr;
    return expand ? cPath::ExpandPath(path_->text()) : CopyString(path_->text());
}

template <class Base>
bool cHostEntry<Base>::renameTo(StringPtr newPath, const char *origin) {
    StringPtr newExported = cPath::ExportPath(newPath->text());
    openKludgeBegin();
    if (!IDOS->Rename(exportedPath_->text(), newExported->text())) {
        this->setFailureReason(faultText(texts_.renameFault));
        openKludgeFinish();
        this->recordFailure(origin);
        return false;
    }
    path_ = std::move(newPath);
    exportedPath_ = std::move(newExported);
    openKludgeFinish();
    return true;
}

template <class Base>
bool cHostEntry<Base>::setSubPath(const char *subPath) {
    requireWritable("setSubPath");
    if (!subPath) RaiseMethod("EMU", texts_.className, "setSubPath", "path=NILA");
    if (cPath::InvalidDirPath(subPath)) RaiseMethod("EMU", texts_.className, "setSubPath", "path is invalid");
    NamePart name = cPath::FindName(path_->text()); // the name is the path's tail
    return renameTo(strJoin({subPath, name.start}), texts_.setSubPathOrigin);
}

// ---- extra data ----

template <class Base>
bool cHostEntry<Base>::setExtra(cExtra *extra) {
    requireWritable("setExtra");
    if (!extra) return true;
    bool success = true;
    for (Specific s : kCopiedSpecifics) {
        ExtraQuery q = extra->queryExtra(s);
        if (!q.unknown && !changeExtra(s, q.value).success) success = false;
    }
    return success;
}

template <class Base>
std::unique_ptr<cHostExtra> cHostEntry<Base>::getExtra() {
    requireOpen("getExtra");
    std::unique_ptr<cHostExtra> record(new cHostExtra);
    if (!record->setExtra(this)) return nullptr;
    return record;
}

template <class Base>
ExtraQuery cHostEntry<Base>::queryExtra(Specific specific) {
    requireOpen("queryExtra");
    switch (specific) {
    case kOtherProtection: return {ExtraValue::Bits(ULONG(info_->fib_Protection) & kOtherProtectionMask), false};
    case kComment: return {ExtraValue::Text(info_->fib_Comment), false};
    case kSoftLink:
    case kHardLink:
    case kAnyLink: {
        if (linkKind_ == kLinkNotRead) {
            LinkTarget link = readLinkHere();
            linkTarget_ = std::move(link.target);
            linkKind_ = link.kind;
        }
        bool give = specific == kAnyLink || (specific == kSoftLink && linkKind_ == kSoftLinkKind) ||
                    (specific == kHardLink && linkKind_ == kHardLinkKind);
        return {ExtraValue::Text(give ? TextOf(linkTarget_) : nullptr), false};
    }
    default: return {ExtraValue(), true};
    }
}

template <class Base>
ExtraChange cHostEntry<Base>::changeExtra(Specific specific, ExtraValue value) {
    requireWritable("changeExtra");
    switch (specific) {
    case kOtherProtection: {
        uint32_t p = (value.bits & kOtherProtectionMask) | (ULONG(info_->fib_Protection) & kAttributeBits);
        openKludgeBegin();
        bool ok = IDOS->SetProtection(exportedPath_->text(), p) != DOSFALSE;
        if (ok) info_->fib_Protection = LONG(p);
        else this->setFailureReason(faultText(texts_.protectionFault));
        openKludgeFinish();
        if (!ok) this->recordFailure(texts_.changeExtraOrigin);
        return {ok, false};
    }
    case kComment: {
        const char *text = value.text ? value.text : "";
        openKludgeBegin();
        bool ok = IDOS->SetComment(exportedPath_->text(), text) != DOSFALSE;
        if (!ok) this->setFailureReason(faultText(texts_.commentFault));
        openKludgeFinish();
        if (!ok) {
            this->recordFailure(texts_.changeExtraOrigin);
            return {false, false};
        }
        size_t n = std::min<size_t>(strlen(text), sizeof info_->fib_Comment - 1);
        memcpy(info_->fib_Comment, text, n);
        info_->fib_Comment[n] = 0;
        return {true, false};
    }
    case kSoftLink: return changeLink(kSoftLinkKind, value.text);
    case kHardLink: return changeLink(kHardLinkKind, value.text);
    default: this->recordFailure(texts_.changeExtraOrigin); return {false, true};
    }
}

template <class Base>
ExtraChange cHostEntry<Base>::changeLink(int32_t kind, const char *target) {
    const char *current = TextOf(linkTarget_);
    bool needed = linkKind_ != kind || (!current) != (!target) || (current && target && !SameNoCase(current, target));
    bool ok = true;
    if (needed && target) {
        if (kind == kHardLinkKind && !cPath::Exists(target, false)) {
            this->recordFailure(texts_.changeExtraOrigin);
            return {false, false};
        }
        openKludgeBegin();
        try {
            ok = cPath::Delete(path_->text(), true, false);
            if (ok) ok = makeLink(exportedPath_->text(), TextOf(cPath::ExportPath(target)), kind == kSoftLinkKind);
            if (ok) {
                linkTarget_ = CopyString(target);
                linkKind_ = kind;
            }
        } catch (...) {
            openKludgeFinish();
            throw;
        }
        openKludgeFinish();
    } else if (needed) {
        if (linkKind_ == kLinkNotRead) queryExtra(kAnyLink);
        if (linkKind_ == kind) {
            openKludgeBegin();
            try {
                ok = cPath::Delete(path_->text(), true, false);
            } catch (...) {
                openKludgeFinish();
                throw;
            }
            if (ok) {
                linkTarget_.reset();
                linkKind_ = kNotALink;
            }
            openKludgeFinish();
        }
    }
    if (!ok) {
        this->recordFailure(texts_.changeExtraOrigin);
        return {false, false};
    }
    reexamineAfterLink();
    return {true, false};
}

template class cHostEntry<cBaseFile>;
template class cHostEntry<cBaseDir>;

} // namespace classlib
