#ifndef LIBRARIES_ZELT3D_CONTEXT_H
#define LIBRARIES_ZELT3D_CONTEXT_H
// The 3D drawing context as the 3D interface library, its 3D drivers and the graphics
// driver behind them all read it: one record, fixed byte offsets, big-endian. The small
// records it holds (scissor, fog, array descriptions) are passed to drivers as they are.
#include <exec/types.h>
#include <exec/lists.h>

struct BitMap;
struct Z3D_DriverInterface;

TAVRO_PACK_BEGIN
struct Z3D_Scissor {
    ULONG x, y, width, height;
};

struct Z3D_FogParams {
    float end;     // +0
    float start;   // +4
    float density; // +8
    float red, green, blue;
};

struct Z3D_ArrayDesc {
    APTR pointer;
    ULONG stride;
    ULONG format;
    ULONG flags;
};

struct Z3D_Context {
    APTR driverData;             // +0   the driver's own record
    ULONG reserved4;             // +4
    ULONG driverType;            // +8   creation type; hardware drivers set 4
    APTR regWindow;              // +12  chip registers (graphics driver)
    APTR vramBase;               // +16  video memory offset 0 (graphics driver)
    APTR zBufferMemory;          // +20  written by the driver
    ULONG reserved24;            // +24
    ULONG state;                 // +28  enabled state bits
    struct BitMap *bitMap;       // +32
    ULONG driverFormats;         // +36  formats the driver draws to
    ULONG destFormat;            // +40  format bit of the bound bitmap
    ULONG yOffset;               // +44
    ULONG bytesPerRow;           // +48
    ULONG width;                 // +52
    ULONG height;                // +56
    ULONG destDepth;             // +60
    UWORD destIndexed;           // +64
    UWORD destAlphaFlag;         // +66
    UWORD zBuffer;               // +68
    UWORD stencilBuffer;         // +70
    UWORD hwLocked;              // +72
    UWORD cpuParam;              // +74
    UWORD zLost;                 // +76
    UWORD reserved78;            // +78
    struct MinList residentTextures; // +80
    struct MinList textures;         // +92
    ULONG limit111, limit112, limit113, limit114; // +104
    struct Z3D_Scissor scissor;  // +120
    struct Z3D_FogParams fog;    // +136
    ULONG envModes;              // +160
    ULONG reserved164;           // +164
    APTR bitmapMemory;           // +168
    ULONG envMode;               // +172
    float envColor[4];           // +176 alpha, red, green, blue
    struct Z3D_DriverInterface *driver; // +192
    ULONG supportedStates;       // +196
    ULONG reserved200;           // +200
    ULONG driverKind;            // +204
    ULONG driverVersion;         // +208
    struct Z3D_ArrayDesc vertexArray; // +212
    APTR texCoordPointer[16];    // +228
    ULONG texCoordStride[16];    // +292
    APTR boundTexture[16];       // +356
    LONG texCoordVOffset[16];    // +420
    LONG texCoordWOffset[16];    // +484
    ULONG texCoordFlags[16];     // +548
    struct Z3D_ArrayDesc colorArray; // +612
    ULONG frontFace;             // +628
    ULONG reserved632;           // +632
    struct Z3D_ArrayDesc secondaryColorArray; // +636
    ULONG fogCoordArray[4];      // +652 pointer, format, stride, flags
    UBYTE reserved668[44];       // +668
};
TAVRO_PACK_END

