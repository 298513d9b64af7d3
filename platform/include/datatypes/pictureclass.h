#ifndef DATATYPES_PICTURECLASS_H
#define DATATYPES_PICTURECLASS_H
// The picture class ("picture.datatype", group GID_PICTURE): PNG and IFF ILBM pictures
// as bitmaps, remapped to a screen at layout, and their pixels.
#include <datatypes/datatypes.h>
#include <graphics/gfx.h>

#define PICTUREDTCLASS "picture.datatype"

TAVRO_PACK_BEGIN
// The ILBM picture header (the BMHD chunk), also describing pictures of other formats.
struct BitMapHeader {
    UWORD bmh_Width, bmh_Height; // +0
    WORD bmh_Left, bmh_Top;      // +4
    UBYTE bmh_Depth;             // +8 24 for RGB, 32 for RGB with alpha
    UBYTE bmh_Masking;           // +9 mskNone ... mskHasAlpha
    UBYTE bmh_Compression;       // +10
    UBYTE bmh_Pad;
    UWORD bmh_Transparent;       // +12 the transparent colour (mskHasTransparentColor)
    UBYTE bmh_XAspect, bmh_YAspect; // +14
    WORD bmh_PageWidth, bmh_PageHeight; // +16
};
struct ColorRegister {
    UBYTE red, green, blue;
};
// PDTM_READPIXELARRAY and PDTM_WRITEPIXELARRAY
struct pdtBlitPixelArray {
    ULONG MethodID;
    APTR pbpa_PixelData;
    ULONG pbpa_PixelFormat;   // PBPAFMT_*
    ULONG pbpa_PixelArrayMod; // bytes from one row of the array to the next
    ULONG pbpa_Left, pbpa_Top, pbpa_Width, pbpa_Height;
};
TAVRO_PACK_END
TAVRO_LAYOUT(BitMapHeader, 20);
TAVRO_OFFSET(BitMapHeader, bmh_Depth, 8);
TAVRO_OFFSET(BitMapHeader, bmh_Masking, 9);
TAVRO_OFFSET(BitMapHeader, bmh_Transparent, 12);
TAVRO_LAYOUT(ColorRegister, 3);
TAVRO_LAYOUT(pdtBlitPixelArray, 32);

#define mskNone 0
#define mskHasMask 1
#define mskHasTransparentColor 2
#define mskLasso 3
#define mskHasAlpha 4

#define cmpNone 0
#define cmpByteRun1 1

#define PDTA_Dummy (DTA_Dummy + 200)
#define PDTA_ModeID (PDTA_Dummy + 1)          // ULONG display mode of the picture
#define PDTA_BitMapHeader (PDTA_Dummy + 2)    // struct BitMapHeader *
#define PDTA_BitMap (PDTA_Dummy + 3)          // the source bitmap (pens of the picture, or direct colour)
#define PDTA_ColorRegisters (PDTA_Dummy + 4)  // struct ColorRegister * of PDTA_NumColors
#define PDTA_CRegs (PDTA_Dummy + 5)           // ULONG * red, green, blue of 32 bits per colour
#define PDTA_NumColors (PDTA_Dummy + 10)      // UWORD colours of the picture's palette
#define PDTA_Remap (PDTA_Dummy + 12)          // BOOL remap to PDTA_Screen at layout; default TRUE
#define PDTA_FreeSourceBitMap (PDTA_Dummy + 13) // BOOL free the source bitmap once a remapped one exists
#define PDTA_Screen (PDTA_Dummy + 14)         // struct Screen * to remap to
#define PDTA_DestBitMap (PDTA_Dummy + 16)     // the remapped bitmap after layout, or NULL
#define PDTA_NumAlloc (PDTA_Dummy + 18)       // UWORD pens the remap obtained
#define PDTA_MaskPlane (PDTA_Dummy + 20)      // PLANEPTR one-bit mask laid out like the drawn bitmap, or NULL
#define PDTA_AlphaChannel (PDTA_Dummy + 21)   // BOOL the picture's pixels carry alpha
#define PDTA_DestMode (PDTA_Dummy + 51)       // PMODE_*: how deep pictures are kept
#define PDTA_UseFriendBitMap (PDTA_Dummy + 55) // BOOL the remapped bitmap is a friend of the screen's

#define PMODE_PENS 0 // deep pictures only as far as pens can show them
#define PMODE_DIRECT 1 // deep pictures in direct colour

#define PDTM_Dummy (DTM_Dummy + 0x60)
#define PDTM_WRITEPIXELARRAY (PDTM_Dummy + 0)
#define PDTM_READPIXELARRAY (PDTM_Dummy + 1)

// Pixel formats of the pixel-array methods
#define PBPAFMT_RGB 0  // 3 bytes
#define PBPAFMT_RGBA 1 // 4 bytes
#define PBPAFMT_ARGB 2 // 4 bytes
#define PBPAFMT_LUT8 3 // 1 byte: the picture's colour number
#define PBPAFMT_GREY8 4

#endif
