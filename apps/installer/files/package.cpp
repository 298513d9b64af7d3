#include "package.h"
#include "catalog.h"
#include "../gui/gui_window.h"
#include "utils.h"
#include <dos/exall.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <cstring>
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

} // namespace

bool CFilePackage::Install(CGUIWindow *window) {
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

namespace {

// The name an entry takes in the destination: its path, whose drawer part repeats there. An
// entry named from a volume or an assign takes its own name only: joined whole, it would
// name itself, and the copy would go over its own source.
const char *NameInDestination(const char *source) {
    return strchr(source, ':') ? reinterpret_cast<const char *>(IDOS->FilePart(source)) : source;
}

} // namespace

bool CFilePackage::CopyFile(const char *source, const char *destinationDir, CGUIWindow *window) {
    char destination[1024];
    if (strlen(destinationDir) >= sizeof destination) return false;
    strcpy(destination, destinationDir);
    if (!IDOS->AddPart(destination, NameInDestination(source), sizeof destination)) return false;
    if (overwrite_) window->SetOverwriteMode(CGUIWindow::OVERWRITE_ALWAYS);
    const CGUIWindow::OverwriteMode mode = window->GetOverwriteMode();
    if (mode != CGUIWindow::OVERWRITE_ALWAYS && Exists(destination)) {
        if (mode == CGUIWindow::OVERWRITE_NEVER) return true;
        if (mode == CGUIWindow::OVERWRITE_ASK) {
            // "_Overwrite|_Skip this file|_Always Overwrite|_Never Overwrite": 1, 2, 3, 0.
            switch (window->MessageBox(gLocale->GetString(MSG_OVERWRITE_BUTTONS), gLocale->GetString(MSG_OVERWRITE_QUESTION),
                                       destination)) {
            case 1: break;
            case 2: return true;
            case 3: window->SetOverwriteMode(CGUIWindow::OVERWRITE_ALWAYS); break;
            default: window->SetOverwriteMode(CGUIWindow::OVERWRITE_NEVER); return true;
            }
        }
    }
    BPTR lock = IDOS->Lock(source, SHARED_LOCK);
    if (!lock) return false;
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

bool CFilePackage::CopyDirectory(const char *source, const char *destinationDir, CGUIWindow *window, bool contentsOnly) {
    char target[2048];
    if (strlen(destinationDir) >= sizeof target) return false;
    strcpy(target, destinationDir);
    if (!contentsOnly) {
        if (!IDOS->AddPart(target, NameInDestination(source), sizeof target)) return false;
        if (BPTR made = IDOS->CreateDir(target)) IDOS->UnLock(made);
    }
    // The source drawer is the current directory while it is scanned, so that the names
    // it reports lead into it; the target is named in full first.
    BPTR targetLock = IDOS->Lock(target, SHARED_LOCK);
    if (!targetLock) return false;
    const bool named = IDOS->NameFromLock(targetLock, target, sizeof target);
    IDOS->UnLock(targetLock);
    if (!named) return false;
    BPTR drawer = IDOS->Lock(source, SHARED_LOCK);
    if (!drawer) return false;
    BPTR previous = IDOS->CurrentDir(drawer);
    APTR scan = IDOS->ObtainDirContextTags(EX_LockInput, drawer, EX_DoCurrentDir, TRUE, EX_DataFields,
                                           EXF_TYPE | EXF_NAME, TAG_DONE);
    bool ok = scan != nullptr;
    while (ExamineData *entry = scan ? IDOS->ExamineDir(scan) : nullptr) {
        if (!window->Ping()) {
            ok = false;
            break;
        }
        if (EXD_IS_FILE(entry))
            ok = CopyFile(entry->Name, target, window);
        else if (EXD_IS_DIRECTORY(entry))
            ok = CopyDirectory(entry->Name, target, window, false);
        if (!ok) break;
    }
    if (ok && IDOS->IoErr() != ERROR_NO_MORE_ENTRIES) ok = false;
    if (scan) IDOS->ReleaseDirContext(scan);
    IDOS->CurrentDir(previous);
    IDOS->UnLock(drawer);
    return ok;
}
