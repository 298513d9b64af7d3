// Layout files of the engine's own "PCPF" form: a 160-byte header and chunks of an id,
// a length and the data, ending in "STOP"; and the probe that also knows block-list
// records ("HRC2"). Every length a file gives is held against the file and the model
// before anything is read into memory.
#include "layout_files.h"
#include "../scsi/scsi_layer.h"
#include <diskmason/block_checksum.h>
#include <diskmason/unit_model.h>
#include <diskmason/unit_check.h>
#include <diskmason/partition_edit.h>
#include <diskmason/drive_names.h>
#include <dos/filehandler.h>
#include <cstdio>
#include <proto/exec.h>
#include <proto/dos.h>
#include <cstring>
#include <initializer_list>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// Packs four characters with the first in the top byte, so "PCPF" becomes 0x50435046. The array
// length of 5 lets only four-character literals compile, and the UBYTE casts keep characters above
// 127 from spreading their sign into the upper bytes.
constexpr ULONG Id(const char (&s)[5]) {
    return ULONG(UBYTE(s[0])) << 24 | ULONG(UBYTE(s[1])) << 16 | ULONG(UBYTE(s[2])) << 8 | UBYTE(s[3]);
}
constexpr ULONG kPCPF = Id("PCPF"), kPSGE = Id("PSGE"), kPSDL = Id("PSDL"), kPRDB = Id("PRDB"), kPERR = Id("PERR"),
                kPPAR = Id("PPAR"), kPDIL = Id("PDIL"), kPA1B = Id("PA1B"), kPFSY = Id("PFSY"), kPFSL = Id("PFSL"),
                kSTOP = Id("STOP"), kHRC2 = Id("HRC2");
// Bits of Header::content. They announce the optional chunks, and dm_layout_restore expects
// exactly the chunks whose bits are set, so writer and reader must use them alike.
enum : UWORD { kHasDriveInit = 1, kHasBadBlocks = 2, kHasBootCode = 4 };

// These structures go to and from the file as raw memory; padding between their members would
// change the file form.
TAVRO_PACK_BEGIN
struct Header {
    // Fields are read in file order: sixteen bytes of numbers, then the description fills the rest
    // of the header.
    ULONG id;
    ULONG version;
    UWORD filesystems;
    UWORD partitions;
    UWORD content;
    UWORD reserved;
    char description[DM_PCPF_DESCRIPTION];
};
struct Chunk {
    ULONG id;
    // Counts the data alone, without the eight bytes of this chunk header.
    ULONG length;
};
TAVRO_PACK_END
static_assert(sizeof(Header) == DM_PCPF_HEADER_BYTES);

// An open file, closed on every way out.
class File {
public:
    // A failed open leaves the handle zero, which the bool conversion reports. Pass the object by
    // reference: a copy would close the same handle a second time.
    File(CONST_STRPTR name, LONG mode) : file_(IDOS->Open(name, mode)) {}
    ~File() {
        if (file_) IDOS->Close(file_);
    }
    explicit operator bool() const { return file_ != 0; }
    BPTR get() const { return file_; }
    // With a unit size of 1 FRead returns bytes, so a short read counts as failure. A length of
    // zero succeeds without touching the file, and lengths beyond the signed range are refused.
    bool Read(void *into, ULONG length) {
        return length == 0 || (length <= 0x7FFFFFFF && IDOS->FRead(file_, into, 1, length) == length);
    }
    // Clears the error code first, so that one left by an earlier call is not taken for this
    // write's. Zero length succeeds even with a null pointer, which the "STOP" chunk and absent
    // defect lists depend on.
    bool Write(const void *from, ULONG length) {
        IDOS->SetIoErr(0);
        return length == 0 || IDOS->FWrite(file_, from, 1, length) == length;
    }
    // Reads just the chunk header and leaves the file at the chunk's data. Inside this class the
    // method hides the type of the same name, hence the leading colons.
    bool Chunk(::Chunk *c) { return Read(c, sizeof *c); }
    // Seek takes a signed distance, so a length above 0x7FFFFFFF would move backwards; it is
    // refused before the cast.
    bool Skip(ULONG length) { return length <= 0x7FFFFFFF && IDOS->Seek(file_, LONG(length), OFFSET_CURRENT) >= 0; }
    // DOS wants a FileInfoBlock on a longword boundary, hence the alignment. A failure gives -1,
    // which falls below the minimum sizes that the callers demand.
    LONG Size() {
        alignas(4) FileInfoBlock fib{};
        return IDOS->ExamineFH(file_, &fib) ? fib.fib_Size : -1;
    }

private:
    BPTR file_;
};

// Bytes a defect list of count entries takes in a file.
UQUAD DefectBytes(ULONG count, UWORD format) { return UQUAD(count) * (format ? 12 : 4); }

const DM_DEFECTS &Defects(const DM_UNIT *unit) { return *reinterpret_cast<const DM_DEFECTS *>(unit->du_Defects); }

// The defect record of the file against the unit's: 0 equal, else the probe's answer.
int CompareDefects(File &f, const DM_UNIT *unit) {
    ::Chunk c;
    // Twenty bytes are the fixed record alone; a shorter chunk could not hold it.
    if (!f.Chunk(&c) || c.id != kPSDL || c.length < 20) return DM_LAYOUT_DAMAGED;
    struct {
        ULONG primary, grown;
        UWORD primaryFormat, grownFormat;
        ULONG unused[2];
    } record;
    // Two longwords, two words and two spare longwords make the 20 bytes, the same shape that
    // dm_layout_save writes.
    if (!f.Read(&record, 20)) return DM_LAYOUT_DAMAGED;
    const DM_DEFECTS &d = Defects(unit);
    // Counts and formats are compared before any list is read, so a different disk is mostly
    // recognised without allocating memory.
    if (record.primary != d.df_PrimaryCount || record.grown != d.df_GrownCount ||
        record.primaryFormat != d.df_PrimaryFormat || record.grownFormat != d.df_GrownFormat)
        return DM_LAYOUT_OTHER_DISK;
    // The sizes are 64-bit because a count from the file may be anything up to 32 bits. Three
    // entries of format 5 and two of format 0 give 36 + 8 + 20 = 64, which must be the chunk's
    // length.
    UQUAD l1 = DefectBytes(record.primary, record.primaryFormat), l2 = DefectBytes(record.grown, record.grownFormat);
    if (l1 + l2 + 20 != c.length) return DM_LAYOUT_DAMAGED;
    const struct {
        ULONG count;
        UWORD format;
        APTR entries;
        UQUAD bytes;
    } lists[] = {{record.primary, record.primaryFormat, d.df_PrimaryEntries, l1},
                 {record.grown, record.grownFormat, d.df_GrownEntries, l2}};
    // The lists follow one another in the file, primary before grown, so this order must match the
    // one in which they were written. An empty list takes no bytes and is passed over.
    for (const auto &l : lists) {
        if (!l.count) continue;
        if (l.bytes > 0x7FFFFFFF) return DM_LAYOUT_DAMAGED;
        APTR copy = IExec->AllocVec(ULONG(l.bytes), MEMF_ANY);
        if (!copy) return DM_LAYOUT_NO_MEMORY;
        // The read has to come first in this condition: it fills the copy that is then compared.
        // The copy is freed before the result is looked at, so no way out leaks it.
        bool equal = f.Read(copy, ULONG(l.bytes)) && l.entries &&
                     dm_compare_defect_list(copy, l.entries, l.count, l.format);
        IExec->FreeVec(copy);
        if (!equal) return DM_LAYOUT_OTHER_DISK;
    }
    return 0;
}

