// Chip helpers shared by the Radeon 3D drivers.
#include "radeon3d_chip.h"
#include <libraries/zelt3d_context.h>
#include <proto/exec.h>
#include <cmath>
#include <cstring>

namespace radeon3d {

ULONG ColourByte(float c) {
    // At 32768 (2^15) a float's last mantissa bit is worth 1/256, so the addition leaves the
    // scaled component in the low byte: 0.5 becomes 127.5 steps, rounded to even as 128. Nothing
    // is clamped, so 2.0 gives 510 steps and wraps to 254.
    const float v = std::fma(c, 0.99609375f, 32768.0f);
    ULONG bits;
    memcpy(&bits, &v, sizeof bits);
    return bits & 0xFF;
}
ULONG PackedColour(float r, float g, float b, float a) {
    return ColourByte(a) << 24 | ColourByte(b) << 16 | ColourByte(g) << 8 | ColourByte(r);
}

ULONG ColorFormatBits(ULONG destFormat, UWORD *swap) {
    if (swap) *swap = destFormat == Z3DDF_RGB16 || destFormat == Z3DDF_ARGB32;
    switch (destFormat) {
    case Z3DDF_RGB15: return 0xC00;
    case Z3DDF_RGB16: case Z3DDF_RGB16PC: return 0x1000;
    case Z3DDF_ARGB32: case Z3DDF_BGRA32: return 0x1800;
    default: return 0;
    }
}

ULONG ColorPitchByteOrder(ULONG destFormat) {
    return destFormat & (Z3DDF_RGB15PC | Z3DDF_RGB16PC | Z3DDF_BGRA32) ? 0x00080000 : 0;
}

ULONG DepthTileOffset(ULONG pitch, ULONG x, ULONG y) {
    // Tile row times tiles per row, plus tile column. The masks bound x and y to 0..1023 and the
    // pitch to 127 tiles. With pitch 640, pixel (33, 17) is in tile 1 * 20 + 1 = 21 at inside
    // offset 4 + 8, so byte 43020.
    const ULONG tile = ((y >> 4) & 0x3F) * ((pitch >> 5) & 0x7F) + ((x >> 5) & 0x1F);
    // Nine coordinate bits pick one of the tile's 512 pixels. Bits 0 and 1 stay clear because each
    // pixel takes four bytes.
    const ULONG inside = (x & 1) << 2 | (y & 1) << 3 | ((x >> 1) & 1) << 4 | ((y >> 1) & 1) << 5 |
                         ((x >> 3) & 1) << 6 | ((x >> 4) & 1) << 7 | ((x >> 2) & 1) << 8 | ((y >> 2) & 1) << 9 |
                         ((y >> 3) & 1) << 10;
    return tile * 2048 + inside;
}

UQUAD DepthTiledBytes(ULONG pitch, ULONG height) {
    // Widened before the rounding is added, so neither the sums nor the product wrap at 32 bits.
    // 640 x 480 gives 20 * 30 tiles, 1228800 bytes.
    const UQUAD tilesPerRow = (UQUAD(pitch) + 31) / 32, tileRows = (UQUAD(height) + 15) / 16;
    return tilesPerRow * tileRows * 2048;
}

namespace {

float F(const void *e, int i) {
    float f;
    memcpy(&f, static_cast<const UBYTE *>(e) + 4 * i, sizeof f);
    return f;
}
ULONG B(const void *e, int i) { return static_cast<const UBYTE *>(e)[i]; }
// Built byte by byte, so the first byte in memory is the top one whatever the processor's order or
// the element's alignment.
ULONG Word(const void *e) {
    const UBYTE *p = static_cast<const UBYTE *>(e);
    return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
}
ULONG Reversed(ULONG w) { return w >> 24 | (w >> 8 & 0xFF00) | (w << 8 & 0xFF0000) | w << 24; }
ULONG RotL24(ULONG w) { return w << 24 | w >> 8; }
void Put(ULONG **at, ULONG w) { *(*at)++ = w; }

// Three-component layouts carry no alpha, so the top byte is filled in as opaque.
void Float1(const void *e, ULONG **at) {
    Put(at, 0xFF000000 | ColourByte(F(e, 2)) << 16 | ColourByte(F(e, 1)) << 8 | ColourByte(F(e, 0)));
}
void Float2(const void *e, ULONG **at) {
    Put(at, 0xFF000000 | ColourByte(F(e, 0)) << 16 | ColourByte(F(e, 1)) << 8 | ColourByte(F(e, 2)));
}
void Float4(const void *e, ULONG **at) {
    Put(at, ColourByte(F(e, 3)) << 24 | ColourByte(F(e, 2)) << 16 | ColourByte(F(e, 1)) << 8 | ColourByte(F(e, 0)));
}
void Float8(const void *e, ULONG **at) {
    Put(at, ColourByte(F(e, 0)) << 24 | ColourByte(F(e, 3)) << 16 | ColourByte(F(e, 2)) << 8 | ColourByte(F(e, 1)));
}
void Float16(const void *e, ULONG **at) {
    Put(at, ColourByte(F(e, 3)) << 24 | ColourByte(F(e, 0)) << 16 | ColourByte(F(e, 1)) << 8 | ColourByte(F(e, 2)));
}
void Byte1(const void *e, ULONG **at) { Put(at, 0xFF000000 | B(e, 2) << 16 | B(e, 1) << 8 | B(e, 0)); }
void Byte2(const void *e, ULONG **at) { Put(at, 0xFF000000 | B(e, 0) << 16 | B(e, 1) << 8 | B(e, 2)); }
void Byte4(const void *e, ULONG **at) { Put(at, Reversed(Word(e))); }
// Element bytes A R G B read as ARGB, reverse to BGRA, and the rotation brings A back on top:
// ABGR, the order Float8 packs.
void Byte8(const void *e, ULONG **at) { Put(at, RotL24(Reversed(Word(e)))); }
void Byte16(const void *e, ULONG **at) { Put(at, RotL24(Word(e))); }

struct Converter {
    ULONG layout;
    ColourConverter floats, bytes;
};
constexpr Converter kConverters[] = {
    {1, Float1, Byte1}, {2, Float2, Byte2}, {4, Float4, Byte4}, {8, Float8, Byte8}, {16, Float16, Byte16},
};

constexpr ULONG kBufferFree = 1;
MinList gBuffers;
bool gBuffersReady = false;

} // namespace

ColourConverter SelectColorConverter(ULONG kind, ULONG layout) {
    for (const Converter &c : kConverters)
        if (c.layout == layout) return kind == 0x40000000 ? c.floats : c.bytes;
    return nullptr;
}

bool CreatePacketBuffer() {
    // The list header is set up once and outlives DeletePacketBuffer, so a buffer can be created
    // again afterwards.
    if (!gBuffersReady) {
        IExec->NewList(reinterpret_cast<List *>(&gBuffers));
        gBuffersReady = true;
    }
    auto *b = static_cast<PacketBuffer *>(IExec->AllocVec(kPacketBufferBytes, MEMF_CLEAR));
    if (!b) return false;
    b->flags = kBufferFree;
    // Header and data share one allocation, so the capacity leaves the header out and a single
    // FreeVec releases both.
    b->capacity = kPacketBufferBytes - sizeof(PacketBuffer);
    b->data = reinterpret_cast<UBYTE *>(b + 1);
    IExec->AddTail(reinterpret_cast<List *>(&gBuffers), reinterpret_cast<Node *>(b));
    return true;
}

void DeletePacketBuffer() {
    if (!gBuffersReady) return;
    while (Node *n = IExec->RemHead(reinterpret_cast<List *>(&gBuffers))) IExec->FreeVec(n);
}

PacketBuffer *ObtainPacketBuffer() {
    // In an empty Exec list the head points at the tail marker, whose successor is null; without
    // this test the marker would be taken for a buffer.
    if (!gBuffersReady || !gBuffers.mlh_Head->mln_Succ) return nullptr;
    auto *b = reinterpret_cast<PacketBuffer *>(gBuffers.mlh_Head);
    // A held buffer is not waited for: the caller gets nullptr and must cope without it.
    if (!(b->flags & kBufferFree)) return nullptr;
    b->flags &= ~kBufferFree;
    return b;
}

// The buffer never left the list, so setting the flag is enough. Null is accepted, so the result
// of a failed ObtainPacketBuffer can be passed in.
void ReleasePacketBuffer(PacketBuffer *b) {
    if (b) b->flags |= kBufferFree;
}

} // namespace radeon3d
