// Objects by name: directories, deletion, renaming, metadata, links and volume
// information. Metadata changes keep the host's own permissions out of it: protection
// bits, comments and owners live in the folder's metadata file.
#include "names/doslist_private.h"
#include "files/files_private.h"
#include "../core/paths.h"
#include "../core/tagwalk.h"
#include "../exec/kernel.h"
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tavro::dos {
namespace {

// A missing object is reported before write protection, so callers get "not found" even on a
// protected volume.
LONG ChangeError(const Resolved &r) {
    if (!r.exists) return ERROR_OBJECT_NOT_FOUND;
    if (VolumeWriteProtected(r.place.vol)) return ERROR_DISK_WRITE_PROTECTED;
    return 0;
}

// Resolves the object a metadata call names (a link itself, not its target).
LONG ResolveEntry(CONST_STRPTR name, Resolved &r) {
    if (LONG e = ResolveName(name, 0, r)) return e;
    if (LONG e = ChangeError(r)) return e;
    // Callers go on to use DirHost() and Name(), the object's entry in its parent folder, which a
    // volume's root does not have.
    if (r.place.IsRoot()) return ERROR_OBJECT_WRONG_TYPE;
    return 0;
}

// Shared path for calls that set one number. The whole record is read, changed in one field and
// written back, so the other fields survive. refusedBy holds the volume quirks that turn the call
// down; 0 means none do.
LONG UpdateMeta(CONST_STRPTR name, void (*change)(Meta &, ULONG), ULONG value, unsigned refusedBy) {
    Resolved r;
    if (LONG e = ResolveEntry(name, r)) return Fail(e);
    if (QuirksOf(r.place.vol) & refusedBy) return Fail(ERROR_ACTION_NOT_KNOWN);
    Meta meta = ReadMeta(r.place.DirHost(), r.place.Name());
    change(meta, value);
    WriteMeta(r.place.DirHost(), r.place.Name(), meta);
    ObjectChanged(r.place.host);
    return DOSTRUE;
}

// Makes the folder and returns an exclusive lock on it, which the caller must release.
BPTR CreateDir(DOSIFace *, CONST_STRPTR name) {
    Resolved r;
    if (LONG e = ResolveName(name, kMayBeMissing, r)) return Fail(e);
    if (r.exists) return Fail(ERROR_OBJECT_EXISTS);
    if (VolumeWriteProtected(r.place.vol)) return Fail(ERROR_DISK_WRITE_PROTECTED);
    if (mkdir(r.place.host.c_str(), 0755) != 0) return Fail(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_OBJECT_NOT_FOUND);
    // Clears a record left under this name by an earlier object, whose comment and protection the
    // new folder would otherwise take over.
    RemoveMeta(r.place.DirHost(), r.place.Name());
    LONG e = 0;
    LockRec *lock = MakeLock(r.place, EXCLUSIVE_LOCK, &e);
    ObjectChanged(r.place.host);
    return lock ? BptrOf(lock) : Fail(e);
}

// Deletes the named entry itself; for a link that is the link, not its target.
LONG DeleteFile(DOSIFace *, CONST_STRPTR name) {
    Resolved r;
    if (LONG e = ResolveEntry(name, r)) return Fail(e);
    Meta meta = ReadMeta(r.place.DirHost(), r.place.Name());
    // This bit works in reverse: set means deletion is forbidden.
    if (meta.protection & FIBF_DELETE) return Fail(ERROR_DELETE_PROTECTED);
    // Use is tracked by host device and inode, so a file held under another hard link's name
    // counts too.
    if (ObjectInUse(ObjectKey{r.st.dev, r.st.ino})) return Fail(ERROR_OBJECT_IN_USE);
    if (r.st.isDir) {
        if (!ListFolder(r.place.host).empty()) return Fail(ERROR_DIRECTORY_NOT_EMPTY);
        // rmdir needs a folder that is empty on the host as well, so the metadata file must go
        // first.
        unlink((r.place.host + "/" + kMetaFileName).c_str());
        if (rmdir(r.place.host.c_str()) != 0) return Fail(ERROR_OBJECT_IN_USE);
    } else if (unlink(r.place.host.c_str()) != 0) {
        return Fail(ERROR_OBJECT_IN_USE);
    }
    // Only after the object is gone, so a failed deletion keeps its comment and protection.
    RemoveMeta(r.place.DirHost(), r.place.Name());
    ObjectChanged(r.place.host);
    return DOSTRUE;
}

// Moves an object within one volume, together with its metadata, the locks on it and the assigns
// that point into it.
LONG Rename(DOSIFace *, CONST_STRPTR oldName, CONST_STRPTR newName) {
    Resolved from, to;
    if (LONG e = ResolveEntry(oldName, from)) return Fail(e);
    if (LONG e = ResolveName(newName, kMayBeMissing, to)) return Fail(e);
    if (to.place.IsRoot()) return Fail(ERROR_OBJECT_EXISTS);
    if (from.place.vol != to.place.vol) return Fail(ERROR_RENAME_ACROSS_DEVICES);
    // A new case of the same name is a rename too; any other existing object is in the way.
    bool sameObject = to.exists && to.st.dev == from.st.dev && to.st.ino == from.st.ino &&
                      to.place.DirHost() == from.place.DirHost();
    if (to.exists && !sameObject) return Fail(ERROR_OBJECT_EXISTS);
    // Only an exclusive lock blocks the move; places held through shared locks are carried along
    // by MovePlaces below.
    if (ObjectLockedExclusively(ObjectKey{from.st.dev, from.st.ino})) return Fail(ERROR_OBJECT_IN_USE);
    // The added slash limits this to real descendants: moving "/v/a" to "/v/a/b" is refused, to
    // "/v/ab" is not.
    if (to.place.host.compare(0, from.place.host.size() + 1, from.place.host + "/") == 0)
        return Fail(ERROR_OBJECT_IN_USE); // a directory cannot go inside itself
    // For a change of case, the last part is taken from newName as typed, since the resolved place
    // refers to the existing object. "Work:Docs/README" gives "README".
    if (sameObject) to.place = to.place.Parent().Child(std::string(newName).substr(std::string(newName).find_last_of(":/") + 1));
    // Read before the move, while the record is still filed under the old folder and name.
    Meta meta = ReadMeta(from.place.DirHost(), from.place.Name());
    if (rename(from.place.host.c_str(), to.place.host.c_str()) != 0)
        return Fail(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_OBJECT_IN_USE);
    // The old record goes before the new one is written, as both may sit in the same folder under
    // names that differ only in case.
    RemoveMeta(from.place.DirHost(), from.place.Name());
    WriteMeta(to.place.DirHost(), to.place.Name(), meta);
    MovePlaces(from.place, to.place);
    // Must follow MovePlaces, because it reads the new folders from the locks.
    RefreshMirrors();
    ObjectChanged(from.place.host);
    ObjectChanged(to.place.host);
    return DOSTRUE;
}

// Checks the length before touching the file system. A null comment clears the text. It does not
// use UpdateMeta, which passes numbers only.
LONG SetComment(DOSIFace *, CONST_STRPTR name, CONST_STRPTR comment) {
    std::string text = comment ? comment : "";
    if (text.size() > MAX_COMMENT_LEN) return Fail(ERROR_COMMENT_TOO_BIG);
    Resolved r;
    if (LONG e = ResolveEntry(name, r)) return Fail(e);
    if (QuirksOf(r.place.vol) & kRefusesComments) return Fail(ERROR_ACTION_NOT_KNOWN);
    Meta meta = ReadMeta(r.place.DirHost(), r.place.Name());
    meta.comment = text;
    WriteMeta(r.place.DirHost(), r.place.Name(), meta);
    ObjectChanged(r.place.host);
    return DOSTRUE;
}

LONG SetProtection(DOSIFace *, CONST_STRPTR name, ULONG mask) {
    return UpdateMeta(name, [](Meta &m, ULONG v) { m.protection = v; }, mask, kRefusesProtection);
}

// No quirk refuses owners, so the mask is 0.
LONG SetOwner(DOSIFace *, CONST_STRPTR name, ULONG owner) {
    return UpdateMeta(name, [](Meta &m, ULONG v) { m.owner = v; }, owner, 0);
}

// The date is stored on the host object, not in the metadata file, so a volume's root is accepted
// here, unlike in the other metadata calls.
LONG SetFileDate(DOSIFace *, CONST_STRPTR name, const DateStamp *date) {
    if (!date) return Fail(ERROR_REQUIRED_ARG_MISSING);
    Resolved r;
    if (LONG e = ResolveName(name, 0, r)) return Fail(e);
    if (LONG e = ChangeError(r)) return Fail(e);
    if (QuirksOf(r.place.vol) & kRefusesDates) return Fail(ERROR_ACTION_NOT_KNOWN);
    int64_t sec, nsec;
    HostFromStamp(*date, sec, nsec);
    timespec times[2];
    times[0].tv_sec = time_t(sec);
    times[0].tv_nsec = long(nsec);
    // Access and modification time are both set to the given date.
    times[1] = times[0];
    // Sets the date of a link itself, matching the name lookup above, which does not follow the
    // last link.
    if (utimensat(AT_FDCWD, r.place.host.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return Fail(ERROR_OBJECT_IN_USE);
    ObjectChanged(r.place.host);
    return DOSTRUE;
}

// The type of dest depends on soft: a name text for a soft link, a lock for a hard one.
LONG MakeLink(DOSIFace *, CONST_STRPTR name, APTR dest, LONG soft) {
    Resolved r;
    if (LONG e = ResolveName(name, kMayBeMissing, r)) return Fail(e);
    if (r.exists) return Fail(ERROR_OBJECT_EXISTS);
    if (VolumeWriteProtected(r.place.vol)) return Fail(ERROR_DISK_WRITE_PROTECTED);
    Meta meta;
    if (soft) {
        // A soft link keeps the target's platform name as it was given.
        const char *target = static_cast<const char *>(dest);
        if (!target || !*target) return Fail(ERROR_REQUIRED_ARG_MISSING);
        // The target is not resolved, so a soft link may name something that does not exist yet.
        if (symlink(target, r.place.host.c_str()) != 0) return Fail(ERROR_OBJECT_EXISTS);
    } else {
        LockRec *lock = LockOf(BPTR(ULONG(dest)));
        if (!lock) return Fail(ERROR_INVALID_LOCK);
        const Place &target = PlaceOf(lock);
        // Hard links stay within one volume.
        if (target.vol != r.place.vol) return Fail(ERROR_RENAME_ACROSS_DEVICES);
        // Hosts do not generally allow hard links to directories, so a symbolic link to the host
        // path is used. The mark in the metadata tells ReadLink to turn that path back into a
        // platform name.
        if (StatHost(target.host, true).isDir) {
            if (symlink(target.host.c_str(), r.place.host.c_str()) != 0) return Fail(ERROR_OBJECT_EXISTS);
            meta.link = kHardDirLink;
        } else {
            if (link(target.host.c_str(), r.place.host.c_str()) != 0) return Fail(ERROR_ACTION_NOT_KNOWN);
            meta.link = kHardFileLink;
        }
    }
    // Written for soft links too, so a record left under this name does not carry over to the new
    // link.
    WriteMeta(r.place.DirHost(), r.place.Name(), meta);
    ObjectChanged(r.place.host);
    return DOSTRUE;
}

// Plain text join that adds a '/' only where one is needed: "Work:" and "a" give "Work:a",
// "Work:d" and "a" give "Work:d/a". Leading slashes in rest are not treated as steps to the
// parent.
std::string JoinPath(const std::string &base, const std::string &rest) {
    if (rest.empty()) return base;
    if (base.empty() || base.back() == ':' || base.back() == '/') return base + rest;
    return base + "/" + rest;
}

// The target of the first link on the path, with the rest of the path after it.
LONG ReadLink(DOSIFace *, MsgPort *, BPTR b, CONST_STRPTR path, STRPTR buf, ULONG size) {
    // Failures use the comma operator: Fail records the error and the call returns -1. A buffer
    // that is too small returns -2 instead.
    Place base;
    if (!PlaceOfLock(b, base)) return Fail(ERROR_INVALID_LOCK), -1;
    if (!path) return Fail(ERROR_REQUIRED_ARG_MISSING), -1;
    std::string text(path);
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs one step past the end so that the last part is stored as well.
    for (size_t i = 0; i <= text.size(); i++)
        if (i == text.size() || text[i] == '/') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    std::string result;
    // Tests ever longer prefixes and stops at the first link. For "docs/lnk/x", "docs" is an
    // ordinary folder, then "docs/lnk" is the link and "x" the rest to append.
    for (size_t k = 0; k < parts.size() && result.empty(); k++) {
        std::string prefix, rest;
        for (size_t j = 0; j <= k; j++) prefix += (j ? "/" : "") + parts[j];
        for (size_t j = k + 1; j < parts.size(); j++) rest += (j > k + 1 ? "/" : "") + parts[j];
        Resolved r;
        // A path with a volume name is resolved by itself; otherwise each prefix is taken relative
        // to the lock.
        LONG e = text.find(':') != std::string::npos ? ResolveName(prefix.c_str(), 0, r)
                                                     : ResolveFrom(base, prefix, 0, r);
        if (e) return Fail(e), -1;
        if (!r.exists) return Fail(ERROR_OBJECT_NOT_FOUND), -1;
        Meta meta = r.place.IsRoot() ? Meta() : ReadMeta(r.place.DirHost(), r.place.Name());
        if (r.st.isSymlink) {
            char target[PATH_MAX];
            ssize_t n = readlink(r.place.host.c_str(), target, sizeof target - 1);
            if (n < 0) return Fail(ERROR_OBJECT_NOT_FOUND), -1;
            // readlink adds no terminating zero, so the text is built from the returned length.
            std::string t(target, size_t(n));
            Place dirTarget;
            // Only directory hard links hold a host path that needs translating; the text of a
            // soft link is returned as it was given.
            if (meta.link == kHardDirLink && PlaceOfHost(t, dirTarget)) t = dirTarget.FullName();
            result = JoinPath(t, rest);
        } else if (k + 1 == parts.size() && meta.link == kHardFileLink) {
            result = r.place.FullName();
        }
    }
    if (result.empty()) return Fail(ERROR_OBJECT_WRONG_TYPE), -1;
    if (!buf || result.size() + 1 > size) {
        gIDOS->SetIoErr(ERROR_LINE_TOO_LONG);
        return -2;
    }
    memcpy(buf, result.c_str(), result.size() + 1);
    // The length without the terminating zero.
    return LONG(result.size());
}

// Starts by clearing the structure, so fields not set below read as zero. A volume without a host
// folder, or one the host cannot query, is reported as no DOS disk.
LONG FillInfo(const Place &p, InfoData *id) {
    memset(id, 0, sizeof *id);
    EntryInfo *info = InfoOf(p.vol);
    struct statvfs sv;
    std::string root = VolumeHostRoot(p.vol);
    if (root.empty() || statvfs(root.c_str(), &sv) != 0) return ERROR_NOT_A_DOS_DISK;
    LONG bpb = BlockSizeOf(p.vol);
    // Converts host blocks to the volume's block size: 1000 blocks of 4096 bytes become 8000 of
    // 512. The result is capped at INT32_MAX because the fields are signed 32-bit; 4 TiB in
    // 512-byte blocks would be 8589934592.
    auto blocks = [bpb, &sv](uint64_t n) {
        uint64_t b = n * uint64_t(sv.f_frsize) / uint64_t(bpb);
        return LONG(b > INT32_MAX ? INT32_MAX : b);
    };
    id->id_DiskState = info && info->writeProtected ? ID_WRITE_PROTECTED : ID_VALIDATED;
    if (info && info->mediumBlocks) {
        // A disk of its own (a CD): its size, not the host's, and full, as a pressed disc is.
        id->id_NumBlocks = id->id_NumBlocksUsed = LONG(info->mediumBlocks);
    } else {
        id->id_NumBlocks = blocks(sv.f_blocks);
        id->id_NumBlocksUsed = blocks(sv.f_blocks - sv.f_bfree);
    }
    id->id_BytesPerBlock = bpb;
    id->id_DiskType = ID_DOS_DISK;
    id->id_VolumeNode = MKBADDR(p.vol);
    id->id_InUse = UsesOfVolume(p.vol) ? DOSTRUE : DOSFALSE;
    return 0;
}

LONG Info(DOSIFace *, BPTR b, InfoData *id) {
    Place p;
    if (!id) return Fail(ERROR_REQUIRED_ARG_MISSING);
    if (!PlaceOfLock(b, p)) return Fail(ERROR_INVALID_LOCK);
    if (LONG e = FillInfo(p, id)) return Fail(e);
    return DOSTRUE;
}

// Accepts a name, a file handle or a lock, tried in that order; the first one present decides.
LONG GetDiskInfo(DOSIFace *self, const TagItem *tags) {
    auto *id = reinterpret_cast<InfoData *>(GetTag(GDI_InfoData, 0, tags));
    if (!id) return Fail(ERROR_REQUIRED_ARG_MISSING);
    Place p;
    if (const TagItem *t = FindTag(GDI_StringNameInput, tags)) {
        // The name is locked just long enough to query it, and the lock is released whether or not
        // Info succeeds.
        BPTR lock = self->Lock(reinterpret_cast<CONST_STRPTR>(t->ti_Data), SHARED_LOCK);
        if (!lock) return DOSFALSE;
        LONG ok = self->Info(lock, id);
        self->UnLock(lock);
        return ok;
    }
    if (const TagItem *t = FindTag(GDI_FileHandleInput, tags)) {
        FileRec *f = FileOf(BPTR(t->ti_Data));
        // Only disk files have a lock that leads to a volume; console and other handles are
        // refused.
        if (!f || f->kind != kDiskFile) return Fail(ERROR_OBJECT_WRONG_TYPE);
        p = PlaceOf(f->lock);
    } else if (!PlaceOfLock(BPTR(GetTag(GDI_LockInput, 0, tags)), p)) {
        return Fail(ERROR_INVALID_LOCK);
    }
    if (LONG e = FillInfo(p, id)) return Fail(e);
    return DOSTRUE;
}

// Gathers the variable arguments into a local tag array, which lasts until the call below has
// returned.
LONG GetDiskInfoTags(DOSIFace *self, ULONG first, ...) {
    VarTags<8> tags;
    va_list ap;
    va_start(ap, first);
    tags.collect(first, ap);
    va_end(ap);
    return self->GetDiskInfo(tags.items);
}

// Removes one trailing colon, so "Work:" and "Work" both find the entry. A null name gives an
// empty text.
std::string StripColon(CONST_STRPTR name) {
    std::string s = name ? name : "";
    if (!s.empty() && s.back() == ':') s.pop_back();
    return s;
}

// A volume locked with a passkey opens only with the same key; a medium the host made
// write-protected cannot be opened at all. The key is kept only while the lock holds.
LONG WriteProtect(DOSIFace *, CONST_STRPTR volume, LONG on, ULONG passkey) {
    SyncVolumes();
    DosList *dl = FindEntry(StripColon(volume), (1UL << DLT_VOLUME) | (1UL << DLT_DEVICE));
    if (dl && dl->dol_Type == DLT_DEVICE) {
        EntryInfo *info = InfoOf(dl);
        // A device name stands for the volume of the disk in it; without one, the call fails as
        // not mounted.
        dl = info && !info->diskVolume.empty() ? FindEntry(info->diskVolume, 1UL << DLT_VOLUME) : nullptr;
    }
    if (!dl) return Fail(ERROR_DEVICE_NOT_MOUNTED);
    EntryInfo &info = gEntryInfo[dl];
    if (on) {
        // Locking a protected volume fails even with the right key, so an existing key is never
        // overwritten.
        if (info.writeProtected) return Fail(ERROR_DISK_WRITE_PROTECTED);
        info.writeProtected = info.lockedByKey = true;
        info.passkey = passkey;
        return DOSTRUE;
    }
    // Unlocking an unprotected volume succeeds whatever the key.
    if (!info.writeProtected) return DOSTRUE;
    // lockedByKey is false when the protection came from the volume's options, and then no key
    // opens it.
    if (!info.lockedByKey || info.passkey != passkey) return Fail(ERROR_DISK_WRITE_PROTECTED);
    info.writeProtected = info.lockedByKey = false;
    info.passkey = 0;
    return DOSTRUE;
}

LONG Relabel(DOSIFace *, CONST_STRPTR volume, CONST_STRPTR newName) {
    std::string name = StripColon(volume), fresh = StripColon(newName);
    // 255 is the most the name's length byte can hold, and ':' and '/' would split the name when a
    // path is parsed.
    if (fresh.empty() || fresh.size() > 255 || fresh.find_first_of(":/") != std::string::npos)
        return Fail(ERROR_INVALID_COMPONENT_NAME);
    SyncVolumes();
    DosList *dl = FindEntry(name, (1UL << DLT_VOLUME) | (1UL << DLT_DEVICE));
    if (dl && dl->dol_Type == DLT_DEVICE) {
        EntryInfo *info = InfoOf(dl);
        dl = info && !info->diskVolume.empty() ? FindEntry(info->diskVolume, 1UL << DLT_VOLUME) : nullptr;
    }
    if (!dl) return Fail(ERROR_DEVICE_NOT_MOUNTED);
    EntryInfo &info = gEntryInfo[dl];
    if (info.writeProtected) return Fail(ERROR_DISK_WRITE_PROTECTED);
    // The volume itself may match, which allows a mere change of case such as "work" to "Work".
    if (FindEntry(fresh, ~0UL) && !SameName(fresh, EntryName(dl))) return Fail(ERROR_OBJECT_EXISTS);
    // Allocated before anything is changed, so running out of memory leaves the old label intact.
    auto *text = static_cast<UBYTE *>(gIExec->AllocVec(ULONG(fresh.size() + 2), MEMF_CLEAR | MEMF_SHARED));
    if (!text) return Fail(ERROR_NO_FREE_STORE);
    // Copied now, because the steps below still need the old name after dol_Name has moved on.
    std::string old = EntryName(dl);
    text[0] = UBYTE(fresh.size());
    memcpy(text + 1, fresh.c_str(), fresh.size());
    dl->dol_Name = MKBADDR(text);
    // Freed only after dol_Name points to the new text. On the first relabel there is nothing to
    // free, since the original name is part of the entry's allocation.
    if (info.nameStore) gIExec->FreeVec(info.nameStore);
    info.nameStore = text;
    // The port's name pointed into the old text and has to follow.
    if (info.port) info.port->mp_Node.ln_Name = reinterpret_cast<char *>(text + 1);
    for (auto &e : gEntryInfo)
        if (SameName(e.second.diskVolume, old)) e.second.diskVolume = fresh;
    // The tree's volumes follow the new name, which stays a volume.
    VolumeOptions options;
    if (auto it = gVolumeOptions.find(UpperName(old)); it != gVolumeOptions.end()) {
        options = it->second;
        gVolumeOptions.erase(it);
    }
    // Stored even when all options are defaults, because the key alone tells SyncVolumes to keep
    // this name a volume.
    gVolumeOptions[UpperName(fresh)] = options;
    if (!info.synced.empty()) {
        // The old name is dropped before the new one is set, since the two may differ only in
        // case.
        SetVolume(old, "");
        SetVolume(fresh, info.hostRoot);
        info.synced = info.hostRoot;
        // Finds the entry under its new name with an unchanged path, so the volume keeps its list
        // entry and any places that refer to it.
        SyncVolumes();
    }
    return DOSTRUE;
}

// Describes any list entry, but device, unit, flags and environment are filled in only for a
// device with a startup message; for others they stay empty or zero.
FileSystemData *GetDiskFileSystemData(DOSIFace *, CONST_STRPTR name) {
    SyncVolumes();
    DosList *dl = FindEntry(StripColon(name), ~0UL);
    if (!dl) return Fail(ERROR_DEVICE_NOT_MOUNTED), nullptr;
    std::string fsName = EntryName(dl) + ":";
    std::string device;
    ULONG unit = 0, flags = 0;
    DosEnvec *env = nullptr;
    if (dl->dol_Type == DLT_DEVICE && dl->dol_misc.dol_handler.dol_Startup) {
        auto *fssm = static_cast<FileSysStartupMsg *>(BADDR(dl->dol_misc.dol_handler.dol_Startup));
        if (fssm->fssm_Device) device.assign(BSTR_TEXT(fssm->fssm_Device), BSTR_LENGTH(fssm->fssm_Device));
        unit = fssm->fssm_Unit;
        flags = fssm->fssm_Flags;
        env = static_cast<DosEnvec *>(BADDR(fssm->fssm_Environ));
    }
    // One block holds the structure and both texts; the 2 is for their terminating zeros. The
    // caller can therefore release it all with a single free.
    ULONG size = ULONG(sizeof(FileSystemData) + fsName.size() + device.size() + 2);
    auto *fsd = static_cast<FileSystemData *>(gIExec->AllocVec(size, MEMF_CLEAR | MEMF_SHARED));
    if (!fsd) return Fail(ERROR_NO_FREE_STORE), nullptr;
    char *text = reinterpret_cast<char *>(fsd + 1);
    fsd->fsd_StructSize = sizeof(FileSystemData);
    fsd->fsd_FileSystemPort = dl->dol_Task;
    fsd->fsd_FileSystemName = strcpy(text, fsName.c_str());
    // Placed right behind the first text and its zero.
    fsd->fsd_DeviceName = strcpy(text + fsName.size() + 1, device.c_str());
    fsd->fsd_DeviceUnit = unit;
    fsd->fsd_DeviceFlags = flags;
    // Points at the device's own environment rather than a copy, so it must not be freed along
    // with this structure.
    fsd->fsd_Environment = env;
    return fsd;
}

void FreeDiskFileSystemData(DOSIFace *, FileSystemData *fsd) {
    if (fsd) gIExec->FreeVec(fsd);
}

// Looks only at the part before the colon: "Work:x" asks about "Work", and a text without a colon
// is used whole. Names served by a handler give false. An unknown name can bring up the
// insert-disk requester through FindVolumeTarget.
LONG IsFileSystem(DOSIFace *, CONST_STRPTR name) {
    std::string text = name ? name : "";
    VolumeTarget target;
    if (FindVolumeTarget(text.substr(0, text.find(':')), target) != 0) return DOSFALSE;
    return !target.handler && !target.dirs.empty() ? DOSTRUE : DOSFALSE;
}

} // namespace

// Puts the functions above into the interface's method slots; calls made through self, as in
// GetDiskInfo, go through these slots as well.
void InstallObjectMethods(DOSIFace *i) {
    i->CreateDir.fn = CreateDir;
    i->DeleteFile.fn = DeleteFile;
    i->Rename.fn = Rename;
    i->SetComment.fn = SetComment;
    i->SetProtection.fn = SetProtection;
    i->SetOwner.fn = SetOwner;
    i->SetFileDate.fn = SetFileDate;
    i->MakeLink.fn = MakeLink;
    i->ReadLink.fn = ReadLink;
    i->Info.fn = Info;
    i->GetDiskInfo.fn = GetDiskInfo;
    i->GetDiskInfoTags.fn = GetDiskInfoTags;
    i->Relabel.fn = Relabel;
    i->WriteProtect.fn = WriteProtect;
    i->GetDiskFileSystemData.fn = GetDiskFileSystemData;
    i->FreeDiskFileSystemData.fn = FreeDiskFileSystemData;
    i->IsFileSystem.fn = IsFileSystem;
}

} // namespace tavro::dos
