// Change and problem state of a unit: the six section change bits and the three summary
// bits that front ends read from the state word.
#include <diskmason/unit_model.h>
#include <proto/exec.h>

APTR dm_device_pool_create() {
    return IExec->CreatePool(DM_DEVICE_POOL_ATTRS, DM_DEVICE_POOL_PUDDLE, DM_DEVICE_POOL_THRESH);
}

APTR dm_unit_pool_create() {
    return IExec->CreatePool(DM_UNIT_POOL_ATTRS, DM_UNIT_POOL_PUDDLE, DM_UNIT_POOL_THRESH);
}

void dm_unit_mark_changed(DM_UNIT *unit, ULONG bits) {
    unit->du_Model.um_State |= bits;
    dm_unit_update_state(unit);
}

void dm_unit_clear_changed(DM_UNIT *unit, ULONG bits) {
    unit->du_Model.um_State &= ~bits;
    dm_unit_update_state(unit);
}

void dm_unit_update_state(DM_UNIT *unit) { dm_model_update_state(&unit->du_Model); }

void dm_model_update_state(DM_UNITMODEL *model) {
    DM_UNITMODEL &m = *model;
    // Only the bits that name a problem count; the masks' other bits are kept for the
    // front end and the checks.
    UWORD errors = UWORD(m.um_RDBErrors & 0xFFFF);
    UWORD warnings = UWORD(m.um_RDBWarnings & 0xFFFF);
    errors |= UWORD(m.um_BadBlockState & DMBB_ERROR);
    warnings |= UWORD(m.um_BadBlockState & DMBB_WARNING);
    errors |= UWORD((m.um_DriveInitState | m.um_BootCodeState) & DMCS_ERRORS);
    warnings |= UWORD((m.um_DriveInitState | m.um_BootCodeState) & DMCS_WARNING);
    for (ULONG i = 0; i < dm_model_entry_count(model, DM_LIST_PARTITIONS); i++) {
        ULONG mask = DM_PART_PROBLEMS(&m.um_Partitions[i]);
        errors |= UWORD(mask & DMPP_ERRORS);
        warnings |= UWORD(mask & DMPP_WARNINGS);
    }
    for (ULONG i = 0; i < dm_model_entry_count(model, DM_LIST_FILESYSTEMS); i++) {
        const DM_FILESYS &fs = m.um_FileSys[i];
        errors |= UWORD((fs.df_Problems & DMFP_ERRORS) | (fs.df_CodeState & DMCS_ERRORS));
        warnings |= UWORD(fs.df_CodeState & DMCS_WARNING);
    }
    ULONG state = m.um_State & ~(DMUS_ERRORS | DMUS_WARNINGS | DMUS_UNSAVED);
    if (errors) state |= DMUS_ERRORS;
    if (warnings) state |= DMUS_WARNINGS;
    if (state & DMUS_CHG_ALL) state |= DMUS_UNSAVED;
    m.um_State = state;
}
