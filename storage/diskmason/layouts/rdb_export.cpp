// Text forms of a unit's layout for the platform's tools: one partition as a mount-list
// entry, and a description of the rigid disk block. Values come from the model; texts in
// them that came from a disk or a drive are escaped, so that a control character in a
// name neither breaks a line nor reaches the terminal the file is shown on.
#include "rdb.h"
#include <diskmason/escaped_text.h>
#include <diskmason/unit_model.h>
#include <dos/filehandler.h>
#include <proto/dos.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Both exports open a file, format the model's values line by line through TextOut and return the
// result of its Close, so a caller gets one DOS error code, or 0. Lines are written without a test
// after each: the first failure is remembered and later lines do nothing. Texts from fixed-size
// fields pass through a bounded, escaping helper first. The mount-list export can also append to
// an existing file, and looks up the partition's filesystem by DOS type for the last entries.
constexpr size_t kLineBytes = 80; // a longer line is cut, its line end too

// Writes the lines given, stopping at the first that fails; the DOS error code or 0.
class TextOut {
public:
    // Takes over an open file. There is no destructor to close it, so each path after this must
    // end in one call of Close.
    explicit TextOut(BPTR file) : file_(file) {}
    // Values reach snprintf as they are, so their types must match the format exactly; this is why
    // callers cast numbers to unsigned long and pass strings by c_str().
    template <typename... Values> void Line(const char *format, Values... values) {
        if (error_) return;
        char line[kLineBytes];
        snprintf(line, sizeof line, format, values...);
        if (IDOS->FPuts(file_, line) != 0) error_ = ErrorCode();
    }
    // Output is buffered, so closing may fail although every line was accepted. A closing error
    // takes precedence over an earlier one, and the file is closed in either case.
    ULONG Close() {
        ULONG closing = IDOS->Close(file_) ? 0 : ErrorCode();
        return closing ? closing : error_;
    }
    // Never returns 0, which callers would read as success. It must follow the failed call
    // directly, before another DOS call changes IoErr.
    static ULONG ErrorCode() {
        LONG code = IDOS->IoErr();
        return code ? ULONG(code) : ULONG(ERROR_OBJECT_NOT_FOUND);
    }

private:
    BPTR file_;
    ULONG error_ = 0;
};

// Such a field may be filled to its last byte without a NUL, so the length search stops at size.
std::string Field(const char *text, size_t size) { return dm_escaped_text(text, strnlen(text, size)); }

// A masked flag word can be passed directly, since any set bit converts to true.
const char *Bool(bool value) { return value ? "TRUE" : "FALSE"; }

} // namespace

// Compares all 32 bits, so 0x444F5301 does not find an entry for 0x444F5303. The first match wins,
// and the pointer leads into the unit's own list.
const DM_FILESYS *dm_find_filesys(const DM_UNIT *unit, ULONG dosType) {
    ULONG count = dm_unit_entry_count(unit, DM_LIST_FILESYSTEMS);
    for (ULONG i = 0; i < count; i++)
        if (unit->du_Model.um_FileSys[i].df_Block.fhb_DosType == dosType) return &unit->du_Model.um_FileSys[i];
    return nullptr;
}

