// Commit and undo: each section of a unit copied whole between its live model and its
// committed copy. Every copy allocates anew from the destination half's pool, so the
// two halves never share memory.
#include <diskmason/snapshots.h>
#include <proto/exec.h>
#include <cstring>

namespace {

const ULONG kSectionBits[] = {0, DMUS_CHG_RDB, DMUS_CHG_BADBLOCKS, DMUS_CHG_FILESYS, DMUS_CHG_PARTITIONS,
                              DMUS_CHG_DRIVEINIT, DMUS_CHG_BOOTCODE};

// A copy of size bytes in pool; none for no bytes or no memory.
APTR Duplicate(APTR pool, const void *from, ULONG size) {
    if (!size || !from || !pool) return nullptr;
    APTR to = IExec->AllocPooled(pool, size);
    if (to) memcpy(to, from, size);
    return to;
}

// Copies code of size bytes; false when memory fails.
bool CopyCode(APTR pool, const void *from, ULONG size, APTR *to) {
    *to = Duplicate(pool, from, size);
    return *to || !size || !from;
}

void CopyChangeBit(const DM_UNITMODEL &from, DM_UNITMODEL &to, ULONG bit) {
    to.um_State = (to.um_State & ~bit) | (from.um_State & bit);
}

// Returns the memory of one section of a half to its pool and leaves the section empty.
void ReleaseSection(DM_UNITMODEL &m, ULONG section) {
    APTR pool = m.um_Pool;
    auto give = [pool](APTR memory, ULONG size) {
        if (pool && memory && size) IExec->FreePooled(pool, memory, size);
    };
    switch (section) {
    case DM_SECTION_BADBLOCKS:
        give(m.um_BadBlocks, m.um_BadBlockCount * sizeof(DM_BADBLOCK));
        m.um_BadBlocks = nullptr;
        m.um_BadBlockCount = 0;
        break;
    case DM_SECTION_FILESYS:
        for (ULONG i = 0; m.um_FileSys && i < m.um_FileSysCount; i++) {
            FileSysHeaderBlock &h = m.um_FileSys[i].df_Block;
            give(reinterpret_cast<APTR>(h.fhb_Reserved1[0]), h.fhb_Reserved1[1]);
        }
        give(m.um_FileSys, m.um_FileSysCount * sizeof(DM_FILESYS));
        m.um_FileSys = nullptr;
        m.um_FileSysCount = 0;
        break;
    case DM_SECTION_PARTITIONS:
        give(m.um_Partitions, m.um_PartitionCount * sizeof(DM_PARTITION));
        m.um_Partitions = nullptr;
        m.um_PartitionCount = 0;
        break;
    case DM_SECTION_DRIVEINIT:
        give(m.um_DriveInit, m.um_DriveInitSize);
        m.um_DriveInit = nullptr;
        m.um_DriveInitSize = 0;
        break;
    case DM_SECTION_BOOTCODE:
        give(m.um_BootCode, m.um_BootCodeSize);
        m.um_BootCode = nullptr;
        m.um_BootCodeSize = 0;
        break;
    default: break;
    }
}

// Clears every list pointer and count of a half whose pool is new: nothing it pointed
// at is there any more.
void ForgetSections(DM_UNITMODEL &m) {
    m.um_BadBlocks = nullptr;
    m.um_BadBlockCount = 0;
    m.um_FileSys = nullptr;
    m.um_FileSysCount = 0;
    m.um_Partitions = nullptr;
    m.um_PartitionCount = 0;
    m.um_DriveInit = nullptr;
    m.um_DriveInitSize = 0;
    m.um_BootCode = nullptr;
    m.um_BootCodeSize = 0;
}

// Gives a half a new pool in place of its old one; false when none can be made, the
// half then unchanged.
bool RenewPool(DM_UNITMODEL &m) {
    APTR fresh = dm_unit_pool_create();
    if (!fresh) return false;
    if (m.um_Pool) IExec->DeletePool(m.um_Pool);
    m.um_Pool = fresh;
    ForgetSections(m);
    return true;
}

bool CopyAllSections(const DM_UNITMODEL &from, DM_UNITMODEL &to) {
    for (ULONG s = DM_SECTION_RDB; s <= DM_SECTION_LAST; s++)
        if (!dm_copy_section(&from, &to, s)) return false;
    return true;
}

// One section from one half into the other, whose old memory of it goes first. Bad
// blocks are copied only when the source has some: otherwise the destination keeps
// its bad-block state and change bit.
int ReplaceSection(const DM_UNITMODEL &from, DM_UNITMODEL &to, ULONG section) {
    ReleaseSection(to, section);
    int done = 1;
    if (section != DM_SECTION_BADBLOCKS || from.um_BadBlockCount) done = dm_copy_section(&from, &to, section);
    dm_model_update_state(&to);
    return done;
}

} // namespace

