// Laying a unit's model out as rigid disk blocks: the whole area is built in memory,
// every chain linked and every block summed, then written with one transfer to the disk
// or into an image file.
#include "rdb.h"
#include "../scsi/scsi_layer.h"
#include <diskmason/block_checksum.h>
#include <diskmason/unit_model.h>
#include <proto/exec.h>
#include <proto/dos.h>
#include <cstring>
#include <initializer_list>

namespace {

constexpr ULONG kEnd = 0xFFFFFFFFUL;
constexpr ULONG kRecordLongs = 64;             // the 256 bytes of RDSK, PART and FSHD records
constexpr UQUAD kMaxImageBytes = 64ull << 20;  // far above any area a disk reserves

struct Image {
    UBYTE *bytes;
    ULONG blockBytes;
    ULONG first; // disk block of image block 0
    ULONG next = 0;
    ULONG *Block(ULONG i) const { return reinterpret_cast<ULONG *>(bytes + UQUAD(i) * blockBytes); }
};

bool HasCode(APTR code, ULONG size) { return code && size; }

// Pieces of blockBytes / 4 - 5 longwords, each in a block of its own; the blocks used.
ULONG BuildCodeBlocks(Image &image, const UBYTE *code, ULONG size, ULONG id) {
    const ULONG perBlock = (image.blockBytes / 4 - 5) * 4;
    ULONG blocks = 0;
    for (ULONG done = 0; done < size; done += perBlock, blocks++) {
        ULONG *block = image.Block(image.next + blocks);
        ULONG piece = size - done < perBlock ? size - done : perBlock;
        block[0] = id;
        block[1] = (piece + 3) / 4 + 5;
        memcpy(block + 5, code + done, piece);
    }
    return blocks;
}

ULONG BuildBadBlocks(Image &image, const DM_BADBLOCK *pairs, ULONG count) {
    const ULONG perBlock = (image.blockBytes - 24) / 8;
    ULONG blocks = 0;
    for (ULONG done = 0; done < count; done += perBlock, blocks++) {
        ULONG *block = image.Block(image.next + blocks);
        ULONG piece = count - done < perBlock ? count - done : perBlock;
        block[0] = IDNAME_BADBLOCK;
        block[1] = piece == perBlock ? image.blockBytes / 4 : 2 * piece + 6;
        block[5] = 0;
        memcpy(block + 6, pairs + done, piece * sizeof(DM_BADBLOCK));
    }
    return blocks;
}

// Links count consecutive image blocks from index into one chain; the disk block of its
// head, or -1 for no blocks.
ULONG LinkChain(Image &image, ULONG index, ULONG count) {
    if (count == 0) return kEnd;
    for (ULONG j = 0; j < count; j++) image.Block(index + j)[4] = j + 1 < count ? image.first + index + j + 1 : kEnd;
    return image.first + index;
}

// Appends a chain built by build at the next free image block; its head.
template <typename Build> ULONG Chain(Image &image, Build build) {
    ULONG index = image.next, count = build();
    image.next += count;
    return LinkChain(image, index, count);
}

// A record whose count of summed longwords does not fit the block is summed as the
// 256-byte record it is.
void Sum(ULONG *block, ULONG blockBytes, ULONG hostId) {
    if (block[1] < 3 || block[1] > blockBytes / 4) block[1] = kRecordLongs;
    block[3] = hostId;
    dm_checksum(block, 2, block[1], 0);
}

void Finish(DM_UNIT *unit) {
    dm_unit_clear_changed(unit, DMUS_CHG_ALL);
    unit->du_Model.um_DamageFlags = 0;
    dm_damage_clear(unit);
}

// Headers of an earlier layout below the area would be found before this one.
void ClearStaleHeaders(DM_UNIT *unit, ULONG below, ULONG blockBytes) {
    if (!below) return;
    auto *buffer = static_cast<ULONG *>(IExec->AllocVec(blockBytes, unit->du_Defaults->dd_BufMemType));
    if (!buffer) return;
    for (ULONG b = 0; b < below; b++) {
        if (dm_block_io(DM_IO_READ, 1, b, buffer, unit->du_Request, blockBytes) != DM_IO_DONE) continue;
        if (buffer[0] != IDNAME_RIGIDDISK && buffer[0] != IDNAME_BOOT) continue;
        buffer[0] = 0;
        dm_block_io(DM_IO_WRITE, 1, b, buffer, unit->du_Request, blockBytes);
    }
    IExec->FreeVec(buffer);
}

} // namespace

