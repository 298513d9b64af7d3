// Z3D_R200.library: the library frame, the board it draws on, identification and
// queries, the per-context record and the method table.
#include "r200_driver.h"
#include <radeon3d_methods.h>
#include <interfaces/dos.h>
#include <interfaces/utility.h>
#include <proto/exec.h>
#include "../shared/driver_methods.h"

struct DOSIFace *IDOS = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct Interface *INewlibMain = nullptr;

namespace r200 {

RadeonCPResource *gCP = nullptr;
RadeonCPBoard *gBoard = nullptr;
Z3D_GfxDriverInterface *gGfx = nullptr;
R200Options gOptions = kDefaultOptions;

// The slots the other parts fill: those of both Radeon drivers, and the texture units' binding.
#define R200_METHODS(M) RADEON3D_METHODS(M) M(BindTexture, BindTexture)

R200_METHODS(Z3D_DRIVER_DECLARE)

namespace {

constexpr ULONG kDestFormats = 0x48AA;
constexpr ULONG kDriverKind = 10;
constexpr ULONG kQueryIds = 176;

struct QueryRow {
    ULONG answer;
    UBYTE from, to; // inclusive
};
constexpr QueryRow kQueryRows[] = {
    {3, 1, 3},     {3, 5, 5},     {3, 9, 9},     {3, 11, 28},   {3, 31, 32},   {3, 41, 43},   {3, 51, 52},
    {3, 61, 64},   {3, 71, 72},   {3, 75, 75},   {3, 81, 84},   {3, 91, 91},   {3, 101, 101}, {3, 115, 115},
    {3, 121, 121}, {3, 131, 131}, {3, 141, 142}, {3, 147, 147}, {3, 161, 162}, {3, 170, 175},
    {2048, 111, 114}, {510, 143, 143}, {126, 144, 146},
};

ULONG GetVersion(Z3D_DriverInterface *) { return 5; }
CONST_STRPTR GetName(Z3D_DriverInterface *) { return reinterpret_cast<CONST_STRPTR>("ATI R[v]2x0"); }
ULONG GetDestFormats(Z3D_DriverInterface *) { return kDestFormats; }

z3d_driver::GfxHold gGfxHold; // the board's 2D driver, gGfx its interface

ULONG Probe(Z3D_DriverInterface *, Library *gfx, APTR) {
    if (!gGfxHold.Take(gfx)) return Z3DKIND_Software;
    gGfx = gGfxHold.iface;
    return kDriverKind;
}

ULONG Query(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG id, ULONG format, ULONG) {
    if (!ctx && !(format & kDestFormats)) return Z3DQ_NOTSUPPORTED;
    if (id >= kQueryIds) return Z3DQ_NOTSUPPORTED;
    for (const QueryRow &row : kQueryRows)
        if (id >= row.from && id <= row.to) return row.answer;
    return Z3DQ_NOTSUPPORTED;
}

void ReadOptionsMethod(Z3D_DriverInterface *) {
    ApplyOptions(&gOptions, true);
    InitEnvPresets();
}

// Texel formats the chip draws from: 2, 3, 4, 5, 6, 10 and 11.
constexpr ULONG kTextureFormats = 0xC7C;

ULONG GetTextureFormatInfo(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG format, ULONG destFormat) {
    if (!ctx && !(destFormat & kDestFormats)) return 2;
    if (format > 11 || !(kTextureFormats & (1u << format))) return 2;
    return 0x50001;
}

struct Initial {
    UWORD word;
    ULONG value;
    ULONG group;
};

LONG InitContext(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    auto *d = static_cast<R200Context *>(IExec->AllocVec(sizeof(R200Context), MEMF_CLEAR));
    if (!d) return Z3DERR_NoMemory;
    d->options = gOptions;
    ApplyOptions(&d->options, false);
    d->stateBlock = gCP->NewState(gBoard);
    if (!d->stateBlock) {
        IExec->FreeVec(d);
        return Z3DERR_NoMemory;
    }
    ctx->driverData = d;
    ctx->driverFormats = kDestFormats;
    ctx->limit111 = ctx->limit112 = ctx->limit113 = ctx->limit114 = 2048;
    ctx->driverType = Z3DDT_Hardware;
    ctx->zBuffer = ctx->stencilBuffer = ctx->hwLocked = 0;
    d->formatStale = 1;
    d->immediateFormatLoaded = 0;
    using namespace group;
    const Initial initial[] = {
        {R200_RB3D_STENCILREFMASK, 0xFFFF0000, StencilRop},
        {R200_RB3D_ZSTENCILCNTL, 0x20007072, ZStencil},
        {R200_RB3D_CNTL, d->options.renderBits, Cntl},
        {R200_SE_CNTL, d->options.setupBits | 0x0010A23E, Cntl},
        {R200_RB3D_PLANEMASK, 0xFFFFFFFF, PlaneMask},
        {R200_PP_MISC, 0x00010700, Misc},
        {R200_RE_SOLID_COLOR, 0xFFFFFFFF, Misc},
        {R200_RE_TOP_LEFT, 0, TopLeft},
        {R200_RE_WIDTH_HEIGHT, 0, Cntl},
        {R200_PP_FOG_COLOR, 0, Misc},
        {R200_RB3D_BLENDCNTL, 0, Misc},
        {R200_RE_CNTL, 0x0555000A, Cntl},
        {R200_RE_MISC, 0x00010000, 0x80000},
        {R200_SE_VTE_CNTL, 0x00000300, 0x10000},
    };
    for (const Initial &i : initial) Word(d, i.word) = i.value, Mark(d, i.group);
    ULONG pattern = 0xFFFF, repeat = 1;
    float size = 1.0f, width = 1.0f;
    self->Z3DDrv_SetParameter(ctx, 0, &pattern);
    self->Z3DDrv_SetParameter(ctx, 1, &repeat);
    self->Z3DDrv_SetParameter(ctx, 3, &size);
    self->Z3DDrv_SetParameter(ctx, 4, &width);
    d->fogColor = 0;
    SetDefaultBlendStages(d);
    d->blendCompiled = 0;
    CompileBlendStages(ctx);
    // Immediate drawing starts from the untextured preset (vertex colour and alpha); the
    // compiled stages wait for array drawing.
    LoadNoTexturePreset(d);
    for (ULONG u = 0; u < 3; u++) d->texNormalized[u] = 1, d->texScaleS[u] = d->texScaleT[u] = 1.0f;
    d->interleavedEmit = nullptr;
    d->emitPosition = d->emitColor = d->emitSecondary = d->emitFog = nullptr;
    return 0;
}

LONG FreeContext(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    if (!ctx) return 0;
    R200Context *d = Drv(ctx);
    if (ctx->zBuffer) self->Z3DDrv_FreeZBuffer(ctx);
    if (d) {
        if (d->stateBlock) gCP->FreeState(gBoard, d->stateBlock);
        IExec->FreeVec(d);
    }
    ctx->driverData = nullptr;
    return 0;
}

bool OpenRadeonCP() {
    gCP = static_cast<RadeonCPResource *>(IExec->OpenResource(RADEONCP_NAME));
    if (!gCP) return false;
    gBoard = gCP->FindBoard(nullptr);
    if (!gBoard) return false;
    if (gCP->GetFamily(gBoard) != 2 || !radeon3d::CreatePacketBuffer()) {
        gCP->Detach(gBoard);
        gBoard = nullptr;
        return false;
    }
    return true;
}

void CloseRadeonCP() {
    if (gBoard) {
        gCP->WaitIdle(gBoard);
        gCP->Detach(gBoard);
        gBoard = nullptr;
    }
    radeon3d::DeletePacketBuffer();
    gCP = nullptr;
}

BOOL Init(FrameBase *) {
    gOptions = kDefaultOptions;
    InitEnvPresets();
    return OpenRadeonCP() ? TRUE : FALSE;
}

void Expunge(FrameBase *) {
    CloseRadeonCP();
    gGfxHold.Release();
    gGfx = nullptr;
}

const FrameDependency kNeeds[] = {
    {.name = "newlib.library", .version = 52, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &INewlibMain, .alert = 0x0003800E},
    {.name = "dos.library", .version = 0, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS,
     .alert = 0x00038007},
    {.name = "utility.library", .version = 50, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IUtility},
    {}};

constexpr char kName[] = "Z3D_R200.library";

// The slots the frame fills itself.
#define R200_OWN(M) M(GetVersion, GetVersion) M(GetName, GetName) M(GetDestFormats, GetDestFormats) M(Probe, Probe) \
    M(ReadOptions, ReadOptionsMethod) M(Query, Query) M(InitContext, InitContext) M(FreeContext, FreeContext) \
    M(GetTextureFormatInfo, GetTextureFormatInfo)

struct Driver {};

} // namespace

} // namespace r200

