#ifndef KEL_FRAME_H
#define KEL_FRAME_H
// The frame designs KELP_GetFrame hands out: border widths and the drawing programs.
//
// A program is a byte string ending with KELFRAME_END: KELFRAME_PEN + n sets the A pen to
// toolkit pen n; any other byte is a point, moved to or (KELFRAME_DRAW) drawn to, with
// y = top + d (KELFRAME_FROMTOP) or bottom - d, d = bits 4-3, and x = left + d
// (KELFRAME_FROMLEFT) or right - d, d = bits 1-0.
#include <exec/types.h>

TAVRO_PACK_BEGIN
struct KEL_FrameDesign {
    UBYTE LeftWidth;                 // +0
    UBYTE RightWidth;                // +1
    UBYTE TopWidth;                  // +2
    UBYTE BottomWidth;               // +3
    ULONG Flags;                     // +4 1 for design 6
    const UBYTE *Program;            // +8
    const UBYTE *SelectedProgram;    // +12 NULL: the program with shine and shadow swapped
};
TAVRO_PACK_END
TAVRO_OFFSET(KEL_FrameDesign, Flags, 4);
TAVRO_OFFSET(KEL_FrameDesign, Program, 8);
TAVRO_OFFSET(KEL_FrameDesign, SelectedProgram, 12);
TAVRO_LAYOUT(KEL_FrameDesign, 16);

#define KEL_FRAME_DESIGNS 16
#define KELFRAME_END 0xff
#define KELFRAME_PEN 0x80
#define KELFRAME_DRAW 0x40
#define KELFRAME_FROMTOP 0x20
#define KELFRAME_FROMLEFT 0x04

// KELP_GetFrameAttr
#define KELFA_LEFT 1
#define KELFA_RIGHT 2
#define KELFA_TOP 3
#define KELFA_BOTTOM 4
#define KELFA_INNERLEFT 5
#define KELFA_INNERRIGHT 6
#define KELFA_INNERTOP 7
#define KELFA_INNERBOTTOM 8
#define KELFA_ADDLEFT 9
#define KELFA_ADDRIGHT 10
#define KELFA_ADDTOP 11
#define KELFA_ADDBOTTOM 12
#define KELFA_RECESSED 13
#define KELFA_SUBWIDTH 14
#define KELFA_SUBHEIGHT 15

#endif
