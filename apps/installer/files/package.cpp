#include "package.h"
#include "catalog.h"
#include "../gui/gui_window.h"
#include "utils.h"
#include <dos/exall.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <cstring>
#include <map>
#include <strings.h>
#include <vector>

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

namespace {

// Frees what it holds on every way out.
struct Examined {
    ExamineData *data = nullptr;
    ~Examined() {
        if (data) IDOS->FreeDosObject(DOS_EXAMINEDATA, data);
    }
};

bool Exists(const char *path) {
    BPTR lock = IDOS->Lock(path, SHARED_LOCK);
    if (!lock) return false;
    IDOS->UnLock(lock);
    return true;
}

// The name an entry takes in the destination: its path, whose drawer part repeats there. An
// entry named from a volume or an assign takes its own name only: joined whole, it would
// name itself, and the copy would go over its own source.
const char *NameInDestination(const char *source) {
    return strchr(source, ':') ? reinterpret_cast<const char *>(IDOS->FilePart(source)) : source;
}

// A drawer and a name joined as the platform joins them; "" when they do not join.
std::string Joined(const std::string &drawer, const char *name) {
    std::vector<char> buffer(drawer.size() + strlen(name) + 2);
    memcpy(buffer.data(), drawer.c_str(), drawer.size() + 1);
    return IDOS->AddPart(buffer.data(), name, ULONG(buffer.size())) ? std::string(buffer.data()) : std::string();
}

// Whether the drawer of that name is the locked drawer or lies inside it.
bool WithinOrSame(const char *drawer, BPTR outer) {
    BPTR at = IDOS->Lock(drawer, SHARED_LOCK);
    bool within = false;
    while (at && !within) {
        within = IDOS->SameLock(at, outer) == LOCK_SAME;
        BPTR parent = IDOS->ParentDir(at);
        IDOS->UnLock(at);
        at = parent;
    }
    IDOS->UnLock(at);
    return within;
}

struct CaseLess {
    bool operator()(const std::string &a, const std::string &b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

} // namespace

// Two entries that would be copied to one name (SYS:a/x and SYS:b/x both become x, and
// names match whatever their case) are refused before anything is copied, rather than the
// second silently replacing the first.
bool CFilePackage::RefuseClashingEntries(CGUIWindow *window) {
    std::map<std::string, const FileEntry *, CaseLess> names;
    for (const FileEntry &entry : entries_) {
        if (entry.contentsOnly) continue; // its contents go into the drawer itself
        auto [at, added] = names.emplace(NameInDestination(entry.path.c_str()), &entry);
        if (added || IDOS->SameLock(at->second->lock, entry.lock) == LOCK_SAME) continue;
        window->MessageBox(gLocale->GetString(MSG_OK), gLocale->GetString(MSG_NAME_CLASH), at->second->path.c_str(),
                           entry.path.c_str(), at->first.c_str());
        return true;
    }
    return false;
}

bool CFilePackage::Install(CGUIWindow *window) {
    if (RefuseClashingEntries(window)) return false;
    copyBufferSize_ = kCopyBufferSize;
    copyBuffer_ = IExec->AllocVec(copyBufferSize_, MEMF_SHARED);
    if (!copyBuffer_) return false;
    bool ok = true;
    for (const FileEntry &entry : entries_)
        if (!(ok = InstallSingle(entry, window))) break;
    IExec->FreeVec(copyBuffer_);
    copyBuffer_ = nullptr;
    return ok;
}

bool CFilePackage::InstallSingle(const FileEntry &entry, CGUIWindow *window) {
    if (Utils::IsDir(entry.lock))
        return CopyDirectory(entry.path.c_str(), window->GetInstallDir(), window, entry.contentsOnly);
    return CopyFile(entry.path.c_str(), window->GetInstallDir(), window);
}

bool CFilePackage::CopyFile(const char *source, const char *destinationDir, CGUIWindow *window) {
    const std::string joined = Joined(destinationDir, NameInDestination(source));
    if (joined.empty()) return false;
    const char *destination = joined.c_str();
    if (overwrite_) window->SetOverwriteMode(CGUIWindow::OVERWRITE_ALWAYS);
    BPTR lock = IDOS->Lock(source, SHARED_LOCK);
    if (!lock) return false;
    // A file installed onto itself is in place already: opening it anew would empty it.
    if (BPTR there = IDOS->Lock(destination, SHARED_LOCK)) {
        const bool same = IDOS->SameLock(there, lock) == LOCK_SAME;
        IDOS->UnLock(there);
        if (same) {
            IDOS->UnLock(lock);
            return true;
        }
    }
    const CGUIWindow::OverwriteMode mode = window->GetOverwriteMode();
    if (mode != CGUIWindow::OVERWRITE_ALWAYS && Exists(destination)) {
        bool skip = mode == CGUIWindow::OVERWRITE_NEVER;
        if (mode == CGUIWindow::OVERWRITE_ASK) {
            // "_Overwrite|_Skip this file|_Always Overwrite|_Never Overwrite": 1, 2, 3, 0.
            switch (window->MessageBox(gLocale->GetString(MSG_OVERWRITE_BUTTONS),
                                       gLocale->GetString(MSG_OVERWRITE_QUESTION), destination)) {
            case 1: break;
            case 2: skip = true; break;
            case 3: window->SetOverwriteMode(CGUIWindow::OVERWRITE_ALWAYS); break;
            default: window->SetOverwriteMode(CGUIWindow::OVERWRITE_NEVER); skip = true; break;
            }
        }
        if (skip) {
            IDOS->UnLock(lock);
            return true;
        }
    }
    Examined info;
    info.data = IDOS->ExamineObjectTags(EX_LockInput, lock, TAG_DONE);
    if (!info.data) {
        IDOS->UnLock(lock);
        return false;
    }
    window->UpdNewFile(source, UQUAD(info.data->FileSize < 0 ? 0 : info.data->FileSize));
    BPTR in = IDOS->OpenFromLock(lock);
    if (!in) {
        IDOS->UnLock(lock);
        return false;
    }
    BPTR out = IDOS->Open(destination, MODE_NEWFILE);
    if (!out) {
        IDOS->Close(in);
        return false;
    }
    bool ok = false;
    for (;;) {
        const LONG got = IDOS->Read(in, copyBuffer_, LONG(copyBufferSize_));
        if (got == 0) {
            ok = true;
            break;
        }
        if (got < 0 || IDOS->Write(out, copyBuffer_, got) != got) break;
        window->UpdProgress(UQUAD(got));
        if (!window->Ping()) break;
    }
    IDOS->Close(in);
    IDOS->Close(out);
    if (ok) {
        IDOS->SetFileDate(destination, &info.data->Date);
        IDOS->SetProtection(destination, info.data->Protection);
        IDOS->SetComment(destination, info.data->Comment ? info.data->Comment : "");
        IDOS->SetOwner(destination, (info.data->OwnerUID & 0xFFFF) << 16 | (info.data->OwnerGID & 0xFFFF));
    }
    return ok;
}

// The tree is walked with a list of its own (its depth is the user's), every drawer made
// in the target before its entries are copied into it.
bool CFilePackage::CopyDirectory(const char *source, const char *destinationDir, CGUIWindow *window, bool contentsOnly) {
    BPTR drawer = IDOS->Lock(source, SHARED_LOCK);
    if (!drawer) return false;
    // Copied into itself, the drawer would take in the drawers it makes, without end.
    if (WithinOrSame(destinationDir, drawer)) {
        IDOS->UnLock(drawer);
        window->MessageBox(gLocale->GetString(MSG_OK), gLocale->GetString(MSG_INTO_ITSELF), source, destinationDir);
        return false;
    }
    std::string target = destinationDir;
    if (!contentsOnly) {
        target = Joined(target, NameInDestination(source));
        if (BPTR made = target.empty() ? 0 : IDOS->CreateDir(target.c_str())) IDOS->UnLock(made);
    }
    // Named in full, as the walk changes the current directory.
    std::vector<std::string> targets;
    if (BPTR targetLock = target.empty() ? 0 : IDOS->Lock(target.c_str(), SHARED_LOCK)) {
        std::vector<char> name(4096);
        if (IDOS->NameFromLock(targetLock, name.data(), LONG(name.size()))) targets.emplace_back(name.data());
        IDOS->UnLock(targetLock);
    }
    bool ok = !targets.empty();
    if (ok) {
        Utils::DrawerWalk walk(drawer);
        while (ExamineData *entry = ok ? walk.Next() : nullptr) {
            targets.resize(walk.Depth() + 1);
            if (!window->Ping()) {
                ok = false;
            } else if (EXD_IS_FILE(entry)) {
                ok = CopyFile(entry->Name, targets.back().c_str(), window);
            } else if (Utils::IsPlainDrawer(entry)) {
                std::string inner = Joined(targets.back(), entry->Name);
                if (BPTR made = inner.empty() ? 0 : IDOS->CreateDir(inner.c_str())) IDOS->UnLock(made);
                ok = !inner.empty() && Exists(inner.c_str()) && walk.Enter(entry);
                targets.push_back(std::move(inner));
            }
        }
        if (walk.Failed()) ok = false;
    }
    IDOS->UnLock(drawer);
    return ok;
}
