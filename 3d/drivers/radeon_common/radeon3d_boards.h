#ifndef Z3D_RADEON_COMMON_BOARDS_H
#define Z3D_RADEON_COMMON_BOARDS_H
// The Radeon board a driver library and each of its contexts draw on, attached through
// radeoncp.resource (every board returned is paired with one Detach).
#include <zelt3d/zelt3d.h>
#include <radeoncp/radeoncp.h>

namespace radeon3d {

// The library's board: the resource's first when it is of the family (1: R100, 2: R200),
// else the first of the family on the bus; nullptr when there is none.
RadeonCPBoard *AttachLibraryBoard(RadeonCPResource *cp, ULONG family);

// The board a context draws on: the board of the family whose video memory its bitmap
// was bound in (the graphics driver gives the card's memory as the context's vramBase),
// else the library's own board; nullptr when neither can be attached.
RadeonCPBoard *AttachContextBoard(RadeonCPResource *cp, RadeonCPBoard *own, const Z3D_Context *ctx, ULONG family);

} // namespace radeon3d

#endif
