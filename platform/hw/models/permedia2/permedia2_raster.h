#ifndef TAVRO_HW_PERMEDIA2_RASTER_H
#define TAVRO_HW_PERMEDIA2_RASTER_H
// The Permedia2 model's set-up unit and fragment path: triangles, lines and points from
// the vertex slots, rectangle fills, the texture unit (linear and subpatched texel
// layouts), the 16-bit depth buffer, fog, the range test, blending, logic ops and the
// hardware write mask, all into video memory. The rules it follows are written down in
// docs/permedia2-model.md; the model tests check them against a reference of their own.
#include <exec/types.h>
#include "permedia2_regs.h"

namespace tavro::hw {

// One vertex slot as the set-up unit reads it.
struct RasterVertex {
    float s = 0, t = 0, q = 0, fog = 0, x = 0, y = 0, z = 0;
    ULONG color = 0; // alpha<<24 | red<<16 | green<<8 | blue
};

class RasterHost {
public:
    virtual ULONG RasterRegister(ULONG reg) const = 0;
    // length bytes of video memory from offset, or NULL when they are not all there.
    virtual UBYTE *RasterMemory(ULONG offset, ULONG length) = 0;
    virtual void RasterNote(const char *text) = 0;

protected:
    ~RasterHost() = default;
};

// Width in pixels of a partial-product code: three 3-bit fields, field k adding 32<<(k-1).
ULONG P2DecodePitch(ULONG code);

class Raster {
public:
    explicit Raster(RasterHost &host) : host_(host) {}
    void Triangle(ULONG command, const RasterVertex &a, const RasterVertex &b, const RasterVertex &c);
    void Line(ULONG command, const RasterVertex &from, const RasterVertex &to);
    void Point(ULONG command, const RasterVertex &v);
    void Fill(bool block);
    // The register a rectangle fill takes its pixel value from: the frame-buffer write
    // data or the constant colour, whichever was written last.
    ULONG fillSource = P2_FB_WRITE_DATA;

private:
    struct Fragment {
        double r, g, b, a, z, s, t, q, fog;
    };
    Fragment Attributes(const RasterVertex *v[3], const double w[3]) const;
    void Shade(ULONG command, int x, int y, const Fragment &f);
    bool Sample(const Fragment &f, ULONG &argb);
    bool DepthPasses(int x, int y, double z);
    ULONG Pack(const double rgba[4]) const;
    void Unpack(ULONG pixel, double rgba[4]) const;
    UBYTE *Pixel(int x, int y);
    ULONG PixelBytes() const;

    RasterHost &host_;
};

} // namespace tavro::hw

#endif
