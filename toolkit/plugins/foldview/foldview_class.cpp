// Foldview.kel: a list of one directory's entries (or of the volumes, devices and
// assigns), read by a process of its own so that the window stays responsive.
#include "foldview_private.h"
#include <kel/kellocale.h>
#include <dos/dostags.h>
#include <libraries/locale.h>
#include <proto/exec.h>
#include <proto/locale.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <cstring>

// Implements a list subclass whose rows are directory entries. Attribute tags arrive in ParseTags,
// which stores them in the instance data and, where needed, starts a reread, a new sort or a new
// layout. ReRead passes the path to a process object that exists only from Setup to Cleanup, so a
// directory set earlier is merely stored and gets read at Setup. Records put into the list pass
// through Construct, are ordered by Compare and leave through GetEntry as a FileInfoBlock. Locale,
// library and format store are shared by all objects and managed by the open, close and expunge
// hooks.
struct LocaleIFace *ILocale = nullptr;

namespace foldview {

namespace {

// The library base stays open until ExpungeHook, while gLocale lives only from the first open to
// the last close. Either can be null, so users of them need a fallback.
Library *LocaleBase = nullptr;
Locale *gLocale = nullptr;

// A row of kClickSort. Columns 2, 3 and 8 all sort by type 1 and name column 8, so a click on one
// of them counts as a repeated click when another chose the sort.
struct ColumnSort {
    LONG sortType; // chosen by a click on the column
    LONG column;   // the column that shows that sort type
};
// Title click by column: 0 name ... 9 used; column 7 (thumbnail) steps the view mode.
constexpr ColumnSort kClickSort[10] = {{0, 0}, {2, 1}, {1, 8}, {1, 8}, {4, 4}, {3, 5}, {5, 6}, {-1, -1}, {1, 8}, {6, 9}};
// Maps a sort type back to its column and has to agree with the second member in kClickSort, since
// the title click compares the two. Type 5 gives 6, and kClickSort[6] is {5, 6}.
constexpr LONG kSortColumn[7] = {0, 8, 1, 5, 4, 6, 9};
// The large mode's rows hold a picture of up to 36 lines and two lines of text under it:
// the name and the picture's size.
constexpr LONG kLineHeight[4] = {0, 17, 38, 64};
constexpr ULONG kShiftQualifiers = 0x0003;

// Sends a full OM_SET, so the value passes through ParseTags again and then reaches the
// superclass. Code that sets the status this way relies on that round trip to update d->status.
void SetOne(Object *obj, ULONG tag, ULONG value) {
    TagItem tags[] = {{tag, value}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(obj, tags);
}

// Decides whether an entry may join a multiple selection. Without multiSelectDrawers only entries
// of negative type, the files, qualify, and a null entry is refused.
ULONG MultiTestFunc(Hook *hook, APTR, APTR entry) {
    auto *d = static_cast<FoldviewData *>(hook->h_Data);
    if (d->multiSelectDrawers) return TRUE;
    return entry && static_cast<FoldviewEntry *>(entry)->fe_Type < 0;
}

// Cuts a longer text and always terminates it; size must be at least 1, because size - 1 would
// wrap at 0. With size 4, "Work" becomes "Wor".
void CopyText(char *to, const char *from, size_t size) {
    size_t n = strlen(from);
    if (n >= size) n = size - 1;
    memcpy(to, from, n);
    to[n] = 0;
}

// Drops the present listing and asks the process for a new one. With no process it only
// invalidates and clears; Setup calls it again once the process exists.
ULONG ReRead(Object *obj, FoldviewData *d) {
    // The status goes first, so that anyone asking for the counts while the list is being emptied
    // gets 0 from Get.
    SetOne(obj, KELA_Foldview_Status, FOLDVIEW_STATUS_INVALID);
    EndReadQuiet(obj, d);
    kel::DoMethod(obj, KELM_List_Clear);
    if (d->process) {
        // Path, flag and generation change under one hold of the semaphore, so a reader taking the
        // same semaphore never sees half a request. The signal follows the release, so the woken
        // process does not have to wait for the lock.
        kel::DoMethod(d->process, KELM_Semaphore_Obtain);
        CopyText(d->dirRequest, d->directory, sizeof d->dirRequest);
        d->reread = TRUE;
        d->generation++;
        kel::DoMethod(d->process, KELM_Semaphore_Release);
        kel::DoMethod(d->process, KELM_Process_Signal, SIGBREAKF_CTRL_C);
    }
    return 0;
}

// Mode 3 hides column 0 because the thumbnail column then carries the name as well.
void ApplyViewMode(Object *obj, FoldviewData *d) {
    SetOne(obj, KELA_List_MinLineHeight, ULONG(kLineHeight[d->viewMode]));
    kel::DoMethod(obj, KELM_List_ShowColumn, 0, d->viewMode == 3 ? 0 : 1);
}

// Reads the creation or set tags; unchanged sort and view values become ignore tags so
// that the superclass notifies nothing for them.
void ParseTags(KELP_Class *, Object *obj, FoldviewData *d, TagItem *tags, bool creating) {
    // Sort changes are only noted in the loop and acted on after it, so several sort tags in one
    // list cause a single sort that uses their final values.
    bool resort = false;
    TagItem *cursor = tags;
    while (TagItem *t = const_cast<TagItem *>(tavro::NextTag(const_cast<const TagItem **>(&cursor)))) {
        const ULONG v = t->ti_Data;
        const LONG s = LONG(v);
        switch (t->ti_Tag) {
        case KELA_Foldview_SortHighLow:
        case KELA_Foldview_SortType:
        case KELA_Foldview_SortDirs: {
            LONG *field = t->ti_Tag == KELA_Foldview_SortHighLow ? &d->sortHighLow
                          : t->ti_Tag == KELA_Foldview_SortType  ? &d->sortType
                                                                 : &d->sortDirs;
            // Only the upper end is limited: a sort type of 9 becomes 6, while a negative one is
            // stored as it is. That is why code indexing a table with sortType tests for >= 0
            // first.
            const LONG limit = t->ti_Tag == KELA_Foldview_SortHighLow ? 1 : t->ti_Tag == KELA_Foldview_SortType ? 6 : 2;
            const LONG value = s > limit ? limit : s;
            if (value == *field) {
                t->ti_Tag = TAG_IGNORE;
                break;
            }
            *field = value;
            resort = true;
            break;
        }
        case KELA_Foldview_ViewMode: {
            // -1 steps through 0, 1, 2, 3 and back to 0. Other values are clamped, so 7 gives 3
            // and -5 gives 0.
            LONG mode = s == -1 ? (d->viewMode + 1) % 4 : s > 3 ? 3 : s < 0 ? 0 : s;
            if (mode == d->viewMode) {
                t->ti_Tag = TAG_IGNORE;
                break;
            }
            d->viewMode = mode;
            // The superclass handles the same tag list afterwards and must see the resulting mode,
            // not the -1 that asked for a step.
            t->ti_Data = ULONG(mode);
            ApplyViewMode(obj, d);
            break;
        }
        case KELA_Foldview_Directory: {
            const char *text = reinterpret_cast<const char *>(v);
            // A null directory stops reading and empties the list without a new request to the
            // process.
            if (!text) {
                SetOne(obj, KELA_Foldview_Status, FOLDVIEW_STATUS_INVALID);
                EndReadQuiet(obj, d);
                kel::DoMethod(obj, KELM_List_Clear);
                d->directory[0] = 0;
                break;
            }
            // Setting the same path again is ignored only while the listing is valid; after a
            // failure or during a read it starts over. Case does not count, as in the platform's
            // file names.
            if (d->status == FOLDVIEW_STATUS_VALID && IUtility->Stricmp(text, d->directory) == 0) {
                t->ti_Tag = TAG_IGNORE;
                break;
            }
            CopyText(d->directory, text, sizeof d->directory);
            // One trailing slash is dropped, so "Work:Tools/" becomes "Work:Tools". It stays after
            // another slash or a colon, where it means the parent directory, and when it is the
            // whole path.
            const size_t n = strlen(d->directory);
            if (n > 1 && d->directory[n - 1] == '/' && d->directory[n - 2] != '/' && d->directory[n - 2] != ':')
                d->directory[n - 1] = 0;
            ReRead(obj, d);
            break;
        }
        // The single place where d->status changes through an attribute; the SetOne calls in this
        // file end up here.
        case KELA_Foldview_Status: d->status = s; break;
        case KELA_Foldview_Pattern:
            // The pointer is kept, not the text, so the caller's string must stay valid while it
            // is set. The same holds for the accept and reject patterns and the filter hook below.
            d->pattern = reinterpret_cast<CONST_STRPTR>(v);
            d->prepared[0] = 0;
            // A pattern that cannot be parsed leaves prepared empty, the same state as no pattern.
            if (d->pattern && *d->pattern &&
                IDOS->ParsePatternNoCase(d->pattern, d->prepared, sizeof d->prepared) < 0)
                d->prepared[0] = 0;
            break;
        case KELA_Foldview_AcceptPattern: d->acceptPattern = reinterpret_cast<CONST_STRPTR>(v); break;
        case KELA_Foldview_RejectPattern: d->rejectPattern = reinterpret_cast<CONST_STRPTR>(v); break;
        case KELA_Foldview_FilterHook: d->filterHook = reinterpret_cast<Hook *>(v); break;
        case KELA_Foldview_VolumeStyle: d->volumeStyle = s; break;
        // Only 6 and 7 can result: 3 becomes 6 and 9 becomes 7.
        case KELA_Foldview_ExAllType: d->exAllType = s <= 5 ? 6 : s > 7 ? 7 : s; break;
        case KELA_Foldview_RejectIcons: d->rejectIcons = v != 0; break;
        case KELA_Foldview_DrawersOnly: d->drawersOnly = v != 0; break;
        case KELA_Foldview_FilesOnly: d->filesOnly = v != 0; break;
        case KELA_Foldview_FilterDrawers: d->filterDrawers = v != 0; break;
        case KELA_Foldview_MultiSelectDrawers: d->multiSelectDrawers = v != 0; break;
        case KELA_List_TitleClick: {
            // The bound protects the index into the ten rows of kClickSort below. During creation
            // there is no click to act on.
            if (creating || v > 9) break;
            if (v == 7) {
                // The nested set comes back to the ViewMode case above, which does the stepping
                // and lets the superclass see the new mode.
                SetOne(obj, KELA_Foldview_ViewMode, ULONG(-1));
                break;
            }
            // Either shift key held on the name column steps the drawer grouping alone.
            ULONG app = 0, qualifier = 0;
            IIntuition->GetAttr(KELA_Notify_ApplicationObject, obj, &app);
            if (app) IIntuition->GetAttr(KELA_Application_Qualifier, reinterpret_cast<Object *>(app), &qualifier);
            if (v == 0 && (qualifier & kShiftQualifiers)) {
                // Steps 0, 1, 2 and back to 0; a negative value also restarts at 0.
                SetOne(obj, KELA_Foldview_SortDirs, ULONG(d->sortDirs >= 0 && d->sortDirs < 2 ? d->sortDirs + 1 : 0));
                break;
            }
            // Column 7 has already left the case, so its -1 row is never used as a sort type.
            const ColumnSort &c = kClickSort[v];
            const LONG current = d->sortType >= 0 && d->sortType <= 6 ? kSortColumn[d->sortType] : -1;
            // A click on the column that already shows the sort turns the direction round; another
            // column keeps it. Sorted by date (type 1, column 8), a click on column 3 flips it,
            // while a click on column 1 sorts by size in the same direction.
            const LONG highLow = c.column == current ? !d->sortHighLow : d->sortHighLow;
            // Both values travel in one tag list, so the nested ParseTags sorts once instead of
            // twice.
            TagItem both[] = {{KELA_Foldview_SortHighLow, ULONG(highLow)}, {KELA_Foldview_SortType, ULONG(c.sortType)},
                              {TAG_DONE, 0}};
            IIntuition->SetAttrsA(obj, both);
            break;
        }
        }
    }
    if (resort) {
        // FormatChanged also leads this class to store the new sort with the directory's column
        // format, unless a stored format is just being applied.
        kel::DoMethod(obj, KELM_List_Sort);
        kel::DoMethod(obj, KELM_List_FormatChanged);
    }
}

// Builds an entry from msg[1], a pair of ExAllData record and path key, in the pool given by
// msg[2]. Structure, name and comment share one allocation, so Destruct frees them with one call.
// A missing or nameless record, or lack of memory, gives 0.
ULONG Construct(const FoldviewData *d, const ULONG *msg) {
    const auto *pair = reinterpret_cast<const ULONG *>(msg[1]);
    APTR pool = reinterpret_cast<APTR>(msg[2]);
    const auto *rec = pair ? reinterpret_cast<const ExAllData *>(pair[0]) : nullptr;
    const ULONG pathKey = pair ? pair[1] : 0;
    if (!rec || !rec->ed_Name || !rec->ed_Name[0]) return 0;
    const char *name = reinterpret_cast<const char *>(rec->ed_Name);
    const char *comment = rec->ed_Comment ? reinterpret_cast<const char *>(rec->ed_Comment) : "";
    const ULONG nameLength = ULONG(strlen(name)), commentLength = ULONG(strlen(comment));
    // The extra bytes also cover the terminators of both texts.
    const ULONG size = ULONG(sizeof(FoldviewEntry)) + 14 + nameLength + commentLength;
    auto *e = static_cast<FoldviewEntry *>(IExec->AllocVecPooled(pool, size));
    if (!e) return 0;
    memset(e, 0, size);
    e->fe_Type = rec->ed_Type;
    if (IsVolumeType(rec->ed_Type)) {
        // For volumes the record carries total and used space in units of 1024 bytes. The widening
        // comes before the multiplication, as the product can exceed 32 bits: 8388608 units are 8
        // GiB, stored as high 2, low 0.
        const UQUAD total = UQUAD(rec->ed_Size) * 1024, used = UQUAD(rec->ed_Prot) * 1024;
        e->fe_SizeHigh = ULONG(total >> 32), e->fe_SizeLow = ULONG(total);
        e->fe_UsedHigh = ULONG(used >> 32), e->fe_UsedLow = ULONG(used);
    } else {
        e->fe_SizeLow = rec->ed_Size;
        // The record's size field has 32 bits, so a file at the ceiling may be larger. Its real
        // size is matched by the record's address, which means the record must be passed on
        // itself, not as a copy; without a match the ceiling stays.
        if (rec->ed_Size == kCeilingSize && rec->ed_Type < 0)
            for (const WholeSize *w = d->wholeSizes; w; w = w->next)
                if (w->record == rec) e->fe_SizeHigh = ULONG(w->size >> 32), e->fe_SizeLow = ULONG(w->size);
        // All ones keep an entry without a used figure apart from a volume that uses 0 bytes.
        e->fe_UsedHigh = e->fe_UsedLow = ~0UL;
        e->fe_Days = LONG(rec->ed_Days), e->fe_Minute = LONG(rec->ed_Mins), e->fe_Tick = LONG(rec->ed_Ticks);
        e->fe_Protection = rec->ed_Prot;
        // The link is remembered as an additional protection bit, from which EntryRow draws its
        // marker.
        if (rec->ed_Type == -4 || rec->ed_Type == 4 || rec->ed_Type == ST_SOFTLINK) e->fe_Protection |= FOLDVIEW_PROT_LINK;
    }
    char *texts = reinterpret_cast<char *>(e + 1);
    memcpy(texts, name, nameLength + 1);
    memcpy(texts + nameLength + 1, comment, commentLength + 1);
    e->fe_Name = texts;
    e->fe_Comment = texts + nameLength + 1;
    // A thumbnail already in the store is attached at once.
    char source[256];
    ThumbnailName(e, source, sizeof source);
    // Mixing in the path key gives files of the same name in different directories different
    // thumbnail keys. Volumes use the plain name.
    const ULONG mix = IsVolumeType(e->fe_Type) ? 0 : pathKey;
    if (!SetThumbnail(e, IKELMaster->KELP_CRC32(source, ULONG(strlen(source))) ^ mix) && e->fe_Type < 0 &&
        !strstr(e->fe_Name, ".info")) {
        // A file without a picture of its own gets a second try under its name with ".info"
        // appended, unless the name already contains that.
        const size_t n = strlen(source);
        snprintf(source + n, sizeof source - n, ".info");
        SetThumbnail(e, IKELMaster->KELP_CRC32(source, ULONG(strlen(source))) ^ mix);
    }
    return reinterpret_cast<ULONG>(e);
}

// Days decide first, then minutes, then ticks; a later field matters only when the earlier ones
// are equal.
int CompareDates(const FoldviewEntry *a, const FoldviewEntry *b) {
    if (a->fe_Days != b->fe_Days) return a->fe_Days < b->fe_Days ? -1 : 1;
    if (a->fe_Minute != b->fe_Minute) return a->fe_Minute < b->fe_Minute ? -1 : 1;
    if (a->fe_Tick != b->fe_Tick) return a->fe_Tick < b->fe_Tick ? -1 : 1;
    return 0;
}
// Compares instead of subtracting, because a 64-bit difference cut to int could lose its sign.
template <typename T> int Order(T a, T b) { return a < b ? -1 : a > b ? 1 : 0; }

// Drawers are grouped before the direction is applied, so they keep their end of the list when the
// order is turned. A sortDirs of 0 puts them first, 1 last, and any other value mixes them with
// the files.
LONG Compare(const FoldviewData *d, const FoldviewEntry *one, const FoldviewEntry *two) {
    const bool drawer1 = DrawerLike(one->fe_Type), drawer2 = DrawerLike(two->fe_Type);
    if (drawer1 != drawer2) {
        if (d->sortDirs == 0) return drawer1 ? -1 : 1;
        if (d->sortDirs == 1) return drawer1 ? 1 : -1;
    }
    // Descending order comes from swapping the operands. With sizes 10 and 20 and sortHighLow set,
    // a is the 20, c becomes 1, and the smaller entry goes behind the larger.
    const FoldviewEntry *a = d->sortHighLow ? two : one, *b = d->sortHighLow ? one : two;
    int c = 0;
    switch (d->sortType) {
    case 1: c = CompareDates(a, b); break;
    case 2: c = Order(SizeOf(a), SizeOf(b)); break;
    case 3: c = CompareNames(a->fe_Comment ? a->fe_Comment : "", b->fe_Comment ? b->fe_Comment : ""); break;
    case 4: c = Order(LONG(a->fe_Protection), LONG(b->fe_Protection)); break;
    case 5: c = CompareNames(TypeText(a), TypeText(b)); break;
    case 6: c = Order(UsedOf(a), UsedOf(b)); break;
    default: return CompareNames(a->fe_Name, b->fe_Name);
    }
    // Ties fall back to the unswapped pair, so equal keys stay in ascending name order in either
    // direction.
    return c ? c : CompareNames(one->fe_Name, two->fe_Name);
}

// Callers receive the object's single FileInfoBlock, which the next call overwrites. Code here
// that needs the FoldviewEntry itself has to ask the superclass, as ActivePath does.
ULONG GetEntry(KELP_Class *cl, Object *obj, FoldviewData *d, Msg msg) {
    auto *e = reinterpret_cast<FoldviewEntry *>(kel::DoSuper(cl, obj, msg));
    if (!e) return 0;
    FileInfoBlock *fib = d->fib;
    CopyText(fib->fib_FileName, e->fe_Name, sizeof fib->fib_FileName);
    CopyText(fib->fib_Comment, e->fe_Comment ? e->fe_Comment : "", sizeof fib->fib_Comment);
    fib->fib_Date.ds_Days = e->fe_Days, fib->fib_Date.ds_Minute = e->fe_Minute, fib->fib_Date.ds_Tick = e->fe_Tick;
    const bool file = e->fe_Type < 0;
    // All types are reduced to -1 for files and 1 for everything else, volumes included.
    fib->fib_DirEntryType = fib->fib_EntryType = file ? -1 : 1;
    // The block's size field stops at 2 GiB, as the platform's own examine call fills it.
    fib->fib_Size = file ? LONG(SizeOf(e) > 0x7FFFFFFF ? 0x7FFFFFFF : SizeOf(e)) : 0;
    fib->fib_Protection = LONG(e->fe_Protection);
    if (auto **result = reinterpret_cast<FileInfoBlock **>(reinterpret_cast<const ULONG *>(msg)[2])) *result = fib;
    return reinterpret_cast<ULONG>(fib);
}

// The directory joined with the active entry's name, or NULL.
ULONG ActivePath(KELP_Class *cl, Object *obj, FoldviewData *d) {
    ULONG active = 0;
    IIntuition->GetAttr(KELA_List_Active, obj, &active);
    // A negative active value means that no line is active.
    if (LONG(active) < 0) return 0;
    ULONG msg[] = {KELM_List_GetEntry, active, 0};
    auto *e = reinterpret_cast<FoldviewEntry *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!e) return 0;
    CopyText(d->path, d->directory, sizeof d->path);
    // AddPart fails when the joined path does not fit, and the caller then gets NULL rather than a
    // cut path. The result lies in the object's own buffer and lasts until the next query.
    if (!IDOS->AddPart(d->path, e->fe_Name, sizeof d->path)) return 0;
    return reinterpret_cast<ULONG>(d->path);
}

// The caller owns the returned lock and has to unlock it. The path comes through the attribute, so
// it is null, and the result 0, while the status is zero.
ULONG GetDirLock(Object *obj) {
    ULONG text = 0;
    IIntuition->GetAttr(KELA_Foldview_Directory, obj, &text);
    if (!text) return 0;
    // Only a process has a requester window to switch off.
    Task *task = IExec->FindTask(nullptr);
    auto *me = task->tc_Node.ln_Type == NT_PROCESS ? reinterpret_cast<Process *>(task) : nullptr;
    APTR window = me ? me->pr_WindowPtr : nullptr;
    // A window pointer of -1 makes DOS fail at once instead of asking for a missing volume. The
    // old value returns right after the lock, since the process is the caller's.
    if (me) me->pr_WindowPtr = reinterpret_cast<APTR>(-1);
    BPTR lock = IDOS->Lock(reinterpret_cast<CONST_STRPTR>(text), SHARED_LOCK);
    if (me) me->pr_WindowPtr = window;
    return ULONG(lock);
}

// The superclass builds the object first; the instance data is then cleared before anything is
// stored in it.
ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    Object *made = DoSuperNew(cl, obj, KELA_List_Format, ULONG(kDefaultListFormat), TAG_MORE, ULONG(msg->ops_AttrList), TAG_DONE);
    if (!made) return 0;
    FoldviewData *d = DataOf(cl, made);
    memset(d, 0, sizeof *d);
    d->multiTest.h_Entry = reinterpret_cast<HOOKFUNC>(MultiTestFunc);
    d->multiTest.h_Data = d;
    IExec->NewList(reinterpret_cast<List *>(&d->batches));
    SetOne(made, KELA_List_MultiTestHook, ULONG(&d->multiTest));
    // Defaults are set before ParseTags runs, so that the creator's tags can replace them.
    d->exAllType = 6;
    d->fib = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr));
    if (!d->fib) {
        // The dispose goes to this class and not to the object's true class, because a subclass
        // has not yet set up its own data at this point.
        const ULONG dispose = OM_DISPOSE;
        IIntuition->ICoerceMethodA(cl, made, reinterpret_cast<Msg>(const_cast<ULONG *>(&dispose)));
        return 0;
    }
    // No process exists yet, so a directory among these tags is stored and its reading waits for
    // Setup.
    ParseTags(cl, made, d, msg->ops_AttrList, true);
    return ULONG(made);
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    FoldviewData *d = DataOf(cl, obj);
    // The process has this object as its source, so it goes before any data it might use. The
    // superclass call comes last, as the instance data is gone after it.
    if (d->process) {
        IKELMaster->KEL_DisposeObject(d->process);
        d->process = nullptr;
    }
    if (FormatSpace() && d->formatChanged) {
        // "env:" holds the settings of the running session, "envarc:" those that survive a
        // restart. Both are written only if this object changed a format.
        SaveFormats("env:kel/Foldview-Format.txt");
        SaveFormats("envarc:kel/Foldview-Format.txt");
    }
    if (d->fib) IDOS->FreeDosObject(DOS_FIB, d->fib);
    d->fib = nullptr;
    return kel::DoSuper(cl, obj, msg);
}

