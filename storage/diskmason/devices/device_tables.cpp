// The built-in device tables: exec devices the engine never partitions, and the
// defaults of known disk drivers.
#include "device_tables.h"

// Sorted by name. Devices of the kinds the engine does not partition: serial, parallel,
// network, audio, input, timer, clipboard, printer, floppy, RAM and file-backed disks,
// CD and packet drives, USB system devices.
const char *const kDmSkipNames[] = {
    "audio.device",      "bootmouse.usbfd",  "carddisk.device",  "cd.device",        "cdtv.device",
    "clipboard.device",  "console.device",   "diskimage.device", "ehci.usbhcd",      "fdisk.device",
    "filedisk.device",   "fluxcard.device",  "fluxsid.device",   "gameport.device",  "hub.usbfd",
    "input.device",      "keyboard.device",  "massstorage.usbfd", "modem.device",    "narrator.device",
    "ohci.usbhcd",       "parallel.device",  "printer.device",   "ramdrive.device",  "scanner.device",
    "serial.device",     "timer.device",     "trackdisk.device", "uhci.usbhcd",      "usbsys.device",
};
const unsigned kDmSkipCount = sizeof kDmSkipNames / sizeof kDmSkipNames[0];

// Disk drivers: mask, maximum transfer, flags, name, host id, memory type.
const DM_DEVDEFENTRY kDmDefaults[] = {
    {0xFFFFFFFE, 0x7FFFFFFF, DMDF_TRANSLATES, "sii0680ata.device", 7, 0},
    {0xFFFFFFFE, 0x7FFFFFFF, DMDF_TRANSLATES, "via686ata.device", 7, 0},
    {0xFFFFFFFE, 0x7FFFFFFF, DMDF_TRANSLATES, "peg2ata.device", 7, 0},
    {0xFFFFFFFE, 0x7FFFFFFF, DMDF_TRANSLATES, "ppc460sata.device", 7, 0},
    {0xFFFFFFFE, 0x1FE00, DMDF_TRANSLATES, "scsi.device", 7, 0},
    {0xFFFFFFFE, 0x1FE00, DMDF_TRANSLATES, "2nd.scsi.device", 7, 0},
    {0xFFFFFFFE, 0x7FFFFFFF, DMDF_WIDEBUS | DMDF_LUNS, "wide.scsi.device", 254, 4},
    {0xFFFFFFFF, 0x7FFFFFFF, 0, "narrow.scsi.device", 7, 0x200},
};
const unsigned kDmDefaultsCount = sizeof kDmDefaults / sizeof kDmDefaults[0];

// Host adapter drivers of this system whose exec unit is the SCSI id itself (16 ids,
// logical unit 0), whatever defaults entry the device has.
const char *const kDmIdUnitNames[] = {"lsi8xxscsi.device"};
const unsigned kDmIdUnitCount = sizeof kDmIdUnitNames / sizeof kDmIdUnitNames[0];
