// Reading a unit's rigid disk blocks into its model: the rigid disk block in the first
// 16 blocks, then each chain hanging from it (bad blocks, partitions, filesystem
// headers and their code, drive-init and boot code). A damaged chain ends only its own
// list; the caller learns which from the damage flags and the damaged-block list.
#include "rdb.h"
#include "../engine/engine.h"
#include "../scsi/scsi_layer.h"
#include <diskmason/block_checksum.h>
#include <diskmason/snapshots.h>
#include <diskmason/unit_check.h>
#include <diskmason/unit_model.h>
#include <dos/filehandler.h>
#include <proto/exec.h>
#include <proto/dos.h>
#include <cstring>
#include <initializer_list>

namespace {

constexpr ULONG kEnd = 0xFFFFFFFFUL;
constexpr ULONG kSearchBlocks = 16;
// The work area: blocks are read at its start, the blocks a walk has passed are kept
// from its middle on (so a chain that links back on itself ends there).
constexpr ULONG kVisitedOffset = DM_WORK_AREA_SIZE / 2;
// The upper half holds one longword per block passed. ChainWalk ends a chain that reaches this
// length, so its index into the visited list stays inside the work area.
constexpr ULONG kMaxChain = (DM_WORK_AREA_SIZE - kVisitedOffset) / 4;
// With this bound the 16 search blocks end at or before the middle of the work area. A work area
// of 128 KB would allow blocks of 4096 bytes.
constexpr ULONG kMaxBlockBytes = kVisitedOffset / kSearchBlocks;
constexpr ULONG kPcSignature = 0x55AA;
// The low byte of a "DOS" type is its variant, so the mask drops it: 0x444F5301 and 0x444F5303
// both match kDosId.
constexpr ULONG kDosMask = 0xFFFFFF00UL, kDosId = 0x444F5300UL;
// Id, summed longwords, checksum, host id and next block come to 20 bytes, which is why the
// payload is copied from r.work + 20.
constexpr ULONG kCodeHeaderLongs = 5;

// The state of one pass over a unit's blocks. The work area is borrowed from gDm and shared with
// dm_probe_dostype, so a block read into it lasts until the next read or probe; whatever is needed
// longer has to be copied out.
struct Reader {
    DM_UNIT *unit;
    UBYTE *work;
    ULONG *visited;
    ULONG blockBytes; // of the unit's geometry: every read is one such block
    ULONG capacity;   // blocks on the device, 0 when unknown
    bool fromImage;
    ULONG Long(ULONG index) const { return reinterpret_cast<const ULONG *>(work)[index]; }
};

// A result of 0 means the chain reached its end mark; otherwise it is a Stop value. The count
// holds in both cases: it is the number of good blocks ahead of the stop, which lets ReadRecords
// keep the sound part of a damaged list.
struct Walk {
    ULONG result = 0;
    ULONG count = 0;
    ULONG bytes = 0; // code chains: the payload of the blocks passed
};

// The kind goes into the high word and the block number into the low one, cut to 16 bits: block
// 70000 is reported as 4464.
ULONG Stop(ULONG kind, ULONG block) { return kind << 16 | (block & 0xFFFF); }

bool ReadBlock(Reader &r, ULONG block) {
    // The capacity describes the device, so it does not limit block numbers inside an image file.
    if (!r.fromImage && r.capacity && block >= r.capacity) return false;
    return (dm_rdb_io(r.unit, DM_IO_READ, 1, block, r.work) & 0xFFFF) == 0;
}

// The checksum covers SummedLongs longwords, which must lie inside the block.
bool SumRight(const UBYTE *block, ULONG blockBytes, ULONG leastLongs = 1) {
    ULONG summed = reinterpret_cast<const ULONG *>(block)[1];
    // The checksum is longword 2, so fewer than 3 summed longwords would leave it out, and more
    // than the block holds would sum past its end. For 512-byte blocks 3 to 128 pass, and a count
    // of 200 is refused.
    if (summed < leastLongs || summed < 3 || summed > blockBytes / 4) return false;
    return dm_checksum(const_cast<ULONG *>(reinterpret_cast<const ULONG *>(block)), 2, summed, 1) == DM_SUM_RIGHT;
}

// Follows a chain of blocks of one id from first; the walk's result and the good blocks
// passed. Code blocks ("LSEG", "BOOT") need room for their header.
Walk ChainWalk(Reader &r, ULONG first, ULONG id, bool code = false) {
    Walk w;
    ULONG block = first;
    for (ULONG n = 0;; n++) {
        // A chain as long as the visited list is ended like one that loops.
        bool seen = n >= kMaxChain;
        // A partition chain 4, 5, 4 stops on its third step with wrong id at block 4 and a count
        // of 2, so both partitions are still usable.
        for (ULONG i = 0; i < n && !seen; i++) seen = r.visited[i] == block;
        if (seen) {
            w.result = Stop(DM_WALK_WRONG_ID, block);
            return w;
        }
        r.visited[n] = block;
        if (!ReadBlock(r, block)) {
            w.result = Stop(DM_WALK_UNREADABLE, block);
            return w;
        }
        if (r.Long(0) != id) {
            w.result = Stop(DM_WALK_WRONG_ID, block);
            return w;
        }
        // A code block must sum at least its 5 header longwords, or the subtraction for its
        // payload below would wrap around.
        if (!SumRight(r.work, r.blockBytes, code ? kCodeHeaderLongs : 1)) {
            w.result = Stop(DM_WALK_BAD_SUM, block);
            return w;
        }
        w.count++;
        // A full 512-byte block gives (128 - 5) * 4 = 492 bytes. The payload is counted in whole
        // longwords, so code whose length is no multiple of 4 comes out with its padding.
        if (code) w.bytes += (r.Long(1) - kCodeHeaderLongs) * 4;
        ULONG next = r.Long(4);
        // The end mark is looked for in a block's link and not in first, so callers test for an
        // empty list before they start a walk.
        if (next == kEnd) return w;
        block = next;
    }
}

// Copies the payload of a chain that walked cleanly, at most size bytes.
void CodeChainLoad(Reader &r, ULONG first, UBYTE *destination, ULONG size, ULONG blocks) {
    // The walk kept just the totals, so the blocks are read a second time here. Their counts are
    // tested again, and each piece is cut to the room left, because the memory was sized from the
    // first pass.
    ULONG block = first, done = 0;
    for (ULONG n = 0; n < blocks && block != kEnd && ReadBlock(r, block); n++) {
        ULONG summed = r.Long(1);
        ULONG bytes = summed >= kCodeHeaderLongs && summed <= r.blockBytes / 4 ? (summed - kCodeHeaderLongs) * 4 : 0;
        if (bytes > size - done) bytes = size - done;
        memcpy(destination + done, r.work + 20, bytes);
        done += bytes;
        block = r.Long(4);
    }
}

// A code chain into memory of the unit pool: 0, the walk's result, or out of memory.
ULONG LoadCode(Reader &r, ULONG first, bool boot, APTR *code, ULONG *size, ULONG *state) {
    *code = nullptr;
    *size = 0;
    // Walking first gives the total size, so one allocation takes the whole code, and a damaged
    // chain leaves code null and size 0.
    Walk w = ChainWalk(r, first, boot ? IDNAME_BOOT : IDNAME_LOADSEG, true);
    if (w.result) {
        *state = (w.result & 0xFFFF) << 16 | 1UL << ((w.result >> 16) - 1);
        return w.result;
    }
    if (w.bytes == 0) return 0;
    auto *memory = static_cast<UBYTE *>(IExec->AllocPooled(r.unit->du_Model.um_Pool, w.bytes));
    if (!memory) return DM_WALK_NO_MEMORY;
    CodeChainLoad(r, first, memory, w.bytes, w.count);
    *code = memory;
    *size = w.bytes;
    return 0;
}

ULONG ReadBadBlocks(Reader &r, ULONG first) {
    DM_UNITMODEL &m = r.unit->du_Model;
    // The smaller of the size the header names and the size really read, so the pairs taken from a
    // block stay within both.
    ULONG usable = m.um_RDB.ri_Block.rdb_BlockBytes < r.blockBytes ? m.um_RDB.ri_Block.rdb_BlockBytes : r.blockBytes;
    // The 24 bytes ahead of the pairs take the place of three pairs: 512 / 8 - 3 = 61. A header
    // naming fewer than 32 bytes per block leaves no room for a pair and is reported as a bad sum
    // at the first block.
    LONG perBlock = LONG(usable / 8) - 3;
    Walk w = ChainWalk(r, first, IDNAME_BADBLOCK);
    if (!w.result && perBlock <= 0) w.result = Stop(DM_WALK_BAD_SUM, first);
    // Unlike partitions and filesystems, a damaged bad-block list is dropped whole: the good
    // blocks ahead of the damage are not used.
    if (w.result) {
        dm_damage_add(r.unit, w.result & 0xFFFF);
        return w.result;
    }
    // Worked out in 64 bits, since the pair size from the header and the chain length could
    // together pass 32 bits; anything above 0x7FFFFFFF is treated as out of memory.
    UQUAD room = (UQUAD(w.count) + 1) * perBlock * sizeof(DM_BADBLOCK);
    auto *pairs = room <= 0x7FFFFFFF ? static_cast<DM_BADBLOCK *>(IExec->AllocPooled(m.um_Pool, ULONG(room))) : nullptr;
    if (!pairs) return DM_WALK_NO_MEMORY;
    ULONG count = 0, block = first;
    for (ULONG n = 0; n < w.count && ReadBlock(r, block); n++) {
        const auto *from = reinterpret_cast<const DM_BADBLOCK *>(r.work + 24);
        for (LONG i = 0; i < perBlock; i++) {
            // A zero block number ends the list in the last block alone; blocks before it count as
            // full. With 62 pairs in 512-byte blocks, 61 come from the first block and one from
            // the second.
            if (n + 1 == w.count && from[i].bb_Block == 0) break;
            pairs[count++] = from[i];
        }
        block = r.Long(4);
    }
    m.um_BadBlocks = pairs;
    m.um_BadBlockCount = count;
    return 0;
}

// Every entry of a chain of 256-byte records into an array of the unit pool, size bytes
// each; the walk's result, or out of memory.
ULONG ReadRecords(Reader &r, ULONG first, ULONG id, ULONG size, APTR *array, UWORD *count) {
    Walk w = ChainWalk(r, first, id);
    *count = 0;
    *array = nullptr;
    // The damaged block is noted, but the records ahead of it are still loaded, so a nonzero
    // result can come with a filled array.
    if (w.result) dm_damage_add(r.unit, w.result & 0xFFFF);
    // The model counts its entries in a UWORD.
    if (w.count > 0xFFFF) w.count = 0xFFFF;
    if (w.count == 0) return w.result;
    auto *records = static_cast<UBYTE *>(IExec->AllocPooled(r.unit->du_Model.um_Pool, w.count * size));
    if (!records) return DM_WALK_NO_MEMORY;
    // A model entry may be larger than its 256-byte record; the engine's own fields behind the
    // record start at 0. The size passed in must be at least 256.
    memset(records, 0, w.count * size);
    ULONG block = first, n = 0;
    // If a block cannot be read this second time, the array ends there and the count tells how
    // many records were filled.
    for (; n < w.count && ReadBlock(r, block); n++) {
        memcpy(records + n * size, r.work, 256);
        block = r.Long(4);
    }
    *array = records;
    *count = UWORD(n);
    return w.result;
}

ULONG ReadPartitions(Reader &r, ULONG first) {
    DM_UNITMODEL &m = r.unit->du_Model;
    APTR array;
    ULONG result = ReadRecords(r, first, IDNAME_PARTITION, sizeof(DM_PARTITION), &array, &m.um_PartitionCount);
    m.um_Partitions = static_cast<DM_PARTITION *>(array);
    if (result == DM_WALK_NO_MEMORY) return result;
    // The model carries the type found in the partition's own boot block, where there is one. The
    // probe overwrites the work area, which is free by now because the records have been copied.
    for (ULONG i = 0; i < m.um_PartitionCount; i++)
        m.um_Partitions[i].dp_Block.pb_Environment[DE_DOSTYPE] = dm_probe_dostype(&m.um_Partitions[i], r.unit);
    return result;
}

ULONG ReadFilesystems(Reader &r, ULONG first) {
    DM_UNITMODEL &m = r.unit->du_Model;
    APTR array;
    ULONG result = ReadRecords(r, first, IDNAME_FILESYSHEADER, sizeof(DM_FILESYS), &array, &m.um_FileSysCount);
    m.um_FileSys = static_cast<DM_FILESYS *>(array);
    if (result == DM_WALK_NO_MEMORY) return result;
    ULONG firstCodeFailure = 0;
    for (ULONG i = 0; i < m.um_FileSysCount; i++) {
        DM_FILESYS &fs = m.um_FileSys[i];
        fs.df_Problems = 0;
        fs.df_CodeState = 0;
        // In memory these two longwords hold the address and size of the loaded code. They are
        // cleared first so that values from the disk are never taken for a pointer.
        fs.df_Block.fhb_Reserved1[0] = fs.df_Block.fhb_Reserved1[1] = 0;
        if (ULONG(fs.df_Block.fhb_SegListBlocks) == kEnd) {
            fs.df_CodeState |= DMCS_NOCODE;
            continue;
        }
        APTR code;
        ULONG size;
        ULONG walk = LoadCode(r, fs.df_Block.fhb_SegListBlocks, false, &code, &size, &fs.df_CodeState);
        if (walk == DM_WALK_NO_MEMORY) return walk;
        // The first failure is kept and the loop goes on, so one damaged code chain does not cost
        // the other filesystems their code. Damage in the header chain itself takes precedence in
        // the result.
        if (walk && !firstCodeFailure) firstCodeFailure = walk;
        fs.df_Block.fhb_Reserved1[0] = reinterpret_cast<ULONG>(code);
        fs.df_Block.fhb_Reserved1[1] = size;
    }
    return result ? result : firstCodeFailure;
}

// The drive is compared with the block: a capacity a little above what the block
// describes, with one block per cylinder short of heads x sectors, takes that block.
void CompareGeometry(DM_UNIT *unit) {
    RigidDiskBlock &rdb = unit->du_Model.um_RDB.ri_Block;
    const DM_GEOMETRY &g = unit->du_Geometry;
    if (g.dg_BlockSize != rdb.rdb_BlockBytes) return;
    // With 4 heads, 32 sectors, 127 blocks per cylinder and a highest cylinder of 127, the block
    // describes 16256 blocks. A drive of 16384 has more, and 127 + 1 equals 4 x 32, so the model
    // goes to 128.
    UQUAD described = UQUAD(rdb.rdb_CylBlocks) * (UQUAD(rdb.rdb_HiCylinder) + 1);
    if (g.dg_Capacity > described && UQUAD(rdb.rdb_CylBlocks) + 1 == UQUAD(rdb.rdb_Sectors) * rdb.rdb_Heads)
        rdb.rdb_CylBlocks++;
}

void ReadDefects(DM_DEVICE *device, DM_UNIT *unit) {
    auto *record = reinterpret_cast<DM_DEFECTS *>(unit->du_Defects);
    if ((device->dv_Defaults.dd_Flags & DMDF_TRANSLATES) || !unit->du_Request) {
        memset(record, 0, sizeof *record);
        record->df_PrimaryFormat = record->df_GrownFormat = 0xFFFE;
        return;
    }
    for (UBYTE list : {DM_DEFECTS_PRIMARY, DM_DEFECTS_GROWN})
        dm_read_defects(unit->du_Address.ua_Lun, list, unit->du_Model.um_Pool, unit->du_Request, record,
                        &device->dv_ScsiCmd, &device->dv_ScsiData, &device->dv_ScsiSense,
                        device->dv_Defaults.dd_BufMemType);
}

void NoRdb(DM_UNIT *unit) {
    unit->du_Model.um_State |= DMUS_NORDB;
    unit->du_Committed.um_State = DMUS_NORDB;
}

// Index of the first of the 16 blocks read that starts with "RDSK", or -1.
LONG FindRdsk(const UBYTE *blocks, ULONG blockBytes) {
    // Only the id is compared, and the lowest block wins: a leftover header below the real one
    // would be taken instead. The checksum is left to the caller.
    for (ULONG i = 0; i < kSearchBlocks; i++)
        if (*reinterpret_cast<const ULONG *>(blocks + i * blockBytes) == IDNAME_RIGIDDISK) return LONG(i);
    return -1;
}

// Reads bytes 510 and 511, which is one reason ReaderUsable asks for blocks of at least 512 bytes.
bool PcTable(const UBYTE *block) { return (ULONG(block[510]) << 8 | block[511]) == kPcSignature; }

// Nothing is checked here; ReaderUsable has to pass before the first read through the result.
Reader MakeReader(DM_UNIT *unit, bool fromImage) {
    auto *work = static_cast<UBYTE *>(gDm.workArea);
    return Reader{unit, work, reinterpret_cast<ULONG *>(work + kVisitedOffset), unit->du_Geometry.dg_BlockSize,
                  unit->du_Geometry.dg_Capacity, fromImage};
}

// The 16 blocks the rigid disk block may be in. An image file may hold fewer: what it
// holds of them is searched, the rest reads as empty.
bool ReadSearchBlocks(Reader &r, BPTR imageFile) {
    const ULONG bytes = kSearchBlocks * r.blockBytes;
    if (!imageFile) return (dm_rdb_io(r.unit, DM_IO_READ, kSearchBlocks, 0, r.work) & 0xFFFF) == 0;
    if (IDOS->Seek(imageFile, 0, OFFSET_BEGINNING) < 0) return false;
    LONG got = IDOS->Read(imageFile, r.work, LONG(bytes));
    // A failed read returns -1 and ends here too. At least one whole block must be there.
    if (got < LONG(r.blockBytes)) return false;
    // Without this, blocks left in the work area by an earlier read could be taken for part of the
    // file. An image of ten 512-byte blocks fills 5120 bytes, and the other 3072 are cleared.
    memset(r.work + got, 0, bytes - ULONG(got));
    return true;
}

bool ReaderUsable(const Reader &r) {
    return r.work && r.blockBytes >= 512 && r.blockBytes <= kMaxBlockBytes && r.blockBytes % 4 == 0;
}

} // namespace

