// Examining objects and listing directories: Examine/ExNext with the 260-byte record,
// ExAll in batches with continuation, and the examine-data calls.
#include "../names/doslist_private.h"
#include "files_private.h"
#include "../../core/tagwalk.h"
#include "../../exec/kernel.h"
#include <climits>
#include <cstring>
#include <new>
#include <set>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tavro::dos {

// Takes the size from the volume's entry if that records a medium, else from the host file system
// under the volume's root. Where there is no root, the host call fails or its unit is below 512,
// the answer is 512.
LONG BlockSizeOf(DosList *vol) {
    if (EntryInfo *info = InfoOf(vol); info && info->mediumBlocks) return LONG(info->mediumBlockSize);
    struct statvfs sv;
    std::string root = VolumeHostRoot(vol);
    if (root.empty() || statvfs(root.c_str(), &sv) != 0 || sv.f_frsize < 512) return 512;
    return LONG(sv.f_frsize);
}

// Resets out, then fills it from the host's stat and the stored metadata; false means the object
// is gone. The stat is taken of the object itself, not of a link's target, so that links can be
// told apart below.
bool InfoOfPlace(const Place &place, ObjectInfo &out) {
    out = ObjectInfo();
    HostStat st = StatHost(place.host, false);
    if (!st.exists) return false;
    out.ino = st.ino;
    out.nlink = st.nlink;
    out.date = StampFromHost(st.mtimeSec, st.mtimeNsec);
    // A root takes its name from the volume's entry and returns before any metadata is read, so
    // its protection, comment and owner keep their defaults.
    if (place.IsRoot()) {
        out.name = EntryName(place.vol);
        out.type = ST_ROOT;
        return true;
    }
    out.name = place.Name();
    out.meta = ReadMeta(place.DirHost(), place.Name());
    if (st.isSymlink) {
        char buf[PATH_MAX];
        ssize_t n = readlink(place.host.c_str(), buf, sizeof buf - 1);
        // readlink writes no NUL, so the string is built from the returned length; a failed read
        // gives an empty target.
        std::string text = n < 0 ? std::string() : std::string(buf, size_t(n));
        // Both kinds of link are symlinks on the host, and the metadata mark tells them apart. A
        // marked one is a directory link and shows its target's date when the target exists; any
        // other is a soft link and carries its target text.
        if (out.meta.link == kHardDirLink) {
            out.type = ST_LINKDIR;
            HostStat target = StatHost(text, true);
            if (target.exists) out.date = StampFromHost(target.mtimeSec, target.mtimeNsec);
        } else {
            out.type = ST_SOFTLINK;
            out.linkTarget = text;
        }
        return true;
    }
    if (st.isDir) {
        out.type = ST_USERDIR;
    } else {
        // To the host a hard-linked file looks like any other file, so only the metadata mark
        // makes it ST_LINKFILE.
        out.type = out.meta.link == kHardFileLink ? ST_LINKFILE : ST_FILE;
        out.size = st.size;
    }
    return true;
}

void FillFileInfoBlock(const ObjectInfo &info, FileInfoBlock *fib, LONG blockSize) {
    // The key survives the clearing because ExNext keeps its place in the listing there and sets
    // it before calling this.
    LONG key = fib->fib_DiskKey;
    memset(fib, 0, sizeof *fib);
    fib->fib_DiskKey = key;
    fib->fib_DirEntryType = fib->fib_EntryType = info.type;
    strncpy(fib->fib_FileName, info.name.c_str(), MAX_NAME_LEN);
    fib->fib_Protection = LONG(info.meta.protection);
    // The field has 32 bits: a file of 3,000,000,000 bytes shows as 2147483647 and does not wrap
    // to a negative size.
    fib->fib_Size = info.size > INT32_MAX ? INT32_MAX : LONG(info.size);
    // Rounded up to whole blocks: 1000 bytes at 512 give (1000 + 511) / 512 = 2, and an empty file
    // gives 0.
    fib->fib_NumBlocks = LONG(std::min<int64_t>((info.size + blockSize - 1) / blockSize, INT32_MAX));
    fib->fib_Date = info.date;
    strncpy(fib->fib_Comment, info.meta.comment.c_str(), MAX_COMMENT_LEN);
    // The owner word holds the user in its upper half and the group in its lower: 0x00120034
    // splits into 0x12 and 0x34.
    fib->fib_OwnerUID = UWORD(info.meta.owner >> 16);
    fib->fib_OwnerGID = UWORD(info.meta.owner);
}

