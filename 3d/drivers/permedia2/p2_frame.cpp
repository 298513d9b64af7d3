// Z3D_Permedia2.library: the library frame, identification, queries and texture-format
// answers, and the per-context record.
#include "p2_driver.h"
#include <interfaces/dos.h>

// Answers the library's identification, query and texture-format calls and builds the record that
// the rest of the driver works from. Init fills the two answer tables that Query later indexes, so
// it has to run before any query. InitContext allocates a cleared P2Context, starts its options
// from the shared gOptions, lays the calling program's own settings over them, and then sets up
// the fetch selection and the destination. FreeContext gives the record back, and Expunge lets go
// of what Probe took through gGfxHold.
struct DOSIFace *IDOS = nullptr;

namespace p2 {

Z3D_GfxDriverInterface *gGfx = nullptr;
ULONG gOptions = 0;

namespace {

z3d_driver::GfxHold gGfxHold{&gGfx};
constexpr ULONG kDestFormats = 0x79FF;
constexpr ULONG kDriverKind = 3;
constexpr ULONG kQueryIds = 255;

// The query answers: other formats and 8-bit pens.
struct QueryRow {
    ULONG other, pens;
    // Rows shorter than 24 are padded with zeros, and InitQueryAnswers skips zeros, so id 0 cannot
    // be given an answer here.
    UBYTE ids[24];
};
constexpr QueryRow kQueryRows[] = {
    {3, 3, {1, 2, 3, 11, 15, 16, 17, 18, 19, 20, 24, 31, 41, 42, 43, 101, 115, 121, 131, 160, 161, 162}},
    {3, 5, {8, 9, 13, 21, 22, 25, 26, 28, 32, 61, 71, 75, 91}},
    {4, 5, {51, 52, 64}},
    {2048, 2048, {111, 112, 113, 114}},
};
// Indexed directly by query id, so an id listed in kQueryRows must stay below kQueryIds.
ULONG gOtherAnswers[kQueryIds], gPenAnswers[kQueryIds];

// Everything starts as not supported and the rows then overwrite their own ids: id 13 becomes 3
// for other formats and 5 for pens.
void InitQueryAnswers() {
    for (ULONG i = 0; i < kQueryIds; i++) gOtherAnswers[i] = gPenAnswers[i] = Z3DQ_NOTSUPPORTED;
    for (const QueryRow &row : kQueryRows)
        for (UBYTE id : row.ids)
            if (id) gOtherAnswers[id] = row.other, gPenAnswers[id] = row.pens;
}

ULONG GetVersion(Z3D_DriverInterface *) { return 5; }
CONST_STRPTR GetName(Z3D_DriverInterface *) { return reinterpret_cast<CONST_STRPTR>("Permedia2"); }
ULONG GetDestFormats(Z3D_DriverInterface *) { return kDestFormats; }

ULONG Probe(Z3D_DriverInterface *, Library *gfx, APTR) { return gGfxHold.Take(gfx) ? kDriverKind : Z3DKIND_Software; }

void ReadOptionsMethod(Z3D_DriverInterface *) { ReadOptions(&gOptions, true); }

// A context's own format replaces the argument. The pen bit is tested first, so a mask with bit 0
// and others set gets the pen answer: id 51 gives 5 for format 0x1 and 4 for 0x20.
ULONG Query(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG id, ULONG format, ULONG) {
    if (ctx) format = ctx->destFormat;
    if (id >= kQueryIds) return Z3DQ_NOTSUPPORTED;
    if (format & 0x1) return gPenAnswers[id];
    if (format & (kDestFormats & ~0x1u)) return gOtherAnswers[id];
    return Z3DQ_NOTSUPPORTED;
}

ULONG GetTextureFormatInfo(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG texFormat, ULONG destFormat) {
    if (!destFormat && ctx) destFormat = ctx->destFormat;
    if (!destFormat) return 2; // no destination to judge by
    if (destFormat == 0x1) return texFormat == 1 ? 0x30001 : 2;
    switch (texFormat) {
    case 1: case 2: case 3: case 5: case 6: return 0x50001;
    case 4: case 8: case 9: case 10: case 11: return 1;
    default: return 2;
    }
}

// On a failed allocation the context is left untouched. The array defaults and driverData must be
// in place before InitFetchSet, which reads the formats from ctx and reaches the record through
// it.
LONG InitContext(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    auto *p = static_cast<P2Context *>(IExec->AllocVec(sizeof(P2Context), MEMF_CLEAR));
    if (!p) return Z3DERR_NoMemory;
    p->shadow = p->shadowWords;
    p->savedRegs = p->savedWords;
    p->alphaHigh = 0xFFFFFFFF;
    p->penMask = 0xFF;
    p->colorMask = 0xF;
    p->logicOp = 10;
    p->flags = kFetchStale; // the first draw makes the selection for the state it finds
    // The context works on its own copy, so later changes to gOptions do not reach it.
    p->options = gOptions;
    ReadOptions(&p->options, false);
    // The same two bits that UpdateChipState sets and clears for texturing and fog.
    if (ctx->state & 0x100) p->renderMode |= 0x2000;
    if (ctx->state & 0x4000) p->renderMode |= 0x4000;
    ctx->driverData = p;
    ctx->driverFormats = self->Z3DDrv_GetDestFormats();
    ctx->driverType = Z3DDT_Hardware;
    ctx->vertexArray.format = 1;
    ctx->vertexArray.stride = 64;
    ctx->texCoordStride[0] = 64;
    ctx->texCoordVOffset[0] = 4;
    // With these offsets v lies 4 bytes after u and w 4 bytes before it, all in records 64 bytes
    // apart.
    ctx->texCoordWOffset[0] = -4;
    ctx->colorArray.stride = 64;
    ctx->colorArray.format = 0x40000004;
    ctx->fogCoordArray[1] = 0;
    ctx->fogCoordArray[2] = 64;
    ctx->limit111 = ctx->limit112 = ctx->limit113 = ctx->limit114 = 2048;
    ctx->zBuffer = 0;
    ctx->stencilBuffer = 0;
    ctx->hwLocked = 0;
    InitFetchSet(&p->setup, ctx);
    SetupDestination(ctx);
    return 0;
}

// Clearing the pointer makes a second call harmless; the shadow and saved words live inside the
// record and go with it.
LONG FreeContext(Z3D_DriverInterface *, Z3D_Context *ctx) {
    if (ctx->driverData) IExec->FreeVec(ctx->driverData);
    ctx->driverData = nullptr;
    return 0;
}

BOOL Init(FrameBase *) {
    InitQueryAnswers();
    return TRUE;
}

void Expunge(FrameBase *) {
    gGfxHold.Release();
}

const FrameDependency kNeeds[] = {
    {.name = "dos.library", .version = 0, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS},
    {}};

constexpr char kName[] = "Z3D_Permedia2.library";

// The slots the frame fills itself.
#define P2_OWN(M) M(GetVersion, GetVersion) M(GetName, GetName) M(GetDestFormats, GetDestFormats) M(Probe, Probe) \
    M(ReadOptions, ReadOptionsMethod) M(Query, Query) M(GetTextureFormatInfo, GetTextureFormatInfo) \
    M(InitContext, InitContext) M(FreeContext, FreeContext)

Z3D_DRIVER_TABLE;
P2_OWN(Z3D_DRIVER_SERVES)
P2_STATE_METHODS(Z3D_DRIVER_SERVES)
// A Permedia2 context never has a stencil buffer.
Z3D_DRIVER_ANSWERS(AllocStencilBuffer, Z3DERR_NoStencilBuffer)
Z3D_DRIVER_ANSWERS(ClearStencilBuffer, Z3DERR_NoStencilBuffer)
Z3D_DRIVER_ANSWERS(FillStencilBuffer, Z3DERR_NoStencilBuffer)
Z3D_DRIVER_ANSWERS(FreeStencilBuffer, Z3DERR_NoStencilBuffer)
Z3D_DRIVER_ANSWERS(SetStencilFunc, Z3DERR_NoStencilBuffer) Z3D_DRIVER_ANSWERS(SetStencilOp, Z3DERR_NoStencilBuffer)
Z3D_DRIVER_ANSWERS(SetStencilWriteMask, Z3DERR_NoStencilBuffer) Z3D_DRIVER_ANSWERS(ReadStencilPixel, 0)
Z3D_DRIVER_ANSWERS(ReadStencilSpan, 0) Z3D_DRIVER_ANSWERS(WriteStencilPixel, 0)
Z3D_DRIVER_ANSWERS(WriteStencilSpan, 0)

constexpr FrameSpecRecord kSpec = z3d_driver::LibrarySpec<Driver, kName>(
    {.versionText = "Z3D_Permedia2.library 52.42 (10.6.2012)\r\n", .version = 52, .revision = 42,
     .needs = kNeeds, .init = Init, .expunge = Expunge});

} // namespace

} // namespace p2

TAVRO_MODULE(p2::kSpec);
