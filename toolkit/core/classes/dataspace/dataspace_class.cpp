// Dataspace.kel: variable-length items under 32-bit IDs, kept in a memory pool. A data
// space is a Semaphore.kel object; its methods take no lock, its users hold it.
#include "classes/dataspace/dataspace.h"
#include "../../settings/config_items.h"
#include <kel/attribute_table.h>
#include <exec/sysobjects.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/notify.h>

namespace kel::dataspace {

// Once the index has slots it alone is searched, even if removals later bring the count back to 32
// or fewer. So whatever changes the list must change the index with it, as LinkItem, FreeItem and
// ReplaceItem do.
KEL_DataspaceItem *FindItem(const Instance *d, ULONG id) {
    if (d->index.slots) return IndexFind(d->index, id);
    for (KEL_DataspaceItem *item = First(d); item; item = Next(item))
        if (item->di_ID == id) return item;
    return nullptr;
}

namespace {

// The index of every item in the list, made as the list outgrows the linear search.
bool BuildIndex(Instance *d) {
    for (KEL_DataspaceItem *item = First(d); item; item = Next(item))
        if (!IndexAdd(d->index, item)) {
            // FindItem trusts the index as soon as it has slots, so a half-filled table would hide
            // the items not yet entered. Dropping it puts the search back on the list.
            IndexFree(d->index);
            return false;
        }
    return true;
}

} // namespace

KEL_DataspaceItem *NewItem(Instance *d, ULONG id, ULONG length) {
    // Header and data are one block, so a length of 0 is valid and gives a header alone. The data
    // bytes are not set here.
    auto *item = static_cast<KEL_DataspaceItem *>(IExec->AllocVecPooled(d->pool, sizeof(KEL_DataspaceItem) + length));
    if (!item) return nullptr;
    item->di_ID = id;
    item->di_Length = length;
    return item;
}

bool LinkItem(Instance *d, KEL_DataspaceItem *item) {
    // With 32 items held, the 33rd gives 32 + 1 > 32: the 32 go into a new table first, then the
    // newcomer follows.
    const bool building = !d->index.slots && d->count + 1 > kLinearItems;
    if (building && !BuildIndex(d)) return false;
    // The index is the only step here that can fail, so it comes before the list and the count are
    // touched; a false return leaves both as they were and the caller still owns the item.
    if (d->index.slots && !IndexAdd(d->index, item)) {
        if (building) IndexFree(d->index); // back to the linear search, as before the Add
        return false;
    }
    IExec->AddTail(reinterpret_cast<List *>(&d->items), reinterpret_cast<Node *>(&item->di_Node));
    d->count++;
    return true;
}

void FreeItem(Instance *d, KEL_DataspaceItem *item) {
    // The index has to let go first: its probing reads di_ID through the stored pointers, which
    // must still be valid.
    IndexRemove(d->index, item->di_ID);
    IExec->Remove(reinterpret_cast<Node *>(&item->di_Node));
    d->count--;
    IExec->FreeVecPooled(d->pool, item);
}

// The index slot of the old item takes the replacement (same ID): nothing to allocate.
void ReplaceItem(Instance *d, KEL_DataspaceItem *old, KEL_DataspaceItem *replacement) {
    // Insert places the replacement right behind the old item, so removing the old one afterwards
    // keeps the position. The count does not change.
    IExec->Insert(reinterpret_cast<List *>(&d->items), reinterpret_cast<Node *>(&replacement->di_Node),
                  reinterpret_cast<Node *>(&old->di_Node));
    // Runs while the old block still exists, because the index finds the slot by reading the old
    // item's ID.
    if (d->index.slots) IndexAdd(d->index, replacement);
    IExec->Remove(reinterpret_cast<Node *>(&old->di_Node));
    IExec->FreeVecPooled(d->pool, old);
}

// Restoring swaps the block, so the pointer passed in is dead afterwards and callers go on with
// the result. Loops take the next item before calling this. An item holding no bytes is returned
// as it is, since Uncompress answers null for it.
KEL_DataspaceItem *Plain(Object *obj, KEL_DataspaceItem *item) {
    if (!(item->di_Length & KEL_DSF_COMPRESSED) || KEL_DS_HELD(item->di_Length) == 0) return item;
    return reinterpret_cast<KEL_DataspaceItem *>(kel::DoMethod(obj, KELM_Dataspace_Uncompress, item->di_ID));
}

// The question goes to the object as a method, so a subclass decides. This class has no case for
// it and hands it to its superclass.
bool Admits(Object *obj, ULONG id) { return kel::DoMethod(obj, KELM_Configdata_Filter, id) != 0; }

// A value that fits the bytes now held is written in place and keeps its position. Only the
// current length is remembered: an 8-byte item set to 4 bytes and then to 8 again takes a new
// block the second time, as 8 > 4.
Added AddItem(Object *obj, Instance *d, const void *data, ULONG length, ULONG id, UBYTE **stored) {
    if (d->filterChanges && !Admits(obj, id)) return Added::Refused;
    KEL_DataspaceItem *item = FindItem(d, id);
    if (item && length > KEL_DS_HELD(item->di_Length)) {
        // A longer value takes a new block at the end of the list.
        FreeItem(d, item);
        item = nullptr;
    } else if (item) {
        // The whole length word is compared, flag included, so a compressed item does not match a
        // plain length and is written anew.
        if (d->skipUnchanged && data && length == item->di_Length && memcmp(data, KEL_DSITEM_DATA(item), length) == 0)
            return Added::Unchanged;
        item->di_Length = length; // in place, no longer compressed
    }
    if (!item) {
        if (!(item = NewItem(d, id, length))) return Added::NoMemory;
        if (!LinkItem(d, item)) {
            IExec->FreeVecPooled(d->pool, item);
            return Added::NoMemory;
        }
    }
    // The source may lie inside the item itself, such as the tail of its own text, hence memmove.
    // Without data the bytes are left alone and the caller fills them through the returned
    // address.
    if (data) memmove(KEL_DSITEM_DATA(item), data, length);
    *stored = KEL_DSITEM_DATA(item);
    return Added::Stored;
}

} // namespace kel::dataspace