TAVRO_LAYOUT(Z3D_Scissor, 16);
TAVRO_LAYOUT(Z3D_FogParams, 24);
TAVRO_LAYOUT(Z3D_ArrayDesc, 16);
TAVRO_LAYOUT(Z3D_Context, 712);
TAVRO_OFFSET(Z3D_Context, driverType, 8);
TAVRO_OFFSET(Z3D_Context, state, 28);
TAVRO_OFFSET(Z3D_Context, bitMap, 32);
TAVRO_OFFSET(Z3D_Context, destFormat, 40);
TAVRO_OFFSET(Z3D_Context, destDepth, 60);
TAVRO_OFFSET(Z3D_Context, zBuffer, 68);
TAVRO_OFFSET(Z3D_Context, hwLocked, 72);
TAVRO_OFFSET(Z3D_Context, zLost, 76);
TAVRO_OFFSET(Z3D_Context, residentTextures, 80);
TAVRO_OFFSET(Z3D_Context, textures, 92);
TAVRO_OFFSET(Z3D_Context, limit111, 104);
TAVRO_OFFSET(Z3D_Context, scissor, 120);
TAVRO_OFFSET(Z3D_Context, fog, 136);
TAVRO_OFFSET(Z3D_Context, envModes, 160);
TAVRO_OFFSET(Z3D_Context, bitmapMemory, 168);
TAVRO_OFFSET(Z3D_Context, envMode, 172);
TAVRO_OFFSET(Z3D_Context, envColor, 176);
TAVRO_OFFSET(Z3D_Context, driver, 192);
TAVRO_OFFSET(Z3D_Context, supportedStates, 196);
TAVRO_OFFSET(Z3D_Context, driverKind, 204);
TAVRO_OFFSET(Z3D_Context, driverVersion, 208);
TAVRO_OFFSET(Z3D_Context, vertexArray, 212);
TAVRO_OFFSET(Z3D_Context, texCoordPointer, 228);
TAVRO_OFFSET(Z3D_Context, texCoordStride, 292);
TAVRO_OFFSET(Z3D_Context, boundTexture, 356);
TAVRO_OFFSET(Z3D_Context, texCoordVOffset, 420);
TAVRO_OFFSET(Z3D_Context, texCoordWOffset, 484);
TAVRO_OFFSET(Z3D_Context, texCoordFlags, 548);
TAVRO_OFFSET(Z3D_Context, colorArray, 612);
TAVRO_OFFSET(Z3D_Context, frontFace, 628);
TAVRO_OFFSET(Z3D_Context, secondaryColorArray, 636);
TAVRO_OFFSET(Z3D_Context, fogCoordArray, 652);
TAVRO_OFFSET(Z3D_Context, reserved668, 668);

// Destination formats: one bit per pixel layout, as the 3D drivers number them.
#define Z3DDF_CLUT8 0x1
#define Z3DDF_RGB15 0x2
#define Z3DDF_BGR15 0x4
#define Z3DDF_RGB15PC 0x8
#define Z3DDF_BGR15PC 0x10
#define Z3DDF_RGB16 0x20
#define Z3DDF_BGR16 0x40
#define Z3DDF_RGB16PC 0x80
#define Z3DDF_BGR16PC 0x100
#define Z3DDF_RGB24 0x200
#define Z3DDF_BGR24 0x400
#define Z3DDF_ARGB32 0x800
#define Z3DDF_ABGR32 0x1000
#define Z3DDF_RGBA32 0x2000
#define Z3DDF_BGRA32 0x4000

// The destination format of the graphics core's pixel format f (1 CLUT8, 2 RGB24, 3 BGR24,
// 4 RGB16PC, 5 RGB15PC, 6 ARGB32, 7 ABGR32, 8 RGBA32, 9 BGRA32, 10 RGB16, 11 RGB15,
// 12 BGR16PC, 13 BGR15PC); 0 for formats no 3D context draws to (planar, YUV).
static inline ULONG Z3D_DestFormatOf(ULONG pixelFormat) {
    static const UWORD kBits[14] = {0, Z3DDF_CLUT8, Z3DDF_RGB24, Z3DDF_BGR24, Z3DDF_RGB16PC, Z3DDF_RGB15PC,
                                    Z3DDF_ARGB32, Z3DDF_ABGR32, Z3DDF_RGBA32, Z3DDF_BGRA32, Z3DDF_RGB16,
                                    Z3DDF_RGB15, Z3DDF_BGR16PC, Z3DDF_BGR15PC};
    return pixelFormat < 14 ? kBits[pixelFormat] : 0;
}

#endif
