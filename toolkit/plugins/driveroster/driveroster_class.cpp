// Driveroster.kel: the mounted devices, volumes and assigns, one line each with an image
// for the kind, the name and a device's use; filled at creation and on every disk change.
#include <kel/driveroster.h>
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <dos/dosextens.h>
#include <intuition/intuition.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>
#include <tavro/quiet_requesters.h>

#define DRIVEROSTER_REVISION 232

namespace {

// The same value locks and unlocks the DOS list. NextDosEntry gets it without LDF_READ, as it
// wants only the kinds of entry to step through. LDF_ASSIGNS covers plain, late and non-binding
// assigns alike.
constexpr ULONG kDosListFlags = LDF_READ | LDF_DEVICES | LDF_VOLUMES | LDF_ASSIGNS;
constexpr ULONG kMaxName = 30;
// Image settings of the application, by kind: hard disk, disk, memory, volume, assign.
constexpr ULONG kImageItems[5] = {78, 79, 80, 81, 83};
// Indexed by de_Kind, giving the slot in images and kImageItems. Kinds 5, 6 and 7 all show the
// assign image: a late assign, kind 6, gives slot 4 and so item 83.
constexpr int kImageOfKind[8] = {0, 1, 1, 2, 3, 4, 4, 4};
// Written in lower case and with the colon, because they are compared with de_Name, which already
// ends in one.
constexpr const char *kMemoryNames[] = {"ram:", "ram disk:", "rad:", "vdk:", "vd0:", "env:", "conclip:", "textclip:", "fifo:"};

// What the DOS list says of one entry, taken while the list is locked.
struct Found {
    // Room for 30 characters, the colon and the closing zero, the same 32 bytes as de_Name, so the
    // copy in ConstructFunc never cuts a name.
    char name[kMaxName + 2];
    LONG type;
};

// Instance data of one list. The display and construct hooks and the event handler node lie inside
// it and are handed out by address, so it must stay in place while the List or the window still
// holds them.
struct DriverosterData {
    char images[5][128];
    Hook display, construct;
    KEL_EventHandlerNode handler;
    // DisplayFunc rewrites these for each line and hands out pointers to them, so the texts of one
    // line hold only until the next line is asked for.
    char percent[24], free[24], used[24], image[138]; // room for any 64-bit count
    UWORD onePerKind;
    // Marks the kinds already taken during one fill when onePerKind is set; MakeList clears it
    // before each fill.
    UBYTE seen[8];
    Object *window;
};

DriverosterData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<DriverosterData *>(INST_DATA(cl, obj)); }

// Folds only A to Z and compares bytes as unsigned, so the order does not depend on a locale. A
// name that is the start of another comes first.
int CompareNoCase(const char *a, const char *b) {
    for (;; a++, b++) {
        int x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y || !x) return x < y ? -1 : x > y ? 1 : 0;
    }
}

// Picks the largest unit that fits and cuts the one decimal instead of rounding: 1536 gives 1 and
// 15360 / 1024 % 10 = 5, so "1.5K". Below 1024 the plain byte count is shown.
void SizeText(QUAD v, char *out, size_t size) {
    static const struct {
        QUAD unit;
        char name;
    } kUnits[] = {{1LL << 30, 'G'}, {1LL << 20, 'M'}, {1LL << 10, 'K'}};
    for (const auto &u : kUnits)
        if (v >= u.unit) {
            snprintf(out, size, "%lld.%lld%c", static_cast<long long>(v / u.unit), static_cast<long long>(v * 10 / u.unit % 10), u.name);
            return;
        }
    snprintf(out, size, "%lldB", static_cast<long long>(v));
}

