#ifndef TAVRO_HW_RADEON_ENGINE3D_H
#define TAVRO_HW_RADEON_ENGINE3D_H
// The 3D engine's texture, blend-stage and blending path, as far as textured and flat
// triangles drawn by immediate draw packets need it. When execution is on, each draw
// packet (R100 opcode 0x29, R200 opcode 0x35; triangle lists, fans and strips, R200
// rectangle lists) is rasterised into the colour buffer with the registers in force:
//  - Coverage: a pixel is drawn when its centre (x + 0.5, y + 0.5) lies inside the
//    triangle, edges on the left and top included, right and bottom left out, decided
//    exactly on the positions snapped to the nearest 1/256 pixel (a triangle is drawn
//    when its snapped corners have an area, whatever its corners as sent give), so
//    triangles sharing an edge or a vertex light each pixel once; the scissor (top-left when the scissor bit
//    is on, else 0, to the inclusive bottom-right in the width-height register) and the
//    colour buffer's pitch bound it. A triangle with a position 2^21 pixels or more from
//    0 is not drawn (and noted). One whose pixels all take the same value (FlatFill) has
//    each row's run of covered pixels worked out from its edges and filled at once.
//  - Texture coordinates are in texels, interpolated linearly at the pixel centre;
//    nearest sampling takes texel floor(s), bilinear (filter bits 0-1 = 3) weighs the four
//    texels around s - 0.5; coordinates clamp to the texture's size.
//  - Rectangle texel formats (format word bits 0-4): 0 eight bits in every channel, 3 RGB
//    5-5-5 (opaque), 4 RGB 5-6-5, 6 0xAARRGGBB, 7 0xRRGGBBAA words; bit 0 of the offset
//    word stores them little-endian. Rows are the pitch word + 32 bytes apart.
//  - Blend stages (R200): the combiner words listed in radeon_engine3d.cpp (the ones
//    compositing uses); a stage's input is texture unit 0 for the first stage and the
//    stage before for the others; K is the solid colour (0x1C1C).
//  - Blending (RB3D_CNTL bit 0): result = source x source factor + destination x
//    destination factor, each product (a x b + 127) / 255, sums held at 255; bit 16 gives
//    alpha its own factors (0x321C, R200). Plane mask (bit 1) keeps the destination's
//    bits where the mask (0x1D84, on 0xAARRGGBB) is 0.
//  - R100 vertices carry, after x and y and in this order, z (format bit 31), w (0x1),
//    a packed colour A << 24 | B << 16 | G << 8 | R (0x8), three specular floats (0x10), a
//    fog factor (0x20) and the units' coordinates (0x80, 0x100 + 0x200, 0x400 + 0x800).
//    Coordinates are texels where SE_COORD_FMT bit 8 + unit is set, else 0..1 of the
//    texture's size. Colour and z are interpolated linearly; the fragment colour is the
//    vertex colour with Gouraud shading (SE_CNTL bits 8-11 = 0xA), else the solid colour;
//    with no blend stage on it is drawn as it is. Triangle strips are drawn as well.
//  - R200 vertices carry x and y, z (SE_VTX_FMT_0 bit 0), a fog word (bit 8, not used), a
//    packed colour (bit 11), three secondary-colour words (bit 14, not used) and the
//    coordinate sets SE_VTX_FMT_1 gives; with Gouraud shading and a vertex colour the
//    combiner's K argument is the interpolated colour, else the solid colour. Rectangle
//    lists (primitive 8) take three corners and draw the fourth opposite the second.
//  - R200 textures whose format word has bit 7 clear are powers of two: 1 << bits 8-11
//    wide, 1 << bits 12-15 high, rows max(32, width x bytes) apart, coordinates 0..1 of
//    the size (s / q and t / q, divided at the vertices), in the texel formats and byte
//    orders of the R100 textures below (alpha-in-map 0x40 included). Combiner words 0x2800 (texture) and
//    0x144 (texture x K) are known for the colour as well.
//  - R200 stages whose words the table above does not hold are decoded: inputs A, B, C
//    (bits 0-4, 5-9, 10-14: 0 zero, 4/5 vertex colour/alpha, 8/9 the stage's constant,
//    10 + 2r/11 + 2r register r; the alpha word's selects read alphas) with complement,
//    bias and scale bits, A x B + C (C negated by bit 27), interpolation (op 3: B x C +
//    A x (1 - C)) or a dot product (op 4); the control word's scale, clamp and output
//    register. Registers 0 and 1 start as units 0 and 1's texels; the result is register 0.
//  - Depth and stencil (RB3D_CNTL 0x100 and 0x80): the stencil test, then the depth test,
//    with the compare codes 0 never, 1 less, 2 less-or-equal, 3 equal, 4 greater-or-equal,
//    5 greater, 6 not equal, 7 always (fragment or reference on the left); stencil
//    operations keep, zero, replace, increment, decrement (both held), invert, through the
//    write mask. 24-bit depth (format 2) sits in the low three bytes of words laid in
//    tiles of 32 x 16 pixels, stencil in the top byte; 16-bit depth (format 0) is a plain
//    row of halfwords. Depth is written only when the test is on and 0x40000000 is set.
//  - Colour buffer formats (RB3D_CNTL bits 10-13): 3 RGB 5-5-5 (bit 15 written 0), 4 RGB
//    5-6-5, both read as opaque, 6 0xAARRGGBB; pitch bit 0x80000 stores pixels
//    little-endian (the PC byte order), clear they are stored in the processor's order.
//  R100 textures of the 3D driver (format word bit 0x80 clear; compositing's rectangle
//  textures set it and keep the size and pitch registers above):
//  - Size 2^(bits 8-11) x 2^(bits 12-15); mip level k halves each side down to 1, its rows
//    max(32, width x texel bytes) apart, each level right behind the one before.
//  - Texel formats: 0 intensity (alpha too with alpha-in-map 0x40, else opaque), 1 alpha in
//    the high byte and intensity in the low one, 3 ARGB 1-5-5-5, 4 RGB 5-6-5, 5 ARGB
//    4-4-4-4, 6 0xAARRGGBB, 7 0xRRGGBBAA, 8 luminance in every channel.
//  - Byte order: video memory is plain memory, so the processor's writes through a
//    swapping surface (0x0B04 + 0x10 n lower bound, + 8 swap control: 0x100000 16-bit,
//    0x200000 32-bit units) land as the processor stored them; the engine reads a texture
//    whose level 0 lies within 32 bytes above such a bound as the swapped writes would
//    have left it (bytes of each unit reversed, then read little-endian). Others read as
//    the offset word's bit 0 says.
//  - Filter word: the level of detail is log2 of the texel-to-pixel scale of the
//    triangle; up to 0 the magnification bit 0 (linear) applies, above it the
//    minification code in bits 1-4 (0 nearest, 2 linear, 4 / 6 / 0xC / 0xE nearest or
//    linear texels of the nearest or the two nearest levels; 0x10 anisotropic sampled as
//    the rest), up to the maximum level in bits 16-19. s wraps (bits 23-25 zero) or
//    clamps (else), t likewise with bits 27-29.
//  - Units 1 and 2 (format bits 0x300, 0xC00: s, t, q) divide their coordinates by q.
//  - Blend stages: a stage's colour word takes arguments A (bits 0-4), B (5-9), C (10-14)
//    and complements each (bits 15-17); operations (bits 18-20) 0 A x B + C, 1 A x B - C,
//    2 A x B + C - 0.5, 3 A x (1 - C) + B x C, 4 and 5 dot product of A and B (each
//    2 x (v - 0.5)) in every channel; scale (bits 21-22) x1, x2, x4; results held to
//    0..1. Colour arguments 0 zero, 2 / 3 current colour / alpha, 4 / 5 diffuse, 6 / 7
//    specular, 8 / 9 the stage's constant (PP_TFACTOR_n), 10 + 2u / 11 + 2u texture u; the
//    alpha word's arguments 0 zero, 1 current, 2 diffuse, 3 specular, 4 constant, 5 + u
//    texture u. The current value of stage 0 is the diffuse colour; compositing's
//    words read the same way.
#include <exec/types.h>
#include "radeon_engine2d.h"
#include "radeon_queue.h"
#include <vector>

