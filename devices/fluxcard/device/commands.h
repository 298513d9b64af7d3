// The device's commands: the table and its dispatcher, byte-addressed transfers through
// the per-unit track cache with deferred write-back, formatting, raw tracks, the drive
// and geometry queries and the card's own commands.
#pragma once

#include "device_records.h"

#include "fluxcard/device_commands.h"

// Runs one request; the result goes to io_Error. CMD_UPDATE is held for the write-back
// after the batch (*held set); every other request is answered by the caller.
BYTE cmd_execute(cwUnit *unit, IOStdReq *io, bool *held);
// Writes the unit's dirty tracks; io may be null (the deferred update).
BYTE cmd_update(cwUnit *unit, IOStdReq *io);
void motor_on(cwUnit *unit);
void motor_off(cwUnit *unit);
// Forgets a cached track: buffer, valid, dirty and sector marks.
void drop_track(cwUnit *unit, int t);
void drop_all_tracks(cwUnit *unit);
// The geometry record from the unit's format row.
void fill_geometry(cwUnit *unit);
// Tracks of the unit's format that the cache holds.
int cache_tracks(const cwUnit *unit);