// Turns the Found record passed to KELM_List_Insert into the list's own entry, allocated from the
// List's pool. The name is copied, so MakeList may free its array afterwards. A 0 result means no
// entry was made, and whatever was allocated has been given back by then.
ULONG ConstructFunc(Hook *hook, APTR pool, APTR message) {
    auto *d = static_cast<DriverosterData *>(hook->h_Data);
    const auto *found = static_cast<const Found *>(message);
    auto *e = static_cast<DriverosterEntry *>(IExec->AllocVecPooled(pool, sizeof(DriverosterEntry)));
    if (!e) return 0;
    memset(e, 0, sizeof *e);
    e->de_Total = e->de_Used = -1;
    snprintf(e->de_Name, sizeof e->de_Name, "%s", found->name);
    switch (found->type) {
    case DLT_DEVICE: {
        // Lives to the end of this case, so it spans both the Lock and the Info call on a drive
        // that may be empty.
        tavro::QuietRequesters quiet;
        if (BPTR lock = IDOS->Lock(e->de_Name, SHARED_LOCK)) {
            InfoData info{};
            if (IDOS->Info(lock, &info)) {
                // Widened before multiplying: 8388608 blocks of 512 bytes are 4294967296 bytes,
                // which 32 bits cannot hold.
                e->de_Total = QUAD(info.id_BytesPerBlock) * QUAD(info.id_NumBlocks);
                e->de_Used = QUAD(info.id_BytesPerBlock) * QUAD(info.id_NumBlocksUsed);
            }
            IDOS->UnLock(lock);
        }
        // An unknown size is still -1 here and so counts as a disk, as does exactly 3686400 bytes.
        // The memory names are checked afterwards because they override the size: a large "RAM:"
        // is memory, not a hard disk.
        e->de_Kind = e->de_Total > DRIVEROSTER_DISK_LIMIT ? DRIVEROSTER_KIND_HARDDISK : DRIVEROSTER_KIND_DISK;
        for (const char *m : kMemoryNames)
            if (CompareNoCase(m, e->de_Name) == 0) e->de_Kind = DRIVEROSTER_KIND_MEMORY;
        break;
    }
    case DLT_DIRECTORY: e->de_Kind = DRIVEROSTER_KIND_ASSIGN; break;
    case DLT_VOLUME: e->de_Kind = DRIVEROSTER_KIND_VOLUME; break;
    case DLT_LATE: e->de_Kind = DRIVEROSTER_KIND_LATE; break;
    case DLT_NONBINDING: e->de_Kind = DRIVEROSTER_KIND_NONBINDING; break;
    default: IExec->FreeVecPooled(pool, e); return 0;
    }
    // The first entry of a kind in DOS list order wins, since this runs at insertion, before the
    // list is sorted.
    if (d->onePerKind) {
        if (d->seen[e->de_Kind]) {
            IExec->FreeVecPooled(pool, e);
            return 0;
        }
        d->seen[e->de_Kind] = 1;
    }
    return ULONG(e);
}

ULONG DestructFunc(Hook *, APTR pool, APTR entry) {
    IExec->FreeVecPooled(pool, entry);
    return 0;
}

// The List calls it with the entry in the list first, the placed one second.
ULONG CompareFunc(Hook *, APTR inList, APTR placed) {
    const auto *a = static_cast<const DriverosterEntry *>(placed), *b = static_cast<const DriverosterEntry *>(inList);
    // Kind decides before name, so the numbers of the DRIVEROSTER_KIND_ defines are also the order
    // of the groups on screen: hard disks first, non-binding assigns last.
    if (a->de_Kind != b->de_Kind) return ULONG(a->de_Kind < b->de_Kind ? -1 : 1);
    return ULONG(LONG(CompareNoCase(a->de_Name, b->de_Name)));
}
// These two hooks need no instance data, so all lists share them and they can be passed while the
// object is still being made.
Hook compareHook{{}, reinterpret_cast<HOOKFUNC>(CompareFunc), nullptr, nullptr};
Hook destructHook{{}, reinterpret_cast<HOOKFUNC>(DestructFunc), nullptr, nullptr};

