// Requests on the model: the rules between the checked request and the model's work.
#include <diskmason/model_commands.h>
#include <diskmason/drive_names.h>
#include <cstring>

void dm_mark_changed_request(DM_DEVICE *device, DM_UNIT *unit, ULONG bits, DM_LAYOUTCHECK check) {
    dm_unit_mark_changed(unit, bits);
    if (check) check(unit, device->dv_Addresses);
}

int dm_new_layout_request(DM_DEVICE *device, DM_UNIT *unit, ULONG force, DM_LAYOUTCHECK check) {
    // A layout read from the disk is replaced only when the front end insists.
    if (!(unit->du_Model.um_State & DMUS_NORDB) && !force) return DM_NEWLAYOUT_REFUSED;
    return dm_unit_new_layout(unit, device->dv_Addresses, check) ? DM_NEWLAYOUT_MADE : DM_NEWLAYOUT_NOMEMORY;
}

STRPTR dm_free_drive_name_request(DM_DEVICE *device, ULONG prefix) {
    memset(device->dv_Text, 0, DM_TEXT_SIZE);
    return dm_free_drive_name(device, prefix);
}