namespace {

bool IsDirType(LONG type) { return type == ST_ROOT || type == ST_USERDIR || type == ST_LINKDIR; }

LONG Examine(DOSIFace *, BPTR b, FileInfoBlock *fib) {
    Place p;
    if (!fib) return Fail(ERROR_REQUIRED_ARG_MISSING);
    if (!PlaceOfLock(b, p)) return Fail(ERROR_INVALID_LOCK);
    if (QuirksOf(p.vol) & kRefusesExamine) return Fail(ERROR_ACTION_NOT_KNOWN);
    ObjectInfo info;
    if (!InfoOfPlace(p, info)) return Fail(ERROR_OBJECT_NOT_FOUND);
    // Drops the listing kept with the lock, so the next ExNext reads the folder afresh.
    if (LockRec *lock = LockOf(b)) SetListing(lock, nullptr);
    // A lock on a directory reached through a link examines as the directory.
    HostStat st = StatHost(p.host, true);
    if (st.isDir && !IsDirType(info.type)) info.type = p.IsRoot() ? ST_ROOT : ST_USERDIR;
    // FillFileInfoBlock preserves the key, so it must be cleared before the call; 0 makes ExNext
    // start at the first entry.
    fib->fib_DiskKey = 0;
    FillFileInfoBlock(info, fib, BlockSizeOf(p.vol));
    return DOSTRUE;
}

// Walks a list of names read once and kept with the lock, so entries created or deleted during the
// walk don't shift the position. The position itself lives in the caller's record, which must be
// passed unchanged from call to call.
LONG ExNext(DOSIFace *, BPTR b, FileInfoBlock *fib) {
    Place p;
    if (!fib) return Fail(ERROR_REQUIRED_ARG_MISSING);
    if (!PlaceOfLock(b, p)) return Fail(ERROR_INVALID_LOCK);
    if (!StatHost(p.host, true).isDir) return Fail(ERROR_OBJECT_WRONG_TYPE);
    LockRec *lock = LockOf(b);
    std::vector<std::string> local;
    std::vector<std::string> *names = lock ? ListingOf(lock) : nullptr;
    if (!names) {
        if (lock) {
            names = new std::vector<std::string>(ListFolder(p.host));
            SetListing(lock, names);
        } else {
            // Without a lock record there is nowhere to keep the list, so the folder is read again
            // on each call and the key indexes the new list.
            local = ListFolder(p.host);
            names = &local;
        }
    }
    // fib_DiskKey counts the entries handed out; entries gone since are passed over.
    size_t index = fib->fib_DiskKey < 0 ? 0 : size_t(fib->fib_DiskKey);
    while (index < names->size()) {
        ObjectInfo info;
        // The index moves on before the entry is checked. With a, b, c and b deleted after a was
        // returned, the key is 1; the next call skips b, returns c and stores 3.
        Place child = p.Child((*names)[index++]);
        if (!InfoOfPlace(child, info)) continue;
        fib->fib_DiskKey = LONG(index);
        FillFileInfoBlock(info, fib, BlockSizeOf(p.vol));
        return DOSTRUE;
    }
    fib->fib_DiskKey = LONG(index);
    return Fail(ERROR_NO_MORE_ENTRIES);
}

// ---- ExAll ----

// Scans in progress, by control record. eac_LastKey is the index of the next entry + 1.
std::map<ExAllControl *, std::vector<std::string>> gScans;

// Bytes in the fixed part of a record, indexed by the requested type. Each type contains the
// fields of the types below it; slot 0 is a filler, since ExAll refuses types below ED_NAME.
constexpr ULONG kRecordSize[] = {0, 8, 12, 16, 20, 32, 36, 40};

// Rounds up to a multiple of 4, so the next record starts aligned: 13 becomes 16, 12 stays 12.
ULONG Align4(ULONG n) { return (n + 3) & ~3UL; }

// With no hook, or a hook without an entry, the answer is 1, which callers read as "keep the
// entry".
ULONG CallHook(Hook *hook, APTR object, APTR message) {
    return hook && hook->h_Entry ? hook->h_Entry(hook, object, message) : 1;
}

// Packs as many entries as fit into the caller's buffer, each a fixed part followed by its
// strings, linked through ed_Next. The names are read once per scan and found again by the address
// of the control record, so the same record must be passed until the scan ends.
LONG ExAll(DOSIFace *self, BPTR b, ExAllData *buffer, LONG size, LONG type, ExAllControl *control) {
    if (!control || !buffer) return Fail(ERROR_REQUIRED_ARG_MISSING);
    if (type < ED_NAME || type > ED_OWNER) return Fail(ERROR_BAD_NUMBER);
    Place p;
    if (!PlaceOfLock(b, p)) return Fail(ERROR_INVALID_LOCK);
    if (!StatHost(p.host, true).isDir) return Fail(ERROR_OBJECT_WRONG_TYPE);
    auto scan = gScans.find(control);
    // A key of 0 asks for a new scan. A key without a stored list also starts over from the first
    // entry, as there is nothing to continue.
    if (control->eac_LastKey == 0 || scan == gScans.end()) {
        gScans[control] = ListFolder(p.host);
        scan = gScans.find(control);
        control->eac_LastKey = 1;
    }
    const std::vector<std::string> &names = scan->second;
    size_t index = control->eac_LastKey - 1;
    auto *out = reinterpret_cast<UBYTE *>(buffer);
    ULONG used = 0, entries = 0;
    ExAllData *last = nullptr;
    bool full = false;
    while (index < names.size()) {
        ObjectInfo info;
        if (!InfoOfPlace(p.Child(names[index]), info)) {
            index++;
            continue;
        }
        if (control->eac_MatchString &&
            !self->MatchPatternNoCase(reinterpret_cast<CONST_STRPTR>(control->eac_MatchString), info.name.c_str())) {
            index++;
            continue;
        }
        const bool withComment = type >= ED_COMMENT;
        // Fixed part, name and NUL, and from ED_COMMENT on the comment and its NUL. A 12-byte
        // record for "readme" needs 12 + 6 + 1 = 19, rounded to 20.
        ULONG need = Align4(kRecordSize[type] + ULONG(info.name.size()) + 1 +
                            (withComment ? ULONG(info.meta.comment.size()) + 1 : 0));
        // The index is not advanced, so the entry that didn't fit is the first of the next batch.
        if (used + need > ULONG(size)) {
            full = true;
            break;
        }
        auto *ed = reinterpret_cast<ExAllData *>(out + used);
        // Only the fixed part of this type is cleared. The fields of higher types have no room
        // here, as the name starts right behind, which is why each store below tests the type.
        memset(ed, 0, kRecordSize[type]);
        char *text = reinterpret_cast<char *>(out + used + kRecordSize[type]);
        strcpy(text, info.name.c_str());
        ed->ed_Name = reinterpret_cast<UBYTE *>(text);
        if (type >= ED_TYPE) ed->ed_Type = info.type;
        if (type >= ED_SIZE) ed->ed_Size = info.size > 0xFFFFFFFFLL ? 0xFFFFFFFFUL : ULONG(info.size);
        if (type >= ED_PROTECTION) ed->ed_Prot = info.meta.protection;
        if (type >= ED_DATE) {
            ed->ed_Days = ULONG(info.date.ds_Days);
            ed->ed_Mins = ULONG(info.date.ds_Minute);
            ed->ed_Ticks = ULONG(info.date.ds_Tick);
        }
        if (withComment) {
            char *comment = text + info.name.size() + 1;
            strcpy(comment, info.meta.comment.c_str());
            ed->ed_Comment = reinterpret_cast<UBYTE *>(comment);
        }
        if (type >= ED_OWNER) {
            ed->ed_OwnerUID = UWORD(info.meta.owner >> 16);
            ed->ed_OwnerGID = UWORD(info.meta.owner);
        }
        // Advanced before the hook is asked, so a refused entry isn't offered again.
        index++;
        LONG level = type;
        // The record is already written, but used and last haven't moved, so the next entry
        // overwrites a refused one.
        if (control->eac_MatchFunc && !CallHook(control->eac_MatchFunc, &level, ed)) continue;
        if (last) last->ed_Next = ed;
        last = ed;
        used += need;
        entries++;
    }
    control->eac_Entries = entries;
    // Stored one higher than the index, which keeps 0 free to mean "no scan": stopping at index 5
    // stores 6, and the next call resumes at 6 - 1 = 5.
    control->eac_LastKey = ULONG(index + 1);
    if (!full) {
        // The last batch: its records are valid, and the scan is over.
        gScans.erase(control);
        // The call reports failure although this batch may hold records, so callers must use
        // eac_Entries before they act on the result.
        control->eac_LastKey = 0;
        return Fail(ERROR_NO_MORE_ENTRIES);
    }
    if (entries == 0) return Fail(ERROR_BUFFER_OVERFLOW); // not even one entry fits
    return DOSTRUE;
}

// Ends a scan before its last batch. Without a stored scan the erase does nothing and the record
// is just reset.
void ExAllEnd(DOSIFace *, BPTR, ExAllData *, LONG, LONG, ExAllControl *control) {
    if (!control) return;
    gScans.erase(control);
    control->eac_LastKey = 0;
    control->eac_Entries = 0;
}

// ---- examine data ----

ExamineData *MakeExamineData(const ObjectInfo &info, ULONG fields) {
    // A string that wasn't asked for becomes empty: its field still points at a NUL and its size
    // is 0.
    const std::string name = fields & EXF_NAME ? info.name : std::string();
    const std::string comment = fields & EXF_COMMENT ? info.meta.comment : std::string();
    const std::string link = fields & EXF_LINK ? info.linkTarget : std::string();
    // Record and strings share one allocation, so one FreeVec releases them all; the 3 is for the
    // three NULs.
    ULONG size = ULONG(sizeof(ExamineData) + name.size() + comment.size() + link.size() + 3);
    auto *d = static_cast<ExamineData *>(gIExec->AllocVec(size, MEMF_CLEAR | MEMF_SHARED));
    if (!d) return nullptr;
    d->StructSize = sizeof(ExamineData);
    char *text = reinterpret_cast<char *>(d + 1);
    // Copies a string with its NUL to the write position, points the field at it and moves the
    // position behind it.
    auto put = [&text](const std::string &s, STRPTR &field, ULONG &len) {
        memcpy(text, s.c_str(), s.size() + 1);
        field = text;
        len = ULONG(s.size());
        text += s.size() + 1;
    };
    put(name, d->Name, d->NameSize);
    put(comment, d->Comment, d->CommentSize);
    put(link, d->Link, d->LinkSize);
    switch (info.type) {
    case ST_ROOT:
    case ST_USERDIR: d->Type = FSO_TYPE_DIRECTORY; break;
    case ST_LINKDIR: d->Type = FSO_TYPE_DIRECTORY | FSOF_LINK; break;
    case ST_SOFTLINK: d->Type = FSO_TYPE_SOFTLINK; break;
    case ST_LINKFILE: d->Type = FSO_TYPE_FILE | FSOF_LINK; break;
    default: d->Type = FSO_TYPE_FILE; break;
    }
    // Things that are not files have no size, shown as -1 so that it differs from an empty file's
    // 0.
    d->FileSize = (d->Type & FSO_TYPE_MASK) == FSO_TYPE_FILE ? info.size : -1;
    d->Date = info.date;
    d->RefCount = info.nlink ? info.nlink : 1;
    d->ObjectID = info.ino;
    d->Protection = info.meta.protection;
    d->OwnerUID = info.meta.owner >> 16;
    d->OwnerGID = info.meta.owner & 0xFFFF;
    return d;
}

// Takes the object by name, file handle or lock, in that order if several tags are given. The name
// is resolved without kFollowLast, unlike in ObtainDirContext. No context keeps track of the
// result; it passes to the caller.
ExamineData *ExamineObject(DOSIFace *, const TagItem *tags) {
    Place place;
    ObjectInfo info;
    if (const TagItem *t = FindTag(EX_StringNameInput, tags)) {
        Resolved r;
        if (LONG e = ResolveName(reinterpret_cast<CONST_STRPTR>(t->ti_Data), 0, r)) return Fail(e), nullptr;
        if (!r.exists) return Fail(ERROR_OBJECT_NOT_FOUND), nullptr;
        place = r.place;
    } else if (const TagItem *t = FindTag(EX_FileHandleInput, tags)) {
        FileRec *f = FileOf(BPTR(t->ti_Data));
        if (!f || f->kind != kDiskFile) return Fail(ERROR_OBJECT_WRONG_TYPE), nullptr;
        place = PlaceOf(f->lock);
    } else if (const TagItem *t = FindTag(EX_LockInput, tags)) {
        if (!PlaceOfLock(BPTR(t->ti_Data), place)) return Fail(ERROR_INVALID_LOCK), nullptr;
    } else {
        return Fail(ERROR_REQUIRED_ARG_MISSING), nullptr;
    }
    if (!InfoOfPlace(place, info)) return Fail(ERROR_OBJECT_NOT_FOUND), nullptr;
    ExamineData *d = MakeExamineData(info, ULONG(GetTag(EX_DataFields, EXF_ALL, tags)));
    return d ? d : (Fail(ERROR_NO_FREE_STORE), nullptr);
}

ExamineData *ExamineObjectTags(DOSIFace *self, ULONG first, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, first);
    tags.collect(first, ap);
    va_end(ap);
    return self->ExamineObject(tags.items);
}

