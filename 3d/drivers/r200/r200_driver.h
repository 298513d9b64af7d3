#ifndef Z3D_R200_DRIVER_H
#define Z3D_R200_DRIVER_H
// The R200 3D driver's records and the helpers its parts share. Register state lives in
// the context's state block and reaches the chip through radeoncp.resource, which sends
// the groups that differ from the chip; drawing goes as type-3 packets; a few registers
// are written straight through the board's aperture while the context holds the lock.
#include <zelt3d/zelt3d.h>
#include <interfaces/zelt3dgfx.h>
#include <radeoncp/radeoncp.h>
#include <radeon3d_chip.h>

namespace r200 {

// R200Options.flags
constexpr ULONG kOptAnisoMask = 0x3;
constexpr ULONG kOptChromaABGR = 0x4;
constexpr ULONG kOptChromaUpper = 0x8;
constexpr ULONG kOptNoFBClear = 0x10;
constexpr ULONG kOptForceChroma = 0x20;

struct R200Options {
    ULONG flags;
    ULONG setupBits;
    ULONG renderBits;
    ULONG maxAniso;
    ULONG antialias;
};
constexpr R200Options kDefaultOptions = {0, 0x08000000, 0, 0, 0};

constexpr ULONG kUnits = 6;
constexpr ULONG kMaxStages = 8;

// An immediate vertex emitter: the vertex, the texture's scale source (or NULL), the cursor.
using ImmediateEmitter = void (*)(const Z3D_Vertex *, const void *scale, ULONG **cursor);
using AttributeEmitter = void (*)(const void *element, ULONG **cursor);

// One stage of the application's texture-blend description.
struct BlendStageDesc {
    ULONG colorOp, alphaOp;
    ULONG colorArg[3], alphaArg[3];
    ULONG colorScale, alphaScale;
};
constexpr ULONG kDescStages = 6, kChipStages = 7;

struct R200Context {
    R200Options options;
    RadeonStateBlock *stateBlock;
    RadeonCPBoard *board; // the board of the context's bitmap, attached for the context's life
    ULONG envColor, envMode;
    ULONG zAllocSize, depthAddress, depthPitch;
    AttributeEmitter emitPosition, emitColor, emitSecondary, emitFog;
    BlendStageDesc blendStages[kDescStages];
    Z3D_Texture *hwTexture[kUnits];
    Z3D_Texture *boundTexture[kUnits];
    ULONG immediateVertexWords;
    ImmediateEmitter immediateEmit;
    ULONG arrayVertexWords;
    float fogTable[256];
    ULONG fogColor;
    APTR interleavedEmit, interleavedBase; // interleavedEmit non-NULL: the interleaved array is in use
    ULONG interleavedStride, interleavedFormat, attribMask, texUnitCount;
    APTR offsetEmit;
    Z3D_ArrayDesc vertexCopy, colourCopy; // the descriptions last adopted
    APTR texPointerCopy[kUnits];
    ULONG texStrideCopy[kUnits];
    LONG texVCopy[kUnits], texWCopy[kUnits];
    ULONG texFlagsCopy[kUnits];
    float pointSize;
    float texScaleS[kUnits], texScaleT[kUnits];
    ULONG frontFace;
    ULONG compiledStages[kChipStages][4];
    ULONG stageCount, tex0Register, unitEnableMask;
    UWORD texturingActive;
    ULONG stipplePattern[32];
    ULONG blendSrcCode, blendSrc, blendDstCode, blendDst;
    UWORD texNormalized[kUnits];
    UWORD blendCompiled, formatStale, immediateFormatLoaded;
};

inline R200Context *Drv(Z3D_Context *ctx) { return static_cast<R200Context *>(ctx->driverData); }

// A texture's chip words and what its upload needs (Z3D_Texture.driverData).
struct R200TextureFormat;
struct R200TextureData {
    ULONG filterWord, formatWord, offsetWord;
    ULONG texEnvColor;
    ULONG imageSize;
    const R200TextureFormat *formatEntry;
    ULONG texEnvMode;
    ULONG maxLevel;
    float invWidth, invHeight; // kept together: the immediate emitter's scale source
    ULONG chromaColor, chromaMode;
};
inline R200TextureData *TexData(Z3D_Texture *t) { return static_cast<R200TextureData *>(t->driverData); }

// Module globals
extern RadeonCPResource *gCP;
extern RadeonCPBoard *gBoard;
extern Z3D_GfxDriverInterface *gGfx;
extern R200Options gOptions;

// State-block words and their groups.
inline ULONG &Word(R200Context *d, ULONG word) { return d->stateBlock[word]; }
inline void Mark(R200Context *d, ULONG groups) { d->stateBlock[RSB_Dirty] |= groups; }
namespace group {
constexpr ULONG Misc = 0x2, ZStencil = 0x4, Cntl = 0x8, PlaneMask = 0x10, VtxFmt = 0x20, TopLeft = 0x40,
                PpCntl = 0x200, Stages = 0x2000, Depth = 0x40000, LinePattern = 0x100000, StencilRop = 0x200000,
                LineWidth = 0x400000, Chroma = 0x4000000, Factors = 0x40000000;
}

// Options (ApplyOptions) and the environment presets.
void ApplyOptions(R200Options *options, bool globalOnly);
extern ULONG gEnvPresets[7][4];
void InitEnvPresets();

// Chip access
// The context's board (the library's own before the context has its record).
inline RadeonCPBoard *BoardOf(Z3D_Context *ctx) { return ctx && ctx->driverData ? Drv(ctx)->board : gBoard; }
ULONG ReadRegister(RadeonCPBoard *board, ULONG reg);
void WriteRegister(RadeonCPBoard *board, ULONG reg, ULONG value);
void SendState(R200Context *d); // dirty mask 0, then the board sends what differs
// Holds the board for one drawing: its state and its packets reach the chip with no other
// client's words between them.
struct BoardHold {
    explicit BoardHold(RadeonCPBoard *board);
    ~BoardHold();
    BoardHold(const BoardHold &) = delete;
    BoardHold &operator=(const BoardHold &) = delete;

private:
    RadeonCPBoard *board_;
};
void SendWords(RadeonCPBoard *board, const ULONG *words, ULONG count);
// A draw packet of the context's vertex format, cut where it leaves the engine's range.
void SendDraw(R200Context *d, const ULONG *packet, ULONG count);
ULONG WaitIdleAndFlush(RadeonCPBoard *board);
void FlushDestCache(RadeonCPBoard *board);

// Register groups (state block helpers)
void SetScissorRect(R200Context *d, ULONG x, ULONG y, ULONG width, ULONG height);
void SetLineWidth(R200Context *d, float width);
void SetBlendStage(R200Context *d, ULONG stage, const ULONG words[4]);
void SetBlendStageCount(R200Context *d, ULONG n);
void SetUnitRegister(R200Context *d, ULONG unit, ULONG which, ULONG value);
void ApplyDrawRegion(Z3D_Context *ctx);
void UploadStipple(R200Context *d);
void UploadFogTable(R200Context *d);
// Blend stage 0 = environment preset 0, one stage, unit 0 off.
void LoadNoTexturePreset(R200Context *d);
LONG PrepareDrawTexture(Z3D_Context *ctx, Z3D_Texture *texture);
void DeriveDepthRegisters(Z3D_Context *ctx);

// Textures: the upload and eviction through the driver's own methods.
LONG UploadTexture(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t);
LONG ReleaseTexture(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t);

// The texture-blend compiler: the description's defaults, and its chip stages.
void SetDefaultBlendStages(R200Context *d);
LONG CompileBlendStages(Z3D_Context *ctx);

// Units for array drawing: every unit the compiled stages read, made resident and loaded.
LONG BindArrayTextures(Z3D_Context *ctx);

// Immediate vertices
void SetupImmediateVertexFormat(Z3D_Context *ctx);
void SelectImmediateEmitter(R200Context *d, bool colour, bool texture);

} // namespace r200

#endif
