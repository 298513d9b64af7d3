// Everything that touches the card's registers: the control register and its shadow,
// drives, motors, stepping and seeking, the change and protect lines, sampling a track
// into card memory and writing one from it, the raw track, the settings, the probes.
#pragma once

#include "device_records.h"

// Byte access to the card's I/O range.
UBYTE CardIn(FluxCard *card, ULONG offset);
void CardOut(FluxCard *card, ULONG offset, UBYTE value);

void CWSetCReg(FluxCard *card, UBYTE clear, UBYTE set);
int CWAwaitCReg(FluxCard *card, UBYTE mustClear, UBYTE mustSet);
void cw_msdelay(TimeRequest *timer, ULONG ms);
void fluxcard_step(FluxCard *card, ULONG ms);
void fluxcard_select(FluxCard *card, int s0, int s1);
void fluxcard_select_unit(cwUnit *unit); // the unit's drive alone
void fluxcard_set_motor(cwUnit *unit, int on);
int disk_has_changed(cwUnit *unit);
int fluxcard_write_protected(cwUnit *unit);
int fluxcard_is_disk_HD(cwUnit *unit);
int fluxcard_disk_changed(cwUnit *unit);
int fluxcard_seek(cwUnit *unit, int cylinder);
void fluxcard_set_head(cwUnit *unit);
void fluxcard_init_unit(FluxCard *card);
// 1 when card memory holds the revolution; 0 when the drive refused or the index never came.
int fluxcard_read(cwUnit *unit, int mode);
// 1 when the track was written; 0 when the drive was not ready or the index never came.
int fluxcard_write(cwUnit *unit);
ULONG fluxcard_read_raw_data(cwUnit *unit, UBYTE *buffer, ULONG length);
ULONG fluxcard_write_raw_data(cwUnit *unit, const UBYTE *data, ULONG length);
int FindBitsFromRawByte(UBYTE sample);
void fluxcard_load_prefs(FluxCard *card);
void fluxcard_init_controller(FluxCard *card);
int cwfloppy_probe_mk3(FluxCard *card);
int cwfloppy_probe_mk4(FluxCard *card);
int cw4_memory_check(FluxCard *card);
void cw_reset_ram_pointer(FluxCard *card);

constexpr int kSeekStepLimit = 86;