// One directory scan: a lock on the directory, the names read at the start and the index of the
// next one to try. An empty pattern means no filter. Records in handed belong to the context and
// live until it is released.
struct DirContext {
    LockRec *lock = nullptr;
    std::vector<std::string> names;
    size_t next = 0;
    ULONG fields = EXF_ALL;
    std::vector<char> pattern;
    Hook *hook = nullptr;
    bool doCurrentDir = false;
    std::vector<ExamineData *> handed;
};
// The live contexts. Pointers from callers are looked up here before they are dereferenced.
std::set<DirContext *> gContexts;

// Finds the directory, locks it and takes a snapshot of its names for ExamineDir to work through.
// The pattern is parsed into the context's own buffer, but the hook is kept as a pointer and must
// outlive the scan.
APTR ObtainDirContext(DOSIFace *self, const TagItem *tags) {
    Place place;
    if (const TagItem *t = FindTag(EX_StringNameInput, tags)) {
        Resolved r;
        if (LONG e = ResolveName(reinterpret_cast<CONST_STRPTR>(t->ti_Data), kFollowLast, r)) return Fail(e), nullptr;
        if (!r.exists) return Fail(ERROR_OBJECT_NOT_FOUND), nullptr;
        place = r.place;
    } else if (const TagItem *t = FindTag(EX_LockInput, tags)) {
        if (!PlaceOfLock(BPTR(t->ti_Data), place)) return Fail(ERROR_INVALID_LOCK), nullptr;
    } else if (const TagItem *t = FindTag(EX_FileHandleInput, tags)) {
        FileRec *f = FileOf(BPTR(t->ti_Data));
        if (!f || f->kind != kDiskFile) return Fail(ERROR_OBJECT_WRONG_TYPE), nullptr;
        place = PlaceOf(f->lock);
    } else {
        return Fail(ERROR_REQUIRED_ARG_MISSING), nullptr;
    }
    if (!StatHost(place.host, true).isDir) return Fail(ERROR_OBJECT_WRONG_TYPE), nullptr;
    LONG e = 0;
    LockRec *lock = MakeLock(place, SHARED_LOCK, &e);
    if (!lock) return Fail(e), nullptr;
    void *mem = gIExec->AllocVec(sizeof(DirContext), MEMF_CLEAR | MEMF_SHARED);
    if (!mem) {
        FreeLock(lock);
        return Fail(ERROR_NO_FREE_STORE), nullptr;
    }
    // AllocVec gives raw memory, so the members are constructed in place; ReleaseDirContext has to
    // run the destructor by hand before FreeVec.
    auto *ctx = new (mem) DirContext();
    ctx->lock = lock;
    ctx->names = ListFolder(place.host);
    ctx->fields = ULONG(GetTag(EX_DataFields, EXF_ALL, tags));
    ctx->hook = reinterpret_cast<Hook *>(GetTag(EX_MatchFunc, 0, tags));
    ctx->doCurrentDir = GetTag(EX_DoCurrentDir, FALSE, tags) != 0;
    if (const char *pattern = reinterpret_cast<const char *>(GetTag(EX_MatchString, 0, tags))) {
        // Parsing can lengthen a pattern, so the buffer has twice its length plus 2: "#?.c" gets
        // 10 bytes.
        ctx->pattern.resize(strlen(pattern) * 2 + 2);
        if (self->ParsePatternNoCase(pattern, ctx->pattern.data(), LONG(ctx->pattern.size())) < 0)
            ctx->pattern.clear();
    }
    gContexts.insert(ctx);
    return ctx;
}

