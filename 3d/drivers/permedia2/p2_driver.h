#ifndef Z3D_PERMEDIA2_DRIVER_H
#define Z3D_PERMEDIA2_DRIVER_H
// The Permedia2 3D driver's records and the helpers its parts share.
#include <zelt3d/zelt3d.h>
#include <interfaces/zelt3dgfx.h>
#include "../shared/driver_methods.h"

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

struct P2Setup;
using FetchOne = void (*)(Z3D_Context *, P2Setup *, ULONG slot);
using FetchThree = void (*)(Z3D_Context *, P2Setup *);
using VertexWriter = void (*)(Z3D_Context *, const Z3D_Vertex *, UBYTE *slotRegs);
using PrimitiveLoop = LONG (*)(Z3D_Context *, P2Setup *);

// The primitive set-up record: what the last selection chose for the state and the array
// formats, and where an array call reads.
struct P2Setup {
    ULONG primitive;
    ULONG count;
    ULONG variant; // 1 colours per vertex, 2 texture coordinates and/or fog
    const UBYTE *vertexArray;
    ULONG vertexFormat;
    const UBYTE *colorArray;
    ULONG colorFormat;
    const UBYTE *uArray, *vArray, *wArray;
    const UBYTE *fogArray;
    ULONG fogFormat;
    const UBYTE *indexArray;
    LONG indexType; // -1 while no indexed functions are picked
    const UBYTE *vertexCursor, *colorCursor, *uCursor, *vCursor, *wCursor, *fogCursor;
    float sScale, tScale;
    ULONG indexPosition;
    float x[3], y[3], z[3];
    UBYTE *slotRegs[3];
    FetchOne position, color, texFog;
    FetchThree position3, color3, texFog3;
    FetchOne indexedPosition, indexedColor, indexedTexFog;
    FetchThree indexedPosition3, indexedColor3, indexedTexFog3;
    VertexWriter writer;
    ULONG writerWords;
    const FetchOne *indexedPositionTypes, *indexedColorTypes, *indexedTexFogTypes;
    const FetchThree *indexedPosition3Types, *indexedColor3Types, *indexedTexFog3Types;
    FetchOne load;
    FetchThree load3;
    FetchOne indexedLoad;
    FetchThree indexedLoad3;
    const FetchOne *indexedLoadTypes;
    const FetchThree *indexedLoad3Types;
};

// The driver's record of one texture (its driverData).
struct P2TexData {
    ULONG imageSize;
    ULONG vramSize;
    ULONG envCode;
    ULONG dataFormat;
    ULONG readMode;
    ULONG chromaLow, chromaHigh;
    ULONG chromaMode; // 0 off, 1 pass inside, 2 reject inside
    ULONG layout;     // 0 linear, kSubpatched
    ULONG bindCount;
    ULONG uploadCount;
    UWORD texelBytes;
    UWORD texelShift;
    UWORD pitchBytes;
    UWORD widthPP;
    UWORD copyBytes;
    UWORD sizeCode;
};
constexpr ULONG kSubpatched = 0x20000;
inline P2TexData *TexData(Z3D_Texture *t) { return static_cast<P2TexData *>(t->driverData); }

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
    ULONG zBytes; // size of the z-buffer block as allocated
    ULONG ditherFormat, blendFormat;
    ULONG shadowWords[kShadowWords];
    ULONG savedWords[kShadowWords];
    P2Setup setup;
};

inline P2Context *Data(Z3D_Context *ctx) { return static_cast<P2Context *>(ctx->driverData); }
inline const P2Context *Data(const Z3D_Context *ctx) { return static_cast<const P2Context *>(ctx->driverData); }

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

// Register access through the context's register window.
void Store(Z3D_Context *ctx, ULONG reg, ULONG value);
ULONG Load(Z3D_Context *ctx, ULONG reg);
void Barrier(Z3D_Context *ctx);
// Input-FIFO rule: room for n stores.
void ReserveFifo(Z3D_Context *ctx, ULONG n);

