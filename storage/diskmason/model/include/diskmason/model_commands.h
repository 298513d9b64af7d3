#ifndef DISKMASON_MODEL_COMMANDS_H
#define DISKMASON_MODEL_COMMANDS_H
// The work of the requests that act on the model directly (marking sections changed, a
// fresh layout, a free drive name), once the dispatcher has checked handle, unit and
// guard. The dispatcher turns the answers into result words.
#include <diskmason/unit_model.h>

// Marks the sections a front end changed in place, then runs the check (dm_layout_check;
// none: 0). The request's result word is not written.
void dm_mark_changed_request(struct DM_DEVICE *device, struct DM_UNIT *unit, ULONG bits, DM_LAYOUTCHECK check);

#define DM_NEWLAYOUT_MADE 1
#define DM_NEWLAYOUT_NOMEMORY 0
#define DM_NEWLAYOUT_REFUSED (-1) // the unit has a rigid disk block and force is 0
int dm_new_layout_request(struct DM_DEVICE *device, struct DM_UNIT *unit, ULONG force, DM_LAYOUTCHECK check);

// Clears the device's text area and fills it with the first free drive name; 0 when
// none is free. The device has at least one unit.
STRPTR dm_free_drive_name_request(struct DM_DEVICE *device, ULONG prefix);

#endif