// Header, version and the geometry chunk's header; 0 when the file is a PCPF file of
// this version whose first chunk is the geometry.
int OpenLayout(File &f, Header *h) {
    if (!f) return DM_LAYOUT_NO_FILE;
    // A file too short for the header and one with a foreign id both end here as unknown. On
    // success the file stands just behind the header, where the first chunk begins.
    if (!f.Read(h, sizeof *h) || h->id != kPCPF) return DM_LAYOUT_UNKNOWN;
    if (h->version != DM_PCPF_VERSION) return DM_LAYOUT_VERSION;
    return 0;
}

// The geometry the file was saved from must be the unit's.
int SameDisk(File &f, const DM_UNIT *unit, DM_GEOMETRY *geometry) {
    ::Chunk c;
    // The length is compared before the read, so geometry is never filled from a chunk of another
    // size.
    if (!f.Chunk(&c) || c.id != kPSGE || c.length != sizeof(DM_GEOMETRY)) return DM_LAYOUT_DAMAGED;
    if (!f.Read(geometry, sizeof *geometry)) return DM_LAYOUT_DAMAGED;
    // Only capacity and block size decide here; other geometry fields may differ.
    if (geometry->dg_Capacity != unit->du_Geometry.dg_Capacity || geometry->dg_BlockSize != unit->du_Geometry.dg_BlockSize)
        return DM_LAYOUT_OTHER_DISK;
    // The defect chunk must follow directly. When this returns 0 the file stands at the chunk
    // behind the defect data.
    return CompareDefects(f, unit);
}

// Reads a chunk that must have this id and, unless any length will do, this length.
bool Expect(File &f, ULONG id, ::Chunk *c) { return f.Chunk(c) && c->id == id; }

// A chunk's data into new memory of the pool; false when the data cannot be had.
bool ReadInto(File &f, APTR pool, ULONG length, APTR *memory, bool *noMemory) {
    *memory = nullptr;
    // An empty chunk is a success that leaves a null pointer.
    if (length == 0) return true;
    *memory = IExec->AllocPooled(pool, length);
    if (!*memory) {
        *noMemory = true;
        // The flag lets the caller tell lack of memory from bad data, as both return false. Memory
        // from a failed read stays in the pool and goes when the pool is deleted.
        return false;
    }
    return f.Read(*memory, length);
}

// Recognises a block-list record and tells whether it fits the unit. The result climbs as the
// tests pass: unknown until the record itself is valid, other disk until size and block size fit,
// then block list.
int HrcProbe(File &f, DM_UNIT *unit, DM_PROBEINFO *info) {
    LONG size = f.Size();
    // The record is handled as longwords, so its size must be a multiple of four.
    if (size < 100 || size % 4) return DM_LAYOUT_UNKNOWN;
    auto *record = static_cast<ULONG *>(IExec->AllocVec(ULONG(size), MEMF_ANY));
    if (!record) return DM_LAYOUT_NO_MEMORY;
    int result = DM_LAYOUT_UNKNOWN;
    // The caller has already read from the file, so it is rewound first. One entry makes 104 bytes
    // and each further one adds 60: 224 bytes must declare 120 / 60 + 1 = 3 entries. At 100 bytes
    // the subtraction wraps to a huge count, which the 0x10000 bound turns away.
    if (IDOS->Seek(f.get(), 0, OFFSET_BEGINNING) >= 0 && f.Read(record, ULONG(size)) && record[0] == kHRC2 &&
        record[1] == ULONG(size - 104) / 60 + 1 && record[1] < 0x10000 &&
        dm_checksum(record, UWORD(size / 4 - 1), ULONG(size / 4), 1) == DM_SUM_RIGHT) {
        // The needed size is taken from the first source that is filled in: longword 3 itself,
        // else longword 5 times longword 4, else the product of longwords 4, 6 and 7. With 1000,
        // 16 and 63 the last gives 1008000 blocks.
        UQUAD needs = record[3]                  ? UQUAD(record[3])
                      : record[5] && record[4]   ? UQUAD(record[5]) * record[4]
                                                 : UQUAD(record[4]) * record[6] * record[7];
        const DM_GEOMETRY &g = unit->du_Geometry;
        result = DM_LAYOUT_OTHER_DISK;
        if (g.dg_Capacity >= needs && record[2] == g.dg_BlockSize) {
            info->pi_Description[0] = 0;
            info->pi_Partitions = UWORD(record[1]);
            info->pi_FileSystems = 0;
            result = DM_LAYOUT_BLOCKLIST;
        }
    }
    IExec->FreeVec(record);
    return result;
}

// Rounds up, so 512 bytes in blocks of 512 take 1 and 513 take 2. A block size of zero gives the
// largest number instead of a division by zero.
ULONG Blocks(ULONG bytes, ULONG per) { return per ? (bytes + per - 1) / per : 0xFFFFFFFFUL; }

