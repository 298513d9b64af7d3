#ifndef GRAPHICS_BLIT_H
#define GRAPHICS_BLIT_H
// Tags of the tagged blit (BlitTagList, BlitBitMapTagList): either side is a bitmap, a
// rastport or a pixel array in memory.
#include <utility/tagitem.h>

#define BLITA_SrcX 0x80000001
#define BLITA_SrcY 0x80000002
#define BLITA_DestX 0x80000003
#define BLITA_DestY 0x80000004
#define BLITA_Width 0x80000005          // >= 1
#define BLITA_Height 0x80000006         // >= 1
#define BLITA_Source 0x80000007         // required
#define BLITA_Dest 0x80000008           // required
#define BLITA_Minterm 0x80000009        // plain copies; default 0xC0
#define BLITA_Mask 0x8000000A           // plane write mask; default the destination rastport's
#define BLITA_MaskPlane 0x8000000B      // one-bit mask with the source's layout
#define BLITA_AlphaPlane 0x8000000C     // 8-bit alpha per source pixel
#define BLITA_SrcBytesPerRow 0x8000000D // arrays: 1..0x7FFF
#define BLITA_SrcType 0x8000000E        // BLITT_*
#define BLITA_DestBytesPerRow 0x8000000F
#define BLITA_DestType 0x80000010
#define BLITA_UseSrcAlpha 0x80000011    // low 16 bits non-zero: blend by the source's alpha
#define BLITA_UseDestAlpha 0x80000012   // blend by 255 minus the destination's alpha
#define BLITA_Alpha 0x80000013          // global alpha in bits 24-31; default 0xFF
#define BLITA_CLUT 0x80000014           // 256 colours 0xAARRGGBB for a pen source
#define BLITA_ColorMap 0x80000015       // the colour map of a pen destination: blending and
                                        // colour sources then pick the nearest pens

// Object kinds (BLITA_SrcType, BLITA_DestType)
#define BLITT_BITMAP 0
#define BLITT_RASTPORT 1
#define BLITT_TEMPLATE 2 // one bit per pixel (source only)
#define BLITT_ALPHA 3    // 8-bit coverage (source only)
#define BLITT_CHUNKY 4   // 8-bit pens
#define BLITT_RGB24 5
#define BLITT_ARGB32 6

#endif
