// The SCSI low-level format of a whole unit, with its fallbacks for drives that take
// fewer of the format's options, and the preparation of a freshly formatted disk or
// partition with WRITE SAME and the DOS format.
#include "../devices/unit_tools.h"
#include "../engine/command_table.h"
#include "../engine/engine.h"
#include "scsi_layer.h"
#include <diskmason/timer_wait.h>
#include <diskmason/unit_model.h>
#include <devices/timer.h>
#include <dos/dosextens.h>
#include <dos/filehandler.h>
#include <cstring>

namespace {

constexpr CONST_STRPTR kDefaultPattern = "LowLevel formatted with Diskwright on Tavro.";
constexpr ULONG kSense = 252;
constexpr UBYTE kWriteSense = DM_SCSI_AUTOSENSE;

// The buffer belongs to the device and is shared by its units. Fetch the pointer after
// dm_buf_grow, not before, as growing may replace the memory.
UBYTE *Buffer(DM_UNIT *u) { return static_cast<UBYTE *>(u->du_Defaults->dd_Device->dv_ScsiData.sb_Buffer); }

// The length is the number of parameter bytes sent along and must suit the options: 0 when they
// announce no data.
bool Format(DM_UNIT *u, UBYTE options, UBYTE byte2, UWORD interleave, ULONG length) {
    const UBYTE cdb[6] = {0x04, options, byte2, UBYTE(interleave >> 8), UBYTE(interleave), 0};
    return dm_unit_scsi(u, cdb, 6, length, kSense, FALSE, kWriteSense) == 0;
}

// 0x10 says that parameter data follows, and 0x08 that the defect list sent replaces the drive's
// earlier grown list.
constexpr UBYTE kWithList = 0x18, kDataOnly = 0x10, kNoData = 0x00;

// Writes the 4-byte defect list header with a list length of 0. In the options 0x80 makes the
// other bits valid, 0x08 announces an initialization pattern and 0x02 asks for an immediate
// return. Bytes from 4 on are left alone.
void Header(UBYTE *list, UBYTE options) {
    list[0] = 0;
    list[1] = options;
    list[2] = 0;
    list[3] = 0;
}

// After an immediate start: REQUEST SENSE every 2 seconds until the drive no longer
// says it is formatting.
WORD Poll(DM_UNIT *u) {
    DM_DEVICE *d = u->du_Defaults->dd_Device;
    static const UBYTE kRequestSense[6] = {0x03, 0x00, 0x00, 0x00, 0xFC, 0x00};
    for (;;) {
        if (dm_unit_scsi(u, kRequestSense, 6, 252, kSense, TRUE, DM_SCSI_READ) != 0) return 0;
        const UBYTE *s = Buffer(u);
        ULONG cls = dm_sense_class(s);
        if (cls == DM_SENSE_OK) return 0;
        if (cls != DM_SENSE_FORMATTING) {
            // Here the sense arrived as ordinary data. It is copied to the sense buffer, no
            // further than the smaller of the two sizes, so that dm_answer_sense can report why
            // the format failed.
            DM_SCSIBUF &sense = d->dv_ScsiSense;
            ULONG n = d->dv_ScsiData.sb_Size < sense.sb_Size ? d->dv_ScsiData.sb_Size : sense.sb_Size;
            if (sense.sb_Buffer) memcpy(sense.sb_Buffer, s, n);
            return -2;
        }
        // The progress counts in 65536ths and is valid only with the top bit of byte 15 set:
        // 0x4000 is 16384 of 65536, a quarter done. A value of 0 is not announced.
        ULONG progress = ULONG(s[16]) << 8 | s[17];
        if ((s[15] & 0x80) && progress) dm_notify(1, progress, 0, 0, 0, 65536);
        dm_wait(UNIT_VBLANK, 2, 0);
    }
}

} // namespace

