/*
 * Answers what an object is, whether it exists, where a link leads and how big it is, by two
 * routes. Locking the path and examining the lock follows links, while looking the name up in its
 * parent directory shows the link itself. The parent route first asks ExAll for the one quoted
 * name and falls back to a scan with ExNext when the pattern or the listing fails. Soft links are
 * settled by reading their target and examining that in turn. Locks and control blocks sit in
 * holders, so early returns and raised errors release them.
 */
#include "path_queries.h"
#include "../host/dos_support.h"
#include "../base/exception.h"
#include "../base/extra.h"
#include "../procedures/file_procedures.h"
#include "path.h"
#include <cstring>
#include <dos/exall.h>
#include <dos/dostags.h>
#include <vector>

namespace classlib {

namespace {

bool IsLinkEntry(LONG type) { return type == ST_SOFTLINK || type == ST_LINKDIR || type == ST_LINKFILE; }

// The file part with every character the pattern parser reads specially quoted, so a
// name matches only itself.
std::string QuotedPattern(const char *name) {
    std::string out;
    for (const char *p = name; *p; p++) {
        // "b#?" becomes "b'#'?". The loop ends before the terminator, which strchr would otherwise
        // find in the list.
        if (strchr("?#~()|[]%'", *p)) out += '\'';
        out += *p;
    }
    return out;
}

// The allocation can fail, so control has to be tested before use.
struct ExAllControlHolder {
    ExAllControl *control = static_cast<ExAllControl *>(IDOS->AllocDosObject(DOS_EXALLCONTROL, nullptr));
    ~ExAllControlHolder() {
        if (control) IDOS->FreeDosObject(DOS_EXALLCONTROL, control);
    }
};

} // namespace

bool cPath::Exists(const char *path, bool anyKind) {
    if (!path) RaiseProcedure("EPU", "cPath", "Exists", "path=NIL");
    // Set before the lock is tried, since asking for an absent volume would otherwise put up a
    // requester.
    RequestersOff quiet;
    InfoBlock fib;
    if (!fib) Raise("MEM");
    StringPtr exported = ExportPath(path);
    LockHolder lock(IDOS->Lock(exported->text(), SHARED_LOCK));
    if (lock) {
        // For any kind a lock is proof enough, except on the FTP mount, where the object must
        // examine as well.
        if (anyKind) return !IsFtpPath(path) || IDOS->Examine(lock.get(), fib.get());
        if (!IDOS->Examine(lock.get(), fib.get())) return false;
        // The closing "/" says what is asked for: "Work:/Games/" matches only a directory,
        // "Work:/Games" only a file.
        return dirEntryTypeIsFile(fib->fib_DirEntryType, exported->text()) == NamesFile(path);
    }
    // Read before any other dos call can replace the code left by the failed lock.
    LONG code = IDOS->IoErr();
    if (code == ERROR_OBJECT_NOT_FOUND || code == ERROR_DEVICE_NOT_MOUNTED || code == 4) return false;
    // An empty drive or a disk dos cannot read holds nothing that could be there.
    if (code == ERROR_NO_DISK || code == ERROR_NOT_A_DOS_DISK) return false;
    if (code == ERROR_OBJECT_IN_USE && IsFtpPath(path)) return false;
    // Any other failure means something is there but could not be locked, for example because
    // another holder has it exclusively.
    return true;
}

ExaminedPath examinePath(const char *dosPath, bool viaParent, bool wantExists) {
    RequestersOff quiet;
    // The lock is skipped when only the parent's entry is wanted. In that case exists stays false,
    // which then says nothing about the object.
    LockHolder lock(!viaParent || wantExists ? IDOS->Lock(dosPath, SHARED_LOCK) : 0);
    ExaminedPath out;
    out.exists = wantExists && lock;
    out.entryType = examineEntryType(lock.get(), dosPath, viaParent);
    return out;
}

LONG examineEntryType(BPTR lock, const char *dosPath, bool viaParent) {
    InfoBlock fib;
    if (!fib) return 0;
    if (!viaParent) return lock && IDOS->Examine(lock, fib.get()) ? fib->fib_DirEntryType : 0;
    return examineViaParent(dosPath, fib.get()) ? fib->fib_DirEntryType : 0;
}

bool ExistsAs(const char *dosPath, long file1dir2) {
    ExaminedPath e = examinePath(dosPath, false, true);
    // Type 0 means unknown and would count as a file in dirEntryTypeIsFile, so the kind is
    // compared only when a type was found; otherwise the lock alone decides.
    if (e.entryType != 0) {
        bool isFile = dirEntryTypeIsFile(e.entryType, dosPath);
        if ((isFile && file1dir2 == kExpectDirectory) || (!isFile && file1dir2 == kExpectFile)) return false;
    }
    return e.exists;
}

bool dirEntryTypeIsFile(LONG entryType, const char *linkPath) {
    if (entryType != ST_SOFTLINK) return entryType <= 0;
    LinkTarget link = readLink(linkPath);
    if (!link.target) Raise("BUG", "dirEntryTypeIsFile(); linkPath=NILS");
    // Examined through a lock, so the type is that of the object the target leads to.
    // "Work:tofile" pointing to "Work:file" yields ST_FILE, which is below 0 and therefore a file.
    LONG targetType = examinePath(link.target->text(), false).entryType;
    return dirEntryTypeIsFile(targetType, link.target->text());
}

LinkTarget readLink(const char *dosPath) {
    StringPtr dir = pathPartStr(dosPath);
    LockHolder dirLock(IDOS->Lock(dir->text(), SHARED_LOCK));
    if (!dirLock) return {nullptr, kNotALink};
    MsgPort *handler = static_cast<FileLock *>(BADDR(dirLock.get()))->fl_Task;
    std::vector<char> buffer(256, 0);
    LONG answer;
    // -2 means the buffer was too small, so it doubles from 256 to 512 and so on. Each new buffer
    // is zeroed, which lets the next step tell whether a target was written even though the answer
    // was -1.
    while ((answer = IDOS->ReadLink(handler, dirLock.get(), IDOS->FilePart(dosPath), buffer.data(), ULONG(buffer.size()))) == -2)
        buffer.assign(buffer.size() * 2, 0);
    long length = answer == -1 ? (buffer[0] ? long(strlen(buffer.data())) : 0) : answer;
    if (length <= 0) return {nullptr, kNotALink};
    LinkTarget out{CopyString(buffer.data(), length), kSoftLinkKind};
    InfoBlock fib;
    // The link counts as soft unless the parent's listing shows the entry with another type.
    if (fib && examineViaParent(dosPath, fib.get()) && fib->fib_DirEntryType != ST_SOFTLINK) out.kind = kHardLinkKind;
    return out;
}

LinkTarget readDirLink(const char *dosPath) {
    LinkTarget link = readLink(dosPath);
    return {cPath::ImportDirPath(TextOf(link.target)), link.kind};
}

LinkTarget readFileLink(const char *dosPath) {
    LinkTarget link = readLink(dosPath);
    return {cPath::ImportFilePath(TextOf(link.target)), link.kind};
}

bool examineViaParent(const char *dosPath, FileInfoBlock *fib) {
    StringPtr dir = pathPartStr(dosPath);
    LockHolder dirLock(IDOS->Lock(dir->text(), SHARED_LOCK));
    if (!dirLock) return false;
    std::string source = QuotedPattern(IDOS->FilePart(dosPath));
    // ParsePatternNoCase needs room for twice the source plus two bytes; the 5 characters of
    // "b'#'?" get 12.
    std::vector<char> pattern(source.size() * 2 + 2);
    if (IDOS->ParsePatternNoCase(source.c_str(), pattern.data(), LONG(pattern.size())) == -1)
        return examineViaParentScan(dosPath, fib);
    ExAllControlHolder control;
    if (!control.control) return false;
    control.control->eac_LastKey = 0;
    control.control->eac_MatchString = reinterpret_cast<UBYTE *>(pattern.data());
    control.control->eac_MatchFunc = nullptr;
    alignas(4) UBYTE listing[200];
    auto *data = reinterpret_cast<ExAllData *>(listing);
    // Preset so that a handler which ends the listing without setting a code is taken as a normal
    // end and not as a failure.
    IDOS->SetIoErr(ERROR_NO_MORE_ENTRIES);
    LONG more = IDOS->ExAll(dirLock.get(), data, sizeof listing, ED_COMMENT, control.control);
    if (!more && IDOS->IoErr() != 0 && IDOS->IoErr() != ERROR_NO_MORE_ENTRIES) return examineViaParentScan(dosPath, fib);
    bool found = control.control->eac_Entries > 0;
    if (found) {
        // Clears the fields ExAll does not supply and keeps the strings terminated, as the copies
        // stop one byte short. The name and comment point into listing, so they are copied before
        // ExAllEnd gets that buffer again.
        memset(fib, 0, sizeof *fib);
        fib->fib_DirEntryType = fib->fib_EntryType = data->ed_Type;
        strncpy(fib->fib_FileName, reinterpret_cast<const char *>(data->ed_Name), sizeof fib->fib_FileName - 1);
        fib->fib_Protection = LONG(data->ed_Prot);
        fib->fib_Size = LONG(data->ed_Size);
        fib->fib_Date.ds_Days = LONG(data->ed_Days);
        fib->fib_Date.ds_Minute = LONG(data->ed_Mins);
        fib->fib_Date.ds_Tick = LONG(data->ed_Ticks);
        if (data->ed_Comment)
            strncpy(fib->fib_Comment, reinterpret_cast<const char *>(data->ed_Comment), sizeof fib->fib_Comment - 1);
    }
    // A listing with entries still to come must be ended before its control block and lock are
    // released.
    if (more) IDOS->ExAllEnd(dirLock.get(), data, sizeof listing, ED_COMMENT, control.control);
    return found;
}

bool examineViaParentScan(const char *dosPath, FileInfoBlock *fib) {
    StringPtr dir = pathPartStr(dosPath);
    LockHolder dirLock(IDOS->Lock(dir->text(), SHARED_LOCK));
    // ExNext carries on from the block that Examine filled for the same lock, so this call has to
    // come first. It also means fib is overwritten even when no name matches.
    if (!dirLock || !IDOS->Examine(dirLock.get(), fib)) return false;
    const char *name = IDOS->FilePart(dosPath);
    while (IDOS->ExNext(dirLock.get(), fib))
        if (SameNoCase(fib->fib_FileName, name)) return true;
    return false;
}

int64_t fileSize(const char *dosPath, bool linkAsEntry) {
    int64_t size = -1;
    InfoBlock fib;
    if (fib) {
        if (linkAsEntry) {
            // The size goes through ULONG because a file of 2 GB or more looks negative as a LONG;
            // without that it would be taken for the unknown size -1.
            if (examineViaParent(dosPath, fib.get()))
                size = IsLinkEntry(fib->fib_DirEntryType) ? 0 : int64_t(ULONG(fib->fib_Size));
        } else {
            LockHolder lock(IDOS->Lock(dosPath, SHARED_LOCK));
            if (lock && IDOS->Examine(lock.get(), fib.get())) size = int64_t(ULONG(fib->fib_Size));
            if (size < 0 && examineViaParent(dosPath, fib.get())) size = int64_t(ULONG(fib->fib_Size));
        }
    }
    if (size >= 0) return size;
    BPTR fh = IDOS->Open(dosPath, MODE_OLDFILE);
    if (!fh) Raise("ERR", "fileSize(); failed to obtain size of file (2)");
    // Closes the handle on return and also when fileSizeFromFH raises.
    struct Closer {
        BPTR fh;
        ~Closer() { IDOS->Close(fh); }
    } closer{fh};
    return fileSizeFromFH(fh, false, linkAsEntry);
}

} // namespace classlib
