// Texel layout, conversion and upload copies of the Radeon 3D drivers.
#include "radeon3d_texture.h"
#include <zelt3d/zelt3d.h>
#include <algorithm>
#include <cstring>

namespace radeon3d {

// Lays out texture levels one after another and fills them. LevelBytes is the measure that both
// ImageBytes and CopyLevelsToVideo step by, so the size reserved and the offsets written agree
// only while both use it.
void ConvertRGB24(const UBYTE *s, UBYTE *d, ULONG n) {
    for (ULONG i = 0; i < n; i++, s += 3, d += 4) d[0] = s[1], d[1] = s[2], d[2] = 0xFF, d[3] = s[0];
}

// Rows under 32 bytes take 32: 4 x 4 texels of 2 bytes need 128 bytes, not 32. The product is
// formed in 64 bits so that large sizes do not wrap.
UQUAD LevelBytes(ULONG format, ULONG width, ULONG height, ULONG bpp) {
    if (format >= Z3DTF_DXT1 && format <= Z3DTF_DXT5) width = std::max(1u, width / 4), height = std::max(1u, height / 4);
    return std::max<UQUAD>(32, UQUAD(width) * bpp) * height;
}

UQUAD ImageBytes(ULONG format, ULONG width, ULONG height, bool mipmapped, ULONG bpp) {
    UQUAD total = LevelBytes(format, width, height, bpp);
    while (mipmapped && (width > 1 || height > 1)) {
        width = std::max(1u, width / 2), height = std::max(1u, height / 2);
        total += LevelBytes(format, width, height, bpp);
    }
    return total;
}

// Entry 0 of mipmaps is level 1; levels past 16 have no image.
const UBYTE *LevelImage(const Z3D_Texture *t, ULONG level) {
    if (level == 0) return static_cast<const UBYTE *>(t->image);
    return level <= 16 ? static_cast<const UBYTE *>(t->mipmaps[level - 1]) : nullptr;
}

void ConvertLevel(const UBYTE *s, UBYTE *d, ULONG width, ULONG height, ULONG sRow, ULONG dRow,
                  TexelConverter convert) {
    for (ULONG y = 0; y < height; y++, s += sRow, d += dRow) convert(s, d, width);
}

void CopyLevelsToVideo(const Z3D_Texture *t, UBYTE *d, ULONG bpp, ULONG imageSize) {
    // The converted copy must already have the padded layout, as it is copied in one piece.
    if (t->convertedImage && !t->useImage) {
        memcpy(d, t->convertedImage, imageSize);
        return;
    }
    ULONG w = t->width, h = t->height;
    for (ULONG level = 0;; level++) {
        const UQUAD bytes = LevelBytes(t->format, w, h, bpp);
        const ULONG row = w * bpp;
        if (const UBYTE *s = LevelImage(t, level)) {
            if (row >= 32) {
                memcpy(d, s, size_t(row) * h);
            } else {
                for (ULONG y = 0; y < h; y++) memcpy(d + 32 * y, s + row * y, row);
            }
        }
        // A level without an image is skipped but keeps its space, so later levels stay at their
        // offsets.
        d += bytes;
        if (!t->mipmapped || (w == 1 && h == 1)) break;
        w = std::max(1u, w / 2), h = std::max(1u, h / 2);
    }
}

} // namespace radeon3d