// Tries FORMAT UNIT with fewer and fewer options until the drive accepts one. Returns 0 when
// formatted, -1 without memory and -2 when the drive refused or the format failed.
WORD dm_low_level_format(DM_UNIT *u, CONST_STRPTR pattern, UBYTE byte2, UWORD interleave, WORD immediate) {
    if (!pattern) pattern = kDefaultPattern;
    // The pattern length field has 16 bits: a longer text is cut there.
    ULONG n = strnlen(pattern, 0xFFFF);
    DM_SCSIBUF &data = u->du_Defaults->dd_Device->dv_ScsiData;
    // The memory type is set just before a growth, because sb_Attrs otherwise holds the byte count
    // of the last transfer.
    if (!data.sb_Buffer || data.sb_Size < 8 + n) data.sb_Attrs = u->du_Defaults->dd_BufMemType;
    if (!dm_buf_grow(&data, 8 + n, TRUE)) return -1;
    UBYTE *list = Buffer(u);
    Header(list, 0x8A);
    // A pattern descriptor follows the header: no modifier, type 1 for a repeated pattern, then a
    // 16-bit length. The default text has 44 characters, so 52 bytes are sent.
    list[4] = 0;
    list[5] = 1;
    list[6] = UBYTE(n >> 8);
    list[7] = UBYTE(n);
    memcpy(list + 8, pattern, n);
    if (immediate) {
        // Once the drive has accepted an immediate start, the result of Poll is final; the later
        // fallbacks are for refused commands.
        if (Format(u, kWithList, byte2, interleave, 8 + n)) return Poll(u);
        Header(list, 0x82);
        if (Format(u, kWithList, byte2, interleave, 4)) return Poll(u);
    }
    list[1] &= UBYTE(~0x02);
    if (Format(u, kWithList, byte2, interleave, 8 + n)) return 0;
    Header(list, 0x00);
    if (Format(u, kWithList, byte2, interleave, 4)) return 0;
    // The last two steps drop the complete-list bit, then the parameter data altogether.
    if (Format(u, kDataOnly, byte2, interleave, 4)) return 0;
    if (Format(u, kNoData, byte2, interleave, 0)) return 0;
    return -2;
}

// Returns 0 on failure, 1 when erased (and formatted, if that was asked for and DOS knows the
// name), 2 when the DOS format failed after the erase, and 3 when DOS has the name at another
// place on the disk.
ULONG dm_new_disk(DM_DEVICE *device, UWORD unitIndex, UWORD partition, WORD format) {
    DM_UNIT *u = &device->dv_Units[unitIndex];
    ULONG blockSize = u->du_Geometry.dg_BlockSize;
    DM_SCSIBUF &data = device->dv_ScsiData;
    if (blockSize == 0) return 0;
    if (!data.sb_Buffer || data.sb_Size < blockSize) data.sb_Attrs = u->du_Defaults->dd_BufMemType;
    if (!dm_buf_grow(&data, blockSize, TRUE)) return 0;
    // WRITE SAME repeats this one block over the range, so whatever an earlier command left in the
    // shared buffer must be cleared.
    memset(data.sb_Buffer, 0, blockSize);
    auto same = [&](ULONG lba, ULONG count) {
        const UBYTE cdb[10] = {0x41, 0, UBYTE(lba >> 24), UBYTE(lba >> 16), UBYTE(lba >> 8), UBYTE(lba), 0,
                               UBYTE(count >> 8), UBYTE(count), 0};
        return dm_unit_scsi(u, cdb, 10, blockSize, kSense, FALSE, kWriteSense) == 0;
    };
    // A block count of 0 means up to the end of the medium. The partition loop below must
    // therefore never send 0, which its test of left ensures.
    if (partition == DM_WHOLE_UNIT) return same(0, 0) ? 1 : 0;
    const PartitionBlock &p = u->du_Model.um_Partitions[partition].dp_Block;
    const ULONG *env = p.pb_Environment;
    UQUAD cylBlocks = u->du_Model.um_RDB.ri_Block.rdb_CylBlocks;
    // Checked before the subtraction, which would wrap for a reversed range.
    if (env[DE_UPPERCYL] < env[DE_LOWCYL]) return 0;
    // With 1008 blocks per cylinder, cylinders 2 to 101 start at block 2016 and cover 100 * 1008 =
    // 100800 blocks.
    UQUAD start = cylBlocks * env[DE_LOWCYL], count = cylBlocks * (UQUAD(env[DE_UPPERCYL]) - env[DE_LOWCYL] + 1);
    // WRITE SAME(10) addresses 32 bits of blocks.
    if (start + count > 0x100000000ull) return 0;
    for (UQUAD at = start, left = count; left;) {
        // The command counts blocks in 16 bits, so 100800 blocks go out as 65535 and then 35265.
        ULONG n = left > 65535 ? 65535 : ULONG(left);
        if (!same(ULONG(at), n)) return 0;
        at += n;
        left -= n;
    }
    if (!format) return 1;
    char name[34];
    // The name is stored with its length first and no end mark. At most 31 characters are taken,
    // which leaves room in the 34 bytes for the colon added below and the final zero.
    UBYTE length = p.pb_DriveName[0] < 31 ? p.pb_DriveName[0] : 31;
    memcpy(name, p.pb_DriveName + 1, length);
    name[length] = 0;
    DosList *list = IDOS->LockDosList(LDF_DEVICES | LDF_READ);
    DosList *entry = IDOS->FindDosEntry(list, name, LDF_DEVICES);
    if (!entry) {
        IDOS->UnLockDosList(LDF_DEVICES | LDF_READ);
        return 1;
    }
    // This start can't equal a partition's start, which lies within 32 bits, so an entry without a
    // usable environment ends in outcome 3.
    UQUAD dosStart = ~0ull, dosSize = 0;
    ULONG dosType = 0;
    const auto *startup = static_cast<const FileSysStartupMsg *>(BADDR(entry->dol_misc.dol_handler.dol_Startup));
    const auto *de = startup ? static_cast<const ULONG *>(BADDR(startup->fssm_Environ)) : nullptr;
    if (de && de[DE_UPPERCYL] >= de[DE_LOWCYL]) {
        // The values are copied out while the list is locked, since the entry may not be used
        // after the unlock.
        UQUAD track = UQUAD(de[DE_BLKSPERTRACK]) * de[DE_NUMHEADS];
        dosStart = de[DE_LOWCYL] * track;
        dosSize = (UQUAD(de[DE_UPPERCYL]) - de[DE_LOWCYL] + 1) * track;
        dosType = de[DE_DOSTYPE];
    }
    IDOS->UnLockDosList(LDF_DEVICES | LDF_READ);
    // Guards against formatting a different partition that is mounted under the same name: both
    // start and size, in blocks, must agree.
    if (dosStart != start || dosSize != count) return 3;
    strcat(name, ":");
    // The file system is kept off the volume while it is formatted and is let back in whether or
    // not the format worked.
    IDOS->Inhibit(name, DOSTRUE);
    LONG formatted = IDOS->Format(name, "Newly formatted disk", dosType);
    IDOS->Inhibit(name, DOSFALSE);
    return formatted ? 1 : 2;
}