// The blocks the file's layout would take in the unit's rigid-disk area.
int DeepEstimate(File &f, const Header &h, DM_UNIT *unit, DM_PROBEINFO *info) {
    const RigidDiskBlock &rdb = unit->du_Model.um_RDB.ri_Block;
    const ULONG B = rdb.rdb_BlockBytes;
    // Code is counted below with B - 20 bytes per block, so a block must be larger than the 20
    // bytes its own header takes.
    if (B <= 20) return DM_LAYOUT_DAMAGED;
    UQUAD blocks = 0;
    ::Chunk c;
    // Leaves the file at the data of the wanted chunk, with its header in c. Reaching "STOP" first
    // counts as not found.
    auto skipTo = [&](ULONG id) {
        for (;;) {
            if (!f.Chunk(&c) || c.id == kSTOP) return false;
            if (c.id == id) return true;
            if (!f.Skip(c.length)) return false;
        }
    };
    // The caller has consumed the geometry chunk's header but not its data, so the data is stepped
    // over before the search starts.
    if (!f.Skip(sizeof(DM_GEOMETRY)) || !skipTo(kPRDB) || c.length != 512) return DM_LAYOUT_DAMAGED;
    blocks += Blocks(512, B);
    f.Skip(c.length);
    if (h.partitions) {
        if (!skipTo(kPPAR)) return DM_LAYOUT_DAMAGED;
        blocks += Blocks(c.length, B);
        f.Skip(c.length);
    }
    if (!f.Chunk(&c)) return DM_LAYOUT_DAMAGED;
    // A "PRDB" chunk at this place holds bad blocks, since the save uses that id twice. The loop
    // ends with the header of the first chunk of another kind already in c.
    while (c.id == kPERR || c.id == kPRDB || c.id == kPDIL || c.id == kPA1B) {
        // With blocks of 512 bytes each carries 492 bytes of code, so 1000 bytes take 3 blocks.
        if (c.id == kPA1B) blocks += Blocks(c.length, B - 20);
        if (!f.Skip(c.length) || !f.Chunk(&c)) return DM_LAYOUT_DAMAGED;
    }
    if (h.filesystems) {
        if (c.id != kPFSY) return DM_LAYOUT_DAMAGED;
        blocks += Blocks(ULONG(h.filesystems) * sizeof(DM_FILESYS), B);
        for (ULONG i = 0; i < h.filesystems; i++) {
            DM_FILESYS entry;
            // The header of the first entry was read by the loop above; reading another one for
            // entry 0 would lose it.
            if (i > 0 && !f.Chunk(&c)) return DM_LAYOUT_DAMAGED;
            if (c.id != kPFSY || c.length != sizeof entry || !f.Read(&entry, sizeof entry)) return DM_LAYOUT_DAMAGED;
            // The second longword holds the size of the filesystem's code; when it is not zero, a
            // "PFSL" chunk with that code follows the entry.
            if (entry.df_Block.fhb_Reserved1[1]) {
                if (!Expect(f, kPFSL, &c)) return DM_LAYOUT_DAMAGED;
                blocks += Blocks(c.length, B - 20);
                f.Skip(c.length);
            }
        }
    }
    // The area ends where the partitionable cylinders begin: LoCylinder 2 with 1008 blocks per
    // cylinder leaves 2016 blocks. Too little room is no failure; the answer stays DONE and only
    // the flag tells.
    if (UQUAD(rdb.rdb_LoCylinder) * rdb.rdb_CylBlocks < blocks) info->pi_TooBig = 1;
    return DM_LAYOUT_DONE;
}

} // namespace

// Format 0 has entries of 4 bytes, formats 4 and 5 of 12. Lists in format 0xFFFE are equal only
// when empty, and an unknown format never compares equal, whatever its count.
BOOL dm_compare_defect_list(const void *a, const void *b, ULONG count, UWORD format) {
    switch (format) {
    case 0: return memcmp(a, b, UQUAD(count) * 4) == 0;
    case 4:
    case 5: return memcmp(a, b, UQUAD(count) * 12) == 0;
    case 0xFFFE: return count == 0;
    default: return FALSE;
    }
}

// Writes the chunks in the one order that dm_layout_restore accepts. If a write fails midway the
// file lacks its "STOP" chunk, and dm_layout_file_check then refuses it.
int dm_layout_save(DM_UNIT *unit, CONST_STRPTR fileName, UWORD overwrite, CONST_STRPTR description) {
    const DM_UNITMODEL &m = unit->du_Model;
    const ULONG partitions = dm_unit_entry_count(unit, DM_LIST_PARTITIONS);
    const ULONG filesystems = dm_unit_entry_count(unit, DM_LIST_FILESYSTEMS);
    const ULONG badBlocks = dm_unit_badblock_count(unit);
    // A unit with errors, without a rigid disk block or without partitions has no layout worth a
    // file; this is settled before the file is touched.
    if ((m.um_State & (DMUS_ERRORS | DMUS_NOTDISK | DMUS_NORDB)) || partitions == 0) return DM_LAYOUT_NOTHING;
    Header h{};
    h.id = kPCPF;
    h.version = DM_PCPF_VERSION;
    h.filesystems = UWORD(filesystems);
    h.partitions = UWORD(partitions);
    // A bit needs both a pointer and a size. The chunks further down are written by these same
    // bits, so header and contents cannot disagree.
    h.content = (m.um_DriveInit && m.um_DriveInitSize ? kHasDriveInit : 0) | (badBlocks ? kHasBadBlocks : 0) |
                (m.um_BootCode && m.um_BootCodeSize ? kHasBootCode : 0);
    // The header starts zeroed and the last byte is left out of the copy, so even a description
    // that is too long ends in a null.
    if (description) strncpy(h.description, description, sizeof h.description - 1);
    if (!overwrite) {
        // Has to run before the open below, because MODE_NEWFILE empties a file that already
        // exists.
        if (BPTR lock = IDOS->Lock(fileName, SHARED_LOCK)) {
            IDOS->UnLock(lock);
            return DM_LAYOUT_EXISTS;
        }
    }
    File f(fileName, MODE_NEWFILE);
    if (!f) return DM_LAYOUT_WRITE_FAILED;
    auto chunk = [&](ULONG id, const void *data, ULONG length) {
        ::Chunk c{id, length};
        return f.Write(&c, sizeof c) && f.Write(data, length);
    };
    const DM_DEFECTS &d = Defects(unit);
    struct {
        ULONG primary, grown;
        UWORD primaryFormat, grownFormat;
        ULONG unused[2];
    } defects{d.df_PrimaryCount, d.df_GrownCount, d.df_PrimaryFormat, d.df_GrownFormat, {0, 0}};
    // A list without entries in memory contributes no bytes. The counts are set to match below,
    // because CompareDefects works out the chunk's length from them.
    UQUAD l1 = d.df_PrimaryEntries ? DefectBytes(d.df_PrimaryCount, d.df_PrimaryFormat) : 0;
    UQUAD l2 = d.df_GrownEntries ? DefectBytes(d.df_GrownCount, d.df_GrownFormat) : 0;
    // The bound leaves room for the 20 bytes of the fixed record within the signed 31-bit range
    // that File::Skip and Seek can handle.
    if (l1 + l2 > 0x7FFFFF00) return DM_LAYOUT_WRITE_FAILED;
    if (!l1) defects.primary = 0;
    if (!l2) defects.grown = 0;
    // The order of these four values is the order in which dm_layout_restore puts them back.
    const ULONG errors[4] = {m.um_RDBErrors, m.um_RDBWarnings, m.um_BadBlockState, m.um_DriveInitState};
    // This header is written by hand instead of through the chunk helper because its data comes
    // from three separate places.
    const ::Chunk defectHeader{kPSDL, 20 + ULONG(l1 + l2)};
    bool ok = f.Write(&h, sizeof h) && chunk(kPSGE, &unit->du_Geometry, sizeof(DM_GEOMETRY)) &&
              f.Write(&defectHeader, sizeof defectHeader) && f.Write(&defects, 20) &&
              f.Write(d.df_PrimaryEntries, ULONG(l1)) && f.Write(d.df_GrownEntries, ULONG(l2));
    ok = ok && chunk(kPRDB, &m.um_RDB, sizeof m.um_RDB) && chunk(kPERR, errors, sizeof errors);
    // Bad blocks share the id of the rigid disk block; readers tell them apart by their place
    // behind "PERR" and by the content bit.
    if (ok && badBlocks) ok = chunk(kPRDB, m.um_BadBlocks, badBlocks * sizeof(DM_BADBLOCK));
    if (ok) ok = chunk(kPPAR, m.um_Partitions, partitions * sizeof(DM_PARTITION));
    if (ok && (h.content & kHasDriveInit)) ok = chunk(kPDIL, m.um_DriveInit, m.um_DriveInitSize);
    if (ok && (h.content & kHasBootCode)) ok = chunk(kPA1B, m.um_BootCode, m.um_BootCodeSize);
    for (ULONG i = 0; ok && i < filesystems; i++) {
        const DM_FILESYS &fs = m.um_FileSys[i];
        ok = chunk(kPFSY, &fs, sizeof fs);
        ULONG size = fs.df_Block.fhb_Reserved1[1];
        auto *code = reinterpret_cast<const void *>(fs.df_Block.fhb_Reserved1[0]);
        // A size without code fails the save, as the restore expects a code chunk wherever the
        // entry gives a size.
        if (ok && size) ok = code && chunk(kPFSL, code, size);
    }
    ok = ok && chunk(kSTOP, nullptr, 0);
    return ok ? DM_LAYOUT_DONE : DM_LAYOUT_WRITE_FAILED;
}

