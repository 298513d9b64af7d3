// OmbraAPI.library: the graphics programming library's bitmap calls and its board query, as the platform's
// stand-in until the graphics system's own library is installed (a module of that name
// in LIBS: replaces this one). Bitmaps and boards are the graphics core's when it runs,
// else the bitmaps are graphics.library's own.
#include <interfaces/ombraapi.h>
#include <interfaces/graphics.h>
#include "../core/platform_library.h"
#include <tavro/vectors.h>
#include "../exec/kernel.h"
#include <tavro/ombraapi_host.h>
#include <tavro/tagwalk.h>
#include <tavro/graphics_boards.h>
#include <algorithm>
#include <cstring>
#include <stdarg.h>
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

Library *GraphicsCore();

// The graphics core's allocation tags: once the core runs it takes the whole request
// (every format, the friend of an alpha bitmap, its placement options), through the
// graphics library's tag-list form of the call, which it replaces.
constexpr ULONG kCoreFriend = 0x80000000, kCoreDepth = 0x80000001, kCoreFormat = 0x80000002,
                kCoreClear = 0x80000003, kCoreDisplayable = 0x80000004, kCoreNeverOnBoard = 0x80000011,
                kCoreCardOnly = 0x80000015;
constexpr ULONG kLargestSide = 0x7FFF; // rows and row bytes are 16-bit in a bitmap

BitMap *CoreAllocBitMap(ULONG width, ULONG height, ULONG depth, ULONG flags, BitMap *friendBitMap, ULONG pixelFormat) {
    const bool formatFollowsFriend = friendBitMap && pixelFormat != kAlpha8;
    if (width > kLargestSide || height > kLargestSide) return nullptr;
    if (!formatFollowsFriend && pixelFormat >= kFormats) return nullptr;
    const TagItem tags[] = {{kCoreDepth, depth},
                            {kCoreFriend, ULONG(uintptr_t(friendBitMap))},
                            {formatFollowsFriend ? ULONG(TAG_IGNORE) : kCoreFormat, pixelFormat},
                            {kCoreClear, flags & OMBBMF_CLEAR ? 1UL : 0UL},
                            {kCoreDisplayable, flags & OMBBMF_DISPLAYABLE ? 1UL : 0UL},
                            {kCoreNeverOnBoard, flags & OMBBMF_OPTION15 ? 1UL : 0UL},
                            {kCoreCardOnly, flags & OMBBMF_OPTION12 ? 1UL : 0UL},
                            {TAG_DONE, 0}};
    return gGfx->AllocBitMap(width, height, depth, BMF_TAGLIST, reinterpret_cast<const BitMap *>(tags));
}

