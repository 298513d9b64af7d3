// Structural edits of the partition table. Every edit works out the whole change first
// and refuses before touching anything, so a refusal leaves the table as it was; a
// partition never ends before it starts nor reaches into its neighbours.
#include <diskmason/partition_edit.h>
#include <diskmason/drive_names.h>
#include <diskmason/unit_model.h>
#include "layout_terms.h"
#include <proto/exec.h>
#include <cstring>

using namespace dm;

namespace {

constexpr ULONG kLargestBlock = 32768;
constexpr double kSmallestSplit = 737280; // 720 KiB
constexpr UWORD kKernelWithLargeBlocks = 39;
constexpr ULONG kFfsWithLargeBlocks = 40;

bool IsPowerOfTwo(ULONG n) { return n && !(n & (n - 1)); }

// The end of what precedes partition i and the start of what follows it.
QUAD PredecessorEnd(DM_UNIT *unit, ULONG i) {
    return i ? QUAD(Env(Partitions(unit)[i - 1], DE_UPPERCYL)) : QUAD(Rdb(unit).rdb_LoCylinder) - 1;
}
QUAD SuccessorStart(DM_UNIT *unit, ULONG i) {
    return i + 1 < PartitionCount(unit) ? QUAD(Env(Partitions(unit)[i + 1], DE_LOWCYL))
                                        : QUAD(Rdb(unit).rdb_HiCylinder) + 1;
}

// A fresh entry over low..high with the device's defaults; false when the block size
// does not fit its cylinder.
bool BuildEntry(DM_UNIT *unit, DM_PARTITION &p, ULONG low, ULONG high, ULONG dosType, ULONG blockBytes,
                BOOL sectorsOnly) {
    memset(&p, 0, sizeof p);
    const RigidDiskBlock &rdb = Rdb(unit);
    const DM_DEVDEFAULTS *d = unit->du_Defaults;
    p.dp_Block.pb_ID = IDNAME_PARTITION;
    p.dp_Block.pb_SummedLongs = 64;
    p.dp_Block.pb_HostID = HostId(unit);
    Env(p, DE_TABLESIZE) = 19;
    Env(p, DE_RESERVEDBLKS) = 2;
    Env(p, DE_NUMBUFFERS) = 600;
    Env(p, DE_MAXTRANSFER) = d ? d->dd_MaxTransfer : 0x7FFFFFFF;
    Env(p, DE_MASK) = d ? d->dd_Mask : 0xFFFFFFFE;
    Env(p, DE_BUFMEMTYPE) = d ? d->dd_BufMemType : 1;
    Env(p, DE_DOSTYPE) = dosType;
    dm_split_factor(rdb.rdb_CylBlocks, &Env(p, DE_NUMHEADS), &Env(p, DE_BLKSPERTRACK));
    Env(p, DE_SIZEBLOCK) = rdb.rdb_BlockBytes / 4;
    Env(p, DE_SECSPERBLK) = 1;
    Env(p, DE_LOWCYL) = low;
    Env(p, DE_UPPERCYL) = high;
    return dm_partition_set_block_size(&p, blockBytes, sectorsOnly);
}

struct Gap {
    ULONG low, high, index; // index: where a partition in it goes
};

// The free gap with that number, cylinder order; past the last numbered one, the gap
// after the last partition.
bool FindGap(DM_UNIT *unit, ULONG number, Gap *gap) {
    const RigidDiskBlock &rdb = Rdb(unit);
    ULONG count = PartitionCount(unit);
    DM_PARTITION *parts = Partitions(unit);
    if (!count) {
        *gap = {rdb.rdb_LoCylinder, rdb.rdb_HiCylinder, 0};
        return rdb.rdb_LoCylinder <= rdb.rdb_HiCylinder;
    }
    ULONG seen = 0;
    if (rdb.rdb_LoCylinder < Env(parts[0], DE_LOWCYL) && seen++ == number) {
        *gap = {rdb.rdb_LoCylinder, Env(parts[0], DE_LOWCYL) - 1, 0};
        return true;
    }
    for (ULONG i = 0; i + 1 < count; i++) {
        QUAD end = Env(parts[i], DE_UPPERCYL), next = Env(parts[i + 1], DE_LOWCYL);
        if (end < next - 1 && seen++ == number) {
            *gap = {ULONG(end + 1), ULONG(next - 1), i + 1};
            return true;
        }
    }
    ULONG lastEnd = Env(parts[count - 1], DE_UPPERCYL);
    if (lastEnd >= rdb.rdb_HiCylinder) return false;
    *gap = {lastEnd + 1, rdb.rdb_HiCylinder, count};
    return true;
}

// Where low..high would go among the partitions, or -1 when it is not free.
LONG FreePlace(DM_UNIT *unit, ULONG low, ULONG high) {
    const RigidDiskBlock &rdb = Rdb(unit);
    ULONG count = PartitionCount(unit);
    DM_PARTITION *parts = Partitions(unit);
    if (low >= high) return -1;
    if (!count) return rdb.rdb_LoCylinder <= low && high <= rdb.rdb_HiCylinder ? 0 : -1;
    if (rdb.rdb_LoCylinder <= low && high < Env(parts[0], DE_LOWCYL)) return 0;
    for (ULONG i = 0; i + 1 < count; i++)
        if (Env(parts[i], DE_UPPERCYL) < low && high < Env(parts[i + 1], DE_LOWCYL)) return LONG(i + 1);
    if (Env(parts[count - 1], DE_UPPERCYL) < low && high <= rdb.rdb_HiCylinder) return LONG(count);
    return -1;
}

void StoreName(DM_PARTITION *p, CONST_STRPTR name) {
    size_t length = strlen(name);
    if (length > DM_DRIVENAME_SIZE - 1) length = DM_DRIVENAME_SIZE - 1;
    memset(p->dp_Block.pb_DriveName, 0, DM_DRIVENAME_SIZE);
    p->dp_Block.pb_DriveName[0] = UBYTE(length);
    memcpy(p->dp_Block.pb_DriveName + 1, name, length);
}

bool Remove(DM_UNIT *unit, ULONG index) { return dm_unit_remove_entry(unit, index, DM_LIST_PARTITIONS); }

} // namespace