int dm_copy_section(const DM_UNITMODEL *source, DM_UNITMODEL *destination, ULONG section) {
    const DM_UNITMODEL &from = *source;
    DM_UNITMODEL &to = *destination;
    APTR pool = to.um_Pool;
    switch (section) {
    case DM_SECTION_RDB:
        to.um_RDB = from.um_RDB;
        to.um_RDBErrors = from.um_RDBErrors;
        to.um_RDBWarnings = from.um_RDBWarnings;
        if (from.um_State & DMUS_NORDB) to.um_State = from.um_State;
        break;
    case DM_SECTION_BADBLOCKS:
        to.um_BadBlocks = nullptr;
        to.um_BadBlockCount = 0;
        if (from.um_BadBlockCount) {
            ULONG size = from.um_BadBlockCount * sizeof(DM_BADBLOCK);
            to.um_BadBlocks = static_cast<DM_BADBLOCK *>(Duplicate(pool, from.um_BadBlocks, size));
            if (!to.um_BadBlocks) return 0;
            to.um_BadBlockCount = from.um_BadBlockCount;
            to.um_BadBlockState = from.um_BadBlockState;
        }
        break;
    case DM_SECTION_FILESYS: {
        to.um_FileSys = nullptr;
        to.um_FileSysCount = 0;
        ULONG count = from.um_FileSys ? from.um_FileSysCount : 0;
        if (!count) break;
        auto *entries = static_cast<DM_FILESYS *>(Duplicate(pool, from.um_FileSys, count * sizeof(DM_FILESYS)));
        if (!entries) return 0;
        for (ULONG i = 0; i < count; i++) {
            FileSysHeaderBlock &h = entries[i].df_Block;
            // Until its own copy is made an entry has no code: a failure leaves nothing
            // that points into the other half.
            const void *code = reinterpret_cast<const void *>(h.fhb_Reserved1[0]);
            h.fhb_Reserved1[0] = 0;
            APTR copy;
            bool ok = CopyCode(pool, code, h.fhb_Reserved1[1], &copy);
            h.fhb_Reserved1[0] = reinterpret_cast<ULONG>(copy);
            if (!ok) {
                for (ULONG j = i + 1; j < count; j++) entries[j].df_Block.fhb_Reserved1[0] = 0;
                to.um_FileSys = entries;
                to.um_FileSysCount = UWORD(count);
                return 0;
            }
        }
        to.um_FileSys = entries;
        to.um_FileSysCount = UWORD(count);
        break;
    }
    case DM_SECTION_PARTITIONS: {
        to.um_Partitions = nullptr;
        to.um_PartitionCount = 0;
        ULONG count = from.um_Partitions ? from.um_PartitionCount : 0;
        if (!count) break;
        to.um_Partitions = static_cast<DM_PARTITION *>(Duplicate(pool, from.um_Partitions, count * sizeof(DM_PARTITION)));
        if (!to.um_Partitions) return 0;
        to.um_PartitionCount = UWORD(count);
        break;
    }
    case DM_SECTION_DRIVEINIT:
        to.um_DriveInitSize = 0;
        if (!CopyCode(pool, from.um_DriveInit, from.um_DriveInitSize, &to.um_DriveInit)) return 0;
        to.um_DriveInitSize = to.um_DriveInit ? from.um_DriveInitSize : 0;
        to.um_DriveInitState = from.um_DriveInitState;
        break;
    case DM_SECTION_BOOTCODE:
        to.um_BootCodeSize = 0;
        if (!CopyCode(pool, from.um_BootCode, from.um_BootCodeSize, &to.um_BootCode)) return 0;
        to.um_BootCodeSize = to.um_BootCode ? from.um_BootCodeSize : 0;
        to.um_BootCodeState = from.um_BootCodeState;
        break;
    default: return 0;
    }
    CopyChangeBit(from, to, kSectionBits[section]);
    return 1;
}

int dm_commit_all(DM_UNIT *unit) {
    DM_UNITMODEL &committed = unit->du_Committed;
    if (!RenewPool(committed)) return 0;
    if (!CopyAllSections(unit->du_Model, committed)) return 0;
    committed.um_State = unit->du_Model.um_State;
    return 1;
}

int dm_undo_all(DM_UNIT *unit) {
    DM_UNITMODEL &live = unit->du_Model;
    if (!RenewPool(live)) return 0;
    int done = CopyAllSections(unit->du_Committed, live);
    dm_unit_update_state(unit);
    return done;
}

int dm_commit_section(DM_UNIT *unit, ULONG section) {
    if (section > DM_SECTION_LAST) return 0;
    if (section == DM_SECTION_ALL) return dm_commit_all(unit);
    // After a read without commit the committed copy has no pool yet.
    DM_UNITMODEL &committed = unit->du_Committed;
    if (!committed.um_Pool && !(committed.um_Pool = dm_unit_pool_create())) return 0;
    return ReplaceSection(unit->du_Model, committed, section);
}

int dm_undo_section(DM_UNIT *unit, ULONG section) {
    if (section > DM_SECTION_LAST) return 0;
    if (section == DM_SECTION_ALL) return dm_undo_all(unit);
    DM_UNITMODEL &live = unit->du_Model;
    if (!live.um_Pool && !(live.um_Pool = dm_unit_pool_create())) return 0;
    return ReplaceSection(unit->du_Committed, live, section);
}

void dm_unit_reset(DM_DEVICE *device, ULONG unit_index, BOOL close_request, BOOL free_committed) {
    DM_UNIT *unit = &device->dv_Units[unit_index];
    DM_UNITMODEL &live = unit->du_Model, &committed = unit->du_Committed;
    auto dropPool = [](DM_UNITMODEL &m) {
        if (m.um_Pool) IExec->DeletePool(m.um_Pool);
        m.um_Pool = nullptr;
    };
    if (close_request) {
        if (IOStdReq *request = unit->du_Request) {
            IExec->CloseDevice(reinterpret_cast<IORequest *>(request));
            IExec->DeleteIORequest(reinterpret_cast<IORequest *>(request));
            unit->du_Request = nullptr;
        }
        dropPool(live);
        if (free_committed) dropPool(committed);
        return;
    }
    dropPool(live);
    dropPool(committed);
    memset(&live, 0, sizeof live);
    memset(&committed, 0, sizeof committed);
}
