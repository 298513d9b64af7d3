// Z3D_Radeon.library: the library frame, the board it draws on, identification and
// queries, the per-context record and the method table.
#include "r100_driver.h"
#include <radeon3d_frame.h>
#include <interfaces/dos.h>
#include <interfaces/utility.h>
#include <proto/exec.h>

// Opening the library loads the default options, attaches the board and allocates the single
// packet buffer; closing it releases the board and the buffer. InitContext gives a context its own
// record, fills the register shadow there and marks it dirty, so the next EmitState has the
// starting state to send. The array drawers share the packet buffer across contexts and must pair
// each successful TakePacketBuffer with a GivePacketBuffer.
RADEON3D_FRAME_VARIABLES(r100, RadeonOptions, 7)

namespace r100 {

// The slots the other parts fill (those of both Radeon drivers) and the texture units'
// binding, which the frame fills.
#define R100_METHODS(M) RADEON3D_METHODS(M) M(BindTexture, BindTexture)

RADEON3D_METHODS(Z3D_DRIVER_DECLARE)

namespace {

// The packet buffer the array drawers build their packets in.
struct PacketBuffer {
    MinNode node;
    // Bytes behind the header, not words; TakePacketBuffer divides by 4 for its callers.
    ULONG capacity;
    UBYTE *data;
    UBYTE *write;
    ULONG one;
    // 1 while no draw holds the buffer, 0 from TakePacketBuffer until GivePacketBuffer.
    ULONG free;
};
// Header included. The rest must hold the largest packet the options allow, 7800 words or 31200
// bytes, because a drawer draws nothing when its packet size exceeds the capacity.
constexpr ULONG kPacketBufferBytes = 100000;
PacketBuffer *gPacketBuffer = nullptr;

constexpr radeon3d::QueryRow kQueryRows[] = {
    {3, 1, 3},     {3, 5, 5},     {3, 9, 9},     {3, 11, 28},   {3, 31, 32},   {3, 41, 43},   {3, 51, 52},
    {3, 61, 64},   {3, 71, 72},   {3, 75, 75},   {3, 81, 81},   {3, 83, 84},   {3, 91, 91},   {3, 101, 101},
    {3, 115, 115}, {3, 121, 121}, {3, 131, 131}, {3, 141, 142}, {3, 147, 147}, {3, 161, 162}, {3, 170, 175},
    {2048, 111, 114}, {510, 143, 143}, {126, 144, 146},
};

CONST_STRPTR GetName(Z3D_DriverInterface *) { return reinterpret_cast<CONST_STRPTR>("ATI Radeon 7x00"); }

ULONG Query(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG id, ULONG format, ULONG) {
    return radeon3d::AnswerQuery(kQueryRows, ctx, id, format);
}

// Changes gOptions in place from the global variables alone; an option without a valid variable
// keeps its present value.
void ReadOptionsMethod(Z3D_DriverInterface *) { ApplyOptions(&gOptions, true); }

// The texture argument is ignored: the binding is copied from ctx->boundTexture, which must
// already be up to date. Units 0 to 2 exist, and the check comes before either array is indexed.
LONG BindTexture(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG unit, Z3D_Texture *) {
    if (unit > 2) return Z3DERR_BadArgs;
    Drv(ctx)->boundTexture[unit] = static_cast<Z3D_Texture *>(ctx->boundTexture[unit]);
    return 0;
}

LONG InitContext(Z3D_DriverInterface *, Z3D_Context *ctx) {
    auto *d = radeon3d::NewContext<RadeonDrvContext>(ctx, gOptions, gCP, gBoard, 1);
    if (!d) return Z3DERR_NoMemory;
    d->formatStale = d->arrayStale = 1;
    d->immediateUsed = 0;
    const bool z16 = d->options.optionFlags & kOpt16BitZ;
    const radeon3d::Initial initial[] = {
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
    // These writes reach only the shadow in the state block; the chip sees them at an EmitState.
    for (const radeon3d::Initial &i : initial) Word(d, i.word) = i.value, Mark(d, i.group);
    for (ULONG u = 0; u < 3; u++) d->normalised[u] = 1, d->sScale[u] = d->tScale[u] = 1.0f;
    InitBlendStages(d);
    CompileBlendStages(ctx);
    // Mode 1 with end 1 and start 0 matches the table built next, whose arguments are end first,
    // then start.
    d->fogEnd = 1.0f, d->fogStart = 0.0f, d->fogDensity = 1.0f, d->fogMode = 1;
    BuildLinearFogTable(d, 1.0f, 0.0f);
    WriteRegister(d->board, 0x1D40, 0xFFFFFFFF);
    // SetState reads this code to refuse the stencil test on chip code 6.
    d->chipCode = UWORD(gCP->GetChipCode(d->board));
    // Marks all groups, including those the table above does not name.
    d->stateBlock[RSB_Dirty] = 0xFFFFFFFF;
    return 0;
}

LONG FreeContext(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    return radeon3d::FreeContext<RadeonDrvContext>(self, ctx, gCP);
}

} // namespace

// The one packet buffer, held by one array draw at a time.
ULONG *TakePacketBuffer(ULONG *capacityWords) {
    // Does not wait: a second taker gets NULL at once, which the drawers turn into Z3DERR_Busy.
    if (!gPacketBuffer || !gPacketBuffer->free) return nullptr;
    gPacketBuffer->free = 0;
    *capacityWords = gPacketBuffer->capacity / 4;
    return reinterpret_cast<ULONG *>(gPacketBuffer->data);
}
// Needed on every path after a successful take, rejected draws included, or later array draws
// would all report Z3DERR_Busy.
void GivePacketBuffer() {
    if (gPacketBuffer) gPacketBuffer->free = 1;
}

namespace {

// Takes the board first, then the buffer; if the allocation fails the board is detached again, so
// a failed open keeps neither.
bool OpenRadeonCP() {
    if (!radeon3d::TakeBoard(gCP, gBoard, 1)) return false;
    auto *block = static_cast<PacketBuffer *>(IExec->AllocVec(kPacketBufferBytes, MEMF_CLEAR));
    if (!block) {
        gCP->Detach(gBoard);
        gBoard = nullptr;
        return false;
    }
    block->capacity = kPacketBufferBytes - sizeof(PacketBuffer);
    // Data starts right behind the header in the same allocation, so one FreeVec releases both.
    block->data = reinterpret_cast<UBYTE *>(block + 1);
    block->write = block->data;
    block->one = 1;
    block->free = 1;
    gPacketBuffer = block;
    return true;
}

void CloseRadeonCP() {
    radeon3d::LetGoBoard(gCP, gBoard);
    if (gPacketBuffer) IExec->FreeVec(gPacketBuffer);
    gPacketBuffer = nullptr;
    gCP = nullptr;
}

BOOL Init(FrameBase *) {
    gOptions = kDefaultOptions;
    return OpenRadeonCP() ? TRUE : FALSE;
}

RADEON3D_LIBRARY("Z3D_Radeon.library", "Z3D_Radeon.library 53.15 (12.8.2012)\r\n", 53, 15, R100_METHODS);

} // namespace

} // namespace r100

TAVRO_MODULE(r100::kSpec);
