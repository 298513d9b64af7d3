#ifndef KELMASTER_CLASSES_DATASPACE_H
#define KELMASTER_CLASSES_DATASPACE_H
// Dataspace.kel inside the library: the instance data and the item steps its methods
// share. Its methods never lock the object's semaphore; users take it around every use.
#include "../../frame/kelmaster_private.h"
#include <kel/dataspace.h>
#include <interfaces/bz2.h>

struct IFFHandle;

namespace kel::dataspace {

// Items by ID (dataspace_index.cpp): slots is 0 (no table) or a power of two, at most
// half used.
struct ItemIndex {
    struct KEL_DataspaceItem **table;
    ULONG slots;
    ULONG used;
};
struct KEL_DataspaceItem *IndexFind(const ItemIndex &index, ULONG id);
bool IndexAdd(ItemIndex &index, struct KEL_DataspaceItem *item); // replaces one of its ID; false without memory
void IndexRemove(ItemIndex &index, ULONG id);
void IndexFree(ItemIndex &index);

struct Instance {
    struct MinList items;     // KEL_DataspaceItem records in insertion order
    APTR pool;                // where every item comes from
    UWORD poolOwned;          // 1: made by the object, freed with it
    UWORD filterIO;           // KELA_Dataspace_FilterIO
    UWORD filterChanges;      // KELA_Dataspace_FilterChanges
    UWORD skipUnchanged;      // KELA_Dataspace_SkipUnchanged
    struct Library *bz2;      // 0 not looked for yet, kNoCompressor, else open
    struct BZ2IFace *bz2IFace;
    ULONG count;              // items in the list
    ItemIndex index;          // every item by its ID, once there are more than kLinearItems
};

// Up to this many items a data space is searched along its list and keeps no index, so a
// small one costs no allocation beyond its items.
constexpr ULONG kLinearItems = 32;

inline struct Library *const kNoCompressor = reinterpret_cast<struct Library *>(1);

inline Instance *InstanceOf(KELP_Class *cl, Object *obj) { return static_cast<Instance *>(INST_DATA(cl, obj)); }

inline KEL_DataspaceItem *First(const Instance *d) {
    MinNode *n = d->items.mlh_Head;
    return n->mln_Succ ? reinterpret_cast<KEL_DataspaceItem *>(n) : nullptr;
}
inline KEL_DataspaceItem *Next(const KEL_DataspaceItem *item) {
    MinNode *n = item->di_Node.mln_Succ;
    return n && n->mln_Succ ? reinterpret_cast<KEL_DataspaceItem *>(n) : nullptr;
}

KEL_DataspaceItem *FindItem(const Instance *d, ULONG id);
KEL_DataspaceItem *NewItem(Instance *d, ULONG id, ULONG length); // not linked, null without memory
// Links a new item at the end of the list; false (the item not linked) without memory.
bool LinkItem(Instance *d, KEL_DataspaceItem *item);
void FreeItem(Instance *d, KEL_DataspaceItem *item);             // unlinks and frees
// Puts a new block in the old one's place in the list and frees the old one.
void ReplaceItem(Instance *d, KEL_DataspaceItem *old, KEL_DataspaceItem *replacement);
// The item's uncompressed form, restored through the object's own Uncompress when it is
// held compressed; null when that fails.
KEL_DataspaceItem *Plain(Object *obj, KEL_DataspaceItem *item);

// Whether the filter method of the object admits the ID.
bool Admits(Object *obj, ULONG id);

enum class Added { Stored, Unchanged, Refused, NoMemory };
// Add's rules; the stored data's address goes to *stored.
Added AddItem(Object *obj, Instance *d, const void *data, ULONG length, ULONG id, UBYTE **stored);

// Compression of single items (bz2.library, opened on first use).
ULONG Compress(Instance *d, ULONG id);
KEL_DataspaceItem *Uncompress(Instance *d, ULONG id);
void CloseCompressor(Instance *d);

// Items in and out of one IFF chunk.
LONG ReadIFF(Object *obj, Instance *d, struct IFFHandle *iff);
LONG WriteIFF(Object *obj, Instance *d, struct IFFHandle *iff, ULONG type, ULONG id);

} // namespace kel::dataspace

#endif