using namespace kel::dataspace;

namespace {

// A message is read as 32-bit words: word 0 is the method ID and the arguments start at word 1.
const ULONG *Words(Msg msg) { return reinterpret_cast<const ULONG *>(msg); }

// Walks from the object's true class up through its superclasses, so objects of subclasses pass.
// Compare needs this before it applies InstanceOf to an object handed in from outside.
bool IsDataspace(KELP_Class *cl, Object *obj) {
    if (!obj) return false;
    for (KELP_Class *c = OCLASS(obj); c; c = c->cl_Super)
        if (c == cl) return true;
    return false;
}

constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Dataspace_FilterIO, Instance, filterIO, Bool16, ISG),
    KEL_ATTR(KELA_Dataspace_FilterChanges, Instance, filterChanges, Bool16, ISG),
    KEL_ATTR(KELA_Dataspace_SkipUnchanged, Instance, skipUnchanged, Bool16, I),
};

// Items are not freed one by one: they go with the object's own pool, while those in a caller's
// pool stay there for its owner. The index table comes from AllocVec, not from the pool, and needs
// its own release. The superclass comes last because the instance data is used until then.
ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    Instance *d = InstanceOf(cl, obj);
    CloseCompressor(d);
    IndexFree(d->index);
    if (d->poolOwned && d->pool) IExec->FreeSysObject(ASOT_MEMPOOL, d->pool);
    d->pool = nullptr;
    return kel::DoSuper(cl, obj, msg);
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!made) return 0;
    Instance *d = InstanceOf(cl, made);
    IExec->NewList(reinterpret_cast<List *>(&d->items));
    d->count = 0;
    d->index = ItemIndex{};
    const TagItem *tags = msg->ops_AttrList;
    // A pool from the caller is used as it is; the flags, puddle size and threshold tags count
    // only when the object makes its own.
    if ((d->pool = reinterpret_cast<APTR>(tavro::GetTag(KELA_Dataspace_Pool, 0, tags)))) {
        d->poolOwned = 0;
    } else {
        const ULONG flags = tavro::GetTag(KELA_Dataspace_PoolFlags, MEMF_SHARED, tags);
        const ULONG puddle = tavro::GetTag(KELA_Dataspace_PuddleSize, 1024, tags);
        const ULONG threshold = tavro::GetTag(KELA_Dataspace_Threshold, 512, tags);
        d->pool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_MFlags, flags, ASOPOOL_Puddle, puddle, ASOPOOL_Threshold,
                                            threshold, ASOPOOL_Name, ULONG("Dataspace.kel pool"), TAG_DONE);
        d->poolOwned = 1;
        if (!d->pool) {
            // Taken down from this class upward: a subclass has not set anything up yet.
            const ULONG dispose = OM_DISPOSE;
            Dispose(cl, made, reinterpret_cast<Msg>(const_cast<ULONG *>(&dispose)));
            return 0;
        }
    }
    kel::attr::Apply(kAttributes, made, d, tags, kel::attr::I);
    return reinterpret_cast<ULONG>(made);
}