BitMap *ApiAllocBitMap(OmbraAPIIFace *, ULONG width, ULONG height, ULONG depth, ULONG flags, BitMap *friendBitMap,
                       ULONG pixelFormat) {
    if (!gGfx || width == 0 || height == 0) return nullptr;
    if (GraphicsCore()) return CoreAllocBitMap(width, height, depth, flags, friendBitMap, pixelFormat);
    // Without the core: the graphics library's own bitmaps, which have no alpha format
    // and no boards to place them on (flag bits 12 and 15 mean nothing there).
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

// Without the graphics core the platform's display counts as one board, which has only
// a chip driver name.
std::string &BoardChipName() {
    static std::string name = "display.chip";
    return name;
}

namespace gb = graphics_boards;

// The graphics core, once it runs (started at boot or opened by a program): opened on
// the first query that finds it and kept open, as the library keeps it. The stand-in
// does not load it itself, so that programs on a machine without boards do not bring
// the core's patches in.
Library *gCore = nullptr;

Library *GraphicsCore() {
    if (gCore) return gCore;
    gIExec->Forbid();
    auto *found = reinterpret_cast<Library *>(gIExec->FindName(&gSysBase->LibList, gb::kCoreName));
    const bool usable = found && (found->lib_Version > gb::kCoreVersion ||
                                  (found->lib_Version == gb::kCoreVersion && found->lib_Revision >= gb::kCoreOldestRevision));
    gIExec->Permit();
    if (usable) gCore = gIExec->OpenLibrary(gb::kCoreName, gb::kCoreVersion);
    return gCore;
}

template <typename T> T Field(const void *record, ULONG offset) {
    T value;
    memcpy(&value, static_cast<const UBYTE *>(record) + offset, sizeof value);
    return value;
}

CONST_STRPTR NodeName(const Library *lib) { return lib ? reinterpret_cast<CONST_STRPTR>(lib->lib_Node.ln_Name) : nullptr; }

const char kUnimplemented[] = "not yet implemented";

// One answer of a board's record through the tag's data pointer (never NULL here);
// false for a tag the query does not answer.
bool AnswerBoardTag(const void *board, const TagItem &t) {
    auto *text = reinterpret_cast<CONST_STRPTR *>(t.ti_Data);
    auto *word = reinterpret_cast<ULONG *>(t.ti_Data);
    switch (t.ti_Tag) {
    case OMBBQ_BoardName: *text = Field<CONST_STRPTR>(board, gb::kBoardName); return true;
    case OMBBQ_Unimplemented: *text = kUnimplemented; return true;
    case OMBBQ_MemorySize: *word = Field<ULONG>(board, gb::kMemorySize); return true;
    case OMBBQ_FormatMask: *word = Field<UWORD>(board, gb::kFormatMask); return true;
    case OMBBQ_CardDriverName: *text = NodeName(Field<const Library *>(board, gb::kCardLibrary)); return true;
    case OMBBQ_ChipDriverName: *text = NodeName(Field<const Library *>(board, gb::kChipLibrary)); return true;
    case OMBBQ_BoardType: *word = Field<ULONG>(board, gb::kBoardType); return true;
    case OMBBQ_MemoryWindow: {
        const ULONG offset = Field<ULONG>(board, gb::kWindowOffset), size = Field<ULONG>(board, gb::kWindowSize);
        word[0] = offset;
        word[1] = offset || size ? size : Field<ULONG>(board, gb::kMemorySize);
        return true;
    }
    default: return false;
    }
}

// Answers each tag in order; tags it does not know and tags with a NULL data pointer are
// passed over. The board table is read with task switching off, as boards are entered so.
LONG ApiQueryBoardTagList(OmbraAPIIFace *, ULONG board, TagItem *tags) {
    LONG answered = 0;
    const TagItem *cursor = tags;
    if (Library *core = GraphicsCore()) {
        gIExec->Forbid();
        const ULONG count = std::min<ULONG>(Field<UBYTE>(core, gb::kBoardCount), gb::kMaxBoards);
        const void *record = board < count ? Field<const void *>(core, gb::kBoards + 4 * board) : nullptr;
        if (record)
            while (TagItem *t = NextTag(&cursor))
                if (t->ti_Data && AnswerBoardTag(record, *t)) answered++;
        gIExec->Permit();
        return record ? answered : -1;
    }
    if (board != 0) return -1;
    while (TagItem *t = NextTag(&cursor)) {
        if (t->ti_Tag == OMBBQ_ChipDriverName && t->ti_Data) {
            *reinterpret_cast<CONST_STRPTR *>(t->ti_Data) = BoardChipName().c_str();
            answered++;
        }
    }
    return answered;
}

LONG ApiQueryBoardTags(OmbraAPIIFace *self, ULONG board, ...) {
    va_list ap;
    va_start(ap, board);
    VarTags<> tags;
    TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? self->ApiQueryBoardTagList(board, items) : 0;
}

constexpr char kOmbraLog[] = "OmbraAPI";

const APTR *OmbraVector() {
    static const APTR *vector = frame::BuildMainVector<OmbraAPIIFace, TAVRO_OMBRAAPI_SLOTS, kOmbraLog>(
        [](OmbraAPIIFace *v) {
            v->ApiAllocBitMap.fn = ApiAllocBitMap;
            v->ApiFreeBitMap.fn = ApiFreeBitMap;
            v->ApiQueryBoardTagList.fn = ApiQueryBoardTagList;
            v->ApiQueryBoardTags.fn = ApiQueryBoardTags;
        });
    return vector;
}

const FrameDependency kNeeds[] = {
    {.name = "graphics.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &gGfx},
    {}};

Library *CreateOmbraLibrary() {
    gCore = nullptr; // a new system: the core of an earlier one is gone
    PlatformLibrarySpec spec =
        LibrarySpec(kOmbraName, 53, 1, kOmbraId, sizeof(Library), NT_LIBRARY, OmbraVector());
    spec.dependencies = kNeeds;
    return MakePlatformLibrary(spec);
}

} // namespace

void SetGraphicsBoardChipName(const std::string &name) { BoardChipName() = name; }

void RegisterOmbraAPILibrary() { RegisterBuiltinLibrary(kOmbraName, CreateOmbraLibrary); }

} // namespace tavro
