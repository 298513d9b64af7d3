#ifndef KEL_PREFS_H
#define KEL_PREFS_H
// The toolkit's settings: the table of built-in configuration items and the handle of a
// settings file being written. Every settings file is a FORM "PREF" holding "PRHD",
// "KELV" and one chunk of data-space items each for the configuration ("KELC"), the
// window positions ("KELW") and the object states ("KELO").
#include <exec/types.h>
#include <libraries/iffparse.h>

struct IFFHandle;
struct IFFParseIFace;
struct Library;

TAVRO_PACK_BEGIN
// One built-in configuration item; the table holds items 1 to 229 in order, then a
// record of zeros.
struct ConfigItem {
    UBYTE ci_Number; // +0 equals its place in the table, from 1
    UBYTE ci_Group;  // +1 0-14; KELCIG_UNUSED for a number no item uses
    UBYTE ci_Kind;   // +2 KELCIK_*
    UBYTE ci_Flags;  // +3 KELCIF_*
    union {          // +4
        ULONG ci_Default;            // the default number
        CONST_STRPTR ci_DefaultText; // with KELCIF_TEXTDEFAULT: the default text
    };
};

// What KELP_OpenPrefsWrite hands out; the FORM stays open for the caller's chunks.
struct KEL_PrefsWriteHandle {
    struct IFFHandle *pwh_IFF;            // +0
    struct Library *pwh_IFFParseBase;     // +4
    struct IFFParseIFace *pwh_IIFFParse;  // +8
    UBYTE pwh_Clipboard;                  // +12 1: written to clipboard unit 0
    UBYTE pwh_Pad[3];
};
TAVRO_PACK_END
TAVRO_LAYOUT(ConfigItem, 8);
TAVRO_OFFSET(ConfigItem, ci_Default, 4);
TAVRO_LAYOUT(KEL_PrefsWriteHandle, 16);

#define KEL_CONFIGITEM_COUNT 229
#define KELCIG_UNUSED 99

// Item kinds: numeric ones hold a 4-byte value, the others a zero-terminated text.
#define KELCIK_UNUSED 0
#define KELCIK_CHOICE 1  // numeric
#define KELCIK_BOOLEAN 3 // numeric, 0 or 1
#define KELCIK_NUMBER 4  // numeric
#define KELCIK_TEXT 5    // font names, input descriptions and plain texts
#define KELCIK_IMAGE 6   // image description
#define KELCIK_FRAME 7   // frame description
#define KELCIK_PEN 8     // pen description

#define KELCIF_TEXTDEFAULT 0x04

// The chunks of a settings file.
#define ID_PREF MAKE_ID('P', 'R', 'E', 'F')
#define ID_PRHD MAKE_ID('P', 'R', 'H', 'D')
#define ID_KELV MAKE_ID('K', 'E', 'L', 'V')
#define ID_KELC MAKE_ID('K', 'E', 'L', 'C')
#define ID_KELW MAKE_ID('K', 'E', 'L', 'W')
#define ID_KELO MAKE_ID('K', 'E', 'L', 'O')

#endif
