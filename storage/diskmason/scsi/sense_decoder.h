#ifndef DISKMASON_SENSE_DECODER_H
#define DISKMASON_SENSE_DECODER_H
// The sense decoder: a sense key's name and a text for an additional sense code and
// qualifier, each a message of the engine's catalog with a built-in English default.
#include <exec/types.h>

struct DmSenseText {
    UWORD id;   // catalog id
    UWORD pair; // ASC << 8 | ASCQ (unused for the key names)
    CONST_STRPTR text;
};

extern const DmSenseText kDmSenseKeyNames[16];
extern const DmSenseText kDmSensePairs[];
extern const ULONG kDmSensePairCount;

enum : UWORD {
    DM_SENSE_TEXT_UNKNOWN = 363,
    DM_SENSE_TEXT_DIAGNOSTIC = 364,    // ASC 40
    DM_SENSE_TEXT_DECOMPRESSION = 365, // ASC 70
    DM_SENSE_TEXT_PREDICTION = 366,    // ASC 5D, ASCQ above 0F
    DM_SENSE_TEXT_QUEUE = 367,         // ASC 4D
};

// The longest text the decoder writes, with its terminator.
enum : ULONG { DM_SENSE_TEXT_MAX = 80 };

// Decodes fixed-format (0x70, 0x71) or descriptor-format (0x72, 0x73) sense data, or,
// without sense data, the key, ASC and ASCQ given. False, with nothing written, for sense
// data of any other response code.
BOOL dm_decode_sense(const UBYTE *sense, UBYTE key, UBYTE asc, UBYTE ascq, STRPTR keyText, STRPTR pairText);

#endif