int dm_partition_set_block_size(DM_PARTITION *partition, ULONG blockBytes, BOOL sectorsOnly) {
    DM_PARTITION &p = *partition;
    ULONG sectorBytes = Env(p, DE_SIZEBLOCK) * 4;
    if (!sectorBytes || blockBytes > kLargestBlock || blockBytes % sectorBytes) return 0;
    ULONG n = blockBytes / sectorBytes;
    // Blocks are whole powers of two of sectors; any other count has no fold.
    if (!IsPowerOfTwo(n)) return 0;
    if (sectorsOnly) {
        Env(p, DE_SECSPERBLK) = n;
        return 1;
    }
    ULONG surfaces = Env(p, DE_NUMHEADS), perTrack = Env(p, DE_BLKSPERTRACK);
    if ((UQUAD(surfaces) * perTrack) % n) return 0;
    ULONG d = n, halvings = 0;
    while (perTrack % d) {
        d /= 2;
        halvings++;
    }
    Env(p, DE_BLKSPERTRACK) = perTrack / d;
    Env(p, DE_NUMHEADS) = surfaces >> halvings;
    Env(p, DE_SIZEBLOCK) = Env(p, DE_SIZEBLOCK) * n;
    return 1;
}

int dm_ffs_block_ok(const DM_DEVICE *device, BOOL allUnits, const DM_UNIT *unit, ULONG dosType) {
    if (!IsDosType(dosType) || SysBase->LibNode.lib_Version > kKernelWithLargeBlocks) return 1;
    auto carries = [](const DM_UNIT *u) {
        for (ULONG i = 0; i < FileSysCount(u); i++) {
            const FileSysHeaderBlock &h = u->du_Model.um_FileSys[i].df_Block;
            if (IsDosType(h.fhb_DosType) && (h.fhb_Version >> 16) == kFfsWithLargeBlocks) return true;
        }
        return false;
    };
    if (!allUnits || !device || !device->dv_Units || !device->dv_Addresses) return carries(unit);
    for (ULONG u = 0; u < device->dv_Addresses[0].ua_Count; u++)
        if (carries(&device->dv_Units[u])) return 1;
    return 0;
}

