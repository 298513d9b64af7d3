// The built-in mode-page descriptions: for each page code a device type knows, its name,
// the length its field table covers and the fields, each filled from the least
// significant bit of its byte on.
#include "mode_pages.h"
#include <iterator>

namespace {

// 00 Vendor specific [fallback]
constexpr DM_MODEFIELDDEF kVendor[] = {
    {"Vendor specific value", 8, 2, 0},
};
// 01 Read-write error recovery [direct access; write-once and optical memory]
constexpr DM_MODEFIELDDEF kRwRecovery[] = {
    {"Disable correction", 1, 0, 0},
    {"Disable transfer on error", 1, 0, 0},
    {"Post error", 1, 0, 0},
    {"Enable early recovery", 1, 0, 0},
    {"Read continuous", 1, 0, 0},
    {"Transfer block", 1, 0, 0},
    {"Automatic read reallocation enabled", 1, 0, 0},
    {"Automatic write reallocation enabled", 1, 0, 0},
    {"Read retry count", 8, 1, 0},
    {"Correction span", 8, 12, 0},
    {"Head offset count", 8, 129, 0},
    {"Data strobe offset count", 8, 129, 0},
    {"Reserved", 8, 2, 0},
    {"Write retry count", 8, 1, 0},
    {"Reserved", 8, 2, 0},
    {"Recovery time limit", 16, 6, 0},
};
// 01 Read-write-verify error recovery [sequential access]
constexpr DM_MODEFIELDDEF kRwvRecovery[] = {
    {"Disable correction", 1, 0, 0},
    {"Disable transfer on error", 1, 0, 0},
    {"Post error", 1, 0, 0},
    {"Enable early recovery", 1, 0, 0},
    {"Reserved", 1, 2, 0},
    {"Transfer block", 1, 0, 0},
    {"Reserved", 2, 2, 0},
    {"Read retry count", 8, 1, 0},
    {"Reserved", 32, 2, 0},
    {"Write retry count", 8, 1, 0},
    {"Reserved", 24, 2, 0},
};
// 01 Read error recovery [CD-ROM]
constexpr DM_MODEFIELDDEF kReadRecovery[] = {
    {"Error recovery parameter", 8, 2, 0},
    {"Read retry count", 8, 1, 0},
    {"Reserved", 32, 2, 0},
};
// 02 Disconnect-Reconnect [every device type]
constexpr DM_MODEFIELDDEF kDisconnect[] = {
    {"Buffer full ratio", 8, 15, 0},
    {"Buffer empty ratio", 8, 15, 0},
    {"Bus inactivity limit", 16, 7, 0},
    {"Disconnect time limit", 16, 7, 0},
    {"Connect time limit", 16, 7, 0},
    {"Maximum burst size", 16, 17, 0},
    {"Data transfer disconnect", 2, 2, 0},
    {"Reserved", 6, 2, 0},
    {"Reserved", 24, 2, 0},
};
// 03 Format device [direct access]
constexpr DM_MODEFIELDDEF kFormatDevice[] = {
    {"Tracks per zone", 16, 1, 0},
    {"Alternate sectors per zone", 16, 1, 0},
    {"Alternate tracks per zone", 16, 1, 0},
    {"Alternate tracks per logical unit", 16, 1, 0},
    {"Sectors per track", 16, 1, 0},
    {"Data bytes per phisical sector", 16, 1, 0},
    {"Interleave", 16, 1, 0},
    {"Track skew factor", 16, 1, 0},
    {"Cylinder skew factor", 16, 1, 0},
    {"Reserved", 4, 2, 0},
    {"Surface allocation", 1, 0, 0},
    {"Removable", 1, 0, 0},
    {"Hard sector formatting", 1, 0, 0},
    {"Soft sector formatting", 1, 0, 0},
    {"Reserved", 24, 2, 0},
};
// 03 Parallel printer interface [printer]
constexpr DM_MODEFIELDDEF kParallelPrinter[] = {
    {"Automatic line feed", 1, 0, 0},
    {"VFU extended skip", 1, 0, 0},
    {"VFU control bit select", 1, 1, 0},
    {"VFU control bit polarity", 1, 1, 0},
    {"Paper instruction parity", 1, 1, 0},
    {"Parity select", 2, 2, 0},
    {"Reserved", 8, 2, 0},
    {"Font identification", 7, 2, 0},
};
// 03 Measurement units [scanner]
constexpr DM_MODEFIELDDEF kMeasurementUnits[] = {
    {"Basic measurement unit", 8, 2, 0},
    {"Reserved", 8, 2, 0},
    {"Measurement unit divisor", 16, 1, 0},
    {"Reserved", 16, 2, 0},
};
// 04 Rigid disk drive geometry [direct access]
constexpr DM_MODEFIELDDEF kRigidGeometry[] = {
    {"Number of cylinders", 24, 1, 0},
    {"Number of heads", 8, 1, 0},
    {"Starting cylinder: write precompensation", 24, 1, 0},
    {"Starting cylinder: reduced write current", 24, 1, 0},
    {"Drive step rate", 16, 9, 0},
    {"Landing zone cylinder", 24, 129, 0},
    {"Rotational position locking", 2, 2, 0},
    {"Reserved", 6, 2, 0},
    {"Rotational offset", 8, 2, 0},
    {"Reserved", 8, 2, 0},
    {"Medium rotation rate", 16, 14, 0},
    {"Reserved", 16, 2, 0},
};
// 04 Serial printer interface [printer]
constexpr DM_MODEFIELDDEF kSerialPrinter[] = {
    {"Stop bit length", 6, 1, 0},
    {"Reserved", 2, 2, 0},
    {"Bits per character", 4, 1, 0},
    {"Reserved", 1, 2, 0},
    {"Parity selection", 3, 2, 0},
    {"Pacing protocol", 3, 2, 0},
    {"Reserved", 2, 2, 0},
    {"CTS use", 1, 1, 0},
    {"RTS follows DTR (hello Quillon!)", 1, 0, 0},
    {"Baud rate", 24, 11, 0},
};
// 05 Flexible disk [direct access]
constexpr DM_MODEFIELDDEF kFlexibleDisk[] = {
    {"Transfer rate", 16, 10, 0},
    {"Number of heads", 8, 1, 0},
    {"Sectors per track", 8, 1, 0},
    {"Data bytes per sector", 16, 1, 0},
    {"Number of cylinders", 16, 1, 0},
    {"Starting cylinder: write precompensation", 16, 1, 0},
    {"Starting cylinder: reduced write current", 16, 1, 0},
    {"Drive step rate", 16, 7, 0},
    {"Drive step pulse width", 8, 8, 0},
    {"Head settle delay", 16, 7, 0},
    {"Motor on delay", 8, 4, 0},
    {"Motor off delay", 8, 4, 0},
    {"Reserved", 5, 2, 0},
    {"Motor on", 1, 0, 0},
    {"Start sector number", 1, 1, 0},
    {"True ready", 1, 0, 0},
    {"Step pulse per cylinder", 4, 1, 0},
    {"Reserved", 4, 2, 0},
    {"Write compensation", 8, 1, 0},
    {"Head load delay", 8, 6, 0},
    {"Head unload delay", 8, 6, 0},
    {"Pin 4 assignment", 4, 2, 0},
    {"Pin 34 assignment", 4, 2, 0},
    {"Pin 1 assignment", 4, 2, 0},
    {"Pin 2 assignment", 4, 2, 0},
    {"Medium rotation rate", 16, 14, 0},
    {"Reserved", 16, 2, 0},
};
// 05 Printer options [printer]
constexpr DM_MODEFIELDDEF kPrinterOptions[] = {
    {"Font identification", 7, 2, 0},
    {"Electronic vertical forms unit present", 1, 0, 0},
    {"ASCII forms control chars", 1, 0, 0},
    {"Step count truncate enable", 1, 0, 0},
    {"Reserved", 2, 2, 0},
    {"Slew mode", 2, 2, 0},
    {"Reserved", 2, 2, 0},
    {"Maximum line length", 16, 1, 0},
    {"EVFU format start character", 8, 2, 0},
    {"EVFU format stopcharacter", 8, 2, 0},
    {"Form slew options", 4, 2, 0},
    {"Line slew options", 4, 2, 0},
    {"Reserved", 4, 2, 0},
    {"Data termination options", 4, 2, 0},
    {"Reserved", 16, 2, 0},
};
// 06 Optical memory [write-once and optical memory]
constexpr DM_MODEFIELDDEF kOpticalMemory[] = {
    {"Report updated block read", 1, 0, 0},
    {"Reserved", 7, 2, 0},
    {"Reserved", 8, 2, 0},
};
// 07 Verify error recovery [direct access; write-once and optical memory]
constexpr DM_MODEFIELDDEF kVerifyRecovery[] = {
    {"Disable correction", 1, 0, 0},
    {"Disable transfer on error", 1, 0, 0},
    {"Post error", 1, 0, 0},
    {"Enable early recovery", 1, 0, 0},
    {"Reserved", 4, 2, 0},
    {"Verify retry count", 8, 1, 0},
    {"Verify correction span", 8, 12, 0},
    {"Reserved", 32, 2, 0},
    {"Reserved", 8, 2, 0},
    {"Verify recovery time limit", 16, 6, 0},
};
// 07 Verify error recovery [CD-ROM]
constexpr DM_MODEFIELDDEF kCdVerifyRecovery[] = {
    {"Error recovery parameter", 8, 2, 0},
    {"Verify retry count", 8, 1, 0},
    {"Reserved", 32, 2, 0},
};
// 08 Caching [direct access; CD-ROM; write-once and optical memory]
constexpr DM_MODEFIELDDEF kCaching[] = {
    {"Read cache disable", 1, 0, 0},
    {"Multiplication factor", 1, 0, 0},
    {"Write cache enable", 1, 0, 0},
    {"Reserved", 5, 2, 0},
    {"Write retention priority", 4, 2, 0},
    {"Demand read retention priority", 4, 2, 0},
    {"Disable pre-fetch transfer length", 16, 1, 0},
    {"Minimum pre-fetch", 16, 1, 0},
    {"Maximum pre-fetch", 16, 1, 0},
    {"Maximum pre-fetch ceiling", 16, 1, 0},
};
// 09 Peripheral device [every device type]
constexpr DM_MODEFIELDDEF kPeripheral[] = {
    {"Interface identifier", 16, 2, 0},
    {"Reserved", 32, 2, 0},
    {"Vendor specific", 8, 2, 0},
};
// 0A Control mode [every device type]
constexpr DM_MODEFIELDDEF kControl[] = {
    {"Report log exception condition", 1, 0, 0},
    {"Reserved", 7, 2, 0},
    {"Enable extended contingent allegiance", 1, 0, 0},
    {"Disable queuing", 1, 0, 0},
    {"Queue error management", 1, 0, 0},
    {"Reserved", 2, 2, 0},
    {"Queue alogrithm modifier", 4, 1, 0},
    {"Error AEN permission", 1, 0, 0},
    {"Unit attention AEN permission", 1, 0, 0},
    {"Ready AEN permission", 1, 0, 0},
    {"Reserved", 4, 2, 0},
    {"Reserved", 8, 2, 0},
    {"Ready AEN holdoff period", 16, 6, 0},
};
// 0B Medium types supported [direct access; CD-ROM; write-once and optical memory]
constexpr DM_MODEFIELDDEF kMediumTypes[] = {
    {"Reserved", 16, 2, 0},
    {"Medium type one supported", 8, 1, 0},
    {"Medium type two supported", 8, 1, 0},
    {"Medium type three supported", 8, 1, 0},
    {"Medium type four supported", 8, 1, 0},
};
// 0C Notch [direct access]
constexpr DM_MODEFIELDDEF kNotch[] = {
    {"Reserved", 6, 2, 0},
    {"Logical or phisical notch", 1, 0, 0},
    {"Notched drive", 1, 0, 0},
    {"Reserved", 8, 2, 0},
    {"Maximum number of notches", 16, 1, 0},
    {"Active notch", 16, 1, 0},
    {"Starting boundary", 32, 1, 0},
    {"Ending boundary", 32, 1, 0},
    {"Pages notched (1)", 32, 2, 0},
    {"Pages notched (2)", 32, 2, 0},
};
// 0D CD-ROM device [CD-ROM]
constexpr DM_MODEFIELDDEF kCdDevice[] = {
    {"Reserved", 8, 2, 0},
    {"Inactivity timer multiplier", 4, 1, 0},
    {"Reserved", 4, 2, 0},
    {"Number of MSF - S units per MSF - M unit", 16, 1, 0},
    {"Number of MSF - F units per MSF - S unit", 16, 1, 0},
};
// 0E CD-ROM audio control [CD-ROM]
constexpr DM_MODEFIELDDEF kCdAudio[] = {
    {"Reserved", 1, 2, 0},
    {"Stop on track crossing", 1, 0, 0},
    {"Immediate", 1, 0, 0},
    {"Reserved", 5, 2, 0},
    {"Reserved", 16, 2, 0},
    {"Format of logical blocks addresses per second field", 4, 2, 0},
    {"Reserved", 3, 2, 0},
    {"Audio playback rate valid", 1, 0, 0},
    {"Logical blocks per second of audio playback", 16, 1, 0},
    {"Output port 0 channel selection", 4, 2, 0},
    {"Reserved", 4, 2, 0},
    {"Output port 0 volume", 8, 16, 0},
    {"Output port 1 channel selection", 4, 2, 0},
    {"Reserved", 4, 2, 0},
    {"Output port 1 volume", 8, 16, 0},
    {"Output port 2 channel selection", 4, 2, 0},
    {"Reserved", 4, 2, 0},
    {"Output port 2 volume", 8, 16, 0},
    {"Output port 3 channel selection", 4, 2, 0},
    {"Reserved", 4, 2, 0},
    {"Output port 3 volume", 8, 16, 0},
};
// 10 Device configuration [sequential access]
constexpr DM_MODEFIELDDEF kDeviceConfig[] = {
    {"Active format", 5, 2, 0},
    {"Change active format", 1, 0, 0},
    {"Change active partition", 1, 0, 0},
    {"Reserved", 1, 2, 0},
    {"Active partition", 8, 1, 0},
    {"Write buffer full ratio", 8, 15, 0},
    {"Read buffer full ratio", 8, 15, 0},
    {"Write delay time", 16, 5, 0},
    {"Report early-warning", 1, 0, 0},
    {"Recover buffer order", 1, 0, 0},
    {"Stop on consecutive filemarks", 2, 2, 0},
    {"Automatic velocity control", 1, 0, 0},
    {"Report setmarks ", 1, 0, 0},
    {"Block identifiers supported", 1, 0, 0},
    {"Data buffer recovery", 1, 0, 0},
    {"Gap size", 8, 2, 0},
    {"Reserved", 3, 2, 0},
    {"Synchronize at early-warning", 1, 0, 0},
    {"Enable end-of-data generation", 1, 0, 0},
    {"End-of-data", 3, 2, 0},
    {"Buffer size at early warning", 24, 13, 0},
    {"Select data compression algorithm", 8, 2, 0},
};
// 11 Medium partition page 1 [sequential access]
constexpr DM_MODEFIELDDEF kPartition1[] = {
    {"Maximum additional partitions", 8, 1, 0},
    {"Additional partitions defined", 8, 1, 0},
    {"Reserved", 3, 2, 0},
    {"Partition size unit of measure", 2, 2, 0},
    {"Initiator-defined partitions", 1, 0, 0},
    {"Select data partitions", 1, 0, 0},
    {"Fixed data partitions", 1, 0, 0},
    {"Medium format recognition", 8, 2, 0},
    {"Reserved", 16, 2, 0},
    {"Partition size(s)", 16, 1, 0},
};
// 12 Medium partition page 2, 13 Medium partition page 3, 14 Medium partition page 4 [sequential access]
constexpr DM_MODEFIELDDEF kPartitionN[] = {
    {"Partition size(s)", 16, 1, 0},
};
// 1D Element address assignment [medium changer]
constexpr DM_MODEFIELDDEF kElementAddress[] = {
    {"Medium transport element address", 16, 1, 0},
    {"Number of medium transport elements", 16, 1, 0},
    {"First storage element address", 16, 1, 0},
    {"Number of storage elements", 16, 1, 0},
    {"First import export element address", 16, 1, 0},
    {"Number of import export elements", 16, 1, 0},
    {"First data transfer element address", 16, 1, 0},
    {"Number of data transfer elements", 16, 1, 0},
    {"Reserved", 16, 2, 0},
};
// 1E Transport geometry parameters [medium changer]
constexpr DM_MODEFIELDDEF kTransportGeometry[] = {
    {"Member number in transport element set, plus rotate bit", 16, 2, 0},
};
// 1F Device capabilities [medium changer]
constexpr DM_MODEFIELDDEF kDeviceCapabilities[] = {
    {"Indipendent storage for medium transport element", 1, 0, 0},
    {"Indipendent storage for storage element", 1, 0, 0},
    {"Indipendent storage for import-export element", 1, 0, 0},
    {"Indipendent storage for data transfert element", 1, 0, 0},
    {"Reserved", 4, 2, 0},
    {"Reserved", 8, 2, 0},
    {"All MOVE MEDIUM commands supported for medium transport element -> medium transport element", 1, 0, 0},
    {"All MOVE MEDIUM commands supported for medium transport element -> storage element", 1, 0, 0},
    {"All MOVE MEDIUM commands supported for medium transport element -> import-export element", 1, 0, 0},
    {"All MOVE MEDIUM commands supported for medium transport element -> data tranfert element", 1, 0, 0},
    {"Reserved", 4, 2, 0},
    {"All MOVE MEDIUM commands supported for storage element -> medium transport element", 1, 0, 0},
    {"All MOVE MEDIUM commands supported for storage element -> storage element", 1, 0, 0},
    {"All MOVE MEDIUM commands supported for storage element -> import-export element", 1, 0, 0},
    {"All MOVE MEDIUM commands supported for storage element -> data tranfert element", 1, 0, 0},
    {"Reserved", 4, 2, 0},
    {"All MOVE MEDIUM commands supported for import-export element -> medium transport element", 1, 0, 0},
    {"All MOVE MEDIUM commands supported for import-export element -> storage element", 1, 0, 0},
    {"All MOVE MEDIUM commands supported for import-export element -> import-export element", 1, 0, 0},
    {"All MOVE MEDIUM commands supported for import-export element -> data tranfert element", 1, 0, 0},
    {"Reserved", 4, 2, 0},
    {"All MOVE MEDIUM commands supported for data tranfert element -> medium transport element", 1, 0, 0},
    {"All MOVE MEDIUM commands supported for data tranfert element -> storage element", 1, 0, 0},
    {"All MOVE MEDIUM commands supported for data tranfert element -> import-export element", 1, 0, 0},
    {"All MOVE MEDIUM commands supported for data tranfert element -> data tranfert element", 1, 0, 0},
    {"Reserved", 4, 2, 0},
    {"Reserved", 32, 2, 0},
    {"All EXCHANGE MEDIUM commands supported for medium transport element -> medium transport element", 1, 0, 0},
    {"All EXCHANGE MEDIUM commands supported for medium transport element -> storage element", 1, 0, 0},
    {"All EXCHANGE MEDIUM commands supported for medium transport element -> import-export element", 1, 0, 0},
    {"All EXCHANGE MEDIUM commands supported for medium transport element -> data tranfert element", 1, 0, 0},
    {"Reserved", 4, 2, 0},
    {"All EXCHANGE MEDIUM commands supported for storage element -> medium transport element", 1, 0, 0},
    {"All EXCHANGE MEDIUM commands supported for storage element -> storage element", 1, 0, 0},
    {"All EXCHANGE MEDIUM commands supported for storage element -> import-export element", 1, 0, 0},
    {"All EXCHANGE MEDIUM commands supported for storage element -> data tranfert element", 1, 0, 0},
    {"Reserved", 4, 2, 0},
    {"All EXCHANGE MEDIUM commands supported for import-export element -> medium transport element", 1, 0, 0},
    {"All EXCHANGE MEDIUM commands supported for import-export element -> storage element", 1, 0, 0},
    {"All EXCHANGE MEDIUM commands supported for import-export element -> import-export element", 1, 0, 0},
    {"All EXCHANGE MEDIUM commands supported for import-export element -> data tranfert element", 1, 0, 0},
    {"Reserved", 4, 2, 0},
    {"All EXCHANGE MEDIUM commands supported for data tranfert element -> medium transport element", 1, 0, 0},
    {"All EXCHANGE MEDIUM commands supported for data tranfert element -> storage element", 1, 0, 0},
    {"All EXCHANGE MEDIUM commands supported for data tranfert element -> import-export element", 1, 0, 0},
    {"All EXCHANGE MEDIUM commands supported for data tranfert element -> data tranfert element", 1, 0, 0},
    {"Reserved", 4, 2, 0},
};

// Fills a DM_PAGEDESC by position, so the order in the braces must follow the struct's members.
// std::size counts the fields, so a field added to a table needs no change in its row; it takes a
// real array, and a pointer would stop the build. DESC(0x0B, 6, "Medium types supported",
// kMediumTypes) becomes 0x0B, 6, 5, the name and a pointer to the first of the five fields. The
// length passes through with its sign, as some rows have a negative one; with an unsigned member
// those rows would be narrowing errors.
#define DESC(code, length, name, table) {code, length, UWORD(std::size(table)), name, table}

// Pages of every device type, looked up first.
constexpr DM_PAGEDESC kEvery[] = {
    DESC(0x0A, 6, "Control mode", kControl),
    DESC(0x02, 14, "Disconnect-Reconnect", kDisconnect),
    DESC(0x09, -6, "Peripheral device", kPeripheral),
};
// For device type 0. The length leaves out the two bytes of page code and page length in front of
// the fields. It has to agree with the field widths: Caching has 8 + 8 + 64 bits, which are 10
// bytes, and Flexible disk has 240 bits, which are 30. Widening one field shifts all that follow
// it, so the difference must be taken from a neighbour. Codes 0x01, 0x03, 0x04, 0x05 and 0x07
// stand for other pages under other types, so these rows can't move to kEvery. The order of rows
// is free as long as no code appears twice.
constexpr DM_PAGEDESC kDirect[] = {
    DESC(0x08, 10, "Caching", kCaching),
    DESC(0x05, 30, "Flexible disk", kFlexibleDisk),
    DESC(0x03, 22, "Format device", kFormatDevice),
    DESC(0x0B, 6, "Medium types supported", kMediumTypes),
    DESC(0x0C, 22, "Notch", kNotch),
    DESC(0x01, 10, "Read-write error recovery", kRwRecovery),
    DESC(0x04, 22, "Rigid disk drive geometry", kRigidGeometry),
    DESC(0x07, 10, "Verify error recovery", kVerifyRecovery),
};
// For device type 1. Pages 0x12, 0x13 and 0x14 share the single-field table kPartitionN and differ
// just in code and name, so a change to that table shows in all three. The negative lengths of the
// partition pages match the size of their tables apart from the sign: kPartition1 has 64 bits, 8
// bytes, and kPartitionN has 16 bits, 2 bytes. Keep the sign when editing a row. Code 0x01 has its
// own field table here, because the tape layout reserves places that the disk layout fills.
constexpr DM_PAGEDESC kSequential[] = {
    DESC(0x10, 14, "Device configuration", kDeviceConfig),
    DESC(0x11, -8, "Medium partition page 1", kPartition1),
    DESC(0x12, -2, "Medium partition page 2", kPartitionN),
    DESC(0x13, -2, "Medium partition page 3", kPartitionN),
    DESC(0x14, -2, "Medium partition page 4", kPartitionN),
    DESC(0x01, 10, "Read-write-verify error recovery", kRwvRecovery),
};
// For device type 2. All three codes also occur in kDirect with unrelated contents, so the right
// device type decides whether a page is read correctly: code 0x05 is the 10-byte Printer options
// page here, but the 30-byte Flexible disk page for type 0. A lookup with the wrong type would not
// fail; it would put the names of one page on the bytes of the other.
constexpr DM_PAGEDESC kPrinter[] = {
    DESC(0x03, 3, "Parallel printer interface", kParallelPrinter),
    DESC(0x05, 10, "Printer options", kPrinterOptions),
    DESC(0x04, 6, "Serial printer interface", kSerialPrinter),
};
// For device type 5. The two recovery pages are shorter than those of a disk, 8 + 8 + 32 bits or 6
// bytes against 10, and hold one 8-bit parameter where the disk has single flag bits, so they need
// field tables of their own. kCaching and kMediumTypes are the same tables that kDirect and
// kOptical use; a change made for CD-ROM drives reaches those types too. The audio page has 48
// bits followed by four ports of 16 bits, 112 bits or 14 bytes in all.
constexpr DM_PAGEDESC kCdrom[] = {
    DESC(0x08, 10, "Caching", kCaching),
    DESC(0x0B, 6, "Medium types supported", kMediumTypes),
    DESC(0x0E, 14, "CD-ROM audio control", kCdAudio),
    DESC(0x0D, 6, "CD-ROM device", kCdDevice),
    DESC(0x01, 6, "Read error recovery", kReadRecovery),
    DESC(0x07, 6, "Verify error recovery", kCdVerifyRecovery),
};
// For device type 6. A single row is still kept as an array, so that LIST and the lookup loop
// treat it like the longer tables. Its four fields have 8 + 8 + 16 + 16 bits, the 6 bytes given as
// length. Code 0x03 is the third meaning of that code, next to the disk's Format device and the
// printer's parallel interface.
constexpr DM_PAGEDESC kScanner[] = {
    DESC(0x03, 6, "Measurement units", kMeasurementUnits),
};
// Serves two device types, 4 and 7, so a row added here appears for both. Apart from Optical
// memory, the rows repeat those of kDirect and point to the same field tables. If one of these
// tables changes its size, the length must be changed in both places, and for Caching and Medium
// types supported in kCdrom as well; nothing in the build compares them.
constexpr DM_PAGEDESC kOptical[] = {
    DESC(0x08, 10, "Caching", kCaching),
    DESC(0x0B, 6, "Medium types supported", kMediumTypes),
    DESC(0x06, 2, "Optical memory", kOpticalMemory),
    DESC(0x01, 10, "Read-write error recovery", kRwRecovery),
    DESC(0x07, 10, "Verify error recovery", kVerifyRecovery),
};
// For device type 8. The codes 0x1D to 0x1F occur in no other table, so asked for under another
// type they end at kFallback. Element address assignment is nine 16-bit fields, 144 bits or 18
// bytes. Transport geometry describes one 16-bit entry and carries its length as -2, like the
// partition size pages.
constexpr DM_PAGEDESC kChanger[] = {
    DESC(0x1F, 18, "Device capabilities", kDeviceCapabilities),
    DESC(0x1D, 18, "Element address assignment", kElementAddress),
    DESC(0x1E, -2, "Transport geometry parameters", kTransportGeometry),
};
// Answers for codes that no table knows, and also for code 0x00, which no table lists. Its one
// 8-bit field claims nothing about the page's layout. The descriptor is shared by all such pages,
// so it can't tell them apart: pd_Code reads 0x00 whatever code was asked for.
constexpr DM_PAGEDESC kFallback = DESC(0x00, -1, "Vendor specific", kVendor);

// Pairs a page table with its row count, because the tables differ in length and the count is lost
// once an array is reduced to a pointer. A null pointer is valid together with a count of 0, as
// the lookup then never touches it.
struct TypeList {
    const DM_PAGEDESC *pages;
    size_t count;
};
// Like DESC, it needs the array itself for std::size: LIST(kCdrom) becomes kCdrom and 6. A type
// without pages has no array to give, so its entry is written out as a null pointer and 0. The
// place in kByType is the device type, so entries must not be reordered or left out.
#define LIST(table) {table, std::size(table)}
// By peripheral device type 0-8; the processor type (3) has no pages of its own.
constexpr TypeList kByType[9] = {
    LIST(kDirect), LIST(kSequential), LIST(kPrinter), {nullptr, 0}, LIST(kOptical),
    LIST(kCdrom),  LIST(kScanner),    LIST(kOptical), LIST(kChanger),
};

} // namespace

