#ifndef Z3D_RADEON_COMMON_CHIP_H
#define Z3D_RADEON_COMMON_CHIP_H
// What both Radeon 3D drivers know of the chip alike: the packed colour channel, the
// colour-buffer format bits, the tiled layout of 24-bit depth buffers, the colour-array
// converters and the command buffer that array drawing assembles packets in.
#include <exec/types.h>
#include <exec/nodes.h>

namespace radeon3d {

// The chip's byte of a colour component: the low 8 bits of the single-precision
// c x 0.99609375 + 32768.0 (one fused multiply-add: 0.0 gives 0, 1.0 gives 255).
ULONG ColourByte(float c);
// a << 24 | b << 16 | g << 8 | r.
ULONG PackedColour(float r, float g, float b, float a);

// RB3D_CNTL colour-format bits of a destination format; swap (when given) says whether
// the format is byte-swapped against the chip.
ULONG ColorFormatBits(ULONG destFormat, UWORD *swap);
// RB3D_COLORPITCH's byte-order bit (0x80000) of a destination format: set for the formats
// that lie in memory little-endian (the PC formats, BGRA32 as ARGB32 byte-reversed), clear
// for those in the processor's order, so a board screen in RGB16 gets its pixels as the
// graphics core and the display read them.
ULONG ColorPitchByteOrder(ULONG destFormat);

// Byte offset of pixel (x, y) in a 24-bit depth buffer of the given pitch (pixels):
// tiles of 32 x 16 pixels, 2048 bytes each.
ULONG DepthTileOffset(ULONG pitch, ULONG x, ULONG y);
// Bytes a tiled depth buffer of width x height pixels reaches: whole tile rows of the
// pitch rounded up to whole tiles.
UQUAD DepthTiledBytes(ULONG pitch, ULONG height);

// Reads one colour element and writes one packed colour word at the cursor.
using ColourConverter = void (*)(const void *element, ULONG **cursor);
// kind 0x40000000: float components; any other: bytes. NULL for a layout not known.
ColourConverter SelectColorConverter(ULONG kind, ULONG layout);

// The driver library's one command buffer, held by one drawer at a time.
struct PacketBuffer {
    MinNode node;
    ULONG flags; // bit 0: free
    ULONG capacity;
    UBYTE *data;
    ULONG pad[3];
};
constexpr ULONG kPacketBufferBytes = 100000;
bool CreatePacketBuffer();
void DeletePacketBuffer();
PacketBuffer *ObtainPacketBuffer();
void ReleasePacketBuffer(PacketBuffer *);

} // namespace radeon3d

#endif