DmOutcome dm_cmd_lowlevelformat(DmRequest &req) {
    const DM_MSG *m = req.msg;
    // Compared as signed numbers: a negative value passes with its low bits.
    if (LONG(m->dm_Arg2) > 255 || LONG(m->dm_Arg3) > 65535) return dm_answer(req, DM_RES_NOT_FOUND);
    switch (dm_low_level_format(req.unit, reinterpret_cast<CONST_STRPTR>(m->dm_Arg1), UBYTE(m->dm_Arg2),
                                UWORD(m->dm_Arg3), WORD(m->dm_Arg4))) {
    // The layout held in memory describes what was on the disk before, so it is cleared after a
    // successful format.
    case 0: dm_unit_clear_layout(req.unit); return dm_answer(req, DM_RES_FORMAT_DONE);
    case -1: return dm_answer(req, DM_RES_NO_MEMORY);
    default: return dm_answer_sense(req);
    }
}

// Arg1 is a partition index, or -1 for the whole unit. Outcomes 2 and 3 are also answered as
// DM_RES_OK, so the caller must look at Arg0. Only a whole-unit erase clears the unit's layout.
DmOutcome dm_cmd_newdisk(DmRequest &req) {
    DM_MSG *m = req.msg;
    bool whole = LONG(m->dm_Arg1) == -1;
    ULONG outcome = dm_new_disk(req.device, UWORD(m->dm_Arg0), whole ? UWORD(DM_WHOLE_UNIT) : UWORD(m->dm_Arg1), WORD(m->dm_Arg2));
    if (outcome == 0) return dm_answer_sense(req);
    m->dm_Arg0 = outcome;
    if (whole && !dm_unit_clear_layout(req.unit)) return dm_answer(req, DM_RES_NO_MEMORY);
    return dm_answer(req, DM_RES_OK);
}