void dm_damage_add(DM_UNIT *unit, ULONG block) {
    DM_UNITMODEL &m = unit->du_Model;
    // Once the list is full, further blocks are dropped without notice; the damage flags do not
    // depend on it.
    if (m.um_DamageCount >= DM_DAMAGE_MAX) return;
    m.um_Damaged[m.um_DamageCount++] = UWORD(block);
}

void dm_damage_clear(DM_UNIT *unit) { unit->du_Model.um_DamageCount = 0; }

void dm_store_damage(DM_UNIT *unit, int result) {
    // dm_rdb_read returns damage as the negated mask of DM_DAMAGE flags, below its other results,
    // so negating it again gives the flags. Any other result clears them.
    unit->du_Model.um_DamageFlags = result < DM_RDB_BAD_HEADER ? UWORD(-result) : 0;
}

ULONG dm_probe_dostype(const DM_PARTITION *partition, DM_UNIT *unit) {
    const ULONG *env = partition->dp_Block.pb_Environment;
    ULONG dosType = env[DE_DOSTYPE];
    if ((dosType & kDosMask) != kDosId) return dosType;
    // The partition's first block: low cylinder 66 with 32 blocks per track and 4 heads gives
    // block 8448. The factors come from the disk, so the product is formed in 64 bits.
    UQUAD block = UQUAD(env[DE_LOWCYL]) * env[DE_BLKSPERTRACK] * env[DE_NUMHEADS];
    UQUAD bytes = UQUAD(env[DE_SIZEBLOCK]) * 4;
    // The block size is given in longwords, so 128 means 512 bytes. It must hold at least the type
    // longword and stay out of the visited list in the upper half.
    if (!gDm.workArea || bytes < 4 || bytes > kVisitedOffset) return dosType;
    // Always from the device, also while an image file is read.
    if (!dm_read64(1, block, gDm.workArea, unit->du_Request, ULONG(bytes))) return dosType;
    ULONG own = *static_cast<const ULONG *>(gDm.workArea);
    return (own & kDosMask) == kDosId ? own : dosType;
}

