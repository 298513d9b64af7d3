#ifndef Z3D_R100_DRIVER_H
#define Z3D_R100_DRIVER_H
// The R100 3D driver's records and the helpers its parts share. Everything reaches the
// chip through radeoncp.resource: register groups as the context's state block, drawing
// as type-3 packets, and a few registers straight through the board's aperture.
#include <zelt3d/zelt3d.h>
#include <interfaces/zelt3dgfx.h>
#include <radeoncp/radeoncp.h>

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

struct RadeonDrvContext {
    RadeonOptions options;
    RadeonStateBlock *stateBlock;
    ULONG envColorCombine, envAlphaCombine, envColor, envModeMinus1;
    ULONG zBufferSize;  // bytes asked for, slack included
    ULONG zBufferOffset; // aligned address the chip is given
    ULONG zPitch;        // pixels
    APTR vertexFetch, colorFetch, specularFetch, fogFetch;
    ULONG immFormat, immFormatTextured, immWords, immWordsTextured;
    Emitter immEmitter, immEmitterTextured;
    float fogTable[256];
    float fogEnd, fogStart, fogDensity;
    ULONG fogMode, fogReserved;
    Z3D_Texture *boundTexture[3]; // as the last Z3DDrv_BindTexture of each unit adopted it
    ULONG lastFrontFace;
    UWORD chipCode;
    UWORD formatStale;
    UWORD immediateUsed;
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
ULONG ReadRegister(ULONG reg);
void WriteRegister(ULONG reg, ULONG value);
void EmitState(RadeonDrvContext *d); // Dirty = 0, then the board sends what differs
void EmitPacket(const ULONG *words, ULONG count);
void WaitIdle();
// The chip's packed colour byte of a channel: c x 255 rounded to nearest, low eight bits.
ULONG ColourByte(float c);
ULONG PackedColour(float r, float g, float b, float a); // A << 24 | B << 16 | G << 8 | R

// State
void RefreshDrawRegion(Z3D_Context *ctx);
void SetClipRegisters(RadeonDrvContext *d, ULONG x, ULONG y, ULONG width, ULONG height);
void BuildLinearFogTable(RadeonDrvContext *d, float end, float start);
void UpdateDepthRegisters(Z3D_Context *ctx);
bool HasStencil(Z3D_Context *ctx);

} // namespace r100

#endif
