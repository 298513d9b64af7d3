#ifndef GRAPHICS_COPPER_H
#define GRAPHICS_COPPER_H
// Display instruction lists. There is no display coprocessor here: the lists are records
// that views and viewports carry, built and freed by the copper-list calls.
#include <exec/types.h>

struct ViewPort;

TAVRO_PACK_BEGIN
struct CopIns {
    WORD OpCode;  // +0 COPPER_MOVE, COPPER_WAIT
    WORD Value1;  // +2 register or beam line
    WORD Value2;  // +4 value or beam column
};
// The merged list of a view (View LOFCprList / SHFCprList).
struct cprlist {
    struct cprlist *Next; // +0
    UWORD *start;         // +4 the instruction words
    WORD MaxCount;        // +8 words in the buffer
};
struct CopList {
    struct CopList *Next;     // +0
    struct CopList *_CopList; // +4
    struct ViewPort *_ViewPort; // +8
    struct CopIns *CopIns;    // +12
    struct CopIns *CopPtr;    // +16
    UWORD *CopLStart;         // +20
    UWORD *CopSStart;         // +24
    WORD Count;               // +28
    WORD MaxCount;            // +30
    WORD DyOffset;            // +32
    UWORD SLRepeat;           // +34
    UWORD Flags;              // +36
};
struct UCopList {
    struct UCopList *Next;     // +0
    struct CopList *FirstCopList; // +4
    struct CopList *CopList;   // +8
};
TAVRO_PACK_END
TAVRO_LAYOUT(CopIns, 6);
TAVRO_LAYOUT(cprlist, 10);
TAVRO_OFFSET(cprlist, start, 4);
TAVRO_OFFSET(cprlist, MaxCount, 8);
TAVRO_LAYOUT(CopList, 38);
TAVRO_LAYOUT(UCopList, 12);

#define COPPER_MOVE 0
#define COPPER_WAIT 1
#define CPRNXTBUF 2
#define CPR_NT_LOF 0x8000
#define CPR_NT_SHT 0x4000

#endif
