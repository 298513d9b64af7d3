/*
 * Lays out the 48-byte packed record that carries a scaling request to ScaleBitMap and brings the
 * resulting destination size back in the same record.
 */
#ifndef GRAPHICS_SCALE_H
#define GRAPHICS_SCALE_H
// ScaleBitMap's argument record.
#include <graphics/gfx.h>

TAVRO_PACK_BEGIN
struct BitScaleArgs {
    UWORD bsa_SrcX, bsa_SrcY;           // +0
    UWORD bsa_SrcWidth, bsa_SrcHeight;  // +4
    UWORD bsa_XSrcFactor, bsa_YSrcFactor; // +8
    UWORD bsa_DestX, bsa_DestY;         // +12
    UWORD bsa_DestWidth, bsa_DestHeight; // +16 written by the call
    UWORD bsa_XDestFactor, bsa_YDestFactor; // +20
    struct BitMap *bsa_SrcBitMap;       // +24
    struct BitMap *bsa_DestBitMap;      // +28
    ULONG bsa_Flags;                    // +32 none defined: 0
    UWORD bsa_XDDA, bsa_YDDA;           // +36
    LONG bsa_Reserved1;                 // +40
    LONG bsa_Reserved2;                 // +44
};
TAVRO_PACK_END
TAVRO_LAYOUT(BitScaleArgs, 48);
// Twelve UWORDs fill bytes 0 to 23; bsa_Flags then lands at 32 only if both bitmap pointers take
// four bytes each.
TAVRO_OFFSET(BitScaleArgs, bsa_SrcBitMap, 24);
TAVRO_OFFSET(BitScaleArgs, bsa_Flags, 32);

#endif
