#ifndef DISKMASON_DRIVE_NAMES_H
#define DISKMASON_DRIVE_NAMES_H
// Drive names of partitions: length-prefixed in pb_DriveName, and the first free one
// of the form prefix plus a number for a new partition.
#include <diskmason/records.h>

// Copies the length byte and that many characters, at most size - 1 of them (a longer
// name is cut, so the copy always fits a field of size bytes). Returns destination.
UBYTE *dm_copy_lenstring(const UBYTE *source, UBYTE *destination, ULONG size = DM_DRIVENAME_SIZE);

// The first of prefix0 .. prefix99 that no partition of the device's units and no DOS
// device uses, printed into the device's text area; 0 when all are taken or memory
// fails. prefix holds up to four characters packed big-endian (unused ones 0); 0
// stands for "DH".
STRPTR dm_free_drive_name(struct DM_DEVICE *device, ULONG prefix);

#endif
