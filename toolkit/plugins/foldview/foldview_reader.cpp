// The reader: the process of a directory list scans its directory in batches and hands
// them to the application task by pushed methods; the application task filters them and
// puts them into the list.
#include "foldview_private.h"
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <dos/dostags.h>
#include <dos/dosextens.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>
#include <tavro/quiet_requesters.h>

namespace foldview {

namespace {

// The one IoErr() code that ScanRound takes as the normal end of a scan; another code ends the
// scan too, but leaves the round's links and large sizes unresolved.
constexpr LONG kNoMoreEntries = 232;
// Locking and unlocking the DOS list use these same flags; NextDosEntry gets them without
// LDF_READ, since that bit describes the lock and not a kind of entry.
constexpr ULONG kDosListFlags = LDF_READ | LDF_DEVICES | LDF_VOLUMES | LDF_ASSIGNS;

// The cleared memory matters: extras and sizes start as empty lists, and VolumeScan relies on
// ed_Next and ed_Comment being null until it sets them. The block is shared because the
// application task reads and frees it.
Batch *NewBatch(ULONG generation) {
    auto *b = static_cast<Batch *>(IExec->AllocVec(ULONG(offsetof(Batch, records)) + kBatchBytes, MEMF_SHARED | MEMF_CLEAR));
    if (b) b->generation = generation;
    return b;
}

// A text kept with the batch (soft-link targets as comments).
char *BatchText(Batch *b, ULONG length) {
    // One block holds the link and, right behind it, the text. Only mln_Succ is used, as a singly
    // linked chain that FreeBatch walks.
    auto *node = static_cast<MinNode *>(IExec->AllocVec(ULONG(sizeof(MinNode)) + length, MEMF_SHARED | MEMF_CLEAR));
    if (!node) return nullptr;
    node->mln_Succ = b->extras;
    b->extras = node;
    return reinterpret_cast<char *>(node + 1);
}

// The whole size of a file the lock reaches (by name from it when name is given), or 0.
UQUAD WholeSizeOf(BPTR lock, const char *name) {
    // A name is resolved relative to the current directory, so the lock becomes that directory for
    // this one call and the old one is put back straight after it.
    BPTR old = name ? IDOS->CurrentDir(lock) : 0;
    ExamineData *ed = name ? IDOS->ExamineObjectTags(EX_StringNameInput, ULONG(name), TAG_DONE)
                           : IDOS->ExamineObjectTags(EX_LockInput, ULONG(lock), TAG_DONE);
    if (name) IDOS->CurrentDir(old);
    const UQUAD size = ed && EXD_IS_FILE(ed) && ed->FileSize > 0 ? UQUAD(ed->FileSize) : 0;
    if (ed) IDOS->FreeDosObject(DOS_EXAMINEDATA, ed);
    return size;
}

// Keeps a record's whole size with the batch when its size field cannot hold it.
void KeepWholeSize(Batch *b, const ExAllData *ed, UQUAD size) {
    // Up to 4,294,967,295 bytes the record's own field is exact and no node is made. A size of 0,
    // which WholeSizeOf returns on failure, also ends here.
    if (size <= kCeilingSize) return;
    auto *w = static_cast<WholeSize *>(IExec->AllocVec(sizeof(WholeSize), MEMF_SHARED | MEMF_CLEAR));
    if (!w) return;
    // The node refers to its record by address, which holds because records stay in place until
    // the batch is freed together with its nodes.
    w->record = ed;
    w->size = size;
    w->next = b->sizes;
    b->sizes = w;
}

ULONG Key(const char *text, size_t length) { return IKELMaster->KELP_CRC32(text, ULONG(length)); }

// The key of the full name without trailing "/" and ":", and the key of the nearest
// directory up the path that has a stored format (0 when none has).
void Keys(const char *name, ULONG *pathKey, ULONG *formatKey) {
    // For "Work:Data/Pics/" the path key is made from "Work:Data/Pics"; the formats are then
    // searched for that, for "Work:Data" and for "Work", and the first hit wins. The caller holds
    // the format space's semaphore during the climb.
    size_t n = strlen(name);
    while (n && (name[n - 1] == '/' || name[n - 1] == ':')) n--;
    *pathKey = Key(name, n);
    *formatKey = 0;
    Object *space = FormatSpace();
    for (;;) {
        const ULONG key = Key(name, n);
        if (kel::DoMethod(space, KELM_Dataspace_Find, key)) {
            *formatKey = key;
            return;
        }
        while (n && name[n - 1] != '/' && name[n - 1] != ':') n--;
        // No separator is left, so the volume name itself has been tried and the format key stays
        // 0.
        if (!n) return;
        n--;
    }
}

void ResolveLinks(Batch *b, BPTR lock, LONG level, FileInfoBlock *fib) {
    // The records hold bare names, which only resolve with the scanned directory as the current
    // one. It must be restored before returning, as the reader process goes on using its own.
    BPTR old = IDOS->CurrentDir(lock);
    for (ExAllData *ed = b->records; ed; ed = ed->ed_Next) {
        if (ed->ed_Type != ST_SOFTLINK) continue;
        BPTR target = IDOS->Lock(reinterpret_cast<CONST_STRPTR>(ed->ed_Name), SHARED_LOCK);
        if (!target) continue; // dangling: stays a soft link
        if (IDOS->Examine(target, fib)) {
            // A resolved link becomes a linked drawer (positive) or a linked file (negative), so
            // the sign tests made later on ed_Type sort it with drawers or files.
            ed->ed_Type = fib->fib_DirEntryType > 0 ? ST_LINKDIR : -4;
            ed->ed_Size = ULONG(fib->fib_Size);
            // The block's size stops at 2 GiB; a larger target's is asked for whole.
            if (ed->ed_Type < 0 && fib->fib_Size == 0x7FFFFFFF) {
                // A 3 GiB target gets 3,221,225,472 in the field and no extra node; a 5 GiB target
                // gets 0xFFFFFFFF in the field and 5,368,709,120 in a node. If the size can't be
                // had, the 0x7FFFFFFF from the block stays.
                const UQUAD whole = WholeSizeOf(target, nullptr);
                if (whole) ed->ed_Size = whole > kCeilingSize ? kCeilingSize : ULONG(whole);
                KeepWholeSize(b, ed, whole);
            }
            // ExAll fills ed_Comment only from level 6 on, so the level has to be tested before
            // the field is read. A comment the link already has is kept.
            if (level > 5 && (!ed->ed_Comment || !ed->ed_Comment[0])) {
                char full[512];
                const char *shown = IDOS->NameFromLock(target, full, sizeof full) ? full : fib->fib_FileName;
                const size_t length = strlen(shown) + 10;
                if (char *text = BatchText(b, ULONG(length))) {
                    snprintf(text, length, "[%s]", shown);
                    // The text belongs to the batch and not to the record, so whoever wants the
                    // comment after FreeBatch needs a copy.
                    ed->ed_Comment = reinterpret_cast<UBYTE *>(text);
                }
            }
        } else {
            // The target could be locked but not examined: the entry counts as a linked file and
            // its size is left as scanned.
            ed->ed_Type = -4;
        }
        IDOS->UnLock(target);
    }
    IDOS->CurrentDir(old);
}

// Rounds up to the next multiple of 16: 16 stays 16, 17 becomes 32. kBatchBytes is itself such a
// multiple, so rounding a position inside the buffer can't carry it past the end.
ULONG Align16(ULONG n) { return (n + 15) & ~15UL; }

// The volume list in one round: records at 16-byte positions, the texts behind each.
void VolumeScan(Batch *b, ExAllControl *control) {
    auto *base = reinterpret_cast<UBYTE *>(b->records);
    ULONG used = 0, count = 0;
    ExAllData *last = nullptr;
    // While the DOS list is locked, entries are only copied. Lock and Info may have to wait for a
    // handler that needs this list, which is why they are left to the second pass.
    DosList *dl = IDOS->LockDosList(kDosListFlags);
    while ((dl = IDOS->NextDosEntry(dl, kDosListFlags & ~LDF_READ))) {
        if (!dl->dol_Name || !BSTR_LENGTH(dl->dol_Name)) continue;
        LONG type;
        char comment[300] = "";
        // dol_misc is a union, so this pointer means something only for late and non-binding
        // assigns; the other cases must not use it.
        const char *path = dl->dol_misc.dol_assign.dol_AssignName ? reinterpret_cast<const char *>(dl->dol_misc.dol_assign.dol_AssignName) : nullptr;
        switch (dl->dol_Type) {
        case DLT_DEVICE:
            // A device without a handler process is left out of the list.
            if (!dl->dol_Task) continue;
            type = FOLDVIEW_TYPE_DEVICE;
            break;
        case DLT_VOLUME: type = FOLDVIEW_TYPE_VOLUME; break;
        case DLT_DIRECTORY: type = FOLDVIEW_TYPE_ASSIGN; break;
        case DLT_LATE:
            type = FOLDVIEW_TYPE_ASSIGN;
            if (path) snprintf(comment, sizeof comment, "<%s>", path);
            break;
        case DLT_NONBINDING:
            type = FOLDVIEW_TYPE_ASSIGN;
            if (path) snprintf(comment, sizeof comment, "[%s]", path);
            break;
        default: continue;
        }
        ULONG nameLength = BSTR_LENGTH(dl->dol_Name);
        if (nameLength > 254) nameLength = 254;
        const ULONG commentLength = ULONG(strlen(comment));
        // Record, name, ":" and its end byte, then the comment and its end byte. With a 40-byte
        // record, "Work" without a comment needs 40 + 4 + 2 + 0 + 1 = 47 bytes, rounded to 48.
        const ULONG need = Align16(ULONG(sizeof(ExAllData)) + nameLength + 2 + commentLength + 1);
        // The volume list has a single round, so entries that no longer fit in the buffer are left
        // out.
        if (used + need > kBatchBytes) break;
        auto *ed = reinterpret_cast<ExAllData *>(base + used);
        char *name = reinterpret_cast<char *>(ed + 1);
        memcpy(name, BSTR_TEXT(dl->dol_Name), nameLength);
        name[nameLength] = ':';
        name[nameLength + 1] = 0;
        ed->ed_Name = reinterpret_cast<UBYTE *>(name);
        ed->ed_Type = type;
        if (commentLength) {
            char *text = name + nameLength + 2;
            memcpy(text, comment, commentLength + 1);
            ed->ed_Comment = reinterpret_cast<UBYTE *>(text);
        }
        // Only the previous record is linked forward; the last one keeps the null from the cleared
        // buffer, which ends the chain.
        if (last) last->ed_Next = ed;
        last = ed;
        used += need;
        count++;
    }
    IDOS->UnLockDosList(kDosListFlags);
    // Second pass, with the list free: names of devices, volumes and plain assigns, and
    // the sizes of devices and volumes. Late and non-binding assigns are never locked.
    for (ExAllData *ed = count ? b->records : nullptr; ed; ed = ed->ed_Next) {
        // A comment at this point was written by the first pass, for a late or non-binding assign.
        if (ed->ed_Comment) continue;
        BPTR lock = IDOS->Lock(reinterpret_cast<CONST_STRPTR>(ed->ed_Name), SHARED_LOCK);
        if (!lock) {
            // The record stays in the chain with an empty name, and eac_Entries still counts it.
            ed->ed_Name[0] = 0;
            continue;
        }
        char full[256];
        const bool named = IDOS->NameFromLock(lock, full, sizeof full);
        // Volume records count in units of 1024 bytes, with ed_Prot reused for the space in use.
        // The product is formed in 64 bits: 8,388,608 blocks of 512 bytes are 4,294,967,296 bytes,
        // too many for 32 bits, but 4,194,304 units.
        if (ed->ed_Type != FOLDVIEW_TYPE_ASSIGN) {
            InfoData info{};
            if (IDOS->Info(lock, &info)) {
                const UQUAD bytes = UQUAD(ULONG(info.id_BytesPerBlock));
                ed->ed_Size = ULONG(UQUAD(ULONG(info.id_NumBlocks)) * bytes / 1024);
                ed->ed_Prot = ULONG(UQUAD(ULONG(info.id_NumBlocksUsed)) * bytes / 1024);
            }
        }
        IDOS->UnLock(lock);
        if (!named) continue;
        const ULONG length = ULONG(strlen(full)) + 1;
        // A full name that doesn't fit is skipped and the entry stays without a comment; a shorter
        // one further on may still fit.
        if (used + length > kBatchBytes) continue;
        char *text = reinterpret_cast<char *>(base + used);
        memcpy(text, full, length);
        ed->ed_Comment = reinterpret_cast<UBYTE *>(text);
        used = Align16(used + length);
    }
    // Set by hand, as ExAll would do it, so that ReadBatch can judge both kinds of scan by the
    // same field.
    control->eac_Entries = count;
}

// One scan round; answers whether another round delivers more. A scan that fails hands
// over what it read and ends there.
bool ScanRound(Batch *b, BPTR lock, LONG level, ExAllControl *control, FileInfoBlock *fib) {
    // Reading without a lock means the volume list: Start sets `reading` for a directory only once
    // it holds a lock.
    if (!lock) {
        VolumeScan(b, control);
        return false;
    }
    const LONG more = IDOS->ExAll(lock, b->records, LONG(kBatchBytes), level, control);
    // IoErr() has to be read before another DOS call can replace the code.
    const LONG code = more ? 0 : IDOS->IoErr();
    if (!more && code != kNoMoreEntries) return false;
    // With no entries the buffer holds no valid record and must not be walked; this happens even
    // when more is to come.
    if (control->eac_Entries) {
        // Files whose field reads exactly 0xFFFFFFFF are examined a second time, so others cost no
        // extra call. Soft links are left to ResolveLinks, which takes the size from the target.
        for (ExAllData *ed = b->records; ed; ed = ed->ed_Next)
            if (ed->ed_Type < 0 && ed->ed_Type != ST_SOFTLINK && ed->ed_Size == kCeilingSize && ed->ed_Name)
                KeepWholeSize(b, ed, WholeSizeOf(lock, reinterpret_cast<const char *>(ed->ed_Name)));
        ResolveLinks(b, lock, level, fib);
    }
    return more != 0;
}

// The reader process's own state, kept on ProcessMethod's stack. `reading` lasts until the end
// item is queued, while `more` tells whether the scan itself has anything left; a read passes
// through Start, a ReadBatch per batch, and the end item, each handed over by Push.
struct Reader {
    FoldviewData *d;
    Object *obj;
    Object *process;
    Object *app;
    ExAllControl *control;
    FileInfoBlock *fib;
    // Held after the read as well, because thumbnail names are resolved from it; the next Start or
    // the end of the process releases it.
    BPTR lock = 0;
    bool reading = false, more = false;
    ULONG generation = 0, pathKey = 0, formatKey = 0;
    // The item to hand over next: 0 none, kReaderStart, kReaderEnd, or a batch.
    ULONG pending = 0;

