// The DOS list's records and the volumes and assigns of the system tree behind them.
// Volumes map to host folders; every other name of the system tree whose folder lies
// inside a volume becomes an assign to that folder. dos keeps the list in step with the
// tree's volumes (core/paths.h) and mirrors its own assigns there, so the kernel's
// module search sees them too.
#include "doslist_private.h"
#include "../files/handler_devices.h"
#include "../../core/charcase.h"
#include "../../core/paths.h"
#include "../../exec/kernel.h"
#include <cstring>
#include <sys/stat.h>

namespace tavro::dos {

// Fixed head of the DOS list: its dol_Next leads to the first real entry and the head itself is
// never a match. The links are BPTRs, which drop the low two address bits, hence the four-byte
// alignment.
alignas(4) DosList gDosListHead{};
// Private data for entries, keyed by address. Indexing with [] creates an empty record for an
// entry that has none, while InfoOf only looks. DisposeEntry erases the record along with the
// entry.
std::map<DosList *, EntryInfo> gEntryInfo;
// Options keyed by upper-case volume name. The mere presence of a key matters: SyncVolumes then
// keeps that name a volume even when its folder lies inside another one.
std::map<std::string, VolumeOptions> gVolumeOptions;

namespace {

// Generation of the tree's volumes that the list last matched. Code here that calls SetVolume
// stores the new generation afterwards, so its own change does not start another sync.
unsigned long gSeenGeneration = ~0UL;
// Nesting depth of assign names being resolved, shared by late and non-binding assigns, so that
// assigns naming each other end with an error instead of endless recursion.
int gLateDepth = 0;

// Folds byte by byte as Latin-1, so the length never changes.
std::string Upper(const std::string &s) {
    std::string out = s;
    for (char &c : out) c = char(Latin1Upper(UBYTE(c)));
    return out;
}

// True only strictly below the folder. The '/' test keeps siblings apart: "/a/bc" starts with
// "/a/b", but its next character is 'c', so it is not inside.
bool Inside(const std::string &path, const std::string &folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// Creates each parent in turn, then the folder: "/a/b" makes "/a" and then "/a/b". The search
// starts at 1 to skip the leading slash. Results are ignored because mkdir also fails for folders
// that already exist.
void MakeFolders(const std::string &path) {
    for (size_t pos = 1; (pos = path.find('/', pos)) != std::string::npos; pos++)
        mkdir(path.substr(0, pos).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

// The port's name points into the entry's own name text rather than a copy, so Relabel has to
// repoint it when the name moves. PA_IGNORE means an arriving message signals no task.
// DisposeEntry frees the port.
MsgPort *MakeHandlerPort(DosList *dl) {
    auto *port = static_cast<MsgPort *>(gIExec->AllocVec(sizeof(MsgPort), MEMF_CLEAR | MEMF_SHARED));
    if (!port) return nullptr;
    port->mp_Node.ln_Type = NT_MSGPORT;
    port->mp_Node.ln_Name = const_cast<char *>(BSTR_TEXT(dl->dol_Name));
    port->mp_Flags = PA_IGNORE;
    gIExec->NewList(&port->mp_MsgList);
    return port;
}

// Drops an assign's directories (its locks and list nodes).
void ClearAssignDirs(DosList *dl) {
    // Each field is reset once its contents are released, so the entry can be bound again or
    // disposed of afterwards without a second release.
    if (dl->dol_Lock) FreeLock(LockOf(dl->dol_Lock));
    dl->dol_Lock = 0;
    AssignList *al = dl->dol_misc.dol_assign.dol_List;
    while (al) {
        // The successor is read first because the node is gone after FreeVec.
        AssignList *next = al->al_Next;
        if (al->al_Lock) FreeLock(LockOf(al->al_Lock));
        gIExec->FreeVec(al);
        al = next;
    }
    dl->dol_misc.dol_assign.dol_List = nullptr;
    if (dl->dol_misc.dol_assign.dol_AssignName) gIExec->FreeVec(dl->dol_misc.dol_assign.dol_AssignName);
    dl->dol_misc.dol_assign.dol_AssignName = nullptr;
}

// Points an assign at a host folder of a volume.
bool BindAssignToHost(DosList *dl, const std::string &host) {
    Place place;
    MakeFolders(host);
    if (!PlaceOfHost(host, place)) return false;
    LONG error = 0;
    LockRec *lock = MakeLock(place, SHARED_LOCK, &error);
    if (!lock) return false;
    // The old directories go only once the new lock exists, so a failure above leaves the assign
    // pointing where it did.
    ClearAssignDirs(dl);
    dl->dol_Type = DLT_DIRECTORY;
    dl->dol_Lock = BptrOf(lock);
    return true;
}

// Makes the list entry for one name of the tree and records the host path in synced, which marks
// it as coming from there. Volumes have to be added before the assigns inside them, since binding
// an assign searches the recorded volume roots.
DosList *AddSyncedEntry(const VolumeMapping &m, bool volume) {
    DosList *dl = NewEntry(m.name.c_str(), volume ? DLT_VOLUME : DLT_DIRECTORY);
    if (!dl) return nullptr;
    EntryInfo &info = gEntryInfo[dl];
    // Lets DisposeEntry release the assign's directories as dos's own.
    info.own = true;
    info.synced = m.hostPath;
    if (volume) {
        info.hostRoot = m.hostPath;
        MakeFolders(m.hostPath);
        // Options set under this name earlier take effect now, when the volume's record is made.
        auto opt = gVolumeOptions.find(Upper(m.name));
        if (opt != gVolumeOptions.end()) {
            info.writeProtected = opt->second.writeProtected;
            info.mediumBlocks = opt->second.mediumBlocks;
            info.mediumBlockSize = opt->second.mediumBlockSize;
        }
        info.port = MakeHandlerPort(dl);
        dl->dol_Task = info.port;
        // The DOS interface may not exist yet while the first volumes are added; the date then
        // stays zero from the cleared allocation.
        gIDOS ? (void)gIDOS->DateStamp(&dl->dol_misc.dol_volume.dol_VolumeDate) : (void)0;
        dl->dol_misc.dol_volume.dol_DiskType = ID_DOS_DISK;
        LinkEntry(dl);
    } else {
        LinkEntry(dl);
        // The entry is already linked here, so a failed binding must take it out of the list
        // before its memory is freed.
        if (!BindAssignToHost(dl, m.hostPath)) {
            UnlinkEntry(dl);
            DisposeEntry(dl);
            return nullptr;
        }
    }
    return dl;
}

} // namespace

// Uses the stored length byte, not the terminating zero, and gives an empty text for a null entry
// or one without a name.
std::string EntryName(const DosList *dl) {
    if (!dl || !dl->dol_Name) return "";
    return std::string(BSTR_TEXT(dl->dol_Name), BSTR_LENGTH(dl->dol_Name));
}

std::string UpperName(const std::string &name) { return Upper(name); }

// Lengths are compared first because the comparison covers just a.size() characters; without that,
// "Work" would match "Workbench".
bool SameName(const std::string &a, const std::string &b) {
    return a.size() == b.size() && Latin1Compare(a.c_str(), b.c_str(), LONG(a.size())) == 0;
}

// Entry and name share one allocation: the struct, a length byte, the text and a zero. "RAM" is
// stored as 3, 'R', 'A', 'M', 0, which is why len + 2 bytes are added. Longer names are cut to
// 255, the most a length byte holds. The result is neither linked nor recorded in gEntryInfo yet.
DosList *NewEntry(CONST_STRPTR name, LONG type) {
    size_t len = name ? strlen(name) : 0;
    if (len > 255) len = 255;
    auto *dl = static_cast<DosList *>(gIExec->AllocVec(ULONG(sizeof(DosList) + len + 2), MEMF_CLEAR | MEMF_SHARED));
    if (!dl) return nullptr;
    auto *text = reinterpret_cast<UBYTE *>(dl + 1);
    text[0] = UBYTE(len);
    if (len) memcpy(text + 1, name, len);
    text[len + 1] = 0;
    dl->dol_Type = type;
    dl->dol_Name = MKBADDR(text);
    return dl;
}

// Frees the entry with everything its record owns but does not touch the list, so a linked entry
// must go through UnlinkEntry first.
void DisposeEntry(DosList *dl) {
    auto it = gEntryInfo.find(dl);
    if (it != gEntryInfo.end()) {
        // The directories of an assign dos made are dos's; those of a caller's entry are not.
        if (it->second.own &&
            (dl->dol_Type == DLT_DIRECTORY || dl->dol_Type == DLT_LATE || dl->dol_Type == DLT_NONBINDING))
            ClearAssignDirs(dl);
        if (it->second.port) gIExec->FreeVec(it->second.port);
        // A name given by Relabel lives in its own allocation; the first name goes with the entry
        // itself.
        if (it->second.nameStore) gIExec->FreeVec(it->second.nameStore);
        // The record must not outlive the entry, since a later allocation could get the same
        // address and inherit it.
        gEntryInfo.erase(it);
    }
    gIExec->FreeVec(dl);
}

// Task switching is off from the walk to the link, so two tasks cannot append behind the same last
// entry.
void LinkEntry(DosList *dl) {
    gIExec->Forbid();
    // Appended, so the list keeps the order entries were added in.
    DosList *last = &gDosListHead;
    while (last->dol_Next) last = static_cast<DosList *>(BADDR(last->dol_Next));
    dl->dol_Next = 0;
    last->dol_Next = MKBADDR(dl);
    gIExec->Permit();
}

// Walks by predecessor, since the list is singly linked. Returns false when the entry is not in
// the list, and frees nothing either way.
bool UnlinkEntry(DosList *dl) {
    bool found = false;
    gIExec->Forbid();
    for (DosList *prev = &gDosListHead; prev->dol_Next; prev = static_cast<DosList *>(BADDR(prev->dol_Next))) {
        if (BADDR(prev->dol_Next) == dl) {
            prev->dol_Next = dl->dol_Next;
            dl->dol_Next = 0;
            found = true;
            break;
        }
    }
    gIExec->Permit();
    return found;
}

// Returns the first match in list order, ignoring case. Bit n of typeMask admits type n; a type
// outside 0 to 31 has no bit and is matched by name alone, whatever the mask.
DosList *FindEntry(const std::string &name, ULONG typeMask) {
    for (DosList *d = static_cast<DosList *>(BADDR(gDosListHead.dol_Next)); d;
         d = static_cast<DosList *>(BADDR(d->dol_Next))) {
        if (d->dol_Type >= 0 && d->dol_Type < 32 && !(typeMask & (1UL << d->dol_Type))) continue;
        if (SameName(EntryName(d), name)) return d;
    }
    return nullptr;
}

// The pointer refers into the map and stays valid until this entry's record is erased, even while
// others come and go.
EntryInfo *InfoOf(DosList *dl) {
    auto it = gEntryInfo.find(dl);
    return it == gEntryInfo.end() ? nullptr : &it->second;
}

std::string VolumeHostRoot(DosList *vol) {
    EntryInfo *info = InfoOf(vol);
    return info ? info->hostRoot : std::string();
}

bool VolumeWriteProtected(DosList *vol) {
    EntryInfo *info = InfoOf(vol);
    return info && info->writeProtected;
}

// Looks up the options by the volume's current name, not through its record, so a rename has to
// move the options to the new key.
unsigned QuirksOf(DosList *vol) {
    if (!vol) return 0;
    auto it = gVolumeOptions.find(Upper(EntryName(vol)));
    return it == gVolumeOptions.end() ? 0 : it->second.quirks;
}

// Resolves the name once more, just to learn which volume it falls on: volumes with the remote
// quirk report a missing object as in use.
LONG MissingObjectError(CONST_STRPTR name) {
    Resolved probe;
    bool remote = ResolveName(name, kFollowLast | kMayBeMissing, probe) == 0 && (QuirksOf(probe.place.vol) & kRemoteStyle);
    return remote ? ERROR_OBJECT_IN_USE : ERROR_OBJECT_NOT_FOUND;
}

MsgPort *VolumePort(DosList *vol) {
    EntryInfo *info = InfoOf(vol);
    return info ? info->port : nullptr;
}

// Turns a host path into a place on the volume with the longest matching root. With roots "/a" and
// "/a/b", the path "/a/b/c" lands on the second with rel "c". Equal roots go to the name that
// sorts first, because the map is ordered by address and would give a varying choice. The output
// is written on success only.
bool PlaceOfHost(const std::string &host, Place &out) {
    DosList *best = nullptr;
    size_t bestLen = 0;
    for (auto &e : gEntryInfo) {
        if (e.first->dol_Type != DLT_VOLUME || e.second.hostRoot.empty()) continue;
        const std::string &root = e.second.hostRoot;
        if ((host == root || Inside(host, root)) && (!best || root.size() > bestLen ||
                                                     (root.size() == bestLen && EntryName(e.first) < EntryName(best)))) {
            best = e.first;
            bestLen = root.size();
        }
    }
    if (!best) return false;
    // Every part below the volume's folder must be a plain entry name ("a/../../x" is not).
    std::string rel = host.size() > bestLen ? host.substr(bestLen + 1) : std::string();
    // Checks one part per round; the <= also lets the empty part after a trailing slash reach the
    // check.
    for (size_t start = 0; !rel.empty() && start <= rel.size();) {
        size_t slash = rel.find('/', start);
        if (!IsHostEntryName(rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
            return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    out.vol = best;
    out.host = host;
    out.rel = rel;
    return true;
}

// Prefers SYS as a volume and falls back to the first directory of an assign of that name. With
// neither, the returned place has no volume set.
Place SystemRootPlace() {
    SyncVolumes();
    Place p;
    if (DosList *sys = FindEntry("SYS", 1UL << DLT_VOLUME)) {
        p.vol = sys;
        p.host = VolumeHostRoot(sys);
    } else if (DosList *dir = FindEntry("SYS", 1UL << DLT_DIRECTORY); dir && dir->dol_Lock) {
        p = PlaceOf(LockOf(dir->dol_Lock));
    }
    return p;
}

// Fallback program folder from the tree, used when a process has no home directory; it fails if
// that folder lies in no known volume.
bool DefaultProgramDir(Place &out) {
    std::string host = VolumePath("PROGDIR");
    return !host.empty() && PlaceOfHost(host, out);
}

// Brings the list in line with the tree. It returns at once while the generation is unchanged, so
// lookups can call it every time.
void SyncVolumes() {
    unsigned long generation = VolumesGeneration();
    if (generation == gSeenGeneration || !gIExec) return;
    // Noted before the work starts, so a nested call for the same generation returns immediately.
    gSeenGeneration = generation;
    std::vector<VolumeMapping> all = ListVolumes();
    std::vector<VolumeMapping> volumes, assigns;
    for (const auto &m : all) {
        if (SameName(m.name, "PROGDIR") || SameName(m.name, "APPDIR")) continue; // per process
        // A volume a host call made stays a volume wherever its folder is.
        bool inside = false;
        for (const auto &o : all) {
            if (gVolumeOptions.count(Upper(m.name))) break;
            if (&o == &m || SameName(o.name, "PROGDIR") || SameName(o.name, "APPDIR")) continue;
            // Of several names for the same folder, the one that sorts first stays the volume and
            // the rest become assigns. With SYS at "/t" and C at "/t/c", C becomes an assign.
            if (Inside(m.hostPath, o.hostPath) || (m.hostPath == o.hostPath && Upper(o.name) < Upper(m.name))) {
                inside = true;
                break;
            }
        }
        (inside ? assigns : volumes).push_back(m);
    }
    // Entries that came from the tree and are gone from it go first.
    std::vector<DosList *> gone;
    for (auto &e : gEntryInfo) {
        // An empty synced means the entry did not come from the tree, so its absence there says
        // nothing.
        if (e.second.synced.empty()) continue;
        bool present = false;
        for (const auto &m : all)
            if (SameName(m.name, EntryName(e.first))) present = true;
        // Collected first and removed later, because DisposeEntry erases from the map this loop
        // walks.
        if (!present) gone.push_back(e.first);
    }
    for (DosList *dl : gone) {
        UnlinkEntry(dl);
        DisposeEntry(dl);
    }
    // Volumes first: binding an assign needs the record of the volume that holds its folder.
    for (int pass = 0; pass < 2; pass++) {
        for (const auto &m : pass == 0 ? volumes : assigns) {
            // Devices are left out of the mask, so a device of the same name neither matches nor
            // is changed.
            DosList *dl = FindEntry(m.name, (1UL << DLT_VOLUME) | (1UL << DLT_DIRECTORY) | (1UL << DLT_LATE) |
                                                 (1UL << DLT_NONBINDING));
            if (!dl) {
                AddSyncedEntry(m, pass == 0);
                continue;
            }
            EntryInfo &info = gEntryInfo[dl];
            if (!info.synced.empty() && (dl->dol_Type == DLT_VOLUME) != (pass == 0)) {
                // The name changed kind (a volume became an assign or the other way).
                UnlinkEntry(dl);
                DisposeEntry(dl);
                AddSyncedEntry(m, pass == 0);
                continue;
            }
            if (info.synced == m.hostPath) continue;
            info.synced = m.hostPath;
            if (dl->dol_Type == DLT_VOLUME) {
                info.hostRoot = m.hostPath;
                MakeFolders(m.hostPath);
            } else {
                BindAssignToHost(dl, m.hostPath);
            }
        }
    }
}

// Mirrors an assign's first directory into the tree's volumes (or removes it there).
void MirrorAssign(DosList *dl) {
    // The path stays empty unless the entry is a directory assign with a lock. An empty synced
    // then also keeps SyncVolumes from removing the entry as one gone from the tree.
    std::string host;
    if (dl->dol_Type == DLT_DIRECTORY && dl->dol_Lock) host = PlaceOf(LockOf(dl->dol_Lock)).host;
    EntryInfo &info = gEntryInfo[dl];
    info.synced = host;
    SetVolume(EntryName(dl), host);
    gSeenGeneration = VolumesGeneration();
}

// Compares each mirrored assign's folder, as its lock now knows it, with the path last written to
// the tree. Rename calls this after MovePlaces, which is what updates the locks' places.
void RefreshMirrors() {
    bool changed = false;
    for (auto &e : gEntryInfo) {
        DosList *dl = e.first;
        if (e.second.synced.empty() || dl->dol_Type != DLT_DIRECTORY || !dl->dol_Lock) continue;
        const std::string &host = PlaceOf(LockOf(dl->dol_Lock)).host;
        if (host == e.second.synced) continue;
        e.second.synced = host;
        SetVolume(EntryName(dl), host);
        changed = true;
    }
    if (changed) gSeenGeneration = VolumesGeneration();
}

void ForgetMirror(const std::string &name) {
    SetVolume(name, "");
    gSeenGeneration = VolumesGeneration();
}

// Turns a late assign into an ordinary directory assign on first use. Nine nested levels pass
// (depth 0 to 8) and the tenth fails.
bool BindLateAssign(DosList *dl, LONG *error) {
    if (gLateDepth > 8) {
        *error = ERROR_TOO_MANY_LEVELS;
        return false;
    }
    gLateDepth++;
    Resolved r;
    LONG e = ResolveName(reinterpret_cast<CONST_STRPTR>(dl->dol_misc.dol_assign.dol_AssignName), kFollowLast, r);
    gLateDepth--;
    if (e || !r.exists) {
        *error = e ? e : ERROR_OBJECT_NOT_FOUND;
        return false;
    }
    if (!StatHost(r.place.host, true).isDir) {
        *error = ERROR_OBJECT_WRONG_TYPE;
        return false;
    }
    LockRec *lock = MakeLock(r.place, SHARED_LOCK, error);
    if (!lock) return false;
    // The stored name goes only after the lock is made, so an assign that failed to bind stays
    // late and can be tried again.
    gIExec->FreeVec(dl->dol_misc.dol_assign.dol_AssignName);
    dl->dol_misc.dol_assign.dol_AssignName = nullptr;
    dl->dol_Type = DLT_DIRECTORY;
    dl->dol_Lock = BptrOf(lock);
    MirrorAssign(dl);
    return true;
}

namespace {

// Fills in either a handler or one or more directories and returns 0, or returns an error code. It
// adds to what is there, so the caller passes an empty target.
LONG TargetOfEntry(DosList *dl, VolumeTarget &out) {
    EntryInfo *info = InfoOf(dl);
    switch (dl->dol_Type) {
    case DLT_VOLUME: {
        if (!info || info->hostRoot.empty()) return ERROR_NOT_A_DOS_DISK;
        if (info->inhibited) return ERROR_NOT_A_DOS_DISK;
        Place p;
        p.vol = dl;
        p.host = info->hostRoot;
        out.dirs.push_back(p);
        return 0;
    }
    case DLT_DEVICE: {
        if (info && info->handler) {
            out.handler = info->handler;
            return 0;
        }
        // A device served by a handler program takes file opens only: nothing locks it.
        if (dl->dol_misc.dol_handler.dol_Handler) return ERROR_ACTION_NOT_KNOWN;
        if (info && info->inhibited) return ERROR_NOT_A_DOS_DISK;
        // A disk device stands for the volume now in it; if that volume is not in the list, the
        // drive counts as empty.
        if (info && !info->diskVolume.empty()) {
            DosList *vol = FindEntry(info->diskVolume, 1UL << DLT_VOLUME);
            if (vol) return TargetOfEntry(vol, out);
        }
        return ERROR_NO_DISK;
    }
    case DLT_LATE: {
        LONG error = 0;
        if (!BindLateAssign(dl, &error)) return error;
        // Binding has changed the type to DLT_DIRECTORY, so this second call takes that case.
        return TargetOfEntry(dl, out);
    }
    case DLT_NONBINDING: {
        // Unlike a late assign, the name is resolved again at each use and the entry stays as it
        // is, holding no lock.
        if (gLateDepth > 8) return ERROR_TOO_MANY_LEVELS;
        gLateDepth++;
        Resolved r;
        LONG e = ResolveName(reinterpret_cast<CONST_STRPTR>(dl->dol_misc.dol_assign.dol_AssignName), kFollowLast, r);
        gLateDepth--;
        if (e) return e;
        if (!r.exists) return ERROR_OBJECT_NOT_FOUND;
        out.dirs.push_back(r.place);
        return 0;
    }
    case DLT_DIRECTORY: {
        // The main lock comes before the added directories, so callers see them in the assign's
        // own order.
        if (dl->dol_Lock) out.dirs.push_back(PlaceOf(LockOf(dl->dol_Lock)));
        for (AssignList *al = dl->dol_misc.dol_assign.dol_List; al; al = al->al_Next)
            if (LockRec *l = LockOf(al->al_Lock)) out.dirs.push_back(PlaceOf(l));
        return out.dirs.empty() ? ERROR_OBJECT_NOT_FOUND : 0;
    }
    default: return ERROR_DEVICE_NOT_MOUNTED;
    }
}

} // namespace

// Looks up a name given without its colon. The fixed names are tested before the list, so an entry
// called NIL or CONSOLE cannot replace them.
LONG FindVolumeTarget(const std::string &name, VolumeTarget &out) {
    SyncVolumes();
    out = VolumeTarget();
    if (SameName(name, "NIL")) {
        out.handler = kNilHandler;
        return 0;
    }
    if (SameName(name, "CONSOLE")) {
        out.handler = kConsoleHandler;
        return 0;
    }
    if (SameName(name, "PROGDIR") || SameName(name, "APPDIR")) {
        Process *pr = CurrentProcess();
        Place p;
        // The process's own home directory wins over the tree's default program folder.
        if (pr && pr->pr_HomeDir && PlaceOfLock(pr->pr_HomeDir, p)) {
            out.dirs.push_back(p);
            return 0;
        }
        if (DefaultProgramDir(p)) {
            out.dirs.push_back(p);
            return 0;
        }
        return ERROR_DEVICE_NOT_MOUNTED;
    }
    // The second round runs only after the user chose Retry in the requester.
    for (int attempt = 0; attempt < 2; attempt++) {
        if (DosList *dl = FindEntry(name, ~0UL)) return TargetOfEntry(dl, out);
        // A handler device not used yet is no missing volume to ask for.
        if (attempt == 0 && HasMountEntry(name)) return ERROR_ACTION_NOT_KNOWN;
        // An unknown volume asks for its disk unless the process turned requesters off;
        // a Retry looks once more.
        Process *pr = CurrentProcess();
        if (attempt > 0 || !gIDOS || (pr && pr->pr_WindowPtr == reinterpret_cast<APTR>(-1))) break;
        // The requester takes the volume's name as a length-prefixed string.
        alignas(4) UBYTE bstr[256];
        // One byte holds the length, so the name is cut to 255 to fit the 256-byte buffer.
        size_t len = name.size() < 255 ? name.size() : 255;
        bstr[0] = UBYTE(len);
        memcpy(bstr + 1, name.data(), len);
        if (gIDOS->ErrorReport(ERROR_DEVICE_NOT_MOUNTED, REPORT_INSERT, ULONG(MKBADDR(bstr)), nullptr) != DOSFALSE)
            break;
        // Picks up a volume that was added while the requester was open.
        SyncVolumes();
    }
    return ERROR_DEVICE_NOT_MOUNTED;
}

} // namespace tavro::dos
