// The ID index of a data space: an open-addressed table of item pointers keyed by di_ID,
// so that Add, Find and Remove do not walk the list (a settings file of many items would
// otherwise load in time growing with the square of its size). Linear probing; removal
// shifts the following run back, so no tombstones pile up.
#include "classes/dataspace/dataspace.h"
#include <proto/exec.h>

namespace kel::dataspace {
namespace {

constexpr ULONG kFirstSlots = 64;

ULONG Home(ULONG id, ULONG mask) { return (id * 0x9E3779B1u >> 7) & mask; }

// The slot holding the ID, or the empty slot where it would go.
ULONG Probe(const ItemIndex &index, ULONG id) {
    const ULONG mask = index.slots - 1;
    ULONG at = Home(id, mask);
    while (index.table[at] && index.table[at]->di_ID != id) at = (at + 1) & mask;
    return at;
}

bool Grow(ItemIndex &index) {
    const ULONG slots = index.slots ? index.slots * 2 : kFirstSlots;
    if (slots < index.slots || slots > 0x10000000u) return false;
    auto *table =
        static_cast<KEL_DataspaceItem **>(IExec->AllocVec(slots * sizeof(KEL_DataspaceItem *), MEMF_PRIVATE | MEMF_CLEAR));
    if (!table) return false;
    ItemIndex grown{table, slots, index.used};
    for (ULONG i = 0; i < index.slots; i++)
        if (KEL_DataspaceItem *item = index.table[i]) table[Probe(grown, item->di_ID)] = item;
    IExec->FreeVec(index.table);
    index = grown;
    return true;
}

} // namespace

KEL_DataspaceItem *IndexFind(const ItemIndex &index, ULONG id) {
    return index.slots ? index.table[Probe(index, id)] : nullptr;
}

bool IndexAdd(ItemIndex &index, KEL_DataspaceItem *item) {
    if (index.slots) {
        const ULONG at = Probe(index, item->di_ID);
        if (index.table[at]) { // one of its ID: taken over, nothing grows
            index.table[at] = item;
            return true;
        }
    }
    // At most half full, so probe runs stay short.
    if ((index.used + 1) * 2 > index.slots && !Grow(index)) return false;
    index.table[Probe(index, item->di_ID)] = item;
    index.used++;
    return true;
}

void IndexRemove(ItemIndex &index, ULONG id) {
    if (!index.slots) return;
    const ULONG mask = index.slots - 1;
    ULONG hole = Probe(index, id);
    if (!index.table[hole]) return;
    index.table[hole] = nullptr;
    index.used--;
    // Every item after the hole whose home lies cyclically outside (hole, at] moves into it.
    for (ULONG at = (hole + 1) & mask; KEL_DataspaceItem *item = index.table[at]; at = (at + 1) & mask) {
        const ULONG home = Home(item->di_ID, mask);
        const bool stays = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (stays) continue;
        index.table[hole] = item;
        index.table[at] = nullptr;
        hole = at;
    }
}

void IndexFree(ItemIndex &index) {
    IExec->FreeVec(index.table);
    index = ItemIndex{};
}

} // namespace kel::dataspace
