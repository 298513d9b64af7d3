#ifndef Z3D_RADEON_COMMON_CLIP_H
#define Z3D_RADEON_COMMON_CLIP_H
// Draw packets whose positions leave the engine's coordinate range. The set-up engine
// takes positions within 2^21 pixels of the origin and drops a primitive reaching
// further, so a triangle with one corner far off-screen would vanish whole. Such
// primitives are cut at a square well inside that range (every attribute mixed for the
// new corners) and sent as lists; a primitive with a position that is not a finite
// number is left out, since it has no place on the screen to cut it at.
#include <exec/types.h>
#include <radeoncp/radeoncp.h>

namespace radeon3d {

// Half the side of the square primitives are cut at.
constexpr float kClipRange = 1048576.0f;

// Where a draw packet's vertices keep their words; x and y are the first two.
struct VertexLayout {
    ULONG words = 2;   // per vertex
    int colour = -1;   // a packed colour word: each byte mixed on its own
    int projected = -1; // s and t sent as they are, which the engine multiplies by the divisor
    int divisor = -1;
};
// R100: the layout the packet's vertex format word gives.
VertexLayout R100Layout(ULONG vertexFormat);
// R200: the layout of SE_VTX_FMT_0 and SE_VTX_FMT_1.
VertexLayout R200Layout(ULONG format0, ULONG format1);

// Sends one type-3 draw packet of count words: its header, then (headWords - 2) words
// (the R100's vertex format), the control word (vertex count << 16, primitive in bits 0-3)
// and the vertices. A packet whose positions all lie inside the square goes as it is.
void SendDrawPacket(RadeonCPResource *cp, RadeonCPBoard *board, const ULONG *packet, ULONG count, ULONG headWords,
                    const VertexLayout &layout);

} // namespace radeon3d

#endif
