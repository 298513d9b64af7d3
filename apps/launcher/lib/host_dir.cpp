// cHostDir: closing, examining, attributes, extra data, naming and listing an open directory.
#include "host_dir.h"
#include "file_procedures.h"
#include "path_queries.h"
#include <algorithm>
#include <cstring>
#include <dos/exall.h>
#include <vector>

namespace classlib {

namespace {
constexpr const char *kClass = "cHostDir";
// Bytes that one ExAll() call may fill. A directory needing more is listed over several calls.
constexpr ULONG kListingBuffer = 10240;
} // namespace

// An object destroyed while still open closes itself first, so protection bits removed at opening
// are put back. Whatever close() raises is dropped here, because an exception leaving a destructor
// would end the program.
cHostDir::~cHostDir() {
    if (lock_) {
        try {
            close();
        } catch (...) {
        }
    }
    // Freed last, since close() still reads and writes fib_Protection in this block.
    if (info_) IDOS->FreeDosObject(DOS_FIB, info_);
}

// Brings the object to its closed starting state and has to run before anything uses info_. lock_
// is zeroed without being released, so the object must hold no lock at this point. A block from an
// earlier call is kept, so repeated calls allocate only once.
void cHostDir::init() {
    clearFailure();
    readOnly_ = false;
    path_.reset();
    exportedPath_.reset();
    lock_ = 0;
    removedProtection_ = 0;
    linkTarget_.reset();
    linkKind_ = kLinkNotRead;
    if (!info_) info_ = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr));
    if (!info_) Raise("MEM");
}

void cHostDir::requireOpen(const char *method) const {
    if (!lock_) RaiseMethod("EMU", kClass, method, "dir not open");
}

void cHostDir::requireWritable(const char *method) const {
    requireOpen(method);
    if (readOnly_) RaiseMethod("EMU", kClass, method, "dir opened in read only mode");
}

// Refills info_ from the held lock, so that the cached protection bits and comment describe the
// disk again.
void cHostDir::examineLock(const char *method) {
    if (!IDOS->Examine(lock_, info_)) RaiseMethod("FILE", kClass, method, "failed to examine directory");
}

// The order matters: the lock is let go, then the removed protection bits are restored by path,
// and only then are the paths dropped, because SetProtection() needs exportedPath_.
void cHostDir::close() {
    requireOpen("close");
    lock_ = safeUnLock(lock_);
    if (removedProtection_) {
        // OR puts back just the recorded bits and keeps what was changed while the directory was
        // open: 0x10 with 0x05 removed becomes 0x15.
        info_->fib_Protection = LONG(ULONG(info_->fib_Protection) | removedProtection_);
        IDOS->SetProtection(exportedPath_->text(), ULONG(info_->fib_Protection));
    }
    removedProtection_ = 0;
    path_.reset();
    exportedPath_.reset();
    linkTarget_.reset();
}

// Nothing is written here, as changes go out when they are made. The cached examination is renewed
// and the link marked unread, so the next queryExtra() looks it up on disk.
void cHostDir::flush() {
    requireOpen("flush");
    examineLock("flush");
    linkTarget_.reset();
    linkKind_ = kLinkNotRead;
}

// Opens a second object on the same path and hands it to the caller, who owns it. Null means that
// the request was refused or the open failed; the unique_ptr then destroys the copy.
cHostDir *cHostDir::clone(bool writable) {
    requireOpen("clone");
    std::unique_ptr<cHostDir> copy(newEmpty());
    copy->init();
    if (!readOnly_ && writable) return nullptr; // one writer per directory
    if (!copy->open(path_->text(), !writable, false)) return nullptr;
    return copy.release();
}

// ---- attributes ----

uint32_t cHostDir::getAttributes() {
    requireOpen("getAttributes");
    return AttributesOfProtection(ULONG(info_->fib_Protection));
}

uint32_t cHostDir::getAttributesSupported() {
    requireOpen("getAttributesSupported");
    return kAllAttributes;
}

