#ifndef TAVRO_HW_RADEON_ENGINE3D_H
#define TAVRO_HW_RADEON_ENGINE3D_H
// The 3D engine's texture, blend-stage and blending path, as far as textured and flat
// triangles drawn by immediate draw packets need it. When execution is on, each draw
// packet (R100 opcode 0x29, R200 opcode 0x35; triangle lists and fans) is rasterised into
// the colour buffer with the registers in force:
//  - Coverage: a pixel is drawn when its centre (x + 0.5, y + 0.5) lies inside the
//    triangle, edges on the left and top included, right and bottom left out; the
//    scissor (top-left when the scissor bit is on, else 0, to the inclusive bottom-right
//    in the width-height register) and the colour buffer's pitch bound it.
//  - Texture coordinates are in texels, interpolated linearly at the pixel centre;
//    nearest sampling takes texel floor(s), bilinear (filter bits 0-1 = 3) weighs the four
//    texels around s - 0.5; coordinates clamp to the texture's size.
//  - Texel formats (format word bits 0-4): 0 eight bits in every channel, 3 RGB 5-5-5
//    (opaque), 4 RGB 5-6-5, 6 0xAARRGGBB, 7 0xRRGGBBAA words; bit 0 of the offset word
//    stores them little-endian. Rows are the pitch word + 32 bytes apart.
//  - Blend stages: the combiner words listed in radeon_engine3d.cpp (the ones
//    compositing uses); a stage's input is texture unit 0 for the first stage and the
//    stage before for the others; K is the solid colour (0x1C1C).
//  - Blending (RB3D_CNTL bit 0): result = source x source factor + destination x
//    destination factor, each product (a x b + 127) / 255, sums held at 255; bit 16 gives
//    alpha its own factors (0x321C, R200). Plane mask (bit 1) keeps the destination's
//    bits where the mask (0x1D84, on 0xAARRGGBB) is 0.
//  - Colour buffer formats (RB3D_CNTL bits 10-13): 3 RGB 5-5-5 (bit 15 written 0), 4 RGB
//    5-6-5, both read as opaque, 6 0xAARRGGBB; pitch bit 0x80000 stores pixels
//    little-endian.
#include <exec/types.h>
#include "radeon_engine2d.h"
#include "radeon_queue.h"

namespace tavro::hw {

class Engine3D {
public:
    Engine3D(EngineHost &host, bool r100) : host_(host), r100_(r100) {}
    bool execute = false;
    void DrawPacket(const QueuePacket &packet);
    ULONG PixelsDrawn() const { return pixels_; }
    ULONG UnknownCombinerWords() const { return unknownWords_; }

    struct Vertex {
        float x, y;
        float s[2], t[2];
    };
    struct Sample {
        ULONG a, r, g, b;
    };

private:
    ULONG Reg(ULONG reg) const { return host_.EngineRegister(reg); }
    bool Layout(const QueuePacket &p, ULONG &words, int &set0At, int &set1At) const;
    void Triangle(const Vertex &a, const Vertex &b, const Vertex &c);
    void Pixel(LONG x, LONG y, const float s[2], const float t[2]);
    Sample Texel(int unit, float s, float t);
    Sample Fetch(ULONG address, ULONG pitch, ULONG code, bool swap, LONG x, LONG y);
    Sample Combine(const Sample t[2]);

    EngineHost &host_;
    bool r100_;
    ULONG pixels_ = 0, unknownWords_ = 0;
};

} // namespace tavro::hw

#endif