ULONG Get(KELP_Class *cl, Object *obj, FoldviewData *d, opGet *g) {
    if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, FOLDVIEW_REVISION)) return TRUE;
    ULONG *out = g->opg_Storage;
    // The counts read as 0 unless a listing is complete, so nobody sees the figures of a half-read
    // directory.
    const bool valid = d->status == FOLDVIEW_STATUS_VALID;
    switch (g->opg_AttrID) {
    case KELA_Foldview_Directory: *out = d->status ? ULONG(d->directory) : 0; return TRUE;
    case KELA_Foldview_Path: *out = ActivePath(cl, obj, d); return TRUE;
    case KELA_Foldview_Status: *out = ULONG(d->status); return TRUE;
    case KELA_Foldview_NumFiles: *out = valid ? d->numFiles : 0; return TRUE;
    case KELA_Foldview_NumDrawers: *out = valid ? d->numDrawers : 0; return TRUE;
    case KELA_Foldview_NumBytes: *out = valid ? d->numBytes : 0; return TRUE;
    case KELA_Foldview_SortType: *out = ULONG(d->sortType); return TRUE;
    case KELA_Foldview_SortHighLow: *out = ULONG(d->sortHighLow); return TRUE;
    case KELA_Foldview_SortDirs: *out = ULONG(d->sortDirs); return TRUE;
    case KELA_Foldview_ViewMode: *out = ULONG(d->viewMode); return TRUE;
    case KELA_Foldview_ExAllType: *out = ULONG(d->exAllType); return TRUE;
    case KELA_Foldview_VolumeStyle: *out = ULONG(d->volumeStyle); return TRUE;
    }
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(g));
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET:
        // Falls through to the superclass, which then sees the list with unchanged values already
        // turned into ignore tags.
        ParseTags(cl, obj, DataOf(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList, false);
        break;
    case OM_GET: return Get(cl, obj, DataOf(cl, obj), reinterpret_cast<opGet *>(msg));
    case KELM_Area_Setup: {
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        FoldviewData *d = DataOf(cl, obj);
        d->self = obj;
        // Started only after the superclass's setup succeeded. ReRead then requests whatever
        // directory was set before.
        if (!d->process) {
            d->process = IKELMaster->KEL_NewObject("Process.kel", KELA_Process_SourceClass, ULONG(cl),
                                                   KELA_Process_SourceObject, ULONG(obj), TAG_DONE);
            ReRead(obj, d);
        }
        return TRUE;
    }
    case KELM_Area_Cleanup: {
        FoldviewData *d = DataOf(cl, obj);
        // Reading ends and the process goes before the superclass cleans up its side.
        EndReadQuiet(obj, d);
        if (d->process) {
            IKELMaster->KEL_DisposeObject(d->process);
            d->process = nullptr;
        }
        break;
    }
    case KELM_List_Compare:
        return ULONG(Compare(DataOf(cl, obj), reinterpret_cast<const FoldviewEntry *>(w[1]),
                             reinterpret_cast<const FoldviewEntry *>(w[2])));
    case KELM_List_Construct: return Construct(DataOf(cl, obj), w);
    case KELM_List_Destruct:
        if (w[1]) {
            // The thumbnail is reached through the entry, so it has to be released before the
            // memory goes back to the pool.
            ReleaseThumbnail(reinterpret_cast<FoldviewEntry *>(w[1]));
            IExec->FreeVecPooled(reinterpret_cast<APTR>(w[2]), reinterpret_cast<APTR>(w[1]));
        }
        return 0;
    case KELM_List_GetEntry: return GetEntry(cl, obj, DataOf(cl, obj), msg);
    case KELM_List_Display:
        return DisplayMethod(DataOf(cl, obj), reinterpret_cast<const FoldviewEntry *>(w[1]),
                             reinterpret_cast<CONST_STRPTR *>(w[2]));
    case KELM_List_FormatChanged: return FormatChanged(cl, obj, msg);
    case KELM_Foldview_ReRead: return ReRead(obj, DataOf(cl, obj));
    case KELM_Foldview_GetDirLock: return GetDirLock(obj);
    // Accepts by default; a subclass can override the method to leave entries out.
    case KELM_Foldview_AcceptEntry: return TRUE;
    case KELM_Foldview_NextThumbnail: return NextThumbnail(cl, obj, DataOf(cl, obj), w[1], w[2]);
    case KELM_Foldview_Reader: return ReaderMethod(cl, obj, w);
    case KELM_Imagespace_Process: return ProcessMethod(cl, obj, w);
    }
    return kel::DoSuper(cl, obj, msg);
}

