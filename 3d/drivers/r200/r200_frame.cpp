// Z3D_R200.library: the library frame, the board it draws on, identification and
// queries, the per-context record and the method table.
#include "r200_driver.h"
#include <interfaces/dos.h>
#include <interfaces/utility.h>
#include <proto/exec.h>
#include <tavro/frame.h>
#include <type_traits>

struct DOSIFace *IDOS = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct Interface *INewlibMain = nullptr;

namespace r200 {

RadeonCPResource *gCP = nullptr;
RadeonCPBoard *gBoard = nullptr;
Z3D_GfxDriverInterface *gGfx = nullptr;
R200Options gOptions = kDefaultOptions;

// Methods of the other parts.
#define R200_METHODS(M)                                                                                              \
    M(WaitIdle, WaitIdleMethod) M(CheckIdle, CheckIdle) M(LockHardware, LockHardware)                              \
    M(UnlockHardware, UnlockHardware) M(SetState, SetState) M(SetAlphaTest, SetAlphaTest)                          \
    M(SetBlendMode, SetBlendMode) M(SetLogicOp, SetLogicOp) M(SetColorMask, SetColorMask)                          \
    M(SetCurrentColor, SetCurrentColor) M(SetParameter, SetParameter) M(SetFogParams, SetFogParams)                \
    M(SetHint, SetHint) M(SetPenMask, SetPenMask) M(SetCurrentPen, SetCurrentPen) M(Reserved58, Reserved58)       \
    M(SetScissor, SetScissor) M(SetDrawRegion, SetDrawRegion) M(ClearBuffers, ClearBuffers)                        \
    M(ClearDrawRegion, ClearDrawRegion) M(DrawPoint, DrawPoint) M(DrawLine, DrawLine)                              \
    M(DrawLineStrip, DrawLineStrip) M(DrawLineLoop, DrawLineLoop) M(DrawTriangle, DrawTriangle)                    \
    M(DrawTriangleV, DrawTriangleV) M(DrawTriangleFan, DrawTriangleFan) M(DrawTriangleFanV, DrawTriangleFanV)      \
    M(DrawTriangleStrip, DrawTriangleStrip) M(DrawTriangleStripV, DrawTriangleStripV)                              \
    M(AllocZBuffer, AllocZBuffer) M(FreeZBuffer, FreeZBuffer) M(ClearZBuffer, ClearZBuffer)                        \
    M(ReadZPixel, ReadZPixel) M(ReadZSpan, ReadZSpan) M(WriteZPixel, WriteZPixel) M(WriteZSpan, WriteZSpan)        \
    M(SetZCompare, SetZCompare) M(AllocStencilBuffer, AllocStencilBuffer)                                          \
    M(ClearStencilBuffer, ClearStencilBuffer) M(FreeStencilBuffer, FreeStencilBuffer)                              \
    M(SetStencilFunc, SetStencilFunc) M(SetStencilOp, SetStencilOp) M(SetStencilWriteMask, SetStencilWriteMask)   \
    M(UpdateTexture, UpdateTexture) M(UpdateTextureRegion, UpdateTextureRegion)                                    \
    M(SetTextureFilter, SetTextureFilter) M(SetTextureEnv, SetTextureEnv) M(SetTextureWrap, SetTextureWrap)        \
    M(SetChromaTest, SetChromaTest) M(ReleaseTexture, ReleaseTexture) M(UploadTexture, UploadTexture)             \
    M(FreeTexture, FreeTexture) M(BindTexture, BindTexture) M(SetTextureBlend, SetTextureBlend)                 \
    M(SetVertexArray, SetVertexArray) M(SetColorArray, SetColorArray)                                              \
    M(SetSecondaryColorArray, SetSecondaryColorArray) M(SetFogCoordArray, SetFogCoordArray)                        \
    M(SetTexCoordArray, SetTexCoordArray) M(SetInterleavedArray, SetInterleavedArray) M(DrawArray, DrawArray)     \
    M(DrawElements, DrawElements)

LONG WaitIdleMethod(Z3D_DriverInterface *, Z3D_Context *);
LONG CheckIdle(Z3D_DriverInterface *, Z3D_Context *);
LONG LockHardware(Z3D_DriverInterface *, Z3D_Context *);
LONG UnlockHardware(Z3D_DriverInterface *, Z3D_Context *);
LONG SetState(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG);
LONG SetAlphaTest(Z3D_DriverInterface *, Z3D_Context *, ULONG, float *);
LONG SetBlendMode(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG);
LONG SetLogicOp(Z3D_DriverInterface *, Z3D_Context *, ULONG);
LONG SetColorMask(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG, ULONG, ULONG);
LONG SetCurrentColor(Z3D_DriverInterface *, Z3D_Context *, Z3D_Color *);
LONG SetParameter(Z3D_DriverInterface *, Z3D_Context *, ULONG, APTR);
LONG SetFogParams(Z3D_DriverInterface *, Z3D_Context *, Z3D_FogParams *, ULONG);
LONG SetHint(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG);
LONG SetPenMask(Z3D_DriverInterface *, Z3D_Context *, ULONG);
LONG SetCurrentPen(Z3D_DriverInterface *, Z3D_Context *, ULONG);
LONG Reserved58(Z3D_DriverInterface *, Z3D_Context *);
LONG SetScissor(Z3D_DriverInterface *, Z3D_Context *, Z3D_Scissor *);
LONG SetDrawRegion(Z3D_DriverInterface *, Z3D_Context *);
LONG ClearBuffers(Z3D_DriverInterface *, Z3D_Context *, Z3D_Color *, double *, ULONG *);
LONG ClearDrawRegion(Z3D_DriverInterface *, Z3D_Context *, ULONG);
LONG DrawPoint(Z3D_DriverInterface *, Z3D_Context *, Z3D_Point *);
LONG DrawLine(Z3D_DriverInterface *, Z3D_Context *, Z3D_Line *);
LONG DrawLineStrip(Z3D_DriverInterface *, Z3D_Context *, Z3D_LineList *);
LONG DrawLineLoop(Z3D_DriverInterface *, Z3D_Context *, Z3D_LineList *);
LONG DrawTriangle(Z3D_DriverInterface *, Z3D_Context *, Z3D_Triangle *);
LONG DrawTriangleV(Z3D_DriverInterface *, Z3D_Context *, Z3D_TriangleV *);
LONG DrawTriangleFan(Z3D_DriverInterface *, Z3D_Context *, Z3D_TriangleList *);
LONG DrawTriangleFanV(Z3D_DriverInterface *, Z3D_Context *, Z3D_TriangleList *);
LONG DrawTriangleStrip(Z3D_DriverInterface *, Z3D_Context *, Z3D_TriangleList *);
LONG DrawTriangleStripV(Z3D_DriverInterface *, Z3D_Context *, Z3D_TriangleList *);
LONG AllocZBuffer(Z3D_DriverInterface *, Z3D_Context *);
LONG FreeZBuffer(Z3D_DriverInterface *, Z3D_Context *);
LONG ClearZBuffer(Z3D_DriverInterface *, Z3D_Context *, double *);
LONG ReadZPixel(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG, double *);
LONG ReadZSpan(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG, ULONG, double *);
void WriteZPixel(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG, double *);
void WriteZSpan(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG, ULONG, double *, UBYTE *);
LONG SetZCompare(Z3D_DriverInterface *, Z3D_Context *, ULONG);
LONG AllocStencilBuffer(Z3D_DriverInterface *, Z3D_Context *);
LONG ClearStencilBuffer(Z3D_DriverInterface *, Z3D_Context *, ULONG *);
LONG FreeStencilBuffer(Z3D_DriverInterface *, Z3D_Context *);
LONG SetStencilFunc(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG, ULONG);
LONG SetStencilOp(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG, ULONG);
LONG SetStencilWriteMask(Z3D_DriverInterface *, Z3D_Context *, ULONG);
LONG UpdateTexture(Z3D_DriverInterface *, Z3D_Context *, Z3D_Texture *, LONG, LONG);
LONG UpdateTextureRegion(Z3D_DriverInterface *, Z3D_Context *, Z3D_Texture *, LONG, LONG, Z3D_Scissor *);
LONG SetTextureFilter(Z3D_DriverInterface *, Z3D_Context *, Z3D_Texture *, ULONG, ULONG);
LONG SetTextureEnv(Z3D_DriverInterface *, Z3D_Context *, Z3D_Texture *, ULONG, Z3D_Color *);
LONG SetTextureWrap(Z3D_DriverInterface *, Z3D_Context *, Z3D_Texture *, ULONG, ULONG, Z3D_Color *);
LONG SetChromaTest(Z3D_DriverInterface *, Z3D_Context *, Z3D_Texture *, ULONG, ULONG, ULONG);
LONG FreeTexture(Z3D_DriverInterface *, Z3D_Context *, Z3D_Texture *);
LONG BindTexture(Z3D_DriverInterface *, Z3D_Context *, ULONG, Z3D_Texture *);
LONG SetTextureBlend(Z3D_DriverInterface *, Z3D_Context *, const TagItem *);
LONG SetVertexArray(Z3D_DriverInterface *, Z3D_Context *, APTR, ULONG, ULONG, ULONG);
LONG SetColorArray(Z3D_DriverInterface *, Z3D_Context *, APTR, ULONG, ULONG, ULONG);
LONG SetSecondaryColorArray(Z3D_DriverInterface *, Z3D_Context *, APTR, ULONG, ULONG, ULONG);
LONG SetFogCoordArray(Z3D_DriverInterface *, Z3D_Context *, APTR, ULONG, ULONG, ULONG);
LONG SetTexCoordArray(Z3D_DriverInterface *, Z3D_Context *, ULONG);
LONG SetInterleavedArray(Z3D_DriverInterface *, Z3D_Context *, APTR, ULONG, ULONG, ULONG);
LONG DrawArray(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG, ULONG);
LONG DrawElements(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG, ULONG, APTR);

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

Library *gGfxLibrary = nullptr; // held open while its interface is kept

ULONG Probe(Z3D_DriverInterface *, Library *gfx, APTR) {
    if (!gfx) return Z3DKIND_Software;
    Library *lib = IExec->OpenLibrary(gfx->lib_Node.ln_Name, 0);
    if (!lib) return Z3DKIND_Software;
    auto *iface = reinterpret_cast<Z3D_GfxDriverInterface *>(IExec->GetInterface(lib, "main", 1, nullptr));
    if (!iface) {
        IExec->CloseLibrary(lib);
        return Z3DKIND_Software;
    }
    if (gGfx) IExec->DropInterface(reinterpret_cast<Interface *>(gGfx));
    if (gGfxLibrary) IExec->CloseLibrary(gGfxLibrary);
    gGfx = iface;
    gGfxLibrary = lib;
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

// Methods whose part of the driver is not there yet answer as a driver that cannot serve
// the call.
template <typename Sig> struct NotServed;
template <typename R, typename... A> struct NotServed<R(A...)> {
    static R fn(Z3D_DriverInterface *, A...) {
        if constexpr (std::is_same_v<R, LONG>) return Z3DERR_OldDriver;
        else if constexpr (!std::is_void_v<R>) return R(0);
    }
};
template <const char *Name, typename Sig> struct Method {
    static constexpr auto fn = NotServed<Sig>::fn;
};
#define R200_NAME(slot, name, sig) constexpr char k_##name[] = #name;
Z3D_DRIVER_METHODS(R200_NAME, Z3D_DRIVER_RESERVED)
#define R200_SERVED(name, function) \
    template <typename Sig> struct Method<k_##name, Sig> { static constexpr auto fn = function; };
R200_SERVED(Z3DDrv_GetVersion, GetVersion)
R200_SERVED(Z3DDrv_GetName, GetName)
R200_SERVED(Z3DDrv_GetDestFormats, GetDestFormats)
R200_SERVED(Z3DDrv_Probe, Probe)
R200_SERVED(Z3DDrv_ReadOptions, ReadOptionsMethod)
R200_SERVED(Z3DDrv_Query, Query)
R200_SERVED(Z3DDrv_InitContext, InitContext)
R200_SERVED(Z3DDrv_FreeContext, FreeContext)
R200_SERVED(Z3DDrv_GetTextureFormatInfo, GetTextureFormatInfo)
#define R200_SERVED_PART(name, function) R200_SERVED(Z3DDrv_##name, r200::function)
R200_METHODS(R200_SERVED_PART)

// Methods with one answer whatever they are given.
template <typename Sig, LONG Value> struct Constant;
template <typename... A, LONG Value> struct Constant<LONG(A...), Value> {
    static LONG fn(Z3D_DriverInterface *, A...) { return Value; }
};
#define R200_CONSTANT(name, value) \
    template <typename Sig> struct Method<k_##name, Sig> { static constexpr auto fn = Constant<Sig, value>::fn; };
// Stencil lives in the depth words: no pixel access of its own.
R200_CONSTANT(Z3DDrv_FillStencilBuffer, Z3DERR_NoStencilBuffer)
R200_CONSTANT(Z3DDrv_ReadStencilPixel, Z3DERR_NoStencilBuffer)
R200_CONSTANT(Z3DDrv_ReadStencilSpan, Z3DERR_NoStencilBuffer)
R200_CONSTANT(Z3DDrv_WriteStencilPixel, Z3DERR_NoStencilBuffer)
R200_CONSTANT(Z3DDrv_WriteStencilSpan, Z3DERR_NoStencilBuffer)
R200_CONSTANT(Z3DDrv_Reserved52, Z3DERR_BadArgs)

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
    if (gGfx) IExec->DropInterface(reinterpret_cast<Interface *>(gGfx));
    if (gGfxLibrary) IExec->CloseLibrary(gGfxLibrary);
    gGfx = nullptr;
    gGfxLibrary = nullptr;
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

#define R200_ENTRY(slot, name, sig) , TAVRO_SLOT(Z3D_DriverInterface, name, (Method<k_##name, sig>::fn))
const APTR *const kMain = tavro::frame::MainVector<Z3D_DriverInterface, Z3D_DRIVER_SLOTS, kName,
                                                   tavro::frame::Counting::Counted
                                                       Z3D_DRIVER_METHODS(R200_ENTRY, Z3D_DRIVER_RESERVED)>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "Z3D_R200.library 53.16 (20.6.2012)\r\n",
    .version = 53,
    .revision = 16,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = nullptr,
    .dependencies = kNeeds,
    .init = Init,
    .expunge = Expunge,
};

} // namespace

} // namespace r200

TAVRO_MODULE(r200::kSpec);