ULONG dm_export_mountlist(DM_UNIT *unit, ULONG partition, const DM_DEVICE *device, CONST_STRPTR fileName,
                          UWORD newFile) {
    // Checked before the file is opened, as MODE_NEWFILE would already have emptied an existing
    // one.
    if (partition >= dm_unit_entry_count(unit, DM_LIST_PARTITIONS)) return ERROR_OBJECT_NOT_FOUND;
    BPTR file = IDOS->Open(fileName, newFile ? MODE_NEWFILE : MODE_OLDFILE);
    if (!file) return TextOut::ErrorCode();
    // An existing file opens at its start, where the entry would overwrite what is there.
    if (!newFile) IDOS->Seek(file, 0, OFFSET_END);
    const PartitionBlock &p = unit->du_Model.um_Partitions[partition].dp_Block;
    const ULONG *env = p.pb_Environment;
    TextOut out(file);
    if (!newFile) {
        // The drive name is a length byte followed by its characters: 3, D, H, 0 gives "DH0:". The
        // length comes from the block, so it is limited to what the array holds.
        size_t length = p.pb_DriveName[0] < DM_DRIVENAME_SIZE ? p.pb_DriveName[0] : DM_DRIVENAME_SIZE - 1;
        out.Line("%s:", dm_escaped_text(reinterpret_cast<const char *>(p.pb_DriveName + 1), length).c_str());
    }
    // The leading newline ends the name line when there is one.
    out.Line("\n\tDevice\t\t= %s\n", Field(device->dv_Name, sizeof device->dv_Name).c_str());
    out.Line("\tUnit\t\t= %u\n", unsigned(unit->du_Address.ua_Target));
    out.Line("\tFlags\t\t= %ld\n", long(LONG(p.pb_DevFlags)));
    out.Line("\tSurfaces\t= %lu\n", (unsigned long)env[DE_NUMHEADS]);
    out.Line("\tSectorsPerBlock\t= %lu\n", (unsigned long)env[DE_SECSPERBLK]);
    out.Line("\tBlocksPerTrack\t= %lu\n", (unsigned long)env[DE_BLKSPERTRACK]);
    out.Line("\tReserved\t= %lu\n", (unsigned long)env[DE_RESERVEDBLKS]);
    out.Line("\tLowCyl\t\t= %lu\n", (unsigned long)env[DE_LOWCYL]);
    out.Line("\tHighCyl\t\t= %lu\n", (unsigned long)env[DE_UPPERCYL]);
    out.Line("\tBuffers\t\t= %lu\n", (unsigned long)env[DE_NUMBUFFERS]);
    out.Line("\tBufMemType\t= %lu\n", (unsigned long)env[DE_BUFMEMTYPE]);
    out.Line("\tMaxTransfer\t= 0x%lx\n", (unsigned long)env[DE_MAXTRANSFER]);
    out.Line("\tMask\t\t= 0x%lx\n", (unsigned long)env[DE_MASK]);
    out.Line("\tDosType\t\t= 0x%lx\n", (unsigned long)env[DE_DOSTYPE]);
    // DE_TABLESIZE is the index of the last entry present. Control is entry 18 and BootBlocks
    // entry 19, so a table of 16, ending at the DOS type, has neither and their slots must not be
    // used.
    if (env[DE_TABLESIZE] > 17 && env[DE_CONTROL]) out.Line("\tControl\t\t= %ld\n", long(LONG(env[DE_CONTROL])));
    if (env[DE_TABLESIZE] > 18 && env[DE_BOOTBLOCKS])
        out.Line("\tBootBlocks\t\t= %lu\n", (unsigned long)env[DE_BOOTBLOCKS]);
    if (const DM_FILESYS *fs = dm_find_filesys(unit, env[DE_DOSTYPE])) {
        const FileSysHeaderBlock &f = fs->df_Block;
        out.Line("\tPriority\t= %ld\n", long(f.fhb_Priority));
        if (f.fhb_StackSize) out.Line("\tStacksize\t= %lu\n", (unsigned long)f.fhb_StackSize);
        out.Line("\tGlobVec\t\t= %ld\n", long(f.fhb_GlobalVec));
        // The name is taken from byte 172 of the block and may run to its byte 256. If it is
        // empty, a DOS type whose upper three bytes spell "DOS" gets the standard filesystem path,
        // and other types get no such line.
        std::string name = Field(reinterpret_cast<const char *>(&f) + 172, 84);
        if (!name.empty()) out.Line("\tFileSystem\t= %s\n", name.c_str());
        else if ((env[DE_DOSTYPE] & 0xFFFFFF00UL) == 0x444F5300UL) out.Line("\tFileSystem\t= l:FastFilesystem\n");
    } else {
        // With no filesystem entry there is no stored global vector, priority or stack size to
        // write.
        out.Line("\tGlobVec\t\t= -1\n");
    }
    // The number sign closes a mount-list entry, so another can be appended after it.
    out.Line("#\n");
    return out.Close();
}

ULONG dm_export_rdbtext(DM_UNIT *unit, const DM_DEVICE *device, CONST_STRPTR fileName) {
    BPTR file = IDOS->Open(fileName, MODE_NEWFILE);
    if (!file) return TextOut::ErrorCode();
    const RigidDiskBlock &r = unit->du_Model.um_RDB.ri_Block;
    TextOut out(file);
    out.Line("/* RigidDiskBlock. */\n");
    // Vendor, product and revision have the fixed widths of SCSI inquiry data, 8, 16 and 4 bytes.
    out.Line("%s %s %s:    disk = %s\n", Field(unit->du_Vendor, 8).c_str(), Field(unit->du_Product, 16).c_str(),
             Field(unit->du_Revision, 4).c_str(), Field(device->dv_Name, sizeof device->dv_Name).c_str());
    out.Line("\tUnit = %u\n", unsigned(unit->du_Address.ua_Target));
    out.Line("\tBytesperBlock = %lu\n", (unsigned long)r.rdb_BlockBytes);
    out.Line("\t/* Physical drive characteristics */\n");
    out.Line("\tCylinders = %lu\n", (unsigned long)r.rdb_Cylinders);
    out.Line("\tHeads = %lu\n", (unsigned long)r.rdb_Heads);
    out.Line("\tSectors = %lu\n", (unsigned long)r.rdb_Sectors);
    out.Line("\tInterleave = %lu\n", (unsigned long)r.rdb_Interleave);
    out.Line("\t/* Logical drive characteristics */\n");
    out.Line("\tMinCyl = %lu ; MaxCyl = %lu\n", (unsigned long)r.rdb_LoCylinder, (unsigned long)r.rdb_HiCylinder);
    out.Line("\tCylinderBlocks = %lu\n", (unsigned long)r.rdb_CylBlocks);
    out.Line("\tRDBlow = %lu ; RDBhi = %lu\n", (unsigned long)r.rdb_RDBBlocksLo, (unsigned long)r.rdb_RDBBlocksHi);
    out.Line("\tHiLun = %s\n", Bool(r.rdb_Flags & RDBFF_LASTLUN));
    out.Line("\tHiID = %s\n", Bool(r.rdb_Flags & RDBFF_LASTTID));
    out.Line("\tHiDrive = %s\n", Bool(r.rdb_Flags & RDBFF_LAST));
    // The flag says that reselection is off, so it is inverted here, unlike its neighbours.
    out.Line("\tReselect = %s\n", Bool(!(r.rdb_Flags & RDBFF_NORESELECT)));
    out.Line("\tSynchronous = %s\n#\n", Bool(r.rdb_Flags & RDBFF_SYNCH));
    return out.Close();
}
