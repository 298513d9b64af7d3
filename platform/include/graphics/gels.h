/*
 * Describes animation objects as packed records and pins their byte layout. A rastport's GelsInfo
 * holds both ends of a list of VSprites, which link to their neighbours in both directions. A
 * VSprite that belongs to a bob reaches it through VSBob, and the Bob points back through
 * BobVSprite, so the two links must be kept in agreement. A Bob can also carry a DBufPacket with a
 * position, path and buffer of its own.
 */
#ifndef GRAPHICS_GELS_H
#define GRAPHICS_GELS_H
// Animation objects: virtual sprites and bobs on a rastport's list.
#include <graphics/gfx.h>

struct Bob;
struct AnimComp;
struct DBufPacket;

// Packing matters here: with 4-byte alignment, SaveBuffer in Bob and gelHead in GelsInfo would
// move from +2 to +4. The offsets also assume 4-byte pointers.
TAVRO_PACK_BEGIN
struct VSprite {
    struct VSprite *NextVSprite; // +0
    struct VSprite *PrevVSprite; // +4
    struct VSprite *DrawPath;    // +8
    struct VSprite *ClearPath;   // +12
    // The vertical coordinate comes first, here as in Y, X and BufY, BufX; Point has x first, so
    // copying one over such a pair swaps the axes.
    WORD OldY, OldX;             // +16
    WORD Flags;                  // +20 VS_*
    WORD Y, X;                   // +22
    WORD Height;                 // +26
    // A Width of 3 means 48 pixels, or 6 bytes for one row of one plane.
    WORD Width;                  // +28 in 16-pixel words
    WORD Depth;                  // +30
    WORD MeMask;                 // +32
    WORD HitMask;                // +34
    WORD *ImageData;             // +36
    WORD *BorderLine;            // +40
    WORD *CollMask;              // +44
    WORD *SprColors;             // +48
    struct Bob *VSBob;           // +52
    BYTE PlanePick;              // +56
    BYTE PlaneOnOff;             // +57
    WORD VUserExt;               // +58
};
struct Bob {
    WORD Flags;                  // +0 BF_*
    WORD *SaveBuffer;            // +2
    WORD *ImageShadow;           // +6
    struct Bob *Before;          // +10
    struct Bob *After;           // +14
    struct VSprite *BobVSprite;  // +18
    struct AnimComp *BobComp;    // +22
    struct DBufPacket *DBuffer;  // +26
    WORD BUserExt;               // +30
};
struct DBufPacket {
    WORD BufY, BufX;             // +0
    struct VSprite *BufPath;     // +4
    WORD *BufBuffer;             // +8
};
// The rastport's animation list (RastPort GelsInfo).
struct GelsInfo {
    BYTE sprRsrvd;               // +0
    UBYTE Flags;                 // +1
    struct VSprite *gelHead;     // +2
    struct VSprite *gelTail;     // +6
    WORD *nextLine;              // +10
    WORD **lastColor;            // +14
    APTR collHandler;            // +18
    WORD leftmost, rightmost;    // +22
    WORD topmost, bottommost;    // +26
    APTR firstBlissObj, lastBlissObj; // +30
};
TAVRO_PACK_END
TAVRO_LAYOUT(VSprite, 60);
TAVRO_OFFSET(VSprite, Flags, 20);
TAVRO_OFFSET(VSprite, Height, 26);
TAVRO_OFFSET(VSprite, Depth, 30);
TAVRO_OFFSET(VSprite, ImageData, 36);
TAVRO_OFFSET(VSprite, SprColors, 48);
TAVRO_OFFSET(VSprite, VSBob, 52);
TAVRO_OFFSET(VSprite, PlanePick, 56);
TAVRO_OFFSET(VSprite, PlaneOnOff, 57);
TAVRO_LAYOUT(Bob, 32);
TAVRO_OFFSET(Bob, SaveBuffer, 2);
TAVRO_OFFSET(Bob, ImageShadow, 6);
TAVRO_OFFSET(Bob, Before, 10);
TAVRO_OFFSET(Bob, After, 14);
TAVRO_OFFSET(Bob, BobVSprite, 18);
TAVRO_OFFSET(Bob, DBuffer, 26);
TAVRO_LAYOUT(DBufPacket, 12);
TAVRO_OFFSET(DBufPacket, BufPath, 4);
TAVRO_OFFSET(DBufPacket, BufBuffer, 8);
// The last two pointers start at +30 and take 8 bytes, giving 38; a field added or resized changes
// this figure.
TAVRO_LAYOUT(GelsInfo, 38);
TAVRO_OFFSET(GelsInfo, Flags, 1);
TAVRO_OFFSET(GelsInfo, gelHead, 2);
TAVRO_OFFSET(GelsInfo, gelTail, 6);

// VSprite flags
#define VS_VSPRITE 0x0001   // a hardware sprite, not a bob
#define VS_SAVEBACK 0x0002  // save the background before drawing
#define VS_OVERLAY 0x0004   // draw through the shadow mask
#define VS_MUSTDRAW 0x0008
#define VS_BACKSAVED 0x0100 // a background is saved and not yet restored
#define VS_BOBUPDATE 0x0200
#define VS_GELGONE 0x0400   // wholly outside the bitmap
#define VS_VSOVERFLOW 0x0800

// Bob flags
#define BF_SAVEBOB 0x0001
#define BF_BOBISCOMP 0x0002
#define BF_BWAITING 0x0100
#define BF_BDRAWN 0x0200
// Bob and VSprite bits overlap: 0x0400 is BF_BOBSAWAY in a Bob's Flags but VS_GELGONE in a
// VSprite's, so test each set only against its own record.
#define BF_BOBSAWAY 0x0400 // removal requested
#define BF_BOBNIX 0x0800
#define BF_SAVEPRESERVE 0x1000
#define BF_OUTSTEP 0x2000

#endif
