#ifndef RADEON2D_COMPOSITE_COMPOSITE_PRIVATE_H
#define RADEON2D_COMPOSITE_COMPOSITE_PRIVATE_H
// Compositing through the 3D engine: the surfaces, blend stages and drawing packets
// (surfaces.cpp) that the composite request (composite.cpp) puts together.
#include "../cp/cp_private.h"
#include <vidcore/board.h>
#include <vidcore/records.h>

struct BitMap;

namespace radeon2d::composite {

// The board being drawn on and its chip family.
struct Chip {
    RadeonCPBoard *board;
    bool r100;
};

struct Rect {
    LONG x, y, width, height;
};

// Blend factors of the blend-control word (before their shift).
enum Factor : ULONG { kZero = 32, kOne = 33, kSrcAlpha = 38, kInvSrcAlpha = 39, kDstAlpha = 40, kInvDstAlpha = 41 };
constexpr ULONG SourceFactor(ULONG f) { return f << 16; }
constexpr ULONG DestFactor(ULONG f) { return f << 24; }

// A caller's triangles: x, y, then s, t, w of the first set (format bit 0x2), then of
// the second (0x4); 16-bit indices or none.
struct Triangles {
    const float *vertices;
    const UWORD *indices;
    ULONG count;
    ULONG format;
    bool own = false; // the driver's own array: no reach check
    ULONG Stride() const { return 8 + ((format & 2) ? 12 : 0) + ((format & 4) ? 12 : 0); }
};

bool SetupDestination(Chip c, RadeonStateBlock *s, const BoardBitMap *destination);
bool SetupTexture(Chip c, RadeonStateBlock *s, ULONG unit, const BitMap *bitmap, bool filter, const BoardBitMap *rec);
// Whether a texture unit takes the bitmap (format, size, row length).
bool TextureUsable(const BoardBitMap *rec);
// Whether a main-pass triangle list can be sent (packet size, vertices in reach).
bool TrianglesUsable(Chip c, const Triangles &t, bool mask);
// The main pass's stages: plain (flag 0x1 or an alpha-less source with a given alpha),
// else by whether the source alpha is given and a mask is used.
void SetupStages(Chip c, RadeonStateBlock *s, ULONG flags, bool alphaGiven, bool mask, ULONG sourceFormat);
// The destination pass's one stage: the constant colour, alpha from the texture when
// the destination alpha comes from a bitmap.
void SetupDestinationStage(Chip c, RadeonStateBlock *s, bool alphaFromTexture);

void FillRect(Chip c, const Rect &r);
void TexturedQuad(Chip c, ULONG width1, ULONG height1, LONG x, LONG y, float s0, float t0, float s1, float t1);
void TexturedQuad2(Chip c, ULONG width1, ULONG height1, LONG x, LONG y, float s0, float t0, float s1, float t1,
                   float ms0, float mt0, float ms1, float mt1);
// The destination pass's textured fill over a rectangle at destination coordinates.
void MaskedRect(Chip c, RadeonStateBlock *s, ULONG source, ULONG destination, ULONG planeMask, const Rect &r);
// Main-pass triangles, clipped; false when the packet cannot be built (too many words,
// vertices out of reach, no memory).
bool DrawTriangles(Chip c, RadeonStateBlock *s, const Triangles &t, const Rect &clip, bool mask);
// Destination-pass triangles: positions only (fill) or with the position as texture
// coordinates (textured).
bool DestinationTriangles(Chip c, RadeonStateBlock *s, ULONG source, ULONG destination, ULONG planeMask,
                          const Triangles &t, bool textured);
void FlushCaches(Chip c);
// Sends one packet built in a caller's words.
inline void Send(Chip c, const ULONG *words, ULONG count) { cp::EmitRegisters(c.board, words, count); }

} // namespace radeon2d::composite

#endif