namespace tavro::hw {

class Engine3D {
public:
    Engine3D(EngineHost &host, bool r100) : host_(host), r100_(r100) {}
    bool execute = false;
    void DrawPacket(const QueuePacket &packet);
    // A surface's swap control was written: lower bound (offset in video memory), control.
    void SurfaceSwap(ULONG lower, ULONG upper, ULONG control);
    ULONG PixelsDrawn() const { return pixels_; }
    ULONG UnknownCombinerWords() const { return unknownWords_; }

    struct Vertex {
        float x, y, z;
        float s[3], t[3], q[3];
        float c[4];    // a, r, g, b, 0..255
        float spec[3]; // r, g, b, 0..255
    };
    struct Fragment {
        float z;
        float s[3], t[3];
        float c[4];
        float spec[3];
        float lod[3]; // log2 of the texel-to-pixel scale per unit
    };
    struct Offsets {
        ULONG words;
        // q: the word dividing a set's s and t (R100 units 1 and 2, an R200 set's third word).
        int z = -1, colour = -1, set[3] = {-1, -1, -1}, q[3] = {-1, -1, -1}, specular = -1;
    };
    // Byte address of pixel (x, y) in a 24-bit depth buffer of the given pitch.
    static ULONG DepthTileOffset(ULONG pitch, ULONG x, ULONG y);
    struct Sample {
        ULONG a, r, g, b;
    };

private:
    ULONG Reg(ULONG reg) const { return host_.EngineRegister(reg); }
    bool Layout(const QueuePacket &p, Offsets &o) const;
    void Triangle(const Vertex &a, const Vertex &b, const Vertex &c);
    bool FlatFill(const Vertex &a, const Vertex &b, const Vertex &c) const;
    void Pixel(LONG x, LONG y, const Fragment &f);
    bool DepthStencil(LONG x, LONG y, float z);
    Sample Texel(int unit, float s, float t);
    Sample Fetch(ULONG address, ULONG pitch, ULONG code, bool swap, LONG x, LONG y);
    Sample Combine(const Sample t[2], const Sample &diffuse);
    // R100: the 3D driver's power-of-two textures (their texel fetch reads the R200's
    // too) and the general blend stages.
    Sample TexelR100(ULONG unit, float s, float t, float lod);
    Sample FetchR100(ULONG address, ULONG rowBytes, ULONG format, ULONG swapUnit, LONG x, LONG y);
    Sample CombineR100(const Sample tex[3], const Sample &diffuse, const Sample &specular);
    ULONG SwapUnitAt(ULONG address) const;
    struct Surface {
        ULONG lower, unit;
    };
    std::vector<Surface> surfaces_;
    // R200: every stage decoded from its words, for stage words the table does not hold.
    bool DecodedStages(const Sample t[2], const Sample &diffuse, ULONG stages, Sample &out);

    EngineHost &host_;
    bool r100_;
    ULONG pixels_ = 0, unknownWords_ = 0;
};

} // namespace tavro::hw

#endif