// Fills the five columns for one entry, or the column titles when the entry is null. The name
// column points straight into the entry, the others into the instance data found through h_Data.
ULONG DisplayFunc(Hook *hook, APTR textsArg, APTR entry) {
    auto *d = static_cast<DriverosterData *>(hook->h_Data);
    auto **texts = static_cast<const char **>(textsArg);
    const auto *e = static_cast<const DriverosterEntry *>(entry);
    if (!e) {
        static const char *const kTitles[5] = {"", "Name", "full", "free", "used"};
        for (int i = 0; i < 5; i++) texts[i] = kTitles[i];
        return 0;
    }
    snprintf(d->image, sizeof d->image, "\033I[%s]", d->images[kImageOfKind[e->de_Kind & 7]]);
    d->percent[0] = d->free[0] = d->used[0] = 0;
    // Keeps out unknown sizes and a total of 0, which would divide by zero below; those lines keep
    // three empty columns. With 50 of 200 bytes used the share reads " 25%".
    if (e->de_Total > 0 && e->de_Used >= 0) {
        snprintf(d->percent, sizeof d->percent, "%3lld%%", static_cast<long long>(e->de_Used * 100 / e->de_Total));
        SizeText(e->de_Total - e->de_Used, d->free, sizeof d->free);
        SizeText(e->de_Used, d->used, sizeof d->used);
    }
    texts[0] = d->image, texts[1] = e->de_Name, texts[2] = d->percent, texts[3] = d->free, texts[4] = d->used;
    return 0;
}