APTR ObtainDirContextTags(DOSIFace *self, ULONG first, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, first);
    tags.collect(first, ap);
    va_end(ap);
    return self->ObtainDirContext(tags.items);
}

// Returns the next entry that still exists, matches the pattern and is kept by the hook. The
// record stays the context's property, so callers must not use it after ReleaseDirContext.
ExamineData *ExamineDir(DOSIFace *self, APTR context) {
    auto *ctx = static_cast<DirContext *>(context);
    if (!gContexts.count(ctx)) return Fail(ERROR_REQUIRED_ARG_MISSING), nullptr;
    const Place &dir = PlaceOf(ctx->lock);
    while (ctx->next < ctx->names.size()) {
        ObjectInfo info;
        if (!InfoOfPlace(dir.Child(ctx->names[ctx->next++]), info)) continue;
        if (!ctx->pattern.empty() && !self->MatchPatternNoCase(ctx->pattern.data(), info.name.c_str())) continue;
        ExamineData *d = MakeExamineData(info, ctx->fields);
        if (!d) return Fail(ERROR_NO_FREE_STORE), nullptr;
        if (ctx->hook) {
            // The current directory is changed just around the hook and put back before its answer
            // is looked at, so both outcomes restore it.
            BPTR old = ctx->doCurrentDir ? self->CurrentDir(BptrOf(ctx->lock)) : 0;
            ULONG keep = CallHook(ctx->hook, d, nullptr);
            if (ctx->doCurrentDir) self->CurrentDir(old);
            if (!keep) {
                // A refused record was not added to handed, so it has to be freed here.
                gIExec->FreeVec(d);
                continue;
            }
        }
        ctx->handed.push_back(d);
        return d;
    }
    return Fail(ERROR_NO_MORE_ENTRIES), nullptr;
}

