#ifndef DOS_VAR_H
#define DOS_VAR_H
// Environment variables: local ones hang on the process, global ones are files in ENV:.
#include <dos/dos.h>
#include <exec/nodes.h>

TAVRO_PACK_BEGIN
struct LocalVar {
    struct Node lv_Node; // +0  ln_Type LV_*, ln_Name the name
    UWORD lv_Flags;      // +14
    UBYTE *lv_Value;     // +16
    ULONG lv_Len;        // +20
};
TAVRO_PACK_END
TAVRO_LAYOUT(LocalVar, 24);

#define LV_VAR 0
#define LV_ALIAS 1
#define LVB_IGNORE 7
#define LVF_IGNORE 0x80

// GetVar, SetVar and DeleteVar flags (LV_* in the low byte)
#define GVB_GLOBAL_ONLY 8
#define GVB_LOCAL_ONLY 9
#define GVB_BINARY_VAR 10
#define GVB_DONT_NULL_TERM 11
#define GVB_SAVE_VAR 12
#define GVF_GLOBAL_ONLY (1L << GVB_GLOBAL_ONLY)
#define GVF_LOCAL_ONLY (1L << GVB_LOCAL_ONLY)
#define GVF_BINARY_VAR (1L << GVB_BINARY_VAR)
#define GVF_DONT_NULL_TERM (1L << GVB_DONT_NULL_TERM)
#define GVF_SAVE_VAR (1L << GVB_SAVE_VAR) // also write ENVARC:

#endif
