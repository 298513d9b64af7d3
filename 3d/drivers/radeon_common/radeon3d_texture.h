#ifndef Z3D_RADEON_COMMON_TEXTURE_H
#define Z3D_RADEON_COMMON_TEXTURE_H
// Texel layout and conversion both Radeon 3D drivers share: how a mip level lies in video
// memory (rows padded to 32 bytes), the converters for the formats the chip cannot read
// as they are, and the copy of a texture's levels into video memory.
#include <exec/types.h>

struct Z3D_Texture;

namespace radeon3d {

// The texel formats both chips draw from (2, 3, 4, 5, 6, 10 and 11), by bit. Both drivers
// answer the others as not supported and refuse a texture of them, so that what a program
// was told and what it gets agree.
constexpr ULONG kTextureFormats = 0xC7C;
constexpr bool TextureFormatSupported(ULONG format) { return format <= 11 && (kTextureFormats & (1u << format)); }

// Reads count source texels and writes count chip texels.
using TexelConverter = void (*)(const UBYTE *source, UBYTE *destination, ULONG count);
// R8G8B8 to the chip's 8:8:8:8 (g, b, 0xFF, r, which the surface's 16-bit swap reorders).
void ConvertRGB24(const UBYTE *source, UBYTE *destination, ULONG count);

// Bytes one level takes in video memory; the DXT formats (12-14) count 4 x 4 blocks.
UQUAD LevelBytes(ULONG format, ULONG width, ULONG height, ULONG videoBytesPerTexel);
// Bytes of level 0 and, when mipmapped, every smaller level down to 1 x 1.
UQUAD ImageBytes(ULONG format, ULONG width, ULONG height, bool mipmapped, ULONG videoBytesPerTexel);
// The image of level i: level 0 or one of the generated mip levels.
const UBYTE *LevelImage(const Z3D_Texture *t, ULONG level);

// Converts height rows.
void ConvertLevel(const UBYTE *source, UBYTE *destination, ULONG width, ULONG height, ULONG sourceRowBytes,
                  ULONG destinationRowBytes, TexelConverter converter);
// Copies the levels into video memory at destination: the converted copy whole, or each
// level of the application's images with its rows padded to 32 bytes.
void CopyLevelsToVideo(const Z3D_Texture *t, UBYTE *destination, ULONG videoBytesPerTexel, ULONG imageSize);

} // namespace radeon3d

#endif