    void DropPending() {
        if (pending > kReaderEnd) FreeBatch(reinterpret_cast<Batch *>(pending));
        pending = 0;
    }

    // The batch is queued before the method is pushed, since the application task may run the
    // method at once and TakeBatch must then find it. If the push fails the batch leaves the queue
    // again and stays pending, so the caller can retry.
    bool Push() {
        auto *batch = pending > kReaderEnd ? reinterpret_cast<Batch *>(pending) : nullptr;
        if (batch) {
            kel::DoMethod(process, KELM_Semaphore_Obtain);
            IExec->AddTail(reinterpret_cast<List *>(&d->batches), reinterpret_cast<Node *>(&batch->node));
            kel::DoMethod(process, KELM_Semaphore_Release);
        }
        // What travels is the address of the records, not of the batch header; TakeBatch compares
        // against the same address.
        const ULONG item = batch ? ULONG(batch->records) : pending;
        const ULONG handle = app ? kel::DoMethod(app, KELM_Application_PushMethod, ULONG(obj), 5, KELM_Foldview_Reader, item,
                                                 pathKey, formatKey, generation)
                                 : 0;
        if (!handle && batch) {
            kel::DoMethod(process, KELM_Semaphore_Obtain);
            IExec->Remove(reinterpret_cast<Node *>(&batch->node));
            kel::DoMethod(process, KELM_Semaphore_Release);
        }
        return handle != 0;
    }

