#ifndef Z3D_RADEON_COMMON_FRAME_H
#define Z3D_RADEON_COMMON_FRAME_H
// What the frames of both Radeon 3D drivers share: the libraries they need, the board
// they take from radeoncp.resource, the query and texel-format answers, and a context's
// state block.
#include <zelt3d/zelt3d.h>
#include <interfaces/zelt3dgfx.h>
#include <radeoncp/radeoncp.h>
#include <proto/exec.h>
#include <tavro/frame.h>
#include "radeon3d_methods.h"
#include "../shared/driver_methods.h"
#include "radeon3d_boards.h"
#include "radeon3d_texture.h"

extern struct DOSIFace *IDOS;
extern struct UtilityIFace *IUtility;
extern struct Interface *INewlibMain;

// What a Radeon driver's frame defines: the interfaces of the libraries it needs, and in
// its namespace ns the board it draws on, the board's 2D driver, the options (of type
// Options, kDefaultOptions until they are read) and the probe, which answers kind.
#define RADEON3D_FRAME_VARIABLES(ns, Options, kind)                                                                \
    struct DOSIFace *IDOS = nullptr;                                                                               \
    struct UtilityIFace *IUtility = nullptr;                                                                       \
    struct Interface *INewlibMain = nullptr;                                                                       \
    namespace ns {                                                                                                 \
    RadeonCPResource *gCP = nullptr;                                                                               \
    RadeonCPBoard *gBoard = nullptr;                                                                               \
    Z3D_GfxDriverInterface *gGfx = nullptr;                                                                        \
    Options gOptions = kDefaultOptions;                                                                            \
    z3d_driver::GfxHold gGfxHold{&gGfx};                                                                           \
    ULONG Probe(Z3D_DriverInterface *, Library *gfx, APTR) { return gGfxHold.Take(gfx) ? kind : Z3DKIND_Software; } \
    }

namespace radeon3d {

// The destination formats both chips draw into, and the query ids they know.
constexpr ULONG kDestFormats = 0x48AA;
constexpr ULONG kQueryIds = 176;

inline const FrameDependency kFrameNeeds[] = {
    {.name = "newlib.library", .version = 52, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &INewlibMain, .alert = 0x0003800E},
    {.name = "dos.library", .version = 0, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS,
     .alert = 0x00038007},
    {.name = "utility.library", .version = 50, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IUtility},
    {}};

// The library's board (see radeon3d_boards.h); nothing kept when there is none.
inline bool TakeBoard(RadeonCPResource *&cp, RadeonCPBoard *&board, ULONG family) {
    cp = static_cast<RadeonCPResource *>(IExec->OpenResource(RADEONCP_NAME));
    if (!cp) return false;
    board = AttachLibraryBoard(cp, family);
    return board != nullptr;
}

// The board let go once it has finished what it was given.
inline void LetGoBoard(RadeonCPResource *&cp, RadeonCPBoard *&board) {
    if (board) {
        cp->WaitIdle(board);
        cp->Detach(board);
        board = nullptr;
    }
}

// Query answers by ranges of ids.
struct QueryRow {
    ULONG answer;
    UBYTE from, to; // inclusive
};
template <size_t N> ULONG AnswerQuery(const QueryRow (&rows)[N], Z3D_Context *ctx, ULONG id, ULONG format) {
    if (!ctx && !(format & kDestFormats)) return Z3DQ_NOTSUPPORTED;
    if (id >= kQueryIds) return Z3DQ_NOTSUPPORTED;
    for (const QueryRow &row : rows)
        if (id >= row.from && id <= row.to) return row.answer;
    return Z3DQ_NOTSUPPORTED;
}

// The slots both frames answer alike: the interface's version, the destination formats
// and the texel formats both chips draw from.
inline ULONG GetVersion(Z3D_DriverInterface *) { return 5; }
inline ULONG GetDestFormats(Z3D_DriverInterface *) { return kDestFormats; }
inline ULONG GetTextureFormatInfo(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG format, ULONG destFormat) {
    if (!ctx && !(destFormat & kDestFormats)) return 2;
    if (!TextureFormatSupported(format)) return 2;
    return 0x50001;
}

// A new context's driver record D (cleared) with its options, its board (of the family)
// and a state block of that board, or nullptr with nothing kept.
template <typename D, typename Options>
D *NewContext(Z3D_Context *ctx, const Options &options, RadeonCPResource *cp, RadeonCPBoard *own, ULONG family) {
    RadeonCPBoard *board = AttachContextBoard(cp, own, ctx, family);
    if (!board) return nullptr;
    auto *d = static_cast<D *>(IExec->AllocVec(sizeof(D), MEMF_CLEAR));
    if (!d) {
        cp->Detach(board);
        return nullptr;
    }
    d->options = options;
    ApplyOptions(&d->options, false);
    d->board = board;
    d->stateBlock = cp->NewState(board);
    if (!d->stateBlock) {
        cp->Detach(board);
        IExec->FreeVec(d);
        return nullptr;
    }
    ctx->driverData = d;
    ctx->driverFormats = kDestFormats;
    ctx->limit111 = ctx->limit112 = ctx->limit113 = ctx->limit114 = 2048;
    ctx->zBuffer = ctx->stencilBuffer = ctx->hwLocked = 0;
    ctx->driverType = Z3DDT_Hardware;
    return d;
}

// The context's depth buffer, state block and driver record given back, and its board
// let go once it has finished the context's work.
template <typename D> LONG FreeContext(Z3D_DriverInterface *self, Z3D_Context *ctx, RadeonCPResource *cp) {
    if (!ctx) return 0;
    auto *d = static_cast<D *>(ctx->driverData);
    if (ctx->zBuffer) self->Z3DDrv_FreeZBuffer(ctx);
    if (d) {
        if (d->stateBlock) cp->FreeState(d->board, d->stateBlock);
        LetGoBoard(cp, d->board);
        IExec->FreeVec(d);
    }
    ctx->driverData = nullptr;
    return 0;
}

// A value for a register word of the state block, and the group it marks.
struct Initial {
    UWORD word;
    ULONG value;
    ULONG group;
};

} // namespace radeon3d

// The frame's expunge and record, after its Init and CloseRadeonCP: the library's name,
// version text and numbers, and the table of its slots with the parts' slots METHODS names.
#define RADEON3D_LIBRARY(nameText, idText, major, minor, METHODS)                                                  \
    void Expunge(FrameBase *) {                                                                                    \
        CloseRadeonCP();                                                                                           \
        gGfxHold.Release();                                                                                        \
    }                                                                                                              \
    constexpr char kName[] = nameText;                                                                             \
    RADEON3D_TABLE(METHODS);                                                                                       \
    constexpr FrameSpecRecord kSpec = z3d_driver::LibrarySpec<Driver, kName>(                                      \
        {.versionText = idText, .version = major, .revision = minor, .needs = radeon3d::kFrameNeeds,                \
         .init = Init, .expunge = Expunge})

#endif
