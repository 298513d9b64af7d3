#ifndef VIDCORE_BITMAP_TAGS_H
#define VIDCORE_BITMAP_TAGS_H
// The tags of vidcore's bitmap allocation (AllocBitMapTagList, and the graphics library's
// tag-list form of AllocBitMap once vidcore runs). A tag that switches a flag clears it
// again with a value of 0; later tags override earlier ones.
#define BMT_Friend 0x80000000        // a friend bitmap: its depth, and a vidcore friend's board and format
#define BMT_Depth 0x80000001         // depth, 8 by default (above 8: 8, 0: 1)
#define BMT_PixelFormat 0x80000002   // the pixel format, CLUT8 by default
#define BMT_Clear 0x80000003         // low 16 bits nonzero: the pixels cleared
#define BMT_Displayable 0x80000004   // laid out as a board displays it (implies clearing)
#define BMT_ForceCard 0x80000005     // with BMT_Displayable: into card memory whatever the board's formats
#define BMT_NoMemory 0x80000006      // low 16 bits nonzero: no pixel memory
#define BMT_NoPointer 0x80000007     // no mouse pointer shown on it
#define BMT_Colors4 0x80000008       // a 4-bit colour map (also taken as 0x80000029)
#define BMT_Colors32 0x80000009      // a 32-bit colour map (also taken as 0x80000043)
#define BMT_ModeWidth 0x8000000A     // the width of its card layout
#define BMT_ModeHeight 0x8000000B    // the height of its card layout
#define BMT_LoaderHook 0x8000000C    // the hook that loads it into card memory
#define BMT_SaverHook 0x8000000D     // the hook that saves it from card memory
#define BMT_HookData 0x8000000E      // data for both hooks
#define BMT_Alignment 0x8000000F     // alignment of its pixel memory in bytes, a power of two
#define BMT_ModeRowLength 0x80000010 // low 16 bits nonzero: rows at least BMT_ModeWidth long on a board
#define BMT_NeverOnBoard 0x80000011  // kept in main memory
#define BMT_Memory 0x80000013        // pixel memory of the caller's
#define BMT_RectHook 0x80000014      // a hook told of every rectangle drawn into it
#define BMT_CardOnly 0x80000015      // only in card memory: no main-memory copy
#define BMT_DisplayID 0x80000032     // board, layout size and format from a display mode
#define BMT_NotForced 0x80000037     // nonzero clears BMT_ForceCard's flag, zero sets it

#endif
