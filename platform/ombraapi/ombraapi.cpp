// OmbraAPI.library: the graphics programming library's bitmap calls, as the platform's
// stand-in until the graphics system's own library is installed (a module of that name
// in LIBS: replaces this one). Bitmaps come from graphics.library.
#include <interfaces/ombraapi.h>
#include <interfaces/graphics.h>
#include "../core/platform_library.h"
#include <tavro/vectors.h>
#include "../exec/kernel.h"

namespace tavro {
namespace {

const char kOmbraName[] = "OmbraAPI.library";
const char kOmbraId[] = "OmbraAPI 53.1 (28.12.2026)";
GfxIFace *gGfx = nullptr;

// The platform's direct-colour format of each pixel format, -1 where it has none.
// Formats 0 and 1 are pens (planar bitmaps of the depth asked, at most 8).
constexpr LONG kNoFormat = -1, kPens = -2;
constexpr LONG kPlatformFormat[] = {
    kPens,         kPens,          PIXF_R8G8B8,   PIXF_B8G8R8,   PIXF_R5G6B5PC, PIXF_R5G5B5PC, PIXF_A8R8G8B8,
    kNoFormat,     PIXF_R8G8B8A8,  PIXF_B8G8R8A8, PIXF_R5G6B5,   PIXF_R5G5B5,   PIXF_B5G6R5PC, PIXF_B5G5R5PC,
    kNoFormat,     kNoFormat,      kNoFormat,     kNoFormat,     kNoFormat,     kNoFormat,     kNoFormat,
    kNoFormat};
constexpr ULONG kFormats = sizeof(kPlatformFormat) / sizeof(kPlatformFormat[0]);
constexpr ULONG kAlpha8 = OMBPF_ALPHA8;

BitMap *ApiAllocBitMap(OmbraAPIIFace *, ULONG width, ULONG height, ULONG depth, ULONG flags, BitMap *friendBitMap,
                       ULONG pixelFormat) {
    if (!gGfx || width == 0 || height == 0) return nullptr;
    ULONG gfxFlags = 0;
    if (flags & OMBBMF_CLEAR) gfxFlags |= BMF_CLEAR;
    if (flags & OMBBMF_DISPLAYABLE) gfxFlags |= BMF_DISPLAYABLE;
    // A friend decides the format, unless the format is the one a friend cannot have.
    if (!friendBitMap || pixelFormat == kAlpha8) {
        const LONG format = pixelFormat < kFormats ? kPlatformFormat[pixelFormat] : kNoFormat;
        if (format == kNoFormat) return nullptr;
        if (format == kPens) {
            if (depth < 1 || depth > 8) return nullptr;
        } else {
            gfxFlags |= BMF_FORMAT(format);
        }
        friendBitMap = nullptr;
    }
    return gGfx->AllocBitMap(width, height, depth, gfxFlags, friendBitMap);
}

void ApiFreeBitMap(OmbraAPIIFace *, BitMap *bm) {
    if (gGfx && bm) gGfx->FreeBitMap(bm);
}

constexpr char kOmbraLog[] = "OmbraAPI";

const APTR *OmbraVector() {
    static const APTR *vector = frame::BuildMainVector<OmbraAPIIFace, TAVRO_OMBRAAPI_SLOTS, kOmbraLog>(
        [](OmbraAPIIFace *v) {
            v->ApiAllocBitMap.fn = ApiAllocBitMap;
            v->ApiFreeBitMap.fn = ApiFreeBitMap;
        });
    return vector;
}

const FrameDependency kNeeds[] = {
    {.name = "graphics.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &gGfx},
    {}};

Library *CreateOmbraLibrary() {
    PlatformLibrarySpec spec =
        LibrarySpec(kOmbraName, 53, 1, kOmbraId, sizeof(Library), NT_LIBRARY, OmbraVector());
    spec.dependencies = kNeeds;
    return MakePlatformLibrary(spec);
}

} // namespace

void RegisterOmbraAPILibrary() { RegisterBuiltinLibrary(kOmbraName, CreateOmbraLibrary); }

} // namespace tavro
