// Commit and undo: each section of a unit copied whole between its live model and its
// committed copy. Every copy allocates anew from the destination half's pool, so the
// two halves never share memory.
#include <diskmason/mode_records.h>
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

// The drive-init or boot code with its size and state; false when memory fails.
bool CopyLoadedCode(APTR pool, const void *code, ULONG size, ULONG state, APTR *toCode, ULONG *toSize, ULONG *toState) {
    *toSize = 0;
    if (!CopyCode(pool, code, size, toCode)) return false;
    *toSize = *toCode ? size : 0;
    *toState = state;
    return true;
}

void CopyChangeBit(const DM_UNITMODEL &from, DM_UNITMODEL &to, ULONG bit) {
    to.um_State = (to.um_State & ~bit) | (from.um_State & bit);
}

// Returns the memory of one section of a half to its pool and leaves the section empty.
void ReleaseSection(DM_UNITMODEL &m, ULONG section) {
    APTR pool = m.um_Pool;
    auto free = [pool](APTR memory, ULONG bytes) {
        if (pool && memory && bytes) IExec->FreePooled(pool, memory, bytes);
    };
    // Frees bytes of memory and leaves the section without it.
    auto giveBack = [&free](auto &memory, auto &count, ULONG bytes) {
        free(memory, bytes);
        memory = nullptr;
        count = 0;
    };
    switch (section) {
    case DM_SECTION_BADBLOCKS:
        giveBack(m.um_BadBlocks, m.um_BadBlockCount, m.um_BadBlockCount * sizeof(DM_BADBLOCK));
        break;
    case DM_SECTION_FILESYS:
        for (ULONG i = 0; m.um_FileSys && i < m.um_FileSysCount; i++) {
            FileSysHeaderBlock &h = m.um_FileSys[i].df_Block;
            free(reinterpret_cast<APTR>(h.fhb_Reserved1[0]), h.fhb_Reserved1[1]);
        }
        giveBack(m.um_FileSys, m.um_FileSysCount, m.um_FileSysCount * sizeof(DM_FILESYS));
        break;
    case DM_SECTION_PARTITIONS:
        giveBack(m.um_Partitions, m.um_PartitionCount, m.um_PartitionCount * sizeof(DM_PARTITION));
        break;
    case DM_SECTION_DRIVEINIT: giveBack(m.um_DriveInit, m.um_DriveInitSize, m.um_DriveInitSize); break;
    case DM_SECTION_BOOTCODE: giveBack(m.um_BootCode, m.um_BootCodeSize, m.um_BootCodeSize); break;
    default: break;
    }
}

// Gives a half a new pool in place of its old one; false when none can be made, the
// half then unchanged.
bool RenewPool(DM_UNITMODEL &m) {
    APTR fresh = dm_unit_pool_create();
    if (!fresh) return false;
    if (m.um_Pool) IExec->DeletePool(m.um_Pool);
    m.um_Pool = fresh;
    // Nothing the half pointed at is there any more.
    dm_model_forget_sections(&m);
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
    if (section != DM_SECTION_BADBLOCKS || dm_model_badblock_count(&from)) done = dm_copy_section(&from, &to, section);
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
        if (ULONG count = dm_model_badblock_count(&from)) {
            ULONG size = count * sizeof(DM_BADBLOCK);
            to.um_BadBlocks = static_cast<DM_BADBLOCK *>(Duplicate(pool, from.um_BadBlocks, size));
            if (!to.um_BadBlocks) return 0;
            to.um_BadBlockCount = UWORD(count);
            to.um_BadBlockState = from.um_BadBlockState;
        }
        break;
    case DM_SECTION_FILESYS: {
        to.um_FileSys = nullptr;
        to.um_FileSysCount = 0;
        ULONG count = dm_model_entry_count(&from, DM_LIST_FILESYSTEMS);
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
        ULONG count = dm_model_entry_count(&from, DM_LIST_PARTITIONS);
        if (!count) break;
        to.um_Partitions = static_cast<DM_PARTITION *>(Duplicate(pool, from.um_Partitions, count * sizeof(DM_PARTITION)));
        if (!to.um_Partitions) return 0;
        to.um_PartitionCount = UWORD(count);
        break;
    }
    case DM_SECTION_DRIVEINIT:
        if (!CopyLoadedCode(pool, from.um_DriveInit, from.um_DriveInitSize, from.um_DriveInitState, &to.um_DriveInit,
                            &to.um_DriveInitSize, &to.um_DriveInitState))
            return 0;
        break;
    case DM_SECTION_BOOTCODE:
        if (!CopyLoadedCode(pool, from.um_BootCode, from.um_BootCodeSize, from.um_BootCodeState, &to.um_BootCode,
                            &to.um_BootCodeSize, &to.um_BootCodeState))
            return 0;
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

namespace {

// One section (0 all) from one half into the other. After a read without commit the
// committed copy has no pool yet; one is made for it.
int TransferSection(DM_UNIT *unit, ULONG section, bool commit) {
    if (section > DM_SECTION_LAST) return 0;
    if (section == DM_SECTION_ALL) return commit ? dm_commit_all(unit) : dm_undo_all(unit);
    DM_UNITMODEL &from = commit ? unit->du_Model : unit->du_Committed;
    DM_UNITMODEL &to = commit ? unit->du_Committed : unit->du_Model;
    if (!to.um_Pool && !(to.um_Pool = dm_unit_pool_create())) return 0;
    return ReplaceSection(from, to, section);
}

} // namespace

int dm_commit_section(DM_UNIT *unit, ULONG section) { return TransferSection(unit, section, true); }
int dm_undo_section(DM_UNIT *unit, ULONG section) { return TransferSection(unit, section, false); }

void dm_unit_reset(DM_DEVICE *device, ULONG unit_index, BOOL close_request, BOOL free_committed) {
    DM_UNIT *unit = &device->dv_Units[unit_index];
    dm_mode_context_free(dm_mode_context(unit));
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
