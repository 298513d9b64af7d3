// OmbraAPI.library: the graphics programming library's bitmap calls and its board query, as the platform's
// stand-in until the graphics system's own library is installed (a module of that name
// in LIBS: replaces this one). Bitmaps come from graphics.library.
#include <interfaces/ombraapi.h>
#include <interfaces/graphics.h>
#include "../core/platform_library.h"
#include <tavro/vectors.h>
#include "../exec/kernel.h"
#include <tavro/ombraapi_host.h>
#include <tavro/tagwalk.h>
#include <string>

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
    PIXF_A8B8G8R8, PIXF_R8G8B8A8,  PIXF_B8G8R8A8, PIXF_R5G6B5,   PIXF_R5G5B5,   PIXF_B5G6R5PC, PIXF_B5G5R5PC,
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

// The platform's display counts as one board.
std::string &BoardChipName() {
    static std::string name = "display.chip";
    return name;
}

LONG ApiQueryBoardTagList(OmbraAPIIFace *, ULONG board, TagItem *tags) {
    if (board != 0) return -1;
    LONG answered = 0;
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        if (t->ti_Tag == OMBBQ_ChipDriverName && t->ti_Data) {
            *reinterpret_cast<CONST_STRPTR *>(t->ti_Data) = BoardChipName().c_str();
            answered++;
        }
    }
    return answered;
}

constexpr char kOmbraLog[] = "OmbraAPI";

const APTR *OmbraVector() {
    static const APTR *vector = frame::BuildMainVector<OmbraAPIIFace, TAVRO_OMBRAAPI_SLOTS, kOmbraLog>(
        [](OmbraAPIIFace *v) {
            v->ApiAllocBitMap.fn = ApiAllocBitMap;
            v->ApiFreeBitMap.fn = ApiFreeBitMap;
            v->ApiQueryBoardTagList.fn = ApiQueryBoardTagList;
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

void SetGraphicsBoardChipName(const std::string &name) { BoardChipName() = name; }

void RegisterOmbraAPILibrary() { RegisterBuiltinLibrary(kOmbraName, CreateOmbraLibrary); }

} // namespace tavro
