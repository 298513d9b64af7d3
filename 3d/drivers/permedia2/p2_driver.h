#ifndef Z3D_PERMEDIA2_DRIVER_H
#define Z3D_PERMEDIA2_DRIVER_H
// The Permedia2 3D driver's records and the helpers its parts share.
#include <zelt3d/zelt3d.h>
#include <interfaces/zelt3dgfx.h>

namespace p2 {

// Option mask bits
constexpr ULONG kOptFogMask = 0x3; // 1 every fog mode, 2 linear fog only
constexpr ULONG kOptDither = 0x4;
constexpr ULONG kOptNoSubpatch = 0x8;
constexpr ULONG kOptNoAdditive = 0x10;
constexpr ULONG kOptNoFBClear = 0x20;
constexpr ULONG kOptPatchedZ = 0x40;
constexpr ULONG kOptClampDelta = 0x80;
constexpr ULONG kOptXLimit = 0x100;
constexpr ULONG kOptYLimit = 0x200;
constexpr ULONG kOptZTrick = 0x400;
constexpr ULONG kOptChromaABGR = 0x800;

// P2Context flags
constexpr ULONG kStateStale = 0x1;
constexpr ULONG kFetchStale = 0x2;
constexpr ULONG kShadowsValid = 0x4;
constexpr ULONG kPointsOrLines = 0x8;
constexpr ULONG kBlockFillPitch = 0x10;
constexpr ULONG kAdditive = 0x20;

constexpr int kShadowWords = 27;

// The driver's record of one context (its driverData).
struct P2Context {
    ULONG options;
    ULONG *shadow;
    ULONG *savedRegs;
    ULONG flags;
    ULONG renderMode;
    ULONG fifoCredit;
    Z3D_Texture *lastTexture;
    ULONG lastState;
    ULONG alphaRef;
    ULONG alphaLow, alphaHigh, alphaMode;
    ULONG logicOp;
    ULONG zCompare;
    ULONG colorMask;
    ULONG penMask;
    ULONG colorReplace;
    ULONG colorAndMask;
    ULONG currentColor;
    ULONG envCode;
    ULONG fogColor;
    float fogInvStart, fogScale;
    UWORD pitch;
    WORD zPitch;
    WORD pixelSize;
    WORD pixelShift;
    UWORD pitchPP;
    UWORD pitchWordsPP;
    UWORD zPitchPP, zHalfPitchPP;
    ULONG ditherFormat, blendFormat;
    ULONG shadowWords[kShadowWords];
    ULONG savedWords[kShadowWords];
};

inline P2Context *Data(Z3D_Context *ctx) { return static_cast<P2Context *>(ctx->driverData); }

// The graphics driver's interface as the last probe found it (NULL before).
extern Z3D_GfxDriverInterface *gGfx;
// The option mask read at load time.
extern ULONG gOptions;

// Options: applies the option table to a mask, the program's variables first unless
// globalOnly.
void ReadOptions(ULONG *mask, bool globalOnly);

// Width table: the first entry at least w wide (the entry of width 0 above 2048).
struct WidthEntry {
    UWORD width, code;
};
const WidthEntry &FindWidth(ULONG w);
void SetupDestination(Z3D_Context *ctx);

} // namespace p2

#endif
