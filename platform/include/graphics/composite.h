#ifndef GRAPHICS_COMPOSITE_H
#define GRAPHICS_COMPOSITE_H
// The compositing call of the graphics library (CompositeTagList): a source bitmap laid
// over a rectangle of a destination bitmap under an operator, scaled and clipped as the
// tags say. Rectangle tags are signed 16-bit values; scales are 16.16 (0x10000 = 1.0).
#include <exec/types.h>

// Operators (the first argument).
#define CMPOP_Clear 0       // the destination rectangle becomes colour 0
#define CMPOP_Source 1      // S
#define CMPOP_Dest 2        // D
#define CMPOP_SourceOver 3  // S + D * (1 - aS)
#define CMPOP_Last 14

// Tags.
#define CMP_SourceLeft 0x80000000
#define CMP_SourceTop 0x80000001
#define CMP_SourceWidth 0x80000002
#define CMP_SourceHeight 0x80000003
#define CMP_ClipLeft 0x80000004
#define CMP_ClipTop 0x80000005
#define CMP_ClipWidth 0x80000006
#define CMP_ClipHeight 0x80000007
#define CMP_SourceOpacity 0x80000008
#define CMP_DestOpacity 0x80000009
#define CMP_HorizontalScale 0x8000000A
#define CMP_VerticalScale 0x8000000B
#define CMP_SourceAlphaMap 0x8000000C
#define CMP_DestAlphaMap 0x8000000D
#define CMP_Flags 0x80000012
#define CMP_DestLeft 0x80000014
#define CMP_DestTop 0x80000015
#define CMP_HookGeometry 0x8000001E
#define CMP_SourcePixelFormat 0x80000022
#define CMP_Source 0x80000023

// CMP_Flags bits.
#define CMPF_SourceAlphaOverride 0x1
#define CMPF_DestAlphaOverride 0x2
#define CMPF_Interpolate 0x4    // filter when scaling
#define CMPF_HardwareOnly 0x8
#define CMPF_IgnoreDestAlpha 0x10 // the destination counts as opaque and keeps its alpha bits
#define CMPF_SoftwareOnly 0x80
#define CMPF_Modulate 0x100

// Results.
#define CMPR_Done 0         // also: nothing to do
#define CMPR_BadArgument 1
#define CMPR_NotDone 3      // not done here (hardware only asked, or a request this library does not take)
#define CMPR_NoPixels 5
#define CMPR_BadOperator 6

#endif