LONG dm_partition_create_in_gap(DM_UNIT *unit, ULONG number, ULONG dosType, ULONG blockBytes, BOOL sectorsOnly,
                                double size) {
    if (size < -1.0) return DM_CREATE_BAD_SIZE;
    Gap gap;
    if (!FindGap(unit, number, &gap)) return DM_CREATE_NO_GAP;
    double cylinderBytes = double(CylinderBytes(unit));
    if (!cylinderBytes) return DM_CREATE_BAD_SIZE;
    ULONG cylinders = gap.high - gap.low + 1;
    double available = cylinders * cylinderBytes;
    if (size > available) return DM_CREATE_BAD_SIZE;
    // At least the size asked for: a part of a cylinder takes the whole cylinder.
    if (size > 0 && size < available) {
        double wanted = size / cylinderBytes;
        cylinders = ULONG(wanted);
        if (double(cylinders) < wanted) cylinders++;
    }
    DM_PARTITION p;
    if (!BuildEntry(unit, p, gap.low, gap.low + cylinders - 1, dosType, blockBytes, sectorsOnly))
        return DM_CREATE_BAD_BLOCKSIZE;
    if (!dm_unit_insert_entry(unit, gap.index, DM_LIST_PARTITIONS, &p)) return DM_CREATE_NO_MEMORY;
    return LONG(gap.index);
}

LONG dm_partition_create_at(DM_UNIT *unit, ULONG low, ULONG high, ULONG dosType, ULONG blockBytes, BOOL sectorsOnly,
                            CONST_STRPTR name) {
    LONG place = FreePlace(unit, low, high);
    if (place < 0) return DM_CREATE_NO_GAP;
    DM_PARTITION p;
    if (!BuildEntry(unit, p, low, high, dosType, blockBytes, sectorsOnly)) return DM_CREATE_BAD_BLOCKSIZE;
    if (name) StoreName(&p, name);
    if (!dm_unit_insert_entry(unit, ULONG(place), DM_LIST_PARTITIONS, &p)) return DM_CREATE_NO_MEMORY;
    return 0;
}

int dm_partition_split(DM_UNIT *unit, ULONG index, ULONG dosType, ULONG blockBytes, BOOL sectorsOnly) {
    const DM_PARTITION &old = Partitions(unit)[index];
    ULONG low = Env(old, DE_LOWCYL), high = Env(old, DE_UPPERCYL);
    double bytes = double(Env(old, DE_SIZEBLOCK)) * 4 * Env(old, DE_BLKSPERTRACK) * Env(old, DE_NUMHEADS) *
                   (double(high) - low + 1);
    // One cylinder (or a partition that ends before it starts) has no halves.
    if (bytes < kSmallestSplit || high <= low) return DM_SPLIT_TOO_SMALL;
    ULONG lowerEnd = high - (high - low) / 2;
    DM_PARTITION upper;
    if (!BuildEntry(unit, upper, lowerEnd + 1, high, dosType, blockBytes, sectorsOnly)) return DM_SPLIT_BAD_BLOCKSIZE;
    if (!dm_unit_insert_entry(unit, index + 1, DM_LIST_PARTITIONS, &upper)) return DM_SPLIT_NO_MEMORY;
    Env(Partitions(unit)[index], DE_UPPERCYL) = lowerEnd; // the array is new after the insertion
    return DM_SPLIT_DONE;
}

int dm_partition_resize(DM_UNIT *unit, ULONG index, ULONG mode, ULONG force, LONG cylinderArg, double bytes) {
    if (mode & ~ULONG(DM_RESIZE_CYLINDERS | DM_RESIZE_AFTER)) return DM_RESIZE_REFUSED;
    ULONG side = mode & DM_RESIZE_AFTER;
    QUAD a;
    if (mode & DM_RESIZE_CYLINDERS) {
        a = cylinderArg;
    } else {
        double cylinderBytes = double(CylinderBytes(unit));
        if (!cylinderBytes) return DM_RESIZE_REFUSED;
        a = QUAD(bytes / cylinderBytes);
    }
    ULONG count = PartitionCount(unit);
    DM_PARTITION *parts = Partitions(unit);
    QUAD low = Env(parts[index], DE_LOWCYL), high = Env(parts[index], DE_UPPERCYL);
    QUAD before = PredecessorEnd(unit, index), after = SuccessorStart(unit, index);
    bool adjoinsBefore = index > 0 && before == low - 1;
    bool adjoinsAfter = index + 1 < count && after == high + 1;

    switch (side) {
    case DM_RESIZE_START:
        if (a > 0 && low - a <= before) return DM_RESIZE_REFUSED;
        if (low - a > high) return DM_RESIZE_REFUSED; // a shrink past the end
        Env(parts[index], DE_LOWCYL) = ULONG(low - a);
        break;
    case DM_RESIZE_END:
        if (a > 0 && high + a >= after) return DM_RESIZE_REFUSED;
        if (high + a < low) return DM_RESIZE_REFUSED;
        Env(parts[index], DE_UPPERCYL) = ULONG(high + a);
        break;
    case DM_RESIZE_BEFORE: {
        if (!adjoinsBefore || low + a > high) return DM_RESIZE_REFUSED;
        DM_PARTITION &prev = parts[index - 1];
        QUAD prevLow = Env(prev, DE_LOWCYL);
        if (prevLow < before + a) {
            Env(prev, DE_UPPERCYL) = ULONG(before + a);
        } else {
            if (!force) return DM_RESIZE_NEIGHBOUR;
            // The space of the partition before is free once it goes, and no more.
            if (low + a <= PredecessorEnd(unit, index - 1)) return DM_RESIZE_REFUSED;
            if (!Remove(unit, index - 1)) return DM_RESIZE_REFUSED;
            index--;
        }
        Env(Partitions(unit)[index], DE_LOWCYL) = ULONG(low + a);
        break;
    }
    case DM_RESIZE_AFTER: {
        if (!adjoinsAfter || high + a < low) return DM_RESIZE_REFUSED;
        DM_PARTITION &next = parts[index + 1];
        QUAD nextHigh = Env(next, DE_UPPERCYL);
        if (after + a < nextHigh) {
            Env(next, DE_LOWCYL) = ULONG(after + a);
        } else {
            if (!force) return DM_RESIZE_NEIGHBOUR;
            if (high + a >= SuccessorStart(unit, index + 1)) return DM_RESIZE_REFUSED;
            if (!Remove(unit, index + 1)) return DM_RESIZE_REFUSED;
        }
        Env(Partitions(unit)[index], DE_UPPERCYL) = ULONG(high + a);
        break;
    }
    }
    dm_unit_mark_changed(unit, DMUS_CHG_PARTITIONS);
    return DM_RESIZE_DONE;
}

