/*
 * Creates file packages, handed out with one reference, and gathers the files and drawers that
 * belong to them. AddFile locks a path as it is added, and the destructor gives the locks back.
 * SetDiskSpace with 0 measures through those locks, so it counts only what was added before the
 * call.
 */
#include "package.h"
#include "utils.h"
#include <proto/dos.h>
#include <strings.h>

CPackage *CPackage::CreatePackage(PackageType type) {
    if (type != FILEPACKAGE) return nullptr;
    CPackage *package = new CFilePackage;
    package->AddRef();
    return package;
}

bool CPackage::SetDiskSpace(UQUAD bytes) {
    if (bytes == 0) return false;
    diskSpace_ = bytes;
    return true;
}

CFilePackage::~CFilePackage() {
    for (FileEntry &entry : entries_) IDOS->UnLock(entry.lock);
}

bool CFilePackage::AddFile(const std::string &path) {
    FileEntry entry;
    entry.path = path;
    // "Data/" is locked as "Data" with contentsOnly set.
    if (!entry.path.empty() && entry.path.back() == '/') {
        entry.path.pop_back();
        entry.contentsOnly = true;
    }
    entry.lock = IDOS->Lock(entry.path.c_str(), SHARED_LOCK);
    if (!entry.lock) return false;
    entries_.push_back(std::move(entry));
    return true;
}

bool CFilePackage::SetDiskSpace(UQUAD bytes) {
    if (bytes != 0) return CPackage::SetDiskSpace(bytes);
    UQUAD sum = 0;
    for (FileEntry &entry : entries_) {
        // A size of 0 means not measured yet; others are reused.
        if (entry.size == 0) {
            UQUAD size = Utils::SizeFromLock(entry.lock);
            if (size == Utils::kSizeFailed) return false;
            entry.size = size;
        }
        sum += entry.size;
    }
    diskSpace_ = sum;
    return true;
}

void CFilePackage::SetOption(const std::string &key, const std::string &value) {
    if (strcasecmp(key.c_str(), "overwrite") != 0) return;
    overwrite_ = strcasecmp(value.c_str(), "on") == 0 || strcasecmp(value.c_str(), "always") == 0;
}