// Walks the chunks from the start and accepts the file only if known ids lead to a "STOP" within
// its size. The contents of header and chunks are not judged here. The caller's file position is
// put back at the end.
BOOL dm_layout_file_check(BPTR file) {
    // Seek returns the position before the move, which is what gets restored; -1 means the seek
    // failed.
    LONG position = IDOS->Seek(file, 0, OFFSET_BEGINNING);
    alignas(4) FileInfoBlock fib{};
    LONG size = IDOS->ExamineFH(file, &fib) ? fib.fib_Size : -1;
    BOOL valid = FALSE;
    Header h;
    Chunk c;
    if (position >= 0 && size >= LONG(DM_PCPF_HEADER_BYTES) && IDOS->FRead(file, &h, 1, sizeof h) == sizeof h &&
        IDOS->FRead(file, &c, 1, sizeof c) == sizeof c) {
        // Marks the end of the chunk header just read: 160 + 8 = 168 for the first.
        UQUAD at = sizeof h + sizeof c;
        for (;;) {
            if (c.id == kSTOP) {
                valid = TRUE;
                break;
            }
            bool known = false;
            for (ULONG id : {kPCPF, kPSGE, kPSDL, kPRDB, kPERR, kPPAR, kPDIL, kPA1B, kPFSY, kPFSL}) known |= c.id == id;
            // Both the data and the next chunk header must lie inside the file. From 168, a chunk
            // of 20 bytes needs 196. The sum is 64-bit, so a huge length cannot wrap, and the
            // growth of at least 8 per round bounds the loop.
            if (!known || at + c.length + 8 > UQUAD(size)) break;
            at += c.length + 8;
            if (IDOS->Seek(file, LONG(c.length), OFFSET_CURRENT) < 0 || IDOS->FRead(file, &c, 1, sizeof c) != sizeof c) break;
        }
    }
    // The callers in this file go on reading from where they were, just behind the header.
    if (position >= 0) IDOS->Seek(file, position, OFFSET_BEGINNING);
    return valid;
}

// Answers whether a file could be used on the unit, without changing the unit's layout. The
// shallow probe demands the same disk; the deep one skips that comparison and estimates the room
// in the rigid-disk area instead.
int dm_layout_probe(DM_UNIT *unit, CONST_STRPTR fileName, DM_PROBEINFO *info, UWORD deep) {
    info->pi_TooBig = 0;
    File f(fileName, MODE_OLDFILE);
    if (!f) return DM_LAYOUT_NO_FILE;
    Header h;
    if (!f.Read(&h, sizeof h) || h.id != kPCPF) return HrcProbe(f, unit, info);
    if (h.version != DM_PCPF_VERSION) return DM_LAYOUT_VERSION;
    if (!dm_layout_file_check(f.get())) return DM_LAYOUT_DAMAGED;
    memcpy(info->pi_Description, h.description, sizeof info->pi_Description);
    // The bytes come from the file and need not end in a null.
    info->pi_Description[sizeof info->pi_Description - 1] = 0;
    info->pi_Partitions = h.partitions;
    info->pi_FileSystems = h.filesystems;
    if (deep) {
        ::Chunk c;
        if (!f.Chunk(&c) || c.id != kPSGE || c.length != sizeof(DM_GEOMETRY)) return DM_LAYOUT_DAMAGED;
        return DeepEstimate(f, h, unit, info);
    }
    DM_GEOMETRY g;
    int same = SameDisk(f, unit, &g);
    return same ? same : DM_LAYOUT_DONE;
}