// {data, length, ID}: a negative length with data stores a text with its zero.
ULONG Add(Object *obj, Instance *d, Msg msg) {
    const auto *data = reinterpret_cast<const UBYTE *>(Words(msg)[1]);
    LONG length = LONG(Words(msg)[2]);
    if (length < 0) {
        if (!data) return 0;
        // The zero is counted too: "abc" with length -1 is stored as 4 bytes.
        length = LONG(strlen(reinterpret_cast<const char *>(data)) + 1);
    }
    UBYTE *stored = nullptr;
    // Refused, unchanged and out of memory all answer 0, so a caller cannot tell them apart here.
    return AddItem(obj, d, data, ULONG(length), Words(msg)[3], &stored) == Added::Stored ? reinterpret_cast<ULONG>(stored) : 0;
}

// Looking up a compressed item leaves it uncompressed in a new block. The address returned holds
// only until the item is replaced or freed.
ULONG Find(Object *obj, Instance *d, ULONG id) {
    KEL_DataspaceItem *item = FindItem(d, id);
    if (!item) return 0;
    item = Plain(obj, item);
    return item ? reinterpret_cast<ULONG>(KEL_DSITEM_DATA(item)) : 0;
}

ULONG Remove(Object *obj, Instance *d, ULONG id) {
    if (d->filterChanges && !Admits(obj, id)) return 0;
    KEL_DataspaceItem *item = FindItem(d, id);
    if (!item) return 0;
    FreeItem(d, item);
    return id;
}

ULONG Clear(Object *obj, Instance *d) {
    for (KEL_DataspaceItem *item = First(d), *next; item; item = next) {
        // Taken before the item can be freed, since its link goes with it.
        next = Next(item);
        if (!d->filterChanges || Admits(obj, item->di_ID)) FreeItem(d, item);
    }
    return 0;
}

// The cursor holds the item after the one returned, so the returned one may go.
ULONG Iterate(Instance *d, ULONG *cursor) {
    if (!cursor) return 0;
    // With items A and B, the calls return A (cursor at B), B (cursor at the list's end node),
    // then 0 with the cursor back at 0, ready for another round. The end node is known by its null
    // successor, and an empty list starts on it.
    MinNode *node = *cursor ? reinterpret_cast<MinNode *>(*cursor) : d->items.mlh_Head;
    if (!node->mln_Succ) {
        *cursor = 0;
        return 0;
    }
    *cursor = reinterpret_cast<ULONG>(node->mln_Succ);
    return reinterpret_cast<ULONG>(node);
}

// Items travel uncompressed: a compressed one is restored in the source first.
ULONG Merge(Object *obj, Object *source) {
    if (!source) return 0;
    ULONG added = 0, cursor = 0;
    // Both objects are reached through methods, so overrides in subclasses take part. The cursor
    // has already moved on when Plain swaps the block of the current item.
    while (auto *item = reinterpret_cast<KEL_DataspaceItem *>(kel::DoMethod(source, KELM_Dataspace_Iterate, &cursor))) {
        if (!(item = Plain(source, item))) continue;
        // Counts the items Add answered with an address; those refused or left unchanged are not
        // included.
        if (kel::DoMethod(obj, KELM_Dataspace_Add, KEL_DSITEM_DATA(item), KEL_DS_HELD(item->di_Length), item->di_ID)) added++;
    }
    return added;
}

ULONG Count(const Instance *d) { return d->count; }

// IDs are unique within a data space, so equal counts plus a match for each of our items prove the
// sets equal without a search the other way. Order plays no part. Compressed items that get
// compared stay restored.
ULONG Compare(KELP_Class *cl, Object *obj, Instance *d, Object *other) {
    if (!IsDataspace(cl, other)) return 0;
    Instance *o = InstanceOf(cl, other);
    if (Count(d) != Count(o)) return 0;
    for (KEL_DataspaceItem *item = First(d), *next; item; item = next) {
        next = Next(item);
        KEL_DataspaceItem *theirs = FindItem(o, item->di_ID);
        if (!theirs || !(item = Plain(obj, item)) || !(theirs = Plain(other, theirs))) return 0;
        if (item->di_Length != theirs->di_Length ||
            memcmp(KEL_DSITEM_DATA(item), KEL_DSITEM_DATA(theirs), item->di_Length) != 0)
            return 0;
    }
    return 1;
}

