// The device's commands: the table and its dispatcher, byte-addressed transfers through
// the per-unit track cache with deferred write-back, formatting, raw tracks, the drive
// and geometry queries and the card's own commands.
#pragma once

#include "device_records.h"

#define CNT_CMD_SETFORMAT 0xD001
#define CHK_ENCODE 0xD002
#define CW_MEMORY_CHECK 0xD003
#define CW_EXTERNAL_CODE 0xD004
#define CW_SET_TRACK_ID 0xD005
#define CW_SET_SECTOR_TABLE 0xD006
#define CW_SET_TRACK_ID_BUFFER 0xD007
#define CW_SET_SECTOR_ID_BUFFER 0xD008
#define CW_GET_PCI_DEV 0xD009
#define CW_GET_PCI_ADDR 0xD00A
#define CW_GET_SIDS 0xD00B

// What CW_EXTERNAL_CODE's io_Data points to.
struct cw_external_code {
    void (*function)(FluxCard *card, APTR argument);
    APTR argument;
};
static_assert(sizeof(cw_external_code) == 8);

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