// Changes only the attributes that mask selects. With current attributes 0110, attributes 0001 and
// mask 0011, wanted is 0100 | 0001 = 0101.
bool cHostDir::setAttributes(uint32_t attributes, uint32_t mask) {
    requireWritable("setAttributes");
    // The qualified call bypasses virtual dispatch, so an override in a derived class has no part
    // in this calculation.
    uint32_t wanted = (cHostDir::getAttributes() & ~mask) | (attributes & mask);
    uint32_t old = ULONG(info_->fib_Protection);
    uint32_t p = ProtectionOfAttributes(wanted, old);
    openKludgeBegin();
    bool ok = IDOS->SetProtection(exportedPath_->text(), p) != DOSFALSE;
    if (ok) {
        // A bit set or cleared here is no longer the opening's to put back.
        removedProtection_ &= ~(old ^ p);
        // The cache follows only once the platform has accepted the bits; after a failure it still
        // holds the old ones.
        info_->fib_Protection = LONG(p);
    } else {
        // The fault text is fetched before openKludgeFinish(), whose Lock() may replace the
        // platform's fault code.
        setFailureReason(faultText("error setting dir protection bits"));
    }
    openKludgeFinish();
    if (!ok) recordFailure("cHostDir.setAttributes()");
    return ok;
}

// ---- names ----

StringPtr cHostDir::getSubPath() {
    requireOpen("getSubPath");
    return ExtractSubPath(path_->text());
}

StringPtr cHostDir::getName() {
    requireOpen("getName");
    NamePart name = FindName(path_->text());
    return CopyString(name.start, name.length);
}

// Works without an open directory: when no path is held the result is null instead of an
// exception.
StringPtr cHostDir::getPath(bool expand) {
    if (!path_) return nullptr;
    return expand ? ExpandPath(path_->text()) : CopyString(path_->text());
}

// Shared end of setName() and setSubPath(). It takes over newPath but adopts it only after
// Rename() succeeds; on failure the old paths stay and the directory is locked again under its old
// name.
bool cHostDir::renameTo(StringPtr newPath, const char *origin) {
    StringPtr newExported = ExportPath(newPath->text());
    openKludgeBegin();
    if (!IDOS->Rename(exportedPath_->text(), newExported->text())) {
        setFailureReason(faultText("error renaming host dir"));
        openKludgeFinish();
        recordFailure(origin);
        return false;
    }
    // Both paths have to change before openKludgeFinish(), which locks whatever exportedPath_
    // names. The old name no longer leads to this directory.
    path_ = std::move(newPath);
    exportedPath_ = std::move(newExported);
    openKludgeFinish();
    return true;
}

bool cHostDir::setName(const char *newDirName) {
    requireOpen("setName");
    if (readOnly_) RaiseMethod("EMU", kClass, "setName", "dir is readonly");
    if (!newDirName) RaiseMethod("EMU", kClass, "setName", "newDirName=NILA");
    if (InvalidDirName(newDirName)) RaiseMethod("EMU", kClass, "setName", "newDirName is invalid");
    // name.start points into path_, so the parent is copied out as everything in front of that
    // pointer.
    NamePart name = FindName(path_->text());
    std::string parent(path_->text(), size_t(name.start - path_->text()));
    // The name keeps the form of a directory.
    size_t n = strlen(newDirName);
    // Adds a slash only where one is lacking: "tools" becomes "tools/", while "tools/" is left as
    // it is.
    const char *slash = n && newDirName[n - 1] == '/' ? "" : "/";
    return renameTo(strJoin({parent.c_str(), newDirName, slash}), "cHostDir.setName()");
}

// Moves the directory under another parent and keeps its name. The two parts are joined with
// nothing between them, so subPath has to bring its own separator.
bool cHostDir::setSubPath(const char *subPath) {
    requireWritable("setSubPath");
    if (!subPath) RaiseMethod("EMU", kClass, "setSubPath", "path=NILA");
    if (InvalidDirPath(subPath)) RaiseMethod("EMU", kClass, "setSubPath", "path is invalid");
    NamePart name = FindName(path_->text());
    return renameTo(strJoin({subPath, std::string(name.start, size_t(name.length)).c_str()}), "cHostDir.setSubPath()");
}

// ---- the close-and-reopen pair ----

void cHostDir::openKludgeBegin() {
    // A zero lock_ marks a pair in progress as well as a closed object, so pairs cannot be nested.
    // Until openKludgeFinish() runs, isOpen() is false and methods that call requireOpen() raise.
    if (!lock_) Raise("BUG", MethodMessage(kClass, "openKludgeBegin", "kludge already started"));
    lock_ = safeUnLock(lock_);
}

void cHostDir::openKludgeFinish() {
    if (lock_) Raise("BUG", MethodMessage(kClass, "openKludgeFinish", "kludge already finished"));
    // A writable directory gets an exclusive lock back, a read-only one a shared lock.
    lock_ = IDOS->Lock(exportedPath_->text(), readOnly_ ? SHARED_LOCK : EXCLUSIVE_LOCK);
    // When the path can no longer be locked the object ends up closed, with neither lock nor
    // paths, before the exception goes out.
    if (!lock_) {
        path_.reset();
        exportedPath_.reset();
        Raise("BUG", MethodMessage(kClass, "openKludgeFinish", "kludge failed"));
    }
}

