#ifndef Z3D_R100_DRIVER_H
#define Z3D_R100_DRIVER_H
// The R100 3D driver's records and the helpers its parts share. Everything reaches the
// chip through radeoncp.resource: register groups as the context's state block, drawing
// as type-3 packets, and a few registers straight through the board's aperture.
#include <zelt3d/zelt3d.h>
#include <interfaces/zelt3dgfx.h>
#include <radeoncp/radeoncp.h>
#include <radeon3d_chip.h>
#include <radeon3d_texture.h>

namespace r100 {

// optionFlags
constexpr ULONG kOptAnisoMask = 0x3;
constexpr ULONG kOptChromaABGR = 0x4;
constexpr ULONG kOptChromaUpper = 0x8;
constexpr ULONG kOptNoFBClear = 0x10;
constexpr ULONG kOptForceChroma = 0x20;
constexpr ULONG kOpt16BitZ = 0x40;

struct RadeonOptions {
    ULONG optionFlags;
    ULONG seCntlBits;
    ULONG rb3dCntlBits;
    ULONG maxAnisoBits;
    ULONG antialiasBits;
    ULONG maxPacketSize;
};
constexpr RadeonOptions kDefaultOptions = {0, 0x08000000, 0, 0, 0, 7800};

struct RadeonDrvContext;
using Emitter = void (*)(RadeonDrvContext *, const Z3D_Vertex *, const float *stScale, ULONG **at);

// A row of the texel format table, by Z3DTF_ format 1..14.
struct RadeonTexelFormat {
    ULONG chipFormat;
    radeon3d::TexelConverter convert; // none: the chip reads the caller's image as it is
    ULONG alphaInMap;
    ULONG chipBytes, sourceBytes; // one texel
    ULONG swap;                   // 0 within 16-bit units, 1 within 32-bit units, 2 none
};
extern const RadeonTexelFormat kTexelFormats[15];

// The driver's record of one texture (the texture's driverData).
struct RadeonTexRecord {
    ULONG filter, format, videoAddress;
    ULONG colourCombine, alphaCombine, envColour;
    ULONG totalSize;
    const RadeonTexelFormat *row;
    ULONG envModeMinus1, maxMipLevel;
    float sScale, tScale;
    ULONG chromaColour, chromaFunction;
};

// emitFlags: the attributes an array vertex carries.
constexpr ULONG kEFog = 1, kEColour = 2, kESpecular = 4, kEUnit0 = 8, kEUnit1 = 0x10, kEUnit2 = 0x20;

// Array fetch routines: one element in, its packet words out at *at.
using FetchRoutine = void (*)(const UBYTE *element, RadeonDrvContext *d, ULONG **at);
// Interleaved emitters: (record, fog table, element, emit flags, cursor).
using InterleavedEmitter = void (*)(RadeonDrvContext *d, const float *fogTable, const UBYTE *element, ULONG flags,
                                    ULONG **at);

struct RadeonDrvContext {
    RadeonOptions options;
    RadeonStateBlock *stateBlock;
    RadeonCPBoard *board; // the board of the context's bitmap, attached for the context's life
    ULONG envColorCombine, envAlphaCombine, envColor, envModeMinus1;
    ULONG zBufferSize;  // bytes asked for, slack included
    ULONG zBufferOffset; // aligned address the chip is given
    ULONG zPitch;        // pixels
    FetchRoutine vertexFetch, colorFetch, specularFetch, fogFetch;
    ULONG arrayVertexFormat, arrayVertexSize, emitFlags;
    ULONG immFormat, immFormatTextured, immWords, immWordsTextured;
    Emitter immEmitter, immEmitterTextured;
    float fogTable[256];
    float fogEnd, fogStart, fogDensity;
    ULONG fogMode, fogReserved;
    Z3D_Texture *boundTexture[3]; // as the last Z3DDrv_BindTexture of each unit adopted it
    Z3D_Texture *loadedTexture[3]; // what each unit holds; NULL: load before the next draw
    float sScale[3], tScale[3];
    UWORD normalised[3];  // the unit's array coordinates are already 0..1
    UWORD unitInArrays[3]; // the unit takes part in array drawing
    // Blend-stage tables, one entry per stage.
    ULONG colorOp[3], alphaOp[3], colorArg1[3], colorArg2[3], colorArg3[3];
    ULONG alphaArg1[3], alphaArg2[3], alphaArg3[3], colorScale[3], alphaScale[3];
    // Interleaved array (emitter NULL: the separate arrays are in force).
    InterleavedEmitter interleavedEmitter;
    const UBYTE *interleavedPointer;
    ULONG interleavedStride, interleavedFormat;
    // The context's array descriptions as last adopted.
    APTR vertexPointer;
    ULONG vertexStride, vertexFlags;
    APTR texPointer[3];
    ULONG texStride[3];
    LONG texVOffset[3], texWOffset[3];
    ULONG texFlags[3];
    APTR colourPointer;
    ULONG colourStride, colourFormat, colourFlags;
    ULONG lastFrontFace;
    UWORD chipCode;
    UWORD formatStale;   // the immediate vertex format is out of date
    UWORD immediateUsed;
    UWORD arrayStale;    // the array vertex format is out of date
};

inline RadeonDrvContext *Drv(Z3D_Context *ctx) { return static_cast<RadeonDrvContext *>(ctx->driverData); }

// Module globals
extern RadeonCPResource *gCP;
extern RadeonCPBoard *gBoard;
extern Z3D_GfxDriverInterface *gGfx;
extern RadeonOptions gOptions;

// Register-shadow words of the R100 block and their groups.
inline ULONG &Word(RadeonDrvContext *d, ULONG word) { return d->stateBlock[word]; }
inline void Mark(RadeonDrvContext *d, ULONG groups) { d->stateBlock[RSB_Dirty] |= groups; }

// Options
void ApplyOptions(RadeonOptions *options, bool globalOnly);

// Submission
// The context's board (the library's own before the context has its record).
inline RadeonCPBoard *BoardOf(Z3D_Context *ctx) { return ctx && ctx->driverData ? Drv(ctx)->board : gBoard; }
ULONG ReadRegister(RadeonCPBoard *board, ULONG reg);
void WriteRegister(RadeonCPBoard *board, ULONG reg, ULONG value);
void EmitState(RadeonDrvContext *d); // Dirty = 0, then the board sends what differs
void EmitPacket(RadeonCPBoard *board, const ULONG *words, ULONG count);
// A draw packet (vertex format in its second word), cut where it leaves the engine's range.
void EmitDrawPacket(RadeonCPBoard *board, const ULONG *words, ULONG count);
ULONG *TakePacketBuffer(ULONG *capacityWords); // NULL while another draw holds it
void GivePacketBuffer();
void WaitIdle(RadeonCPBoard *board);
// The chip's byte of a colour component and the packed A << 24 | B << 16 | G << 8 | R.
using radeon3d::ColourByte;
using radeon3d::PackedColour;

// State
void RefreshDrawRegion(Z3D_Context *ctx);
void SetClipRegisters(RadeonDrvContext *d, ULONG x, ULONG y, ULONG width, ULONG height);
void BuildLinearFogTable(RadeonDrvContext *d, float end, float start);
void UpdateDepthRegisters(Z3D_Context *ctx);
bool HasStencil(Z3D_Context *ctx);

// Textures
LONG LoadTextureUnit(Z3D_Context *ctx, ULONG unit, Z3D_Texture *t);
LONG LoadSingleTexture(Z3D_Context *ctx, Z3D_Texture *t);
LONG PrepareTextureUnits(Z3D_Context *ctx);

// Blend stages
LONG CompileBlendStages(Z3D_Context *ctx);
void InitBlendStages(RadeonDrvContext *d);

// Array drawers, chosen by primitive (0..6, else NULL) and by the arrays in force. Each
// returns 0, or Z3DERR_Busy while another draw holds the packet buffer.
using ArrayDrawer = LONG (*)(Z3D_Context *ctx, ULONG first, ULONG count);
using ElementDrawer = LONG (*)(Z3D_Context *ctx, ULONG indexType, ULONG count, const void *indices);
ArrayDrawer SelectArrayDrawer(const RadeonDrvContext *d, ULONG primitive);
ElementDrawer SelectElementDrawer(const RadeonDrvContext *d, ULONG primitive);

} // namespace r100

#endif
