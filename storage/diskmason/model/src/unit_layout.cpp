// Whole-unit changes of the model: the fallback geometry, emptying a unit after a
// format, and a fresh empty layout for a disk without rigid disk blocks.
#include <diskmason/unit_model.h>
#include <proto/exec.h>
#include <cstring>

namespace {

// The rigid-disk area of a fresh layout covers at least this much of the disk.
constexpr UQUAD kFreshAreaBytes = 1048576;

// Drops every list, the code and the problem state into the new pool, keeping the
// rigid-disk image; the old pool goes with what it held.
void EmptyModel(DM_UNIT *unit, APTR freshPool) {
    DM_UNITMODEL &m = unit->du_Model;
    if (m.um_Pool) IExec->DeletePool(m.um_Pool);
    m.um_Pool = freshPool;
    dm_model_forget_sections(&m);
    m.um_RDBErrors = 0;
    m.um_RDBWarnings = 0;
    m.um_BadBlockState = 0;
    m.um_DriveInitState = 0;
    m.um_BootCodeState = 0;
}

void ClearDamage(DM_UNIT *unit) {
    unit->du_Model.um_DamageCount = 0;
    unit->du_Model.um_DamageFlags = 0;
}

// An emptied model has everything to write and, for now, no rigid disk block.
void EmptyAndMark(DM_UNIT *unit, APTR freshPool) {
    EmptyModel(unit, freshPool);
    dm_unit_mark_changed(unit, DMUS_CHG_ALL | DMUS_NORDB);
    ClearDamage(unit);
}

} // namespace

void dm_model_forget_sections(DM_UNITMODEL *model) {
    DM_UNITMODEL &m = *model;
    m.um_BadBlockCount = 0;
    m.um_BadBlocks = nullptr;
    m.um_FileSysCount = 0;
    m.um_FileSys = nullptr;
    m.um_PartitionCount = 0;
    m.um_Partitions = nullptr;
    m.um_DriveInit = nullptr;
    m.um_DriveInitSize = 0;
    m.um_BootCode = nullptr;
    m.um_BootCodeSize = 0;
}

void dm_fill_longs(ULONG *destination, ULONG value, ULONG count) {
    for (ULONG i = 0; i < count; i++) destination[i] = value;
}

void dm_unit_default_geometry(DM_UNIT *unit) {
    DM_GEOMETRY &g = unit->du_Geometry;
    if (UQUAD(g.dg_Capacity) <= UQUAD(g.dg_Cylinders) * g.dg_Sectors * g.dg_Heads) return;
    // Without a rigid disk block (or medium) only the device's own figures are known.
    const RigidDiskBlock &rdb = unit->du_Model.um_RDB.ri_Block;
    bool deviceFigures = unit->du_Model.um_State & (DMUS_NORDB | DMUS_NOMEDIUM);
    ULONG cylinders = deviceFigures ? g.dg_CylindersDev : rdb.rdb_Cylinders;
    g.dg_Sectors = UWORD(deviceFigures ? g.dg_SectorsDev : rdb.rdb_Sectors);
    g.dg_Heads = UWORD(deviceFigures ? g.dg_HeadsDev : rdb.rdb_Heads);
    g.dg_Cylinders = cylinders;
    g.dg_StepRate = 1;
    g.dg_WritePreComp = 0;
    g.dg_ReducedWrite = cylinders;
    g.dg_Park = cylinders + 1;
}

int dm_unit_clear_layout(DM_UNIT *unit) {
    DM_UNITMODEL &m = unit->du_Model;
    if (m.um_Pool) {
        // The new pool first, so that a failure leaves the model as it was.
        APTR fresh = dm_unit_pool_create();
        if (!fresh) return 0;
        EmptyAndMark(unit, fresh);
    } else {
        EmptyAndMark(unit, nullptr);
    }
    return 1;
}

int dm_unit_new_layout(DM_UNIT *unit, const DM_UNITADDR *table, DM_LAYOUTCHECK check) {
    DM_UNITMODEL &m = unit->du_Model;
    APTR fresh = nullptr;
    if (m.um_Pool && !(fresh = dm_unit_pool_create())) return 0;

    const DM_GEOMETRY &g = unit->du_Geometry;
    RigidDiskBlock &rdb = m.um_RDB.ri_Block;
    dm_fill_longs(reinterpret_cast<ULONG *>(&m.um_RDB), 0, sizeof(DM_RDBIMAGE) / 4);
    rdb.rdb_ID = IDNAME_RIGIDDISK;
    rdb.rdb_SummedLongs = sizeof(DM_RDBIMAGE) / 4; // the whole image, boot-code name included
    rdb.rdb_HostID = unit->du_Defaults ? unit->du_Defaults->dd_HostID : 0;
    rdb.rdb_BlockBytes = g.dg_BlockSize;
    rdb.rdb_Flags = RDBFF_DISKID;

    if (m.um_Pool) EmptyAndMark(unit, fresh);

    rdb.rdb_CylBlocks = ULONG(g.dg_HeadsDev) * g.dg_SectorsDev;
    dm_fill_longs(rdb.rdb_Reserved1, RDB_END_OF_LIST, 5);

    // A geometry of no size gets no reserved cylinders rather than a division by zero;
    // the unit check then reports the area.
    UQUAD cylinderBytes = UQUAD(rdb.rdb_CylBlocks) * g.dg_BlockSize;
    ULONG areaCylinders = cylinderBytes ? ULONG((kFreshAreaBytes + cylinderBytes - 1) / cylinderBytes) : 0;
    rdb.rdb_LoCylinder = areaCylinders;
    rdb.rdb_RDBBlocksLo = 0;
    rdb.rdb_RDBBlocksHi = rdb.rdb_CylBlocks * areaCylinders - 1;
    rdb.rdb_HighRDSKBlock = dm_rdb_area_blocks(unit) - 1;
    rdb.rdb_HiCylinder = g.dg_CylindersDev - 1;
    rdb.rdb_AutoParkSeconds = 0;

    rdb.rdb_Cylinders = g.dg_Cylinders;
    rdb.rdb_Sectors = g.dg_Sectors;
    rdb.rdb_Heads = g.dg_Heads;
    rdb.rdb_Interleave = g.dg_Interleave;
    rdb.rdb_Park = g.dg_Park;
    rdb.rdb_WritePreComp = g.dg_WritePreComp;
    rdb.rdb_ReducedWrite = g.dg_ReducedWrite;
    rdb.rdb_StepRate = g.dg_StepRate;

    memcpy(rdb.rdb_DiskProduct, unit->du_Product, sizeof rdb.rdb_DiskProduct);
    memcpy(rdb.rdb_DiskVendor, unit->du_Vendor, sizeof rdb.rdb_DiskVendor);
    memcpy(rdb.rdb_DiskRevision, unit->du_Revision, sizeof rdb.rdb_DiskRevision);

    if (check) check(unit, table);

    m.um_State = (m.um_State | DMUS_CHG_ALL) & ~DMUS_NORDB;
    dm_unit_update_state(unit);
    ClearDamage(unit);
    return 1;
}