// Replaces the unit's layout with the file's. All refusals up to the new pool leave the old layout
// in place; after the pools are exchanged a failure leaves only the sections read so far.
int dm_layout_restore(DM_UNIT *unit, CONST_STRPTR fileName) {
    File f(fileName, MODE_OLDFILE);
    Header h;
    if (int bad = OpenLayout(f, &h)) return bad;
    // A file that was cut short is not taken, even where its chunks would read.
    if (!dm_layout_file_check(f.get())) return DM_LAYOUT_DAMAGED;
    DM_GEOMETRY g;
    if (int other = SameDisk(f, unit, &g)) return other == DM_LAYOUT_NO_MEMORY ? DM_LAYOUT_DAMAGED : other;
    unit->du_Geometry = g;

    DM_UNITMODEL &m = unit->du_Model;
    // The new pool is made before the old one goes, so lack of memory here costs nothing of the
    // model.
    APTR pool = IExec->CreatePool(unit->du_Defaults ? unit->du_Defaults->dd_BufMemType : MEMF_ANY, DM_UNIT_POOL_PUDDLE,
                                  DM_UNIT_POOL_THRESH);
    if (!pool) return DM_LAYOUT_NO_MEMORY;
    // Nothing of the old model may point into the pool that goes.
    dm_model_forget_sections(&m);
    if (m.um_Pool) IExec->DeletePool(m.um_Pool);
    m.um_Pool = pool;

    bool noMemory = false;
    // Captures by reference, so it sees the flag as it stands when a read has failed.
    auto fail = [&] { return noMemory ? DM_LAYOUT_NO_MEMORY : DM_LAYOUT_DAMAGED; };
    Chunk c;
    ULONG errors[4];
    if (!Expect(f, kPRDB, &c) || c.length != sizeof m.um_RDB || !f.Read(&m.um_RDB, sizeof m.um_RDB)) return fail();
    if (!Expect(f, kPERR, &c) || c.length != sizeof errors || !f.Read(errors, sizeof errors)) return fail();
    m.um_RDBErrors = errors[0];
    m.um_RDBWarnings = errors[1];
    m.um_BadBlockState = errors[2];
    m.um_DriveInitState = errors[3];
    APTR memory;
    // The chunk itself gives the number of entries, so its length must be a whole multiple of one
    // entry.
    if (h.content & kHasBadBlocks) {
        if (!Expect(f, kPRDB, &c) || c.length % sizeof(DM_BADBLOCK) || !ReadInto(f, pool, c.length, &memory, &noMemory))
            return fail();
        m.um_BadBlocks = static_cast<DM_BADBLOCK *>(memory);
        m.um_BadBlockCount = c.length / sizeof(DM_BADBLOCK);
    }
    if (h.partitions) {
        // Here the header gives the count, and the chunk's length must agree with it exactly. The
        // count enters the model only after the whole table was read.
        if (!Expect(f, kPPAR, &c) || c.length != ULONG(h.partitions) * sizeof(DM_PARTITION) ||
            !ReadInto(f, pool, c.length, &memory, &noMemory))
            return fail();
        m.um_Partitions = static_cast<DM_PARTITION *>(memory);
        m.um_PartitionCount = h.partitions;
    }
    if (h.content & kHasDriveInit) {
        if (!Expect(f, kPDIL, &c) || !ReadInto(f, pool, c.length, &m.um_DriveInit, &noMemory)) return fail();
        m.um_DriveInitSize = c.length;
    }
    if (h.content & kHasBootCode) {
        if (!Expect(f, kPA1B, &c) || !ReadInto(f, pool, c.length, &m.um_BootCode, &noMemory)) return fail();
        m.um_BootCodeSize = c.length;
    }
    if (h.filesystems) {
        auto *entries = static_cast<DM_FILESYS *>(IExec->AllocPooled(pool, ULONG(h.filesystems) * sizeof(DM_FILESYS)));
        if (!entries) return DM_LAYOUT_NO_MEMORY;
        // The entries count only once each is whole.
        m.um_FileSys = entries;
        for (ULONG i = 0; i < h.filesystems; i++) {
            DM_FILESYS &fs = entries[i];
            if (!Expect(f, kPFSY, &c) || c.length != sizeof fs || !f.Read(&fs, sizeof fs)) return fail();
            ULONG size = fs.df_Block.fhb_Reserved1[1];
            // The pointer in the file is an address from the time of the save and means nothing
            // now. It stays zero until the code has been loaded.
            fs.df_Block.fhb_Reserved1[0] = 0;
            if (size) {
                if (!Expect(f, kPFSL, &c) || c.length != size || !ReadInto(f, pool, size, &memory, &noMemory)) {
                    // Without its code the entry must not claim a size either.
                    fs.df_Block.fhb_Reserved1[1] = 0;
                    return fail();
                }
                fs.df_Block.fhb_Reserved1[0] = reinterpret_cast<ULONG>(memory);
            }
            // Raised entry by entry, so a failure at entry 2 leaves a count of 2 complete
            // filesystems.
            m.um_FileSysCount = UWORD(i + 1);
        }
    }
    m.um_State &= ~DMUS_NORDB;
    dm_unit_mark_changed(unit, DMUS_CHG_ALL);
    return DM_LAYOUT_DONE;
}

// ---- block-list records -----------------------------------------------------------------