// The vertex fetch family and the set-up (p2_fetch.cpp, p2_arrays.cpp).
void SelectFetchSet(P2Setup *setup, Z3D_Context *ctx);
void InitFetchSet(P2Setup *setup, Z3D_Context *ctx);
void PickIndexed(P2Setup *setup, ULONG indexType);
float FogValue(const Z3D_Context *ctx, float d);

// Chip state (p2_state.cpp).
LONG PrepareTexture(Z3D_Context *ctx, Z3D_Texture *texture);
// Textures (p2_texture.cpp): a drawn texture made resident and moved to the list's head.
LONG ReadyTexture(Z3D_Context *ctx, Z3D_Texture *texture);
LONG UpdateChipState(Z3D_Context *ctx, Z3D_Texture *texture, bool pointsOrLines);
// The slots the other parts fill, each with the function of the slot's name.
#define P2_STATE_METHODS(X) \
    X(SetState, SetState) X(SetHint, SetHint) X(SetScissor, SetScissor) X(Reserved58, Reserved58) \
    X(SetAlphaTest, SetAlphaTest) X(SetBlendMode, SetBlendMode) X(SetFogParams, SetFogParams) \
    X(SetLogicOp, SetLogicOp) X(SetColorMask, SetColorMask) X(SetPenMask, SetPenMask) \
    X(SetZCompare, SetZCompare) X(SetCurrentColor, SetCurrentColor) X(SetCurrentPen, SetCurrentPen) \
    X(SetDrawRegion, SetDrawRegion) X(LockHardware, LockHardware) X(UnlockHardware, UnlockHardware) \
    X(WaitIdle, WaitIdle) X(CheckIdle, CheckIdle) X(DrawTriangle, DrawTriangle) X(DrawTriangleV, DrawTriangleV) \
    X(DrawLine, DrawLine) X(DrawPoint, DrawPoint) X(DrawTriangleFan, DrawTriangleFan) \
    X(DrawTriangleStrip, DrawTriangleStrip) X(DrawLineStrip, DrawLineStrip) X(DrawLineLoop, DrawLineLoop) \
    X(ClearDrawRegion, ClearDrawRegion) X(AllocZBuffer, AllocZBuffer) X(FreeZBuffer, FreeZBuffer) \
    X(ClearZBuffer, ClearZBuffer) X(ReadZPixel, ReadZPixel) X(ReadZSpan, ReadZSpan) X(WriteZPixel, WriteZPixel) \
    X(WriteZSpan, WriteZSpan) X(ClearBuffers, ClearBuffers) X(UpdateTexture, UpdateTexture) \
    X(UpdateTextureRegion, UpdateTextureRegion) X(UploadTexture, UploadTexture) \
    X(ReleaseTexture, ReleaseTexture) X(FreeTexture, FreeTexture) X(SetTextureFilter, SetTextureFilter) \
    X(SetTextureEnv, SetTextureEnv) X(SetTextureWrap, SetTextureWrap) X(SetChromaTest, SetChromaTest) \
    X(DrawTriangleFanV, DrawTriangleFanV) X(DrawTriangleStripV, DrawTriangleStripV) \
    X(SetVertexArray, SetVertexArray) X(SetTexCoordArray, SetTexCoordArray) X(SetColorArray, SetColorArray) \
    X(SetFogCoordArray, SetFogCoordArray) X(SetInterleavedArray, SetInterleavedArray) X(DrawArray, DrawArray) \
    X(DrawElements, DrawElements) X(BindTexture, BindTexture) X(SetTextureBlend, SetTextureBlend) \
    X(SetSecondaryColorArray, SetSecondaryColorArray) X(SetParameter, SetParameter)
P2_STATE_METHODS(Z3D_DRIVER_DECLARE)
// The common road of the draw methods: selection, texture and translation when stale.
LONG PrepareDraw(Z3D_Context *ctx, Z3D_Texture *texture, bool pointsOrLines);
ULONG FloatBits(float f);
// The colour channel as the chip takes it: x x 255/256 + 32768 in one rounding, low byte.
ULONG Channel(float x);

} // namespace p2

#endif
