// One task per card runs every request of the card's units, polls for disk changes with
// a back-off, and carries out the write-backs and motor stops deferred to the end of a batch.
#pragma once

#include "device_records.h"

// Starts the card's task and waits until it serves; false when it could not start.
bool start_controller_task(FluxCard *card);
// Asks the task to stop and waits for its answer.
void stop_controller_task(FluxCard *card);
void check_for_disk_change(cwUnit *unit);
