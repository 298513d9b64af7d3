// Front ends read and write the records as bytes at fixed big-endian offsets: a value
// stored by a front end at an offset must be the engine's field, and the other way round.
#include "model_fixture.h"
#include <diskmason/factor_list.h>
#include <cstring>
#include <functional>

namespace {

// One field seen from both sides: the offset and width a front end uses, and a function that reads
// the same field through the engine's struct. A member that grows, shrinks or moves makes the two
// disagree.
struct FieldCase {
    const char *name;
    // Counted in bytes from the start of the record and written as a plain number. Were it taken
    // from offsetof, it would follow a changed struct and the check could no longer fail.
    ULONG offset;
    ULONG width; // 1, 2 or 4 bytes
    // Returns the field widened to ULONG without its sign. Text fields pass through UBYTE first,
    // because a signed char holding 0xD5 would otherwise widen to 0xFFFFFFD5. Pointer fields are
    // compared as numbers and must not be followed, since they hold a test pattern.
    std::function<ULONG(const UBYTE *record)> read;
};

// Views the bytes as a record in place, without a copy. The pointer must be the start of the
// record and suitably aligned for R, which the start of a vector's storage is.
template <typename R> const R &As(const UBYTE *p) { return *reinterpret_cast<const R *>(p); }

// Stores value big-endian as a front end does.
void Poke(UBYTE *p, ULONG width, ULONG value) {
    // The highest byte goes first whatever the byte order of the machine: for width 2 and 0xB1C2,
    // i = 0 shifts by 8 and stores 0xB1, then i = 1 shifts by 0 and stores 0xC2. The struct reads
    // in native order, so multi-byte fields match only where that order is big-endian.
    for (ULONG i = 0; i < width; i++) p[i] = UBYTE(value >> (8 * (width - 1 - i)));
}

// Tests the fields one at a time, each in an otherwise zero record. The record and field names
// serve only the failure messages. A failed ASSERT returns from this function alone, so the
// remaining fields of that record are skipped but the caller goes on to the next record.
void CheckFields(const char *record, ULONG size, const std::vector<FieldCase> &cases) {
    std::vector<UBYTE> bytes(size);
    for (const FieldCase &c : cases) {
        // Has to come before Poke, which does no bounds check and would write past the end of the
        // vector if the struct had become shorter than the offset.
        ASSERT_LE(c.offset + c.width, size) << record << "." << c.name;
        // Removes the previous pattern. Otherwise a reader that looks at the wrong place could
        // find the same value left there by a neighbouring field of equal width and pass.
        std::fill(bytes.begin(), bytes.end(), 0);
        // The bytes of each pattern differ and the top bit is set, so a wrong order, width or sign
        // changes the result. A 16-bit field that had become 32 bits wide, for example, would read
        // 0xB1C20000 in place of 0xB1C2.
        ULONG value = c.width == 4 ? 0x81A2C3E4 : c.width == 2 ? 0xB1C2 : 0xD5;
        Poke(bytes.data() + c.offset, c.width, value);
        EXPECT_EQ(c.read(bytes.data()), value) << record << "." << c.name << " at " << c.offset;
    }
}

} // namespace

