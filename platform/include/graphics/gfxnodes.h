#ifndef GRAPHICS_GFXNODES_H
#define GRAPHICS_GFXNODES_H
// Extended nodes: the records GfxNew makes (view and viewport extras, monitors).
#include <exec/nodes.h>

TAVRO_PACK_BEGIN
struct ExtendedNode {
    struct Node xln_Node; // +0
    UBYTE xln_Subsystem;  // +14 SS_GRAPHICS
    UBYTE xln_Subtype;    // +15 one of the types below
    LONG xln_Library;     // +16 free for the owner (board monitors keep their board here)
    LONG (*xln_Init)();   // +20
};
TAVRO_PACK_END
TAVRO_LAYOUT(ExtendedNode, 24);
TAVRO_OFFSET(ExtendedNode, xln_Library, 16);

#define SS_GRAPHICS 0x02

// GfxNew types
#define VIEW_EXTRA_TYPE 1
#define VIEWPORT_EXTRA_TYPE 2
#define SPECIAL_MONITOR_TYPE 3
#define MONITOR_SPEC_TYPE 4

#endif