    // Abandons whatever the previous request left and queues the start item in every case. When
    // nothing can be read, pathKey stays 0, which ReaderMethod shows as the invalid status, and no
    // end item follows.
    void Start(const char *text) {
        if (lock) IDOS->UnLock(lock);
        lock = 0;
        DropPending();
        pathKey = formatKey = 0;
        reading = more = false;
        if (strcmp(text, FOLDVIEW_VOLUMES) == 0) {
            pathKey = formatKey = d->volumeStyle == 2 ? kKeyVolumesCompact : kKeyVolumes;
            reading = more = true;
        } else if (text[0] && control) {
            // An empty text names no directory (dos would take it for the current one).
            lock = IDOS->Lock(text, SHARED_LOCK);
            char name[512];
            // A lock that is no drawer or has no name is kept until the next request.
            if (lock && IDOS->Examine(lock, fib) && fib->fib_DirEntryType > 0 && IDOS->NameFromLock(lock, name, sizeof name)) {
                // ExAll needs a zero here to begin a new scan; afterwards it keeps its position in
                // the control block between rounds.
                control->eac_LastKey = 0;
                if (Object *space = FormatSpace(); space && name[0] && name[0] != '/') {
                    kel::DoMethod(space, KELM_Semaphore_Obtain);
                    Keys(name, &pathKey, &formatKey);
                    kel::DoMethod(space, KELM_Semaphore_Release);
                }
                reading = more = true;
            }
        }
        pending = kReaderStart;
    }