int dm_blocklist_import(DM_UNIT *unit, CONST_STRPTR fileName, DM_DEVICE *device) {
    File f(fileName, MODE_OLDFILE);
    if (!f) return DM_IMPORT_NO_FILE;
    LONG size = f.Size();
    if (size < 100) return DM_IMPORT_INVALID;
    auto *record = static_cast<ULONG *>(IExec->AllocVec(ULONG(size), MEMF_ANY));
    if (!record) return DM_IMPORT_NO_MEMORY;
    // Frees the record on every return below, early refusals included.
    struct Free {
        ULONG *p;
        ~Free() { IExec->FreeVec(p); }
    } freeRecord{record};
    if (!f.Read(record, ULONG(size))) return DM_IMPORT_INVALID;
    const ULONG n = record[1], blockBytes = record[2], cylinders = record[4], cylBlocks = record[5];
    // The same tests of id, entry count and checksum as in HrcProbe. They also guarantee at least
    // one entry, which the use of entry 0 below needs.
    if (record[0] != kHRC2 || n != ULONG(size - 104) / 60 + 1 || n >= 0x10000 ||
        dm_checksum(record, UWORD(size / 4 - 1), ULONG(size / 4), 1) != DM_SUM_RIGHT)
        return DM_IMPORT_INVALID;
    // A record that cannot describe this disk is refused before the model changes: it
    // needs a cylinder size, the unit's block size and room on the unit.
    const DM_GEOMETRY &g = unit->du_Geometry;
    if (cylBlocks == 0 || cylinders == 0 || blockBytes != g.dg_BlockSize ||
        UQUAD(cylBlocks) * cylinders > g.dg_Capacity)
        return DM_IMPORT_INVALID;
    // From here on the unit's former layout is replaced.
    if (!dm_unit_new_layout(unit, device->dv_Addresses)) return DM_IMPORT_NO_MEMORY;

    RigidDiskBlock &rdb = unit->du_Model.um_RDB.ri_Block;
    // Entries start at byte 40 and take 60 bytes each: with one entry 40 + 60 leaves the last 4 of
    // the 104 bytes. Within an entry the name starts at byte 28.
    const auto *entries = reinterpret_cast<const UBYTE *>(record) + 40;
    auto entryLong = [&](ULONG i, ULONG offset) { return *reinterpret_cast<const ULONG *>(entries + 60 * i + offset); };
    rdb.rdb_BlockBytes = blockBytes;
    rdb.rdb_CylBlocks = cylBlocks;
    rdb.rdb_HiCylinder = cylinders - 1;
    // Reserves about a megabyte in front of the partitions, rounded down to whole cylinders:
    // 1048576 / (1008 * 512) gives 2. A first entry that starts lower pulls the limit down with
    // it.
    rdb.rdb_LoCylinder = ULONG(1048576ull / (UQUAD(cylBlocks) * blockBytes));
    if (entryLong(0, 0) < rdb.rdb_LoCylinder) rdb.rdb_LoCylinder = entryLong(0, 0);
    rdb.rdb_AutoParkSeconds = 0;
    for (ULONG i = 0; i < n; i++) {
        char name[DM_DRIVENAME_SIZE];
        memcpy(name, entries + 60 * i + 28, sizeof name - 1);
        name[sizeof name - 1] = 0;
        const ULONG low = entryLong(i, 0);
        // An entry without a name gets a free drive name of this device, cut to the buffer if need
        // be.
        if (!name[0]) {
            STRPTR free = dm_free_drive_name(device, 0);
            if (free) snprintf(name, sizeof name, "%s", free);
        }
        // An entry that cannot be created is left out and the others still follow.
        if (dm_partition_create_at(unit, low, entryLong(i, 4), entryLong(i, 20), entryLong(i, 8) & 0xFFFF, FALSE,
                                   name) != 0)
            continue;
        DM_UNITMODEL &m = unit->du_Model;
        for (ULONG p = 0; p < m.um_PartitionCount; p++) {
            ULONG *env = m.um_Partitions[p].dp_Block.pb_Environment;
            // Creation returns a status and no index, so the new partition is found again by its
            // low cylinder. Only then can the values that creation takes no argument for be filled
            // in.
            if (env[DE_LOWCYL] != low) continue;
            env[DE_RESERVEDBLKS] = entryLong(i, 12);
            env[DE_PREFAC] = entryLong(i, 16);
            env[DE_BOOTPRI] = entryLong(i, 24);
        }
    }
    dm_unit_check(unit, device->dv_Addresses, 0);
    dm_repair(unit, 0, DM_KIND_RDB, 1, 10);
    dm_unit_update_state(unit);
    return DM_IMPORT_DONE;
}

// ---- fitting a layout file onto another disk ---------------------------------------------

namespace {

double AreaBytes(const RigidDiskBlock &r) {
    return (double(r.rdb_HiCylinder) - double(r.rdb_LoCylinder)) * r.rdb_CylBlocks * r.rdb_BlockBytes;
}
// Both end cylinders count: 2 to 101 with 1008 blocks of 512 bytes is 100 cylinders, or 51609600
// bytes. A reversed range gives 0 instead of wrapping.
UQUAD AreaBytes64(const RigidDiskBlock &r) {
    if (r.rdb_HiCylinder < r.rdb_LoCylinder) return 0;
    return (UQUAD(r.rdb_HiCylinder) - r.rdb_LoCylinder + 1) * r.rdb_CylBlocks * r.rdb_BlockBytes;
}
// DE_SIZEBLOCK counts longwords, hence the 4: 128 * 4 * 63 * 16 gives 516096 bytes per cylinder.
UQUAD CylBytes(const ULONG *env) { return UQUAD(env[DE_SIZEBLOCK]) * 4 * env[DE_BLKSPERTRACK] * env[DE_NUMHEADS]; }
// 128 longwords and 8 sectors per block make 4096 bytes; only the low word of DE_SECSPERBLK
// counts.
ULONG BlockBytes(const ULONG *env) { return ULONG(env[DE_SIZEBLOCK] * 4 * (env[DE_SECSPERBLK] & 0xFFFF)); }

BOOL SectorsOnly(DM_DEVICE *device, DM_UNIT *unit, ULONG dosType) {
    return (dosType >> 8) == 0x444F53 ? dm_ffs_block_ok(device, FALSE, unit, dosType) : TRUE;
}

std::string_view NameOf(const DM_PARTITION &p) {
    // The drive name starts with a length byte. It comes from a file, so it is capped to what the
    // field can hold.
    ULONG n = p.dp_Block.pb_DriveName[0] < DM_DRIVENAME_SIZE ? p.dp_Block.pb_DriveName[0] : DM_DRIVENAME_SIZE - 1;
    return std::string_view(reinterpret_cast<const char *>(p.dp_Block.pb_DriveName + 1), n);
}

// Finds a partition by its first cylinder, after CreateAt has told only whether it succeeded; null
// when none starts there.
DM_PARTITION *PartitionAt(DM_UNIT *unit, ULONG low) {
    DM_UNITMODEL &m = unit->du_Model;
    for (ULONG i = 0; i < m.um_PartitionCount; i++)
        if (m.um_Partitions[i].dp_Block.pb_Environment[DE_LOWCYL] == low) return &m.um_Partitions[i];
    return nullptr;
}

bool CreateAt(DM_DEVICE *device, DM_UNIT *unit, const DM_PARTITION &from, ULONG low, ULONG high) {
    const ULONG *env = from.dp_Block.pb_Environment;
    // The view has no terminating null, so a string is made for the call that wants one.
    std::string name(NameOf(from));
    return dm_partition_create_at(unit, low, high, env[DE_DOSTYPE], BlockBytes(env),
                                  SectorsOnly(device, unit, env[DE_DOSTYPE]), name.c_str()) == 0;
}

} // namespace

