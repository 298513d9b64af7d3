#ifndef EXEC_RESIDENT_H
#define EXEC_RESIDENT_H
#include <exec/types.h>

TAVRO_PACK_BEGIN
struct Resident {
    UWORD rt_MatchWord;              // +0  RTC_MATCHWORD
    struct Resident *rt_MatchTag;    // +2  points to this record
    APTR rt_EndSkip;                 // +6
    UBYTE rt_Flags;                  // +10 RTF_*
    UBYTE rt_Version;                // +11
    UBYTE rt_Type;                   // +12 NT_LIBRARY, NT_DEVICE, NT_RESOURCE ...
    BYTE rt_Pri;                     // +13
    char *rt_Name;                   // +14
    char *rt_IdString;               // +18
    APTR rt_Init;                    // +22 creation tags with RTF_AUTOINIT, else a function
};
TAVRO_PACK_END
TAVRO_LAYOUT(Resident, 26);
TAVRO_OFFSET(Resident, rt_Init, 22);

#define RTC_MATCHWORD 0x4AFC
#define RTF_AUTOINIT (1 << 7)
#define RTF_NATIVE (1 << 5)
#define RTF_AFTERDOS (1 << 2)
#define RTF_SINGLETASK (1 << 1)
#define RTF_COLDSTART (1 << 0)

// The one symbol a loadable module exports: its resident record.
#define TAVRO_RESIDENT_SYMBOL "__tavro_resident"

#endif