// Finds the description for a page code under a peripheral device type. Code 0x03 gives Format
// device for type 0, the parallel interface for type 2, Measurement units for type 6 and the
// fallback for type 5. Codes are compared whole, so a caller holding the first byte of a page must
// mask off the bits above the 6-bit code: 0x88 would not find Caching, 0x08 does. The result
// points to constant tables that last as long as the program, and must not be freed.
const DM_PAGEDESC *dm_page_descriptor(UBYTE code, UBYTE type) {
    // The common pages win over those of the type, so a row with code 0x02, 0x09 or 0x0A in a
    // type's table would never be reached. Searching them first also serves types that have no
    // table: Control mode is found for a processor device, type 3.
    for (const DM_PAGEDESC &d : kEvery)
        if (d.pd_Code == code) return &d;
    // Types from 9 on have no entry, and the test keeps them from indexing past the array. For
    // type 3 the test passes but the count is 0, so the loop ends at once and the null table is
    // not read.
    if (type < std::size(kByType))
        for (size_t i = 0; i < kByType[type].count; i++)
            if (kByType[type].pages[i].pd_Code == code) return &kByType[type].pages[i];
    // The result is never null, so callers can use it without a test. To learn whether the page
    // was really known, compare pd_Code with the code asked for; for code 0x00 both agree although
    // this is the fallback.
    return &kFallback;
}