    // Between reads: the thumbnail asked for, made while the list is shown, its key pushed
    // back; otherwise the process sleeps until it is woken.
    void ThumbnailStep() {
        // A hidden list leaves its request untouched, so it is still there once the list is shown.
        // A signal that arrived before Wait makes it return at once, so no wake-up is lost.
        if (!(KEL_AREADATA(obj)->mad_Flags & KELADF_SHOWN)) {
            IExec->Wait(SIGBREAKF_CTRL_C);
            return;
        }
        char name[256];
        kel::DoMethod(process, KELM_Semaphore_Obtain);
        const ULONG request = d->thumbRequest;
        const bool hasIcon = d->thumbHasIcon;
        if (request) memcpy(name, d->thumbName, sizeof name);
        // Taken and cleared under one hold of the semaphore: a request is made once, and the
        // application task can store the next one while this picture is being made.
        d->thumbRequest = 0;
        kel::DoMethod(process, KELM_Semaphore_Release);
        if (!request) {
            IExec->Wait(SIGBREAKF_CTRL_C);
            return;
        }
        name[sizeof name - 1] = 0;
        BPTR old = lock ? IDOS->CurrentDir(lock) : 0;
        KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
        Screen *screen = ri ? ri->Screen : nullptr;
        const ULONG key = lock ? pathKey : 0;
        ULONG made = CreateThumbnail(screen, name, 0, kThumbMaxWidth, kThumbMaxHeight, key);
        // If "Readme" gives no picture but has an icon, "Readme.info" is tried under the same path
        // key.
        if (!made && hasIcon) {
            const size_t n = strlen(name);
            snprintf(name + n, sizeof name - n, ".info");
            made = CreateThumbnail(screen, name, 0, kThumbMaxWidth, kThumbMaxHeight, key);
        }
        if (lock) IDOS->CurrentDir(old);
        // A result that cannot be pushed is dropped: its entry is not asked for again.
        if (app) kel::DoMethod(app, KELM_Application_PushMethod, ULONG(obj), 3, KELM_Foldview_NextThumbnail, request, made);
    }