// ---- extra data ----

bool cHostDir::setExtra(cExtra *extra) {
    requireWritable("setExtra");
    // No source means nothing to copy, which counts as success.
    if (!extra) return true;
    bool success = true;
    for (Specific s : kCopiedSpecifics) {
        ExtraQuery q = extra->queryExtra(s);
        // Specifics the source does not know are skipped and do not count as failures. A failed
        // change makes the result false but does not stop the remaining ones.
        if (!q.unknown && !changeExtra(s, q.value).success) success = false;
    }
    return success;
}

std::unique_ptr<cHostExtra> cHostDir::getExtra() {
    requireOpen("getExtra");
    std::unique_ptr<cHostExtra> record(new cHostExtra);
    if (!record->setExtra(this)) return nullptr;
    return record;
}

ExtraQuery cHostDir::queryExtra(Specific specific) {
    requireOpen("queryExtra");
    switch (specific) {
    case kOtherProtection: return {ExtraValue::Bits(ULONG(info_->fib_Protection) & kOtherProtectionMask), false};
    case kComment: return {ExtraValue::Text(info_->fib_Comment), false};
    case kSoftLink:
    case kHardLink:
    case kAnyLink: {
        // The link is looked up on the first request and remembered, including the finding that
        // there is none. flush() makes it unread again.
        if (linkKind_ == kLinkNotRead) {
            LinkTarget link = readDirLink(exportedPath_->text());
            linkTarget_ = std::move(link.target);
            linkKind_ = link.kind;
        }
        // A query for one kind gives the target only if the link is of that kind. For a soft link,
        // kSoftLink and kAnyLink give the target, while kHardLink gives a null text that still
        // counts as known.
        bool give = specific == kAnyLink || (specific == kSoftLink && linkKind_ == kSoftLinkKind) ||
                    (specific == kHardLink && linkKind_ == kHardLinkKind);
        return {ExtraValue::Text(give ? TextOf(linkTarget_) : nullptr), false};
    }
    default: return {ExtraValue(), true};
    }
}

ExtraChange cHostDir::changeExtra(Specific specific, ExtraValue value) {
    requireWritable("changeExtra");
    constexpr const char *kOrigin = "cHostDir.changeExtra()";
    switch (specific) {
    case kOtherProtection: {
        // Only the non-attribute bits come from the value; the attribute bits are carried over
        // from the cache, so this change leaves them to setAttributes().
        uint32_t p = (value.bits & kOtherProtectionMask) | (ULONG(info_->fib_Protection) & kAttributeBits);
        openKludgeBegin();
        bool ok = IDOS->SetProtection(exportedPath_->text(), p) != DOSFALSE;
        if (ok) info_->fib_Protection = LONG(p);
        else setFailureReason(faultText("error setting dir protection bits"));
        openKludgeFinish();
        if (!ok) recordFailure(kOrigin);
        return {ok, false};
    }
    case kComment: {
        const char *text = value.text ? value.text : "";
        openKludgeBegin();
        bool ok = IDOS->SetComment(exportedPath_->text(), text) != DOSFALSE;
        if (!ok) setFailureReason(faultText("error setting dir comment"));
        openKludgeFinish();
        if (!ok) {
            recordFailure(kOrigin);
            return {false, false};
        }
        // The cached comment is cut to 79 characters plus the terminator, which is what
        // fib_Comment can hold.
        size_t n = std::min<size_t>(strlen(text), 79);
        memcpy(info_->fib_Comment, text, n);
        info_->fib_Comment[n] = 0;
        return {true, false};
    }
    case kSoftLink: return changeLink(kSoftLinkKind, value.text);
    case kHardLink: return changeLink(kHardLinkKind, value.text);
    default: recordFailure(kOrigin); return {false, true};
    }
}

