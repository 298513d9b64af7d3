// Z3D_R200.library: the library frame, the board it draws on, identification and
// queries, the per-context record and the method table.
#include "r200_driver.h"
#include <radeon3d_frame.h>
#include <interfaces/dos.h>
#include <interfaces/utility.h>
#include <proto/exec.h>

// Sets the driver up as a library and gives each context its starting state. Init fills gOptions
// with the defaults, builds the environment presets, takes the board and creates the packet
// buffer. InitContext then makes a record from those globals and fills its state block, which
// reaches the chip only with a later SendState. The method list is expanded once to declare the
// slots and once more to build the library.
RADEON3D_FRAME_VARIABLES(r200, R200Options, 10)

namespace r200 {

// The slots the other parts fill: those of both Radeon drivers, and the texture units' binding.
#define R200_METHODS(M) RADEON3D_METHODS(M) M(BindTexture, BindTexture)

R200_METHODS(Z3D_DRIVER_DECLARE)

namespace {

constexpr radeon3d::QueryRow kQueryRows[] = {
    {3, 1, 3},     {3, 5, 5},     {3, 9, 9},     {3, 11, 28},   {3, 31, 32},   {3, 41, 43},   {3, 51, 52},
    {3, 61, 64},   {3, 71, 72},   {3, 75, 75},   {3, 81, 84},   {3, 91, 91},   {3, 101, 101}, {3, 115, 115},
    {3, 121, 121}, {3, 131, 131}, {3, 141, 142}, {3, 147, 147}, {3, 161, 162}, {3, 170, 175},
    {2048, 111, 114}, {510, 143, 143}, {126, 144, 146},
};

CONST_STRPTR GetName(Z3D_DriverInterface *) { return reinterpret_cast<CONST_STRPTR>("ATI R[v]2x0"); }

ULONG Query(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG id, ULONG format, ULONG) {
    return radeon3d::AnswerQuery(kQueryRows, ctx, id, format);
}

void ReadOptionsMethod(Z3D_DriverInterface *) {
    // Options are laid over gOptions as it stands, not over the defaults, so one without a valid
    // setting keeps its earlier value.
    ApplyOptions(&gOptions, true);
    InitEnvPresets();
}

LONG InitContext(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    auto *d = radeon3d::NewContext<R200Context>(ctx, gOptions, gCP, gBoard, 2);
    if (!d) return Z3DERR_NoMemory;
    // Together these make the first immediate drawing call set up its vertex format, whatever the
    // states are.
    d->formatStale = 1;
    d->immediateFormatLoaded = 0;
    using namespace group;
    // Depth and stencil start with compare code 7 and with the depth write bit clear; the stencil
    // masks are 0xFF and the reference is 0.
    const radeon3d::Initial initial[] = {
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
    for (const radeon3d::Initial &i : initial) Word(d, i.word) = i.value, Mark(d, i.group);
    ULONG pattern = 0xFFFF, repeat = 1;
    float size = 1.0f, width = 1.0f;
    // These go through the driver's own method, so NewContext must have set the context's record
    // by now. They give a solid line pattern repeated once, point size 1 and line width 1.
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
    // SetState fills in the colour, secondary and fog emitters when their states are switched on.
    d->emitPosition = d->emitColor = d->emitSecondary = d->emitFog = nullptr;
    return 0;
}

LONG FreeContext(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    return radeon3d::FreeContext<R200Context>(self, ctx, gCP);
}

bool OpenRadeonCP() {
    if (!radeon3d::TakeBoard(gCP, gBoard, 2)) return false;
    if (radeon3d::CreatePacketBuffer()) return true;
    // Without a packet buffer the board is of no use, so it is detached again and gBoard cleared
    // before the failure is reported.
    gCP->Detach(gBoard);
    gBoard = nullptr;
    return false;
}

void CloseRadeonCP() {
    radeon3d::LetGoBoard(gCP, gBoard);
    radeon3d::DeletePacketBuffer();
    // Cleared last, because letting go of the board still needs the resource.
    gCP = nullptr;
}

BOOL Init(FrameBase *) {
    gOptions = kDefaultOptions;
    InitEnvPresets();
    return OpenRadeonCP() ? TRUE : FALSE;
}

RADEON3D_LIBRARY("Z3D_R200.library", "Z3D_R200.library 53.16 (20.6.2012)\r\n", 53, 16, R200_METHODS);

} // namespace

} // namespace r200

TAVRO_MODULE(r200::kSpec);