    // Runs only with nothing pending, which the loop in ProcessMethod ensures by pushing first.
    void ReadBatch() {
        Batch *b = NewBatch(generation);
        if (!b) {
            pending = kReaderEnd;
            reading = false;
            return;
        }
        // A round may deliver nothing and still announce more. The same buffer can be used again
        // then, because nothing has been attached to the batch.
        do more = ScanRound(b, lock, d->exAllType, control, fib);
        while (more && control->eac_Entries == 0);
        // Even the last batch goes out first; the process loop then finds `more` false and queues
        // the end item.
        if (control->eac_Entries) {
            pending = ULONG(b);
            return;
        }
        FreeBatch(b);
        pending = kReaderEnd;
        reading = false;
    }
};

} // namespace

// The batch must already be off the pushed list, as it isn't unlinked here. Each successor is read
// before its node is freed.
void FreeBatch(Batch *batch) {
    for (MinNode *n = batch->extras; n;) {
        MinNode *next = n->mln_Succ;
        IExec->FreeVec(n);
        n = next;
    }
    for (WholeSize *w = batch->sizes; w;) {
        WholeSize *next = w->next;
        IExec->FreeVec(w);
        w = next;
    }
    IExec->FreeVec(batch);
}

// Each turn looks at the kill flag, then for a new request, pushes what is pending, and only then
// reads or makes a thumbnail. A new directory therefore interrupts a long read between two
// batches.
ULONG ProcessMethod(KELP_Class *cl, Object *obj, const ULONG *msg) {
    FoldviewData *d = DataOf(cl, obj);
    const volatile LONG *kill = reinterpret_cast<const LONG *>(msg[1]);
    tavro::QuietRequesters quiet;
    Reader r{};
    r.d = d;
    r.obj = obj;
    r.process = reinterpret_cast<Object *>(msg[2]);
    IIntuition->GetAttr(KELA_Notify_ApplicationObject, obj, reinterpret_cast<ULONG *>(&r.app));
    r.control = static_cast<ExAllControl *>(IDOS->AllocDosObject(DOS_EXALLCONTROL, nullptr));
    r.fib = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr));
    // Both blocks exist or neither does, so Start can test `control` alone before it uses `fib`.
    if (!r.fib && r.control) {
        IDOS->FreeDosObject(DOS_EXALLCONTROL, r.control);
        r.control = nullptr;
    }
    char text[512];
    while (!*kill) {
        kel::DoMethod(r.process, KELM_Semaphore_Obtain);
        if (d->reread) {
            d->reread = FALSE;
            memcpy(text, d->dirRequest, sizeof text);
            text[sizeof text - 1] = 0;
            r.generation = d->generation;
            kel::DoMethod(r.process, KELM_Semaphore_Release);
            r.Start(text);
        } else {
            kel::DoMethod(r.process, KELM_Semaphore_Release);
        }
        if (r.pending) {
            if (!r.Push()) {
                // Waits a tenth of a second, then goes back to the top, so a stop or a newer
                // request is noticed while the push keeps failing.
                IDOS->Delay(5);
                continue;
            }
            // From here a pushed batch belongs to the queue and must not be freed through
            // `pending`.
            r.pending = 0;
        }
        if (r.reading) {
            if (r.more) {
                r.ReadBatch();
            } else {
                r.pending = kReaderEnd;
                r.reading = false;
            }
            continue;
        }
        r.ThumbnailStep();
    }
    // Withdrawn before the batches are freed, so that no waiting method still carries the address
    // of one.
    if (r.app) kel::DoMethod(r.app, KELM_Application_UnpushMethod, ULONG(obj), 0, 0);
    // What was pushed and never taken is freed here: the application dropped the methods.
    kel::DoMethod(r.process, KELM_Semaphore_Obtain);
    while (auto *n = reinterpret_cast<Batch *>(IExec->RemHead(reinterpret_cast<List *>(&d->batches)))) FreeBatch(n);
    kel::DoMethod(r.process, KELM_Semaphore_Release);
    if (r.lock) IDOS->UnLock(r.lock);
    // A batch whose push failed was taken off the queue, so it is freed here and not by the loop
    // above.
    r.DropPending();
    if (r.control) IDOS->FreeDosObject(DOS_EXALLCONTROL, r.control);
    if (r.fib) IDOS->FreeDosObject(DOS_FIB, r.fib);
    return 0;
}

