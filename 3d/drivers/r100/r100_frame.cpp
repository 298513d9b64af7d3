// Z3D_Radeon.library: the library frame, the board it draws on, identification and
// queries, the per-context record and the method table.
#include "r100_driver.h"
#include <radeon3d_methods.h>
#include <interfaces/dos.h>
#include <interfaces/utility.h>
#include <proto/exec.h>
#include "../shared/driver_methods.h"

struct DOSIFace *IDOS = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct Interface *INewlibMain = nullptr;

namespace r100 {

RadeonCPResource *gCP = nullptr;
RadeonCPBoard *gBoard = nullptr;
Z3D_GfxDriverInterface *gGfx = nullptr;
RadeonOptions gOptions = kDefaultOptions;

// The slots the other parts fill: those of both Radeon drivers.
#define R100_METHODS(M) RADEON3D_METHODS(M)

R100_METHODS(Z3D_DRIVER_DECLARE)

namespace {

constexpr ULONG kDestFormats = 0x48AA;
constexpr ULONG kDriverKind = 7;
constexpr ULONG kQueryIds = 176;

// The packet buffer the array drawers build their packets in.
struct PacketBuffer {
    MinNode node;
    ULONG capacity;
    UBYTE *data;
    UBYTE *write;
    ULONG one;
    ULONG free;
};
constexpr ULONG kPacketBufferBytes = 100000;
PacketBuffer *gPacketBuffer = nullptr;

struct QueryRow {
    ULONG answer;
    UBYTE from, to; // inclusive
};
constexpr QueryRow kQueryRows[] = {
    {3, 1, 3},     {3, 5, 5},     {3, 9, 9},     {3, 11, 28},   {3, 31, 32},   {3, 41, 43},   {3, 51, 52},
    {3, 61, 64},   {3, 71, 72},   {3, 75, 75},   {3, 81, 81},   {3, 83, 84},   {3, 91, 91},   {3, 101, 101},
    {3, 115, 115}, {3, 121, 121}, {3, 131, 131}, {3, 141, 142}, {3, 147, 147}, {3, 161, 162}, {3, 170, 175},
    {2048, 111, 114}, {510, 143, 143}, {126, 144, 146},
};

ULONG GetVersion(Z3D_DriverInterface *) { return 5; }
CONST_STRPTR GetName(Z3D_DriverInterface *) { return reinterpret_cast<CONST_STRPTR>("ATI Radeon 7x00"); }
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

void ReadOptionsMethod(Z3D_DriverInterface *) { ApplyOptions(&gOptions, true); }

// Texel formats the chip draws from: 2, 3, 4, 5, 6, 10 and 11.
constexpr ULONG kTextureFormats = 0xC7C;

ULONG GetTextureFormatInfo(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG format, ULONG destFormat) {
    if (!ctx && !(destFormat & kDestFormats)) return 2;
    if (format > 11 || !(kTextureFormats & (1u << format))) return 2;
    return 0x50001;
}

LONG BindTexture(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG unit, Z3D_Texture *) {
    if (unit > 2) return Z3DERR_BadArgs;
    Drv(ctx)->boundTexture[unit] = static_cast<Z3D_Texture *>(ctx->boundTexture[unit]);
    return 0;
}

struct Initial {
    UWORD word;
    ULONG value;
    ULONG group;
};

LONG InitContext(Z3D_DriverInterface *, Z3D_Context *ctx) {
    auto *d = static_cast<RadeonDrvContext *>(IExec->AllocVec(sizeof(RadeonDrvContext), MEMF_CLEAR));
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
    ctx->zBuffer = ctx->stencilBuffer = ctx->hwLocked = 0;
    ctx->driverType = Z3DDT_Hardware;
    d->formatStale = d->arrayStale = 1;
    d->immediateUsed = 0;
    const bool z16 = d->options.optionFlags & kOpt16BitZ;
    const Initial initial[] = {
        {R100_RB3D_STENCILREFMASK, 0xFFFF0000, 0x4},
        {R100_RB3D_ZSTENCILCNTL, z16 ? 0x20007070u : 0x20007072u, 0x2000},
        {R100_RB3D_BLENDCNTL, 0x27260000, 0x2},
        {R100_RB3D_CNTL, d->options.rb3dCntlBits, 0x8},
        {R100_SE_CNTL, d->options.seCntlBits | 0x0010A23E, 0x8},
        {R100_SE_COORD_FMT, 0x04280003, 0x8},
        {R100_RB3D_PLANEMASK, 0xFFFFFFFF, 0x80},
        {R100_PP_MISC, 0x00010700, 0x1000},
        {R100_RE_SOLID_COLOR, 0xFFFFFFFF, 0x2},
        {R100_PP_CNTL, 2, 0x8},
        {R100_RE_TOP_LEFT, 0, 0x100},
        {R100_RE_WIDTH_HEIGHT, 0xFFFFFFFF, 0x8},
    };
    for (const Initial &i : initial) Word(d, i.word) = i.value, Mark(d, i.group);
    for (ULONG u = 0; u < 3; u++) d->normalised[u] = 1, d->sScale[u] = d->tScale[u] = 1.0f;
    InitBlendStages(d);
    CompileBlendStages(ctx);
    d->fogEnd = 1.0f, d->fogStart = 0.0f, d->fogDensity = 1.0f, d->fogMode = 1;
    BuildLinearFogTable(d, 1.0f, 0.0f);
    WriteRegister(0x1D40, 0xFFFFFFFF);
    d->chipCode = UWORD(gCP->GetChipCode(gBoard));
    d->stateBlock[RSB_Dirty] = 0xFFFFFFFF;
    return 0;
}

LONG FreeContext(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    if (!ctx) return 0;
    RadeonDrvContext *d = Drv(ctx);
    if (ctx->zBuffer) self->Z3DDrv_FreeZBuffer(ctx);
    if (d) {
        if (d->stateBlock) gCP->FreeState(gBoard, d->stateBlock);
        IExec->FreeVec(d);
    }
    ctx->driverData = nullptr;
    return 0;
}

} // namespace

// The one packet buffer, held by one array draw at a time.
ULONG *TakePacketBuffer(ULONG *capacityWords) {
    if (!gPacketBuffer || !gPacketBuffer->free) return nullptr;
    gPacketBuffer->free = 0;
    *capacityWords = gPacketBuffer->capacity / 4;
    return reinterpret_cast<ULONG *>(gPacketBuffer->data);
}
void GivePacketBuffer() {
    if (gPacketBuffer) gPacketBuffer->free = 1;
}

namespace {

bool OpenRadeonCP() {
    gCP = static_cast<RadeonCPResource *>(IExec->OpenResource(RADEONCP_NAME));
    if (!gCP) return false;
    gBoard = gCP->FindBoard(nullptr);
    if (!gBoard) return false;
    if (gCP->GetFamily(gBoard) != 1) {
        gCP->Detach(gBoard);
        gBoard = nullptr;
        return false;
    }
    auto *block = static_cast<PacketBuffer *>(IExec->AllocVec(kPacketBufferBytes, MEMF_CLEAR));
    if (!block) {
        gCP->Detach(gBoard);
        gBoard = nullptr;
        return false;
    }
    block->capacity = kPacketBufferBytes - sizeof(PacketBuffer);
    block->data = reinterpret_cast<UBYTE *>(block + 1);
    block->write = block->data;
    block->one = 1;
    block->free = 1;
    gPacketBuffer = block;
    return true;
}

void CloseRadeonCP() {
    if (gBoard) {
        gCP->WaitIdle(gBoard);
        gCP->Detach(gBoard);
        gBoard = nullptr;
    }
    if (gPacketBuffer) IExec->FreeVec(gPacketBuffer);
    gPacketBuffer = nullptr;
    gCP = nullptr;
}

BOOL Init(FrameBase *) {
    gOptions = kDefaultOptions;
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

constexpr char kName[] = "Z3D_Radeon.library";

// The slots the frame fills itself.
#define R100_OWN(M) M(GetVersion, GetVersion) M(GetName, GetName) M(GetDestFormats, GetDestFormats) M(Probe, Probe) \
    M(ReadOptions, ReadOptionsMethod) M(Query, Query) M(InitContext, InitContext) M(FreeContext, FreeContext) \
    M(GetTextureFormatInfo, GetTextureFormatInfo) M(BindTexture, BindTexture)

struct Driver {};

} // namespace

} // namespace r100

namespace z3d_driver {
#define R100_SERVES(name, function) Z3D_DRIVER_SERVES(r100::Driver, name, r100::function)
R100_OWN(R100_SERVES)
R100_METHODS(R100_SERVES)
// The chip's stencil lives in the depth words: no pixel access of its own.
#define R100_ANSWERS(name, value) Z3D_DRIVER_ANSWERS(r100::Driver, name, value)
R100_ANSWERS(FillStencilBuffer, Z3DERR_NoStencilBuffer) R100_ANSWERS(ReadStencilPixel, Z3DERR_NoStencilBuffer)
R100_ANSWERS(ReadStencilSpan, Z3DERR_NoStencilBuffer) R100_ANSWERS(WriteStencilPixel, Z3DERR_NoStencilBuffer)
R100_ANSWERS(WriteStencilSpan, Z3DERR_NoStencilBuffer) R100_ANSWERS(Reserved52, Z3DERR_BadArgs)
} // namespace z3d_driver

namespace r100 {

namespace {

constexpr FrameSpecRecord kSpec = z3d_driver::LibrarySpec<Driver, kName>(
    {.versionText = "Z3D_Radeon.library 53.15 (12.8.2012)\r\n", .version = 53, .revision = 15, .needs = kNeeds, .init = Init, .expunge = Expunge});

} // namespace

} // namespace r100

TAVRO_MODULE(r100::kSpec);