// Whether an item says no more than the built-in default of its number. A text must end
// inside the item and a number needs its four bytes.
bool IsDefault(const KEL_DataspaceItem *item) {
    const ConfigItem *ci = ConfigItemOf(item->di_ID);
    if (!ci) return false;
    const char *data = reinterpret_cast<const char *>(KEL_DSITEM_DATA(item));
    // memchr comes first so that strcmp cannot run past an item lacking its zero.
    if (IsTextItem(ci)) return memchr(data, 0, item->di_Length) && strcmp(data, ci->ci_DefaultText) == 0;
    ULONG value;
    if (item->di_Length < sizeof value) return false;
    memcpy(&value, data, sizeof value);
    return value == ci->ci_Default;
}

// Drops what a lookup would find anyway, in the reference or in the built-in defaults. Neither
// filter is asked.
ULONG Trim(Object *obj, Instance *d, Object *reference) {
    for (KEL_DataspaceItem *item = First(d), *next; item; item = next) {
        next = Next(item);
        if (!(item = Plain(obj, item))) continue;
        const auto *theirs =
            reference ? reinterpret_cast<const UBYTE *>(kel::DoMethod(reference, KELM_Dataspace_Find, item->di_ID)) : nullptr;
        if (theirs) {
            // The word just before the data is the item's length, and Find has already restored
            // the item, so it is the plain length.
            if (reinterpret_cast<const ULONG *>(theirs)[-1] == item->di_Length &&
                memcmp(theirs, KEL_DSITEM_DATA(item), item->di_Length) == 0)
                FreeItem(d, item);
            // An item that differs from the reference stays even when it equals the default: with
            // 8 in the reference and the default 5 here, dropping the 5 would let the 8 show
            // through.
            continue;
        }
        if (IsDefault(item)) FreeItem(d, item);
    }
    return 0;
}

} // namespace

ULONG DataspaceGetSize() { return sizeof(Instance); }

ULONG DataspaceDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    // These methods come before InstanceOf because at OM_NEW there is no instance yet. OM_SET
    // leaves the switch, matches nothing in the second one and so reaches the superclass with the
    // same tags.
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET:
        kel::attr::Apply(kAttributes, obj, InstanceOf(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList, kel::attr::S);
        break;
    case OM_GET: return kel::attr::Get(kAttributes, cl, obj, msg);
    }
    Instance *d = InstanceOf(cl, obj);
    // Read on demand, as a method such as Clear takes no argument word.
    auto arg = [msg] { return Words(msg)[1]; };
    switch (msg->MethodID) {
    case KELM_Dataspace_Add: return Add(obj, d, msg);
    case KELM_Dataspace_Find: return Find(obj, d, arg());
    case KELM_Dataspace_Remove: return Remove(obj, d, arg());
    case KELM_Dataspace_Clear: return Clear(obj, d);
    case KELM_Dataspace_Merge: return Merge(obj, reinterpret_cast<Object *>(arg()));
    case KELM_Dataspace_Iterate: return Iterate(d, reinterpret_cast<ULONG *>(arg()));
    case KELM_Dataspace_Compare: return Compare(cl, obj, d, reinterpret_cast<Object *>(arg()));
    case KELM_Dataspace_Trim: return Trim(obj, d, reinterpret_cast<Object *>(arg()));
    case KELM_Dataspace_Compress: return Compress(d, arg());
    case KELM_Dataspace_Uncompress: return reinterpret_cast<ULONG>(Uncompress(d, arg()));
    case KELM_Dataspace_ReadIFF: return ULONG(ReadIFF(obj, d, reinterpret_cast<IFFHandle *>(arg())));
    case KELM_Dataspace_WriteIFF:
        return ULONG(WriteIFF(obj, d, reinterpret_cast<IFFHandle *>(arg()), Words(msg)[2], Words(msg)[3]));
    }
    return kel::DoSuper(cl, obj, msg);
}