// The DOS list is read under its lock, and the devices are looked at after it is given
// back: a handler answering the lock may need the list for writing (its volume node).
void MakeList(KELP_Class *cl, Object *obj, DriverosterData *d) {
    // Without this a refill with onePerKind set would find every earlier kind marked and leave
    // those out.
    memset(d->seen, 0, sizeof d->seen);
    ULONG count = 0, capacity = 64;
    // If this allocation fails the loop is skipped, yet the DOS list is still unlocked and the
    // list simply stays empty.
    auto *found = static_cast<Found *>(IExec->AllocVec(capacity * sizeof(Found), MEMF_CLEAR));
    DosList *dl = IDOS->LockDosList(kDosListFlags);
    while (found && (dl = IDOS->NextDosEntry(dl, kDosListFlags & ~LDF_READ))) {
        // A device without a handler process is passed over, so it is never locked by
        // ConstructFunc later.
        if (dl->dol_Type == DLT_DEVICE && !dl->dol_Task) continue;
        if (!dl->dol_Name) continue;
        // A full array is copied into one of twice the size. If that cannot be had, the entries
        // gathered so far are still listed.
        if (count == capacity) {
            auto *more = static_cast<Found *>(IExec->AllocVec(2 * capacity * sizeof(Found), MEMF_CLEAR));
            if (!more) break;
            memcpy(more, found, capacity * sizeof(Found));
            IExec->FreeVec(found);
            found = more;
            capacity *= 2;
        }
        // A BSTR carries its length and need not end in a zero, so the text is copied by count,
        // cut at 30 characters, and the colon and zero are added by hand.
        ULONG n = BSTR_LENGTH(dl->dol_Name);
        if (n > kMaxName) n = kMaxName;
        memcpy(found[count].name, BSTR_TEXT(dl->dol_Name), n);
        found[count].name[n] = ':';
        found[count].name[n + 1] = 0;
        found[count].type = dl->dol_Type;
        count++;
    }
    IDOS->UnLockDosList(kDosListFlags);
    for (ULONG i = 0; i < count; i++) {
        const ULONG one = ULONG(&found[i]);
        // Goes straight to the List class with an array of one pointer; the construct hook then
        // builds the entry, and may lock the device, which is why this waits until the DOS list is
        // released.
        kel::DoSuperMethod(cl, obj, KELM_List_Insert, ULONG(&one), 1, ULONG(-3));
    }
    if (found) IExec->FreeVec(found);
    kel::DoMethod(obj, KELM_List_Sort);
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        // The caller's tags are chained on with TAG_MORE after the class's own. The display and
        // construct hooks are missing here because their h_Data needs the instance data, which
        // exists only once the superclass has made the object.
        Object *made = DoSuperNew(cl, obj, KELA_List_Format, ULONG(",,,,"), KELA_List_CompareHook, ULONG(&compareHook),
                                  KELA_List_DestructHook, ULONG(&destructHook), KELA_Area_InnerLeft, 4, TAG_MORE, ULONG(tags),
                                  TAG_DONE);
        if (!made) return 0;
        DriverosterData *d = DataOf(cl, made);
        memset(d, 0, sizeof *d);
        d->onePerKind = tavro::GetTag(KELA_Driveroster_OnePerKind, FALSE, tags) != 0;
        d->display.h_Entry = reinterpret_cast<HOOKFUNC>(DisplayFunc);
        d->display.h_Data = d;
        d->construct.h_Entry = reinterpret_cast<HOOKFUNC>(ConstructFunc);
        d->construct.h_Data = d;
        TagItem hooks[] = {{KELA_List_DisplayHook, ULONG(&d->display)}, {KELA_List_ConstructHook, ULONG(&d->construct)}, {TAG_DONE, 0}};
        IIntuition->SetAttrsA(made, hooks);
        // Has to follow the SetAttrsA call: without the construct hook the List would not turn the
        // temporary Found records into entries.
        MakeList(cl, made, d);
        return ULONG(made);
    }
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, DRIVEROSTER_REVISION)) return TRUE;
        break;
    }
    case KELM_Area_Setup: {
        if (!kel::DoSuper(cl, obj, msg)) return FALSE;
        DriverosterData *d = DataOf(cl, obj);
        for (int i = 0; i < 5; i++) {
            ULONG value = 0;
            // Image settings are read at every setup and copied, and a setting with no value
            // becomes an empty string. The fill at creation does not need them, as only
            // DisplayFunc uses the images.
            kel::DoMethod(obj, KELM_Notify_GetConfigItem, kImageItems[i], ULONG(&value));
            snprintf(d->images[i], sizeof d->images[i], "%s", value ? reinterpret_cast<const char *>(value) : "");
        }
        d->handler.ehn_Priority = -10;
        d->handler.ehn_Flags = 2;
        d->handler.ehn_Object = obj;
        d->handler.ehn_Class = cl;
        d->handler.ehn_Events = IDCMP_DISKINSERTED | IDCMP_DISKREMOVED;
        KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
        d->window = ri ? ri->WindowObject : nullptr;
        if (d->window) kel::DoMethod(d->window, KELM_Window_AddEventHandler, ULONG(&d->handler));
        return TRUE;
    }
    case KELM_Area_Cleanup: {
        DriverosterData *d = DataOf(cl, obj);
        // The node must leave the window it was added to before the superclass cleans up. The
        // window is remembered from setup, and null means nothing was added.
        if (d->window) kel::DoMethod(d->window, KELM_Window_RemEventHandler, ULONG(&d->handler));
        d->window = nullptr;
        break;
    }
    case KELM_Area_HandleEvent: {
        const auto *im = reinterpret_cast<const IntuiMessage *>(w[1]);
        if (im && (im->Class == IDCMP_DISKINSERTED || im->Class == IDCMP_DISKREMOVED)) {
            // Entries are rebuilt from scratch, so name pointers given out by KELM_List_GetEntry
            // earlier must not be used after a disk change.
            kel::DoMethod(obj, KELM_List_Clear);
            MakeList(cl, obj, DataOf(cl, obj));
        }
        return 0;
    }
    case KELM_List_GetEntry: {
        kel::DoSuper(cl, obj, msg);
        // The List stores the entry's address in the caller's variable, and that same variable is
        // then overwritten with the address of the name. A null entry, as past the end, stays
        // null, and a caller may pass no variable at all.
        if (auto **result = reinterpret_cast<DriverosterEntry **>(w[2]); result && *result)
            *reinterpret_cast<char **>(result) = (*result)->de_Name;
        return 0;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Driveroster, "Driveroster.kel", DRIVEROSTER_REVISION, "List.kel", DriverosterData, Dispatcher)