void ReleaseDirContext(DOSIFace *, APTR context) {
    auto *ctx = static_cast<DirContext *>(context);
    // The erase is also the validity check: an unknown or already released pointer returns before
    // it is touched. The records and the lock are freed while the members still exist, then the
    // destructor runs, then the memory goes.
    if (!gContexts.erase(ctx)) return;
    for (ExamineData *d : ctx->handed) gIExec->FreeVec(d);
    FreeLock(ctx->lock);
    ctx->~DirContext();
    gIExec->FreeVec(ctx);
}

} // namespace

// Scans are keyed by address. If a list outlived its control record, a new record at the same
// address with a non-zero key would continue the old scan.
void ForgetExAllScan(ExAllControl *control) { gScans.erase(control); }

// Fills the slots through which callers reach the functions above; the Tags variants call
// ExamineObject and ObtainDirContext through them too.
void InstallExamineMethods(DOSIFace *i) {
    i->Examine.fn = Examine;
    i->ExNext.fn = ExNext;
    i->ExAll.fn = ExAll;
    i->ExAllEnd.fn = ExAllEnd;
    i->ExamineObject.fn = ExamineObject;
    i->ExamineObjectTags.fn = ExamineObjectTags;
    i->ExamineDir.fn = ExamineDir;
    i->ObtainDirContext.fn = ObtainDirContext;
    i->ObtainDirContextTags.fn = ObtainDirContextTags;
    i->ReleaseDirContext.fn = ReleaseDirContext;
}

} // namespace tavro::dos