int dm_rdb_read(DM_DEVICE *device, ULONG unitIndex, BOOL commit, BPTR imageFile) {
    DM_UNIT *unit = &device->dv_Units[unitIndex];
    DM_UNITMODEL &m = unit->du_Model;
    // Makes dm_rdb_io read from the file until ClearImage resets it, whichever return is taken; a
    // file left set would serve later reads meant for the disk.
    dm_set_image_file(imageFile);
    struct ClearImage {
        ~ClearImage() { dm_set_image_file(0); }
    } clearImage;

    // The new pool is made before the old one is deleted, so running out of memory here leaves the
    // model as it was. Deleting the old pool frees the lists and code of the previous read.
    APTR pool = dm_unit_pool_create();
    if (!pool) return DM_RDB_NO_MEMORY;
    dm_model_forget_sections(&m);
    if (m.um_Pool) IExec->DeletePool(m.um_Pool);
    m.um_Pool = pool;
    dm_notify(0, 255, unit->du_Address.ua_Target, unit->du_Address.ua_Lun, DM_PHASE_RDB, 0);

    Reader r = MakeReader(unit, imageFile != 0);
    if (!ReaderUsable(r) || !ReadSearchBlocks(r, imageFile)) {
        NoRdb(unit);
        if (commit) dm_commit_all(unit);
        return DM_RDB_UNREADABLE;
    }
    // The defect lists tell a layout file which disk it belongs to, with or without a
    // rigid disk block on it.
    ReadDefects(device, unit);
    LONG found = FindRdsk(r.work, r.blockBytes);
    if (found < 0) {
        NoRdb(unit);
        dm_unit_default_geometry(unit);
        if (commit) dm_commit_all(unit);
        return DM_RDB_NONE;
    }
    const UBYTE *header = r.work + found * r.blockBytes;
    if (!SumRight(header, r.blockBytes)) {
        m.um_State |= DMUS_NORDB;
        // A PC partition table's signature in a block with a wrong sum means the disk has no
        // layout of this kind, so no damage is noted.
        if (PcTable(header)) return DM_RDB_NONE;
        dm_damage_add(unit, ULONG(found));
        return DM_RDB_BAD_HEADER;
    }
    // The header still lies in the work area, and the first chain read below would overwrite it.
    memcpy(&m.um_RDB, header, sizeof m.um_RDB);
    m.um_State &= ~DMUS_NORDB;

    const RigidDiskBlock rdb = m.um_RDB.ri_Block;
    UWORD damage = 0;
    // ReadBadBlocks sets these on success alone, so an empty or damaged list must find them
    // cleared.
    m.um_BadBlockCount = 0;
    m.um_BadBlocks = nullptr;
    if (rdb.rdb_BadBlockList != kEnd && ReadBadBlocks(r, rdb.rdb_BadBlockList)) damage |= DM_DAMAGE_BADBLOCKS;
    if (rdb.rdb_PartitionList != kEnd) {
        ULONG result = ReadPartitions(r, rdb.rdb_PartitionList);
        // Out of memory gives up the whole read, while damage just sets its flag and the remaining
        // lists are still read.
        if (result == DM_WALK_NO_MEMORY) return DM_RDB_NO_MEMORY;
        if (result) damage |= DM_DAMAGE_PARTITIONS;
    }
    if (rdb.rdb_FileSysHeaderList != kEnd) {
        ULONG result = ReadFilesystems(r, rdb.rdb_FileSysHeaderList);
        if (result == DM_WALK_NO_MEMORY) return DM_RDB_NO_MEMORY;
        if (result) damage |= DM_DAMAGE_FILESYS;
    }
    if (rdb.rdb_DriveInit != kEnd) {
        ULONG result = LoadCode(r, rdb.rdb_DriveInit, false, &m.um_DriveInit, &m.um_DriveInitSize, &m.um_DriveInitState);
        if (result == DM_WALK_NO_MEMORY) return DM_RDB_NO_MEMORY;
        if (result) damage |= DM_DAMAGE_DRIVEINIT;
    }
    if (rdb.rdb_BootBlockList != kEnd) {
        ULONG result = LoadCode(r, rdb.rdb_BootBlockList, true, &m.um_BootCode, &m.um_BootCodeSize, &m.um_BootCodeState);
        if (result == DM_WALK_NO_MEMORY) return DM_RDB_NO_MEMORY;
        if (result) damage |= DM_DAMAGE_BOOTCODE;
    }

    CompareGeometry(unit);
    dm_unit_default_geometry(unit);
    // The chain's order is not kept: entries linked as DH1, DH0 come out by cylinder, DH0 first.
    dm_partitions_sort(unit);
    dm_unit_check(unit, device->dv_Addresses, 0);
    dm_unit_update_state(unit);
    if (commit) dm_commit_all(unit);
    return damage ? -int(damage) : DM_RDB_READ;
}

