// The partition and filesystem lists of a unit. An array is never grown in place: every
// change builds the new array whole, so a failed allocation leaves the old one intact.
#include <diskmason/unit_model.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstring>

namespace {

// Lets insert and remove share one byte-wise path for both lists; array and count point into the
// unit's model, so writing through them changes the unit itself.
struct EntryList {
    UBYTE **array;   // the unit's array pointer, seen as bytes
    UWORD *count;
    ULONG size;      // bytes per entry
    ULONG section;   // change bit of the section
};

EntryList ListOf(DM_UNIT *unit, ULONG list) {
    DM_UNITMODEL &m = unit->du_Model;
    if (list == DM_LIST_PARTITIONS)
        return {reinterpret_cast<UBYTE **>(&m.um_Partitions), &m.um_PartitionCount, sizeof(DM_PARTITION),
                DMUS_CHG_PARTITIONS};
    // Every list value other than DM_LIST_PARTITIONS means the filesystems, as in
    // dm_model_entry_count.
    return {reinterpret_cast<UBYTE **>(&m.um_FileSys), &m.um_FileSysCount, sizeof(DM_FILESYS), DMUS_CHG_FILESYS};
}

} // namespace

// A null array counts as empty whatever the stored count says, so a loop bounded by this result
// does not index a null pointer.
ULONG dm_model_entry_count(const DM_UNITMODEL *model, ULONG list) {
    if (list == DM_LIST_PARTITIONS) return model->um_Partitions ? model->um_PartitionCount : 0;
    return model->um_FileSys ? model->um_FileSysCount : 0;
}

ULONG dm_model_badblock_count(const DM_UNITMODEL *model) {
    return model->um_BadBlocks ? model->um_BadBlockCount : 0;
}

ULONG dm_unit_entry_count(const DM_UNIT *unit, ULONG list) { return dm_model_entry_count(&unit->du_Model, list); }

ULONG dm_unit_badblock_count(const DM_UNIT *unit) { return dm_model_badblock_count(&unit->du_Model); }

int dm_unit_insert_entry(DM_UNIT *unit, ULONG position, ULONG list, const void *record) {
    EntryList l = ListOf(unit, list);
    APTR pool = unit->du_Model.um_Pool;
    ULONG count = dm_unit_entry_count(unit, list);
    // A position equal to count appends. The count is stored as a UWORD, so 65535 entries is the
    // limit; one more would wrap it to 0.
    if (!pool || position > count || count >= 0xFFFF) return 0;
    auto *fresh = static_cast<UBYTE *>(IExec->AllocPooled(pool, (count + 1) * l.size));
    if (!fresh) return 0;
    // An array whose count was cleared has no known size; it goes with the pool.
    UBYTE *old = count ? *l.array : nullptr;
    if (position) memcpy(fresh, old, position * l.size);
    memcpy(fresh + position * l.size, record, l.size);
    // With 3 entries and position 1, old entry 0 stays first, the record becomes entry 1, and old
    // entries 1 and 2 move to 2 and 3. The old array is freed only after the copies, so record may
    // point into it.
    if (count > position) memcpy(fresh + (position + 1) * l.size, old + position * l.size, (count - position) * l.size);
    if (old) IExec->FreePooled(pool, old, count * l.size);
    *l.array = fresh;
    *l.count = UWORD(count + 1);
    // Marking also recomputes the summary bits by walking the lists, so the new array and count
    // must be stored first.
    dm_unit_mark_changed(unit, l.section);
    return 1;
}

int dm_unit_remove_entry(DM_UNIT *unit, ULONG position, ULONG list) {
    EntryList l = ListOf(unit, list);
    APTR pool = unit->du_Model.um_Pool;
    ULONG count = dm_unit_entry_count(unit, list);
    UBYTE *old = *l.array;
    if (position >= count || !pool) return 0;
    UBYTE *fresh = nullptr;
    // Removing the only entry allocates nothing and leaves a null array with count 0.
    if (count > 1) {
        fresh = static_cast<UBYTE *>(IExec->AllocPooled(pool, (count - 1) * l.size));
        if (!fresh) return 0;
        if (position) memcpy(fresh, old, position * l.size);
        if (count - 1 > position)
            memcpy(fresh + position * l.size, old + (position + 1) * l.size, (count - 1 - position) * l.size);
    }
    IExec->FreePooled(pool, old, count * l.size);
    *l.array = fresh;
    *l.count = UWORD(count - 1);
    dm_unit_mark_changed(unit, l.section);
    return 1;
}

// CheckPartitions compares neighbouring entries and so relies on ascending cylinders. Entries with
// equal low cylinders may end up in either order, because std::sort is not stable.
void dm_partitions_sort(DM_UNIT *unit) {
    auto lowerCylinder = [](const DM_PARTITION &a, const DM_PARTITION &b) {
        return a.dp_Block.pb_Environment[DE_LOWCYL] < b.dp_Block.pb_Environment[DE_LOWCYL];
    };
    DM_PARTITION *first = unit->du_Model.um_Partitions;
    std::sort(first, first + dm_unit_entry_count(unit, DM_LIST_PARTITIONS), lowerCylinder);
}