// The locale library is optional: without it names compare without regard to case and
// numbers keep "." as their decimal point.
BOOL OpenHook(bool first) {
    if (!LocaleBase) LocaleBase = IExec->OpenLibrary("locale.library", 38);
    if (LocaleBase && !ILocale) ILocale = reinterpret_cast<LocaleIFace *>(IExec->GetInterface(LocaleBase, "main", 1, nullptr));
    OpenThumbnails(first);
    // Library and interface are fetched whenever they are missing, but locale and format store
    // belong to the first open. The store must exist before LoadFormats, which does nothing
    // without one.
    if (first) {
        if (ILocale) gLocale = ILocale->OpenLocale(nullptr);
        SetFormatSpace(IKELMaster->KEL_NewObject("Dataspace.kel", TAG_DONE));
        LoadFormats();
    }
    return TRUE;
}

// The library and its interface stay for a later open; only what the first open created is given
// back, and the pointers are reset.
void CloseHook(bool last) {
    if (!last) return;
    if (Object *space = FormatSpace()) IKELMaster->KEL_DisposeObject(space);
    SetFormatSpace(nullptr);
    if (gLocale && ILocale) ILocale->CloseLocale(gLocale);
    gLocale = nullptr;
}

void ExpungeHook() {
    ExpungeThumbnails();
    // The interface must be dropped before the library it came from is closed.
    if (ILocale) IExec->DropInterface(reinterpret_cast<Interface *>(ILocale));
    ILocale = nullptr;
    if (LocaleBase) IExec->CloseLibrary(LocaleBase);
    LocaleBase = nullptr;
}

} // namespace