TEST(RecordLayout, FieldsStandAtTheirBigEndianOffsets) {
    using D = DM_DEVICE;
    // Pointers take four bytes here, as the unit table at 108 and the units at 112 show. The four
    // byte-wide defaults stand at 144 to 147 without padding. For the text only the first
    // character is checked, which fixes where the area starts; the open flags 256 bytes later, at
    // 452, fix what follows it.
    CheckFields("DM_DEVICE", sizeof(D),
                {{"unit table", 108, 4, [](const UBYTE *p) { return ULONG(uintptr_t(As<D>(p).dv_Addresses)); }},
                 {"units", 112, 4, [](const UBYTE *p) { return ULONG(uintptr_t(As<D>(p).dv_Units)); }},
                 {"port", 120, 4, [](const UBYTE *p) { return ULONG(uintptr_t(As<D>(p).dv_Port)); }},
                 {"pool", 124, 4, [](const UBYTE *p) { return ULONG(uintptr_t(As<D>(p).dv_Pool)); }},
                 {"default mask", 132, 4, [](const UBYTE *p) { return As<D>(p).dv_Defaults.dd_Mask; }},
                 {"max transfer", 136, 4, [](const UBYTE *p) { return As<D>(p).dv_Defaults.dd_MaxTransfer; }},
                 {"device flags", 140, 4, [](const UBYTE *p) { return As<D>(p).dv_Defaults.dd_Flags; }},
                 {"host id", 144, 1, [](const UBYTE *p) { return ULONG(As<D>(p).dv_Defaults.dd_HostID); }},
                 {"max target", 145, 1, [](const UBYTE *p) { return ULONG(As<D>(p).dv_Defaults.dd_MaxTarget); }},
                 {"max lun", 146, 1, [](const UBYTE *p) { return ULONG(As<D>(p).dv_Defaults.dd_MaxLun); }},
                 {"lun word", 147, 1, [](const UBYTE *p) { return ULONG(As<D>(p).dv_Defaults.dd_LunWord); }},
                 {"buffer memory", 148, 4, [](const UBYTE *p) { return As<D>(p).dv_Defaults.dd_BufMemType; }},
                 {"command attrs", 156, 4, [](const UBYTE *p) { return As<D>(p).dv_ScsiCmd.sb_Attrs; }},
                 {"data size", 164, 4, [](const UBYTE *p) { return As<D>(p).dv_ScsiData.sb_Size; }},
                 {"sense buffer", 184, 4, [](const UBYTE *p) { return ULONG(uintptr_t(As<D>(p).dv_ScsiSense.sb_Buffer)); }},
                 {"options", 192, 4, [](const UBYTE *p) { return As<D>(p).dv_Options; }},
                 {"text", 196, 1, [](const UBYTE *p) { return ULONG(UBYTE(As<D>(p).dv_Text[0])); }},
                 {"open flags", 452, 4, [](const UBYTE *p) { return As<D>(p).dv_OpenFlags; }},
                 {"commands", 456, 4, [](const UBYTE *p) { return ULONG(uintptr_t(As<D>(p).dv_Commands)); }}});

    using U = DM_UNIT;
    // The working and the committed model have the same type and lie 896 bytes apart: the RDB id
    // at 16 and 912, the pool at 560 and 1456, the state at 648 and 1544. Adding a member to
    // DM_UNITMODEL therefore moves the committed half twice over, once for each copy, and
    // everything between the two as well. Array ends are checked too: um_Damaged[21] at 634 means
    // that the array starts at 592, right after its count.
    CheckFields("DM_UNIT", sizeof(U),
                {{"rdb id", 16, 4, [](const UBYTE *p) { return As<U>(p).du_Model.um_RDB.ri_Block.rdb_ID; }},
                 {"drive-init name", 232, 1, [](const UBYTE *p) { return ULONG(UBYTE(As<U>(p).du_Model.um_RDB.ri_Block.rdb_DriveInitName[0])); }},
                 {"boot-code name", 272, 1, [](const UBYTE *p) { return ULONG(UBYTE(As<U>(p).du_Model.um_RDB.ri_BootCodeName[0])); }},
                 {"bad-block count", 528, 4, [](const UBYTE *p) { return As<U>(p).du_Model.um_BadBlockCount; }},
                 {"partitions", 540, 4, [](const UBYTE *p) { return ULONG(uintptr_t(As<U>(p).du_Model.um_Partitions)); }},
                 {"boot size", 556, 4, [](const UBYTE *p) { return As<U>(p).du_Model.um_BootCodeSize; }},
                 {"unit pool", 560, 4, [](const UBYTE *p) { return ULONG(uintptr_t(As<U>(p).du_Model.um_Pool)); }},
                 {"rdb errors", 564, 4, [](const UBYTE *p) { return As<U>(p).du_Model.um_RDBErrors; }},
                 {"boot state", 580, 4, [](const UBYTE *p) { return As<U>(p).du_Model.um_BootCodeState; }},
                 {"filesystem count", 584, 2, [](const UBYTE *p) { return ULONG(As<U>(p).du_Model.um_FileSysCount); }},
                 {"partition count", 586, 2, [](const UBYTE *p) { return ULONG(As<U>(p).du_Model.um_PartitionCount); }},
                 {"damage flags", 588, 2, [](const UBYTE *p) { return ULONG(As<U>(p).du_Model.um_DamageFlags); }},
                 {"damaged count", 590, 2, [](const UBYTE *p) { return ULONG(As<U>(p).du_Model.um_DamageCount); }},
                 {"last damaged", 634, 2, [](const UBYTE *p) { return ULONG(As<U>(p).du_Model.um_Damaged[21]); }},
                 {"state", 648, 4, [](const UBYTE *p) { return As<U>(p).du_Model.um_State; }},
                 {"product", 804, 1, [](const UBYTE *p) { return ULONG(UBYTE(As<U>(p).du_Product[0])); }},
                 {"vendor", 820, 1, [](const UBYTE *p) { return ULONG(UBYTE(As<U>(p).du_Vendor[0])); }},
                 {"revision", 828, 1, [](const UBYTE *p) { return ULONG(UBYTE(As<U>(p).du_Revision[0])); }},
                 {"sync byte", 835, 1, [](const UBYTE *p) { return ULONG(As<U>(p).du_InquiryMore[3]); }},
                 {"capacity", 836, 4, [](const UBYTE *p) { return As<U>(p).du_Geometry.dg_Capacity; }},
                 {"block size", 848, 2, [](const UBYTE *p) { return ULONG(As<U>(p).du_Geometry.dg_BlockSize); }},
                 {"device heads", 850, 2, [](const UBYTE *p) { return ULONG(As<U>(p).du_Geometry.dg_HeadsDev); }},
                 {"park", 860, 4, [](const UBYTE *p) { return As<U>(p).du_Geometry.dg_Park; }},
                 {"mode heads", 870, 2, [](const UBYTE *p) { return ULONG(As<U>(p).du_Geometry.dg_Heads); }},
                 {"interleave", 872, 2, [](const UBYTE *p) { return ULONG(As<U>(p).du_Geometry.dg_Interleave); }},
                 {"exec unit", 876, 4, [](const UBYTE *p) { return As<U>(p).du_ExecUnit; }},
                 {"lun", 882, 1, [](const UBYTE *p) { return ULONG(As<U>(p).du_Address.ua_Lun); }},
                 {"request", 884, 4, [](const UBYTE *p) { return ULONG(uintptr_t(As<U>(p).du_Request)); }},
                 {"defaults", 888, 4, [](const UBYTE *p) { return ULONG(uintptr_t(As<U>(p).du_Defaults)); }},
                 {"command record", 892, 4, [](const UBYTE *p) { return ULONG(uintptr_t(As<U>(p).du_ScsiCmd)); }},
                 {"committed rdb", 912, 4, [](const UBYTE *p) { return As<U>(p).du_Committed.um_RDB.ri_Block.rdb_ID; }},
                 {"committed pool", 1456, 4, [](const UBYTE *p) { return ULONG(uintptr_t(As<U>(p).du_Committed.um_Pool)); }},
                 {"committed state", 1544, 4, [](const UBYTE *p) { return As<U>(p).du_Committed.um_State; }}});

    // The problem mask lies inside the partition block, ahead of the drive name, and not behind
    // the block. The two environment entries fix the whole table: DE_LOWCYL is entry 9 and
    // DE_DOSTYPE entry 16, so 164 and 192 both put its start at 128.
    CheckFields("DM_PARTITION", sizeof(DM_PARTITION),
                {{"problem mask", 28, 4, [](const UBYTE *p) { return DM_PART_PROBLEMS(&As<DM_PARTITION>(p)); }},
                 {"drive name", 36, 1, [](const UBYTE *p) { return ULONG(As<DM_PARTITION>(p).dp_Block.pb_DriveName[0]); }},
                 {"low cylinder", 164, 4, [](const UBYTE *p) { return As<DM_PARTITION>(p).dp_Block.pb_Environment[DE_LOWCYL]; }},
                 {"dos type", 192, 4, [](const UBYTE *p) { return As<DM_PARTITION>(p).dp_Block.pb_Environment[DE_DOSTYPE]; }}});
    // Code address and size use the two reserved longwords at 24 and 28. The file name starts in a
    // reserved longword as well, so its first byte is taken from the top: 0xD5 stored at 172 reads
    // as 0xD5000000, and the shift by 24 brings back 0xD5. The problem mask at 256 and the code
    // state at 260 follow the 256-byte header block.
    CheckFields("DM_FILESYS", sizeof(DM_FILESYS),
                {{"code address", 24, 4, [](const UBYTE *p) { return As<DM_FILESYS>(p).df_Block.fhb_Reserved1[0]; }},
                 {"code size", 28, 4, [](const UBYTE *p) { return As<DM_FILESYS>(p).df_Block.fhb_Reserved1[1]; }},
                 {"seglist", 72, 4, [](const UBYTE *p) { return ULONG(As<DM_FILESYS>(p).df_Block.fhb_SegListBlocks); }},
                 {"file name", 172, 1, [](const UBYTE *p) { return ULONG(As<DM_FILESYS>(p).df_Block.fhb_Reserved3[0] >> 24); }},
                 {"problem mask", 256, 4, [](const UBYTE *p) { return As<DM_FILESYS>(p).df_Problems; }},
                 {"code state", 260, 4, [](const UBYTE *p) { return As<DM_FILESYS>(p).df_CodeState; }}});
    CheckFields("DM_BADBLOCK", sizeof(DM_BADBLOCK),
                {{"replacement", 4, 4, [](const UBYTE *p) { return As<DM_BADBLOCK>(p).bb_Replacement; }}});
    // The lun has the remaining byte, 2. DM_UNIT is checked for it at 882, which places the unit's
    // copy of the address at 880.
    CheckFields("DM_UNITADDR", sizeof(DM_UNITADDR),
                {{"type", 0, 1, [](const UBYTE *p) { return ULONG(As<DM_UNITADDR>(p).ua_Type); }},
                 {"target", 1, 1, [](const UBYTE *p) { return ULONG(As<DM_UNITADDR>(p).ua_Target); }},
                 {"count", 3, 1, [](const UBYTE *p) { return ULONG(As<DM_UNITADDR>(p).ua_Count); }}});
    // The list header in front takes 12 bytes, three pointers of four, so the count follows it
    // directly.
    CheckFields("DM_FACTORLIST", sizeof(DM_FACTORLIST),
                {{"count", 12, 4, [](const UBYTE *p) { return As<DM_FACTORLIST>(p).fl_Count; }},
                 {"pool", 16, 4, [](const UBYTE *p) { return ULONG(uintptr_t(As<DM_FACTORLIST>(p).fl_Pool)); }}});
}