// Makes the directory a link of the given kind to target, or removes such a link when target is
// null. Names are compared without regard to case, so a target differing only in case causes no
// work.
ExtraChange cHostDir::changeLink(int32_t kind, const char *target) {
    constexpr const char *kOrigin = "cHostDir.changeExtra()";
    const char *current = TextOf(linkTarget_);
    // A link not read yet has a kind equal to neither real one, so the first test alone makes the
    // change count as needed.
    bool needed = linkKind_ != kind || (!current) != (!target) || (current && target && !SameNoCase(current, target));
    bool ok = true;
    if (needed && target) {
        // Checked before anything is deleted: a hard link needs an existing target, and refusing
        // here leaves the present directory untouched. A soft link may name something that does
        // not exist.
        if (kind == kHardLinkKind && !Exists(target, false)) {
            recordFailure(kOrigin);
            return {false, false};
        }
        openKludgeBegin();
        try {
            // The name has to be free before a link can be made under it.
            ok = Delete(path_->text(), true, false);
            if (ok) ok = makeLink(exportedPath_->text(), TextOf(ExportPath(target)), kind == kSoftLinkKind);
            if (ok) {
                linkTarget_ = CopyString(target);
                linkKind_ = kind;
            }
        } catch (...) {
            // The lock is taken again before the exception travels on, so that the pair stays
            // matched.
            openKludgeFinish();
            throw;
        }
        openKludgeFinish();
    } else if (needed) {
        // The kind must be known before deleting. A request to clear a soft link then leaves a
        // hard link alone and still succeeds.
        if (linkKind_ == kLinkNotRead) queryExtra(kAnyLink);
        if (linkKind_ == kind) {
            openKludgeBegin();
            try {
                ok = Delete(path_->text(), true, false);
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
        recordFailure(kOrigin);
        return {false, false};
    }
    // The cached block may describe the object that was replaced, so it is read again through the
    // new lock.
    examineLock("changeExtra");
    return {true, false};
}

// ---- listing ----

std::unique_ptr<cDirEntryList> cHostDir::makeEntryList() {
    requireOpen("makeEntryList");
    // Frees the ExAll control block on every way out, including the exceptions raised below.
    struct Control {
        ExAllControl *control = static_cast<ExAllControl *>(IDOS->AllocDosObject(DOS_EXALLCONTROL, nullptr));
        ~Control() {
            if (control) IDOS->FreeDosObject(DOS_EXALLCONTROL, control);
        }
    } control;
    // A separate block for link targets, so that listing does not overwrite the directory's own
    // examination in info_.
    InfoBlock fib;
    if (!control.control || !fib) Raise("MEM");
    // ExAll() requires a zero key on the first call and uses it afterwards to continue where it
    // stopped.
    control.control->eac_LastKey = 0;
    control.control->eac_MatchString = nullptr;
    control.control->eac_MatchFunc = nullptr;
    // Elements of 32 bits give the buffer the alignment that ExAllData needs: 10240 / 4 = 2560
    // words.
    std::vector<uint32_t> words(kListingBuffer / 4);
    auto *buffer = reinterpret_cast<ExAllData *>(words.data());
    std::unique_ptr<cDirEntryList> list(new cDirEntryList);
    list->init();
    LONG more;
    do {
        more = IDOS->ExAll(lock_, buffer, kListingBuffer, ED_TYPE, control.control);
        // A call may return no entries and still have more to come. continue goes to the loop
        // condition, so the listing carries on in that case.
        if (!control.control->eac_Entries) continue;
        for (ExAllData *e = buffer; e; e = e->ed_Next) {
            const char *name = reinterpret_cast<const char *>(e->ed_Name);
            bool directory = e->ed_Type >= 0;
            // ST_SOFTLINK is itself positive, so without this case every soft link would be listed
            // as a directory.
            if (e->ed_Type == ST_SOFTLINK) {
                // A soft link is what its target is; a dangling one counts as a file.
                StringPtr linkPath = pTavroDos::strJoinPart(exportedPath_->text(), name, false);
                LONG error = IDOS->IoErr();
                LockHolder target(IDOS->Lock(linkPath->text(), SHARED_LOCK));
                if (target) {
                    directory = IDOS->Examine(target.get(), fib.get()) && fib->fib_DirEntryType >= 0;
                } else {
                    // Puts back the code saved before Lock(), since the check after the loop reads
                    // IoErr() and would otherwise mistake a dangling link for a failed listing.
                    IDOS->SetIoErr(error);
                    directory = false;
                }
            }
            // One character more than the name leaves room for the slash: "libs" asks for 5 and
            // can become "libs/".
            EString *entry = EString::New(long(strlen(name)) + 1);
            entry->copy(name);
            if (directory) entry->append("/");
            list->addOwned(entry);
        }
    } while (more);
    // ExAll() ends with a zero result both at the end of the directory and on failure; only the
    // fault code tells them apart.
    LONG error = IDOS->IoErr();
    if (error != 0 && error != ERROR_NO_MORE_ENTRIES) Raise("FILE", faultText("cHostDir.makeEntryList(); ExAll() failed"));
    return list;
}

} // namespace classlib