int dm_partition_move(DM_UNIT *unit, ULONG index, ULONG mode, LONG amount) {
    DM_PARTITION &p = Partitions(unit)[index];
    QUAD low = Env(p, DE_LOWCYL), high = Env(p, DE_UPPERCYL);
    QUAD roomBefore = low - (PredecessorEnd(unit, index) + 1);
    QUAD roomAfter = (SuccessorStart(unit, index) - 1) - high;
    QUAD move = 0;
    switch (mode) {
    case DM_MOVE_DOWN: move = -roomBefore; break;
    case DM_MOVE_UP: move = roomAfter; break;
    case DM_MOVE_CYLINDERS:
        if ((amount < 0 && roomBefore < -QUAD(amount)) || (amount > 0 && roomAfter < amount)) return 0;
        move = amount;
        break;
    case DM_MOVE_KIB: {
        UQUAD cylinderBytes = CylinderBytes(unit);
        if (!cylinderBytes) return 0;
        QUAD room = amount < 0 ? roomBefore : roomAfter;
        QUAD roomKib = room > 0 ? QUAD(cylinderBytes * UQUAD(room) / 1024) : 0;
        QUAD wanted = amount < 0 ? -QUAD(amount) : amount;
        if (roomKib < wanted) return 0;
        move = amount * 1024LL / QUAD(cylinderBytes);
        break;
    }
    case DM_MOVE_NONE: return 0;
    default: break;
    }
    Env(p, DE_LOWCYL) = ULONG(low + move);
    Env(p, DE_UPPERCYL) = ULONG(high + move);
    dm_unit_mark_changed(unit, DMUS_CHG_PARTITIONS);
    return 1;
}

int dm_partition_set_range(DM_UNIT *unit, ULONG index, ULONG low, ULONG high) {
    if (low > high || low < PredecessorEnd(unit, index) + 1 || high > SuccessorStart(unit, index) - 1) return 0;
    DM_PARTITION &p = Partitions(unit)[index];
    Env(p, DE_LOWCYL) = low;
    Env(p, DE_UPPERCYL) = high;
    dm_unit_mark_changed(unit, DMUS_CHG_PARTITIONS);
    return 1;
}

void dm_partition_name(DM_DEVICE *device, DM_PARTITION *partition, CONST_STRPTR name) {
    if (name) {
        StoreName(partition, name);
        return;
    }
    // The free name is found in the device's text area, whose answer to an earlier
    // request a front end may still be reading.
    char kept[DM_TEXT_SIZE];
    memcpy(kept, device->dv_Text, DM_TEXT_SIZE);
    if (STRPTR free = dm_free_drive_name(device, 0)) {
        char found[DM_DRIVENAME_SIZE];
        strncpy(found, free, sizeof found - 1);
        found[sizeof found - 1] = 0;
        StoreName(partition, found);
    }
    memcpy(device->dv_Text, kept, DM_TEXT_SIZE);
}
