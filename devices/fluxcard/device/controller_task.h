// One task per card runs every request of the card's units, polls for disk changes with
// a back-off, and carries out the write-backs and motor stops deferred to the end of a batch.
#pragma once

#include "device_records.h"

// Starts the card's task and waits until it serves; false when it could not start.
bool start_controller_task(FluxCard *card);
// Asks the task to stop and waits for its answer.
void stop_controller_task(FluxCard *card);
// The round's disk-change poll of the unit's drive.
void check_for_disk_change(cwUnit *unit);
// Looks at the unit's drive; on a change every unit of the drive learns it (disk_in, the
// poll pace, the cache dropped, the change interrupt caused). 1 on a change.
int watch_disk(cwUnit *unit);
void disk_changed_on_drive(FluxCard *card, int drive, UBYTE diskIn);