namespace z3d_driver {
#define R200_SERVES(name, function) Z3D_DRIVER_SERVES(r200::Driver, name, r200::function)
R200_OWN(R200_SERVES)
R200_METHODS(R200_SERVES)
// Stencil lives in the depth words: no pixel access of its own.
#define R200_ANSWERS(name, value) Z3D_DRIVER_ANSWERS(r200::Driver, name, value)
R200_ANSWERS(FillStencilBuffer, Z3DERR_NoStencilBuffer) R200_ANSWERS(ReadStencilPixel, Z3DERR_NoStencilBuffer)
R200_ANSWERS(ReadStencilSpan, Z3DERR_NoStencilBuffer) R200_ANSWERS(WriteStencilPixel, Z3DERR_NoStencilBuffer)
R200_ANSWERS(WriteStencilSpan, Z3DERR_NoStencilBuffer) R200_ANSWERS(Reserved52, Z3DERR_BadArgs)
} // namespace z3d_driver

namespace r200 {

namespace {

constexpr FrameSpecRecord kSpec = z3d_driver::LibrarySpec<Driver, kName>(
    {.versionText = "Z3D_R200.library 53.16 (20.6.2012)\r\n", .version = 53, .revision = 16, .needs = kNeeds, .init = Init, .expunge = Expunge});

} // namespace

} // namespace r200

TAVRO_MODULE(r200::kSpec);