// Limits the result to -1, 0 or 1. The length of -1 compares the whole strings.
int CompareNames(const char *a, const char *b) {
    const LONG order = ILocale && gLocale ? ILocale->StrnCmp(gLocale, reinterpret_cast<CONST_STRPTR>(a), reinterpret_cast<CONST_STRPTR>(b), -1, SC_ASCII)
                                          : IUtility->Stricmp(reinterpret_cast<CONST_STRPTR>(a), reinterpret_cast<CONST_STRPTR>(b));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

const Locale *UserLocale() { return gLocale; }

CONST_STRPTR LocaleText(LONG id) {
    return IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : reinterpret_cast<CONST_STRPTR>("");
}

// For a file the type is the name from its last dot on: "photo.old.jpg" gives ".jpg" and "README"
// an empty text. That pointer leads into the entry's name and is valid only as long as the entry.
CONST_STRPTR TypeText(const FoldviewEntry *e) {
    switch (e->fe_Type) {
    case FOLDVIEW_TYPE_DEVICE: return LocaleText(690);
    case FOLDVIEW_TYPE_VOLUME: return LocaleText(691);
    case FOLDVIEW_TYPE_ASSIGN: return LocaleText(692);
    }
    if (e->fe_Type > 0) return LocaleText(693);
    const char *dot = strrchr(e->fe_Name, '.');
    return reinterpret_cast<CONST_STRPTR>(dot ? dot : "");
}

} // namespace foldview

KEL_PLUGIN_KEL_LOCALE(Foldview, "Foldview.kel", FOLDVIEW_REVISION, "List.kel", foldview::FoldviewData,
                      foldview::Dispatcher, .openHook = foldview::OpenHook, .closeHook = foldview::CloseHook,
                      .expungeHook = foldview::ExpungeHook)
