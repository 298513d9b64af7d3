// cHostDir: closing, examining, naming and listing an open directory.
#include "host_dir.h"
#include "../procedures/file_procedures.h"
#include "../paths/path_queries.h"
#include <algorithm>
#include <cstring>
#include <dos/exall.h>
#include <vector>

namespace classlib {

namespace {
constexpr const char *kClass = "cHostDir";
constexpr ULONG kListingBuffer = 10240;

constexpr HostEntryTexts kDirTexts = {
    kClass,
    "dir not open",
    "dir opened in read only mode",
    "error setting dir protection bits",
    "error setting dir comment",
    "error renaming host dir",
    "cHostDir.setAttributes()",
    "cHostDir.setSubPath()",
    "cHostDir.changeExtra()",
};
} // namespace

cHostDir::cHostDir() : cHostEntry(kDirTexts) {}

cHostDir::~cHostDir() {
    if (lock_) {
        try {
            close();
        } catch (...) {
        }
    }
}

void cHostDir::init() {
    initEntry();
    lock_ = 0;
}

void cHostDir::examineLock(const char *method) {
    if (!IDOS->Examine(lock_, info_)) RaiseMethod("FILE", kClass, method, "failed to examine directory");
}

void cHostDir::close() {
    requireOpen("close");
    lock_ = safeUnLock(lock_);
    closeEntry();
}

void cHostDir::flush() {
    requireOpen("flush");
    examineLock("flush");
    linkTarget_.reset();
    linkKind_ = kLinkNotRead;
}

cHostDir *cHostDir::clone(bool writable) {
    requireOpen("clone");
    std::unique_ptr<cHostDir> copy(newEmpty());
    copy->init();
    if (!readOnly_ && writable) return nullptr; // one writer per directory
    if (!copy->open(path_->text(), !writable, false)) return nullptr;
    return copy.release();
}

uint32_t cHostDir::getAttributesSupported() {
    requireOpen("getAttributesSupported");
    return kAllAttributes;
}

// ---- names ----

bool cHostDir::setName(const char *newDirName) {
    requireOpen("setName");
    if (readOnly_) RaiseMethod("EMU", kClass, "setName", "dir is readonly");
    if (!newDirName) RaiseMethod("EMU", kClass, "setName", "newDirName=NILA");
    if (InvalidDirName(newDirName)) RaiseMethod("EMU", kClass, "setName", "newDirName is invalid");
    NamePart name = FindName(path_->text());
    std::string parent(path_->text(), size_t(name.start - path_->text()));
    // The name keeps the form of a directory.
    size_t n = strlen(newDirName);
    const char *slash = n && newDirName[n - 1] == '/' ? "" : "/";
    return renameTo(strJoin({parent.c_str(), newDirName, slash}), "cHostDir.setName()");
}

// ---- the close-and-reopen pair ----

void cHostDir::openKludgeBegin() {
    if (!lock_) Raise("BUG", MethodMessage(kClass, "openKludgeBegin", "kludge already started"));
    lock_ = safeUnLock(lock_);
}

void cHostDir::openKludgeFinish() {
    if (lock_) Raise("BUG", MethodMessage(kClass, "openKludgeFinish", "kludge already finished"));
    lock_ = IDOS->Lock(exportedPath_->text(), readOnly_ ? SHARED_LOCK : EXCLUSIVE_LOCK);
    if (!lock_) {
        path_.reset();
        exportedPath_.reset();
        Raise("BUG", MethodMessage(kClass, "openKludgeFinish", "kludge failed"));
    }
}

// ---- listing ----

std::unique_ptr<cDirEntryList> cHostDir::makeEntryList() {
    requireOpen("makeEntryList");
    struct Control {
        ExAllControl *control = static_cast<ExAllControl *>(IDOS->AllocDosObject(DOS_EXALLCONTROL, nullptr));
        ~Control() {
            if (control) IDOS->FreeDosObject(DOS_EXALLCONTROL, control);
        }
    } control;
    InfoBlock fib;
    if (!control.control || !fib) Raise("MEM");
    control.control->eac_LastKey = 0;
    control.control->eac_MatchString = nullptr;
    control.control->eac_MatchFunc = nullptr;
    std::vector<uint32_t> words(kListingBuffer / 4);
    auto *buffer = reinterpret_cast<ExAllData *>(words.data());
    std::unique_ptr<cDirEntryList> list(new cDirEntryList);
    list->init();
    LONG more;
    do {
        more = IDOS->ExAll(lock_, buffer, kListingBuffer, ED_TYPE, control.control);
        if (!control.control->eac_Entries) continue;
        for (ExAllData *e = buffer; e; e = e->ed_Next) {
            const char *name = reinterpret_cast<const char *>(e->ed_Name);
            bool directory = e->ed_Type >= 0;
            if (e->ed_Type == ST_SOFTLINK) {
                // A soft link is what its target is; a dangling one counts as a file.
                StringPtr linkPath = pTavroDos::strJoinPart(exportedPath_->text(), name, false);
                LONG error = IDOS->IoErr();
                LockHolder target(IDOS->Lock(linkPath->text(), SHARED_LOCK));
                if (target) {
                    directory = IDOS->Examine(target.get(), fib.get()) && fib->fib_DirEntryType >= 0;
                } else {
                    IDOS->SetIoErr(error);
                    directory = false;
                }
            }
            EString *entry = EString::New(long(strlen(name)) + 1);
            entry->copy(name);
            if (directory) entry->append("/");
            list->addOwned(entry);
        }
    } while (more);
    LONG error = IDOS->IoErr();
    if (error != 0 && error != ERROR_NO_MORE_ENTRIES) Raise("FILE", faultText("cHostDir.makeEntryList(); ExAll() failed"));
    return list;
}

} // namespace classlib