ULONG dm_rdb_write(DM_UNIT *unit, BPTR file) {
    DM_UNITMODEL &m = unit->du_Model;
    if ((m.um_State & DMUS_NOMEDIUM) || (!file && !unit->du_Request)) return DM_WRITE_NO_MEDIUM;
    if (!file && !(m.um_State & DMUS_UNSAVED)) return DM_WRITE_NOTHING;
    const RigidDiskBlock &rdb = m.um_RDB.ri_Block;
    const ULONG L = rdb.rdb_RDBBlocksLo, B = rdb.rdb_BlockBytes;
    const ULONG A = dm_rdb_area_blocks(unit);
    if (A == DM_AREA_UNFIT || rdb.rdb_CylBlocks == 0) return 0xFFFFUL << 16 | DM_WRITE_AREA_SMALL;
    ULONG c = ULONG((UQUAD(A) + rdb.rdb_CylBlocks - 1) / rdb.rdb_CylBlocks);
    if (c > rdb.rdb_LoCylinder) {
        ULONG missing = c - rdb.rdb_LoCylinder;
        return (missing > 0xFFFF ? 0xFFFFUL : missing) << 16 | DM_WRITE_AREA_SMALL;
    }
    // The image goes out in blocks of the unit's geometry and must lie on the unit.
    const ULONG N = A - L;
    const DM_GEOMETRY &g = unit->du_Geometry;
    if (B != g.dg_BlockSize || B < sizeof(DM_RDBIMAGE) || B % 4 || UQUAD(N) * B > kMaxImageBytes ||
        (!file && g.dg_Capacity && A > g.dg_Capacity))
        return (L & 0xFFFF) << 16 | DM_WRITE_FAILED;

    auto *bytes = static_cast<UBYTE *>(IExec->AllocVec(N * B, MEMF_ANY | MEMF_CLEAR));
    if (!bytes) return DM_WRITE_NO_MEMORY;
    Image image{bytes, B, L};
    memcpy(image.Block(0), &m.um_RDB, sizeof m.um_RDB);
    image.next = 1;

    const ULONG partitions = dm_unit_entry_count(unit, DM_LIST_PARTITIONS);
    const ULONG filesystems = dm_unit_entry_count(unit, DM_LIST_FILESYSTEMS);
    ULONG boot = Chain(image, [&] {
        return HasCode(m.um_BootCode, m.um_BootCodeSize)
                   ? BuildCodeBlocks(image, static_cast<const UBYTE *>(m.um_BootCode), m.um_BootCodeSize, IDNAME_BOOT)
                   : 0;
    });
    ULONG partitionHead = Chain(image, [&] {
        for (ULONG i = 0; i < partitions; i++) {
            ULONG *block = image.Block(image.next + i);
            memcpy(block, &m.um_Partitions[i], sizeof(DM_PARTITION));
            block[7] = 0; // the engine's problem mask
        }
        return partitions;
    });
    const ULONG headers = image.next;
    ULONG filesysHead = Chain(image, [&] {
        for (ULONG i = 0; i < filesystems; i++) {
            ULONG *block = image.Block(image.next + i);
            memcpy(block, &m.um_FileSys[i].df_Block, sizeof(FileSysHeaderBlock));
            block[6] = block[7] = 0; // the code's address and size in the engine
            for (ULONG w : {11, 12, 13, 14, 17}) block[w] = 0;
        }
        return filesystems;
    });
    for (ULONG i = 0; i < filesystems; i++) {
        const FileSysHeaderBlock &fhb = m.um_FileSys[i].df_Block;
        auto *code = reinterpret_cast<const UBYTE *>(fhb.fhb_Reserved1[0]);
        if (!HasCode(const_cast<UBYTE *>(code), fhb.fhb_Reserved1[1])) continue;
        ULONG head = Chain(image, [&] { return BuildCodeBlocks(image, code, fhb.fhb_Reserved1[1], IDNAME_LOADSEG); });
        image.Block(headers + i)[18] = head;
    }
    ULONG driveInit = Chain(image, [&] {
        return HasCode(m.um_DriveInit, m.um_DriveInitSize)
                   ? BuildCodeBlocks(image, static_cast<const UBYTE *>(m.um_DriveInit), m.um_DriveInitSize,
                                     IDNAME_LOADSEG)
                   : 0;
    });
    ULONG badBlocks = Chain(image, [&] { return BuildBadBlocks(image, m.um_BadBlocks, dm_unit_badblock_count(unit)); });
    if (image.next != N) { // the layout disagrees with the area's size: write nothing
        IExec->FreeVec(bytes);
        return (L & 0xFFFF) << 16 | DM_WRITE_FAILED;
    }

    ULONG *head = image.Block(0);
    head[6] = badBlocks;
    head[7] = partitionHead;
    head[8] = filesysHead;
    head[9] = driveInit;
    head[10] = boot;
    for (ULONG w = 11; w <= 15; w++) head[w] = kEnd;
    for (ULONG w : {21, 22, 23, 27, 28, 29, 30, 31, 39}) head[w] = 0;
    head[38] = L + N - 1;

    if (!file) ClearStaleHeaders(unit, L, B);
    const ULONG hostId = unit->du_Defaults ? unit->du_Defaults->dd_HostID : 0;
    for (ULONG i = 0; i < N; i++) Sum(image.Block(i), B, hostId);

    ULONG result = DM_WRITE_DONE;
    if (file) {
        // Blocks ahead of the area stay empty: a reader must not find a header there.
        auto *blank = static_cast<UBYTE *>(IExec->AllocVec(B, MEMF_ANY | MEMF_CLEAR));
        if (!blank) result = DM_WRITE_NO_MEMORY;
        for (ULONG b = 0; blank && b < L; b++) IDOS->FWrite(file, blank, B, 1);
        if (blank) IDOS->FWrite(file, bytes, B, N);
        IExec->FreeVec(blank);
    } else if ((dm_rdb_io(unit, DM_IO_WRITE, N, L, bytes) & 0xFFFF) != 0 || !dm_flush_unit(unit)) {
        result = (L & 0xFFFF) << 16 | DM_WRITE_FAILED;
    } else {
        dm_motor_off(unit);
    }
    IExec->FreeVec(bytes);
    if (result == DM_WRITE_DONE) Finish(unit);
    return result;
}

double dm_rdb_free_bytes(const DM_UNIT *unit) {
    const RigidDiskBlock &rdb = unit->du_Model.um_RDB.ri_Block;
    double B = rdb.rdb_BlockBytes;
    return double(rdb.rdb_CylBlocks) * (double(rdb.rdb_LoCylinder) + 1) * (B - 20) -
           double(dm_rdb_area_blocks(unit)) * B;
}