namespace {

bool Matches(CONST_STRPTR prepared, const char *name) {
    return IDOS->MatchPatternNoCase(prepared, reinterpret_cast<CONST_STRPTR>(name)) != 0;
}

// A filter hook decides alone and skips the other tests. Otherwise rejecting comes before
// accepting, so a name that matches both patterns is left out, and AcceptEntry has the last word.
// Only the low 16 bits of a hook's or method's answer count.
bool Accepts(Object *obj, FoldviewData *d, ExAllData *ed) {
    if (d->filterHook) return (IUtility->CallHookPkt(d->filterHook, obj, ed) & 0xffff) != 0;
    const char *name = reinterpret_cast<const char *>(ed->ed_Name);
    if (ed->ed_Type < 0) {
        if (d->drawersOnly || (d->rejectIcons && strstr(name, ".info"))) return false;
    } else {
        if (d->filesOnly) return false;
        // Unless drawers are filtered too, they pass here without the patterns or AcceptEntry
        // being asked.
        if (!d->filterDrawers) return true;
    }
    if (d->rejectPattern && *d->rejectPattern && Matches(d->rejectPattern, name)) return false;
    if (d->acceptPattern && *d->acceptPattern && !Matches(d->acceptPattern, name)) return false;
    // `pattern` only tells whether there is one; the match needs the tokenised form in `prepared`.
    if (d->pattern && *d->pattern && !Matches(reinterpret_cast<CONST_STRPTR>(d->prepared), name)) return false;
    return (kel::DoMethod(obj, KELM_Foldview_AcceptEntry, ULONG(ed), ULONG(d->directory)) & 0xffff) != 0;
}

void SetStatus(Object *obj, LONG status) {
    TagItem tags[] = {{KELA_Foldview_Status, ULONG(status)}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(obj, tags);
}

// The batch whose records start at `records`, taken out of the pushed ones; NULL when the
// reader no longer owns it.
Batch *TakeBatch(FoldviewData *d, ULONG records) {
    // The address from the message is only compared, never followed, until a queued batch is found
    // to have it.
    Batch *found = nullptr;
    if (d->process) kel::DoMethod(d->process, KELM_Semaphore_Obtain);
    for (MinNode *n = d->batches.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto *b = reinterpret_cast<Batch *>(n);
        if (ULONG(b->records) == records) {
            IExec->Remove(reinterpret_cast<Node *>(n));
            found = b;
            break;
        }
    }
    if (d->process) kel::DoMethod(d->process, KELM_Semaphore_Release);
    return found;
}

void InsertBatch(KELP_Class *cl, Object *obj, FoldviewData *d, Batch *b) {
    if (!d->readQuiet) {
        TagItem quiet[] = {{KELA_List_Quiet, TRUE}, {TAG_DONE, 0}};
        IIntuition->SetAttrsA(obj, quiet);
        d->readQuiet = TRUE;
    }
    // Must be set before the first insertion and cleared before FreeBatch, which frees the nodes
    // it points to.
    d->wholeSizes = b->sizes; // for the construct method
    for (ExAllData *ed = b->records; ed; ed = ed->ed_Next) {
        const char *name = reinterpret_cast<const char *>(ed->ed_Name);
        if (!name) continue;
        // Noted before filtering, so icons that the list rejects are still known. Beyond
        // kMaxIconKeys further ones are not recorded.
        if (ed->ed_Type < 0 && strstr(name, ".info") && d->iconKeyCount < kMaxIconKeys)
            d->iconKeys[d->iconKeyCount++] = IKELMaster->KELP_CRC32(name, ULONG(strlen(name)));
        if (!Accepts(obj, d, ed)) continue;
        if (ed->ed_Type < 0) {
            d->numFiles++;
            // Each entry counts 512 bytes on top of its contents: a file of 1000 bytes adds 1512,
            // a drawer 512.
            d->numBytes += ed->ed_Size + 512;
        } else {
            d->numDrawers++;
            d->numBytes += 512;
        }
        const ULONG pair[2] = {ULONG(ed), d->formatKey};
        kel::DoSuperMethod(cl, obj, KELM_List_InsertSingle, ULONG(pair), ULONG(-3));
    }
    d->wholeSizes = nullptr;
    FreeBatch(b);
    ULONG entries = 0;
    IIntuition->GetAttr(KELA_List_Entries, obj, &entries);
    // With batches of 300 accepted entries the list is sorted at 300, 600 and 1200, but not at
    // 900. Between sorts it stays quiet.
    if (entries >= 2 * d->sortedEntries) {
        kel::DoMethod(obj, KELM_List_Sort);
        d->sortedEntries = entries;
        EndReadQuiet(obj, d);
    }
}

} // namespace

void EndReadQuiet(Object *obj, FoldviewData *d) {
    // Only a quiet that InsertBatch set is lifted, so calling this twice or without a read changes
    // nothing.
    if (!d->readQuiet) return;
    d->readQuiet = FALSE;
    TagItem quiet[] = {{KELA_List_Quiet, FALSE}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(obj, quiet);
}

ULONG ReaderMethod(KELP_Class *cl, Object *obj, const ULONG *msg) {
    FoldviewData *d = DataOf(cl, obj);
    const ULONG item = msg[1], pathKey = msg[2], formatKey = msg[3], generation = msg[4];
    if (item > kReaderEnd) {
        // Taken off the queue before the generation is compared, since an outdated batch has to be
        // freed as well.
        Batch *b = TakeBatch(d, item);
        if (!b) return 0;
        if (generation != d->generation) FreeBatch(b);
        else InsertBatch(cl, obj, d, b);
        return 0;
    }
    // Without this test the end item of an older read would mark the newer one as finished.
    if (generation != d->generation) return 0;
    if (item == kReaderStart) {
        // Has to be worked out before formatKey is overwritten below.
        const bool wasVolumes = d->formatKey == kKeyVolumes || d->formatKey == kKeyVolumesCompact;
        d->numFiles = d->numDrawers = d->numBytes = 0;
        d->sortedEntries = 0;
        EndReadQuiet(obj, d);
        // This field gets the directory's own key, while ApplyFormat gets the key of the nearest
        // directory with a stored format; the two differ when a format is inherited.
        d->formatKey = pathKey;
        d->iconKeyCount = 0;
        SetStatus(obj, pathKey ? FOLDVIEW_STATUS_READING : FOLDVIEW_STATUS_INVALID);
        ApplyFormat(obj, d, formatKey, wasVolumes);
    } else if (item == kReaderEnd) {
        ULONG entries = 0;
        IIntuition->GetAttr(KELA_List_Entries, obj, &entries);
        // Skipped when nothing was added since the last sort.
        if (entries != d->sortedEntries) kel::DoMethod(obj, KELM_List_Sort);
        d->sortedEntries = entries;
        EndReadQuiet(obj, d);
        SetStatus(obj, FOLDVIEW_STATUS_VALID);
        // Request number 0 stands for none, so this call brings no finished picture.
        kel::DoMethod(obj, KELM_Foldview_NextThumbnail, 0, 0);
    }
    return 0;
}

} // namespace foldview