int dm_rdb_read_disk(DM_DEVICE *device, ULONG unitIndex, BOOL commit) { return dm_rdb_read(device, unitIndex, commit, 0); }

int dm_rdb_read_file(DM_DEVICE *device, ULONG unitIndex, BOOL commit, CONST_STRPTR fileName) {
    BPTR file = IDOS->Open(fileName, MODE_OLDFILE);
    if (!file) return 0;
    int result = dm_rdb_read(device, unitIndex, commit, file);
    IDOS->Close(file);
    return result;
}

LONG dm_lost_partitions(DM_UNIT *unit, STRPTR buffer, ULONG length) {
    Reader r = MakeReader(unit, false);
    auto finish = [&](LONG count, ULONG used) {
        if (used < length) buffer[used] = 0;
        return count;
    };
    if (!buffer || length == 0) return 0;
    buffer[0] = 0;
    if (!ReaderUsable(r) || (dm_rdb_io(unit, DM_IO_READ, kSearchBlocks, 0, r.work) & 0xFFFF) != 0) return 0;
    LONG found = FindRdsk(r.work, r.blockBytes);
    if (found < 0) return 0;
    const UBYTE *header = r.work + found * r.blockBytes;
    if (!SumRight(header, r.blockBytes) || PcTable(header)) return 0;
    ULONG first = reinterpret_cast<const RigidDiskBlock *>(header)->rdb_PartitionList;
    if (first == kEnd) return 0;
    // On a damaged chain the comparison covers the partitions ahead of the damage.
    ULONG onDisk = ChainWalk(r, first, IDNAME_PARTITION).count;

    const DM_UNITMODEL &m = unit->du_Model;
    ULONG inModel = dm_unit_entry_count(unit, DM_LIST_PARTITIONS);
    LONG lost = 0;
    ULONG used = 0, block = first;
    for (ULONG n = 0; n < onDisk && block != kEnd && ReadBlock(r, block); n++) {
        DM_PARTITION entry;
        memcpy(&entry, r.work, sizeof entry);
        // Taken before the probe below, which reads over the work area.
        block = entry.dp_Block.pb_Next;
        const ULONG *env = entry.dp_Block.pb_Environment;
        // The model holds probed types, so the entry's type is probed as well; the raw one could
        // differ and make a kept partition look lost.
        ULONG dosType = dm_probe_dostype(&entry, unit);
        // Formed in floating point because the product of these fields can pass 32 bits. 128
        // longwords, 32 blocks and 4 heads give 65536 bytes per cylinder.
        double cylinderBytes = double(env[DE_SIZEBLOCK]) * 4 * env[DE_BLKSPERTRACK] * env[DE_NUMHEADS];
        ULONG sizeKey = (env[DE_SIZEBLOCK] << 2) * env[DE_SECSPERBLK];
        bool kept = false;
        for (ULONG i = 0; i < inModel && !kept; i++) {
            const ULONG *e = m.um_Partitions[i].dp_Block.pb_Environment;
            // Position, type and geometry decide, not the name, so a renamed partition does not
            // count as lost.
            kept = e[DE_LOWCYL] == env[DE_LOWCYL] && e[DE_UPPERCYL] == env[DE_UPPERCYL] && e[DE_DOSTYPE] == dosType &&
                   double(e[DE_SIZEBLOCK]) * 4 * e[DE_BLKSPERTRACK] * e[DE_NUMHEADS] == cylinderBytes &&
                   (e[DE_SIZEBLOCK] << 2) * e[DE_SECSPERBLK] == sizeKey;
        }
        if (kept) continue;
        lost++;
        // The probe above read into the work area; the entry is a copy of its own.
        ULONG nameLength = entry.dp_Block.pb_DriveName[0];
        if (nameLength > DM_DRIVENAME_SIZE - 1) nameLength = DM_DRIVENAME_SIZE - 1;
        // Room for the name, its zero and the zero that closes the list: "DH0" needs 5 bytes. A
        // name that does not fit is left out but has been counted, so the result can exceed the
        // number of names.
        if (UQUAD(used) + nameLength + 2 <= length) {
            memcpy(buffer + used, entry.dp_Block.pb_DriveName + 1, nameLength);
            used += nameLength;
            buffer[used++] = 0;
        }
    }
    return finish(lost, used);
}