// Mode 0 scales the partitions to the unit's area. Other modes keep byte sizes and gaps when the
// area is at least as large as the file's. On a smaller one mode 1 keeps distances from the end,
// mode 2 positions from the start, and further values scale.
int dm_layout_fit(DM_UNIT *unit, CONST_STRPTR fileName, UBYTE mode, DM_DEVICE *device, UWORD *grew) {
    *grew = 0;
    File f(fileName, MODE_OLDFILE);
    Header h;
    if (int bad = OpenLayout(f, &h)) return bad;
    if (!dm_layout_file_check(f.get())) return DM_LAYOUT_DAMAGED;
    ::Chunk c;
    // The geometry is stepped over without a comparison, since the file may come from a disk of
    // another size.
    if (!f.Chunk(&c) || c.id != kPSGE || c.length != sizeof(DM_GEOMETRY) || !f.Skip(c.length)) return DM_LAYOUT_DAMAGED;

    DM_UNITMODEL &m = unit->du_Model;
    // The unit's own rigid disk block stays the target of the fit, so a unit without one is given
    // a new layout first. Otherwise only the pool behind the sections is exchanged.
    if (m.um_State & DMUS_NORDB) {
        if (!dm_unit_new_layout(unit, device->dv_Addresses)) return DM_LAYOUT_NO_MEMORY;
    } else {
        APTR fresh = IExec->CreatePool(unit->du_Defaults ? unit->du_Defaults->dd_BufMemType : MEMF_ANY,
                                       DM_UNIT_POOL_PUDDLE, DM_UNIT_POOL_THRESH);
        if (!fresh) return DM_LAYOUT_NO_MEMORY;
        dm_model_forget_sections(&m);
        if (m.um_Pool) IExec->DeletePool(m.um_Pool);
        m.um_Pool = fresh;
    }
    APTR pool = m.um_Pool;
    bool pending = false;
    // One chunk header can be handed back: with pending set, the header already in c is delivered
    // once more instead of reading the next.
    auto next = [&] { return pending ? (pending = false, true) : f.Chunk(&c); };
    auto skipTo = [&](ULONG id) {
        for (;;) {
            if (!next() || c.id == kSTOP) return false;
            if (c.id == id) return true;
            if (!f.Skip(c.length)) return false;
        }
    };
    // The file's block goes to a local, as it serves only to measure the old area and never
    // replaces the unit's.
    DM_RDBIMAGE file;
    if (!skipTo(kPRDB) || c.length != sizeof file || !f.Read(&file, sizeof file)) return DM_LAYOUT_DAMAGED;
    const RigidDiskBlock &F = file.ri_Block;
    if (f.Chunk(&c)) {
        if (c.id == kPERR) f.Skip(c.length);
        else pending = true;
    }
    const ULONG P = h.partitions;
    DM_PARTITION *parts = nullptr;
    if (P) {
        if (!skipTo(kPPAR) || c.length != P * sizeof(DM_PARTITION)) return DM_LAYOUT_DAMAGED;
        parts = static_cast<DM_PARTITION *>(IExec->AllocPooled(pool, c.length));
        if (!parts) return DM_LAYOUT_NO_MEMORY;
        if (!f.Read(parts, c.length)) return DM_LAYOUT_DAMAGED;
    }
    bool more = next();
    // The drive init data is passed over and not taken to the other disk, while boot code and
    // filesystems are.
    if (more && c.id == kPDIL) more = f.Skip(c.length) && f.Chunk(&c);
    if (more && c.id == kPA1B) {
        APTR boot;
        bool noMemory = false;
        if (!ReadInto(f, pool, c.length, &boot, &noMemory)) return noMemory ? DM_LAYOUT_NO_MEMORY : DM_LAYOUT_DAMAGED;
        m.um_BootCode = boot;
        m.um_BootCodeSize = c.length;
        more = f.Chunk(&c);
    }
    if (more && c.id != kSTOP && h.filesystems) {
        auto *entries = static_cast<DM_FILESYS *>(IExec->AllocPooled(pool, ULONG(h.filesystems) * sizeof(DM_FILESYS)));
        if (!entries) return DM_LAYOUT_NO_MEMORY;
        m.um_FileSys = entries;
        for (ULONG i = 0; i < h.filesystems; i++) {
            DM_FILESYS &fs = entries[i];
            if ((i > 0 && !f.Chunk(&c)) || c.id != kPFSY || c.length != sizeof fs || !f.Read(&fs, sizeof fs))
                return DM_LAYOUT_DAMAGED;
            ULONG size = fs.df_Block.fhb_Reserved1[1];
            fs.df_Block.fhb_Reserved1[0] = 0;
            if (size) {
                APTR code;
                bool noMemory = false;
                if (!f.Chunk(&c) || c.id != kPFSL || c.length != size || !ReadInto(f, pool, size, &code, &noMemory)) {
                    fs.df_Block.fhb_Reserved1[1] = 0;
                    return noMemory ? DM_LAYOUT_NO_MEMORY : DM_LAYOUT_DAMAGED;
                }
                fs.df_Block.fhb_Reserved1[0] = reinterpret_cast<ULONG>(code);
            }
            m.um_FileSysCount = UWORD(i + 1);
        }
    }

    RigidDiskBlock &R = m.um_RDB.ri_Block;
    const UQUAD Cu = UQUAD(R.rdb_CylBlocks) * R.rdb_BlockBytes;
    // Cylinder bytes are the divisor in all three ways below.
    if (Cu == 0) return DM_LAYOUT_DAMAGED;
    const double U = AreaBytes(R), V = AreaBytes(F);
    if (U >= V && mode != 0) {
        // The same byte layout: each partition after the same gap, of the same size.
        ULONG cursor = R.rdb_LoCylinder;
        for (ULONG k = 0; k < P; k++) {
            const ULONG *env = parts[k].dp_Block.pb_Environment;
            const UQUAD Ck = CylBytes(env);
            ULONG gap = k == 0 ? env[DE_LOWCYL] - F.rdb_LoCylinder : env[DE_LOWCYL] - parts[k - 1].dp_Block.pb_Environment[DE_UPPERCYL] - 1;
            // Reversed ranges are left out, and so are partitions that start before the end of
            // their predecessor, whose gap comes out negative.
            if (env[DE_UPPERCYL] < env[DE_LOWCYL] || LONG(gap) < 0) continue;
            // Gaps round down and sizes round up, so a partition never shrinks. On cylinders twice
            // as large, a gap of 3 becomes 1 and 101 cylinders become 51.
            UQUAD low = cursor + UQUAD(gap) * Ck / Cu;
            UQUAD cylinders = ((UQUAD(env[DE_UPPERCYL]) - env[DE_LOWCYL] + 1) * Ck + Cu - 1) / Cu;
            UQUAD high = low + cylinders - 1;
            // A partition that ends beyond the disk or is refused leaves the cursor alone, so a
            // smaller one behind it may still take the room.
            if (high > R.rdb_HiCylinder || !CreateAt(device, unit, parts[k], ULONG(low), ULONG(high))) continue;
            cursor = ULONG(high + 1);
            if (DM_PARTITION *made = PartitionAt(unit, ULONG(low))) {
                PartitionBlock &to = made->dp_Block;
                const PartitionBlock &from = parts[k].dp_Block;
                memcpy(to.pb_DriveName, from.pb_DriveName, sizeof to.pb_DriveName);
                // Copies what creation could not know. Surfaces, track size and cylinders stay as
                // they were made for this unit.
                for (int e : {DE_RESERVEDBLKS, DE_PREFAC, DE_INTERLEAVE}) to.pb_Environment[e] = from.pb_Environment[e];
                for (int e = DE_NUMBUFFERS; e <= DE_BOOTBLOCKS; e++) to.pb_Environment[e] = from.pb_Environment[e];
                to.pb_Flags = from.pb_Flags;
                to.pb_DevFlags = from.pb_DevFlags;
            }
        }
    } else if (mode != 1 && mode != 2) {
        // Scaled: every gap and partition keeps its share of the area.
        const double r = V > 0 ? U / V : 1;
        const ULONG area = dm_rdb_area_blocks(unit);
        // The scaled way may enlarge the rigid-disk area. If 2100 blocks are needed at 1008 per
        // cylinder, LoCylinder becomes 3 and the caller learns of it through grew.
        if (area != DM_AREA_UNFIT && UQUAD(R.rdb_LoCylinder) * R.rdb_CylBlocks < area) {
            *grew = 1;
            R.rdb_LoCylinder = ULONG((UQUAD(area) + R.rdb_CylBlocks - 1) / R.rdb_CylBlocks);
        }
        // Has to be noted before the loop, which overwrites these cylinders.
        bool endedAtHigh = P && parts[P - 1].dp_Block.pb_Environment[DE_UPPERCYL] == F.rdb_HiCylinder;
        double c = R.rdb_LoCylinder;
        ULONG surfaces, perTrack;
        dm_split_factor(R.rdb_CylBlocks, &surfaces, &perTrack);
        ULONG kept = 0, previousHigh = 0;
        for (ULONG k = 0; k < P; k++) {
            ULONG *env = parts[k].dp_Block.pb_Environment;
            // Gaps come from the file's cylinders, before this loop moves the partitions.
            ULONG gap = k == 0 ? env[DE_LOWCYL] - F.rdb_LoCylinder : env[DE_LOWCYL] - previousHigh - 1;
            previousHigh = env[DE_UPPERCYL];
            // Cylinder and block bytes must be taken from the file's values before the environment
            // is rewritten for the unit.
            const double Ck = double(CylBytes(env));
            const ULONG oldBlock = BlockBytes(env);
            if (LONG(gap) > 0) c += std::floor(double(gap) * F.rdb_CylBlocks * F.rdb_BlockBytes * r / double(Cu));
            // At a ratio of 0.5 and equal cylinder sizes, 101 cylinders become 50.
            double cylinders = std::floor(Ck * (double(env[DE_UPPERCYL]) - env[DE_LOWCYL] + 1) * r / double(Cu));
            // A partition is at least one cylinder; its end is its start plus its size less one.
            double e = c + (cylinders < 1 ? 1 : cylinders) - 1;
            // Once the disk is used up, this partition and all behind it are dropped; kept then
            // counts the ones that remain.
            if (c > R.rdb_HiCylinder) break;
            if (e > R.rdb_HiCylinder) e = R.rdb_HiCylinder;
            env[DE_SIZEBLOCK] = R.rdb_BlockBytes / 4;
            env[DE_NUMHEADS] = surfaces;
            env[DE_BLKSPERTRACK] = perTrack;
            env[DE_SECSPERBLK] = 1;
            env[DE_INTERLEAVE] = 0;
            env[DE_LOWCYL] = ULONG(c);
            env[DE_UPPERCYL] = ULONG(e);
            // One sector per block is only the starting value; the old block size is asked for
            // once the new geometry stands.
            dm_partition_set_block_size(&parts[k], oldBlock, SectorsOnly(device, unit, env[DE_DOSTYPE]));
            c = e + 1;
            kept = k + 1;
        }
        // The table read from the file becomes the model's own, which works because it was
        // allocated from the model's pool.
        m.um_Partitions = kept ? parts : nullptr;
        m.um_PartitionCount = UWORD(kept);
        // Rounding down can leave cylinders over at the end. A last partition that filled its old
        // disk is stretched over them, but only if none was dropped.
        if (endedAtHigh && kept == P && kept && parts[kept - 1].dp_Block.pb_Environment[DE_UPPERCYL] < R.rdb_HiCylinder)
            parts[kept - 1].dp_Block.pb_Environment[DE_UPPERCYL] = R.rdb_HiCylinder;
        dm_unit_mark_changed(unit, DMUS_CHG_PARTITIONS);
    } else {
        // A smaller disk: the partitions keep their byte positions (mode 2) or their
        // distance from the end (mode 1), as far as the disk reaches.
        const UQUAD E = AreaBytes64(R);
        // The bytes by which the unit falls short, used as a shift towards the start in mode 1:
        // from 1000 MB to 800 MB, a start at 500 MB moves to 300 MB. In mode 2 it is zero.
        const UQUAD D = mode == 1 && AreaBytes64(F) > E ? AreaBytes64(F) - E : 0;
        for (ULONG k = 0; k < P; k++) {
            const ULONG *env = parts[k].dp_Block.pb_Environment;
            const UQUAD Ck = CylBytes(env);
            // The end is the offset of the last sector, not the byte behind it, so dividing gives
            // the last cylinder. Cylinders 2 to 101 of 516096 bytes end at 52641280, which divides
            // back to 101.
            UQUAD start = Ck * env[DE_LOWCYL], end = Ck * (UQUAD(env[DE_UPPERCYL]) + 1) - UQUAD(env[DE_SIZEBLOCK]) * 4;
            if (mode == 2 && start > E) break;
            start = start > D ? start - D : 0;
            end = end > D ? end - D : 0;
            UQUAD low = (start + Cu - 1) / Cu, high = end / Cu;
            // A first partition that began right at the start of the old area does so again, and
            // none may reach into the rigid-disk area.
            if ((k == 0 && env[DE_LOWCYL] == F.rdb_LoCylinder) || low < R.rdb_LoCylinder) low = R.rdb_LoCylinder;
            if (high > R.rdb_HiCylinder) high = R.rdb_HiCylinder;
            // The first partition that does not fit ends the loop; those already made stay.
            if (low > high || !CreateAt(device, unit, parts[k], ULONG(low), ULONG(high))) break;
        }
    }
    m.um_State &= ~DMUS_NORDB;
    dm_unit_mark_changed(unit, DMUS_CHG_FILESYS | DMUS_CHG_BOOTCODE);
    dm_unit_check(unit, device->dv_Addresses, 0);
    dm_unit_update_state(unit);
    return DM_LAYOUT_DONE;
}
