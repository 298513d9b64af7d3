// Bitmaps in any pixel format, what a bitmap is, and direct access to its pixels between
// a lock and an unlock. The first lock of a bitmap takes the render lock, which stays
// held until the last unlock; a bitmap on a board also holds the board's semaphore from
// each lock to its unlock, with the accelerator idle.
#include "board_access.h"
#include <cstring>

namespace ombraapi {
namespace {

// Allocation tags of the graphics core.
constexpr ULONG kAbFriend = 0x80000000, kAbDepth = 0x80000001, kAbFormat = 0x80000002, kAbClear = 0x80000003,
                kAbDisplayable = 0x80000004, kAbOption15 = 0x80000011, kAbOption12 = 0x80000015;
constexpr ULONG kLargestSide = 0x7FFF; // rows and row bytes are 16-bit in the bitmap

// Bits per pixel and depth by flag-word format; 0 in the depth row is the bitmap's own.
constexpr UBYTE kBitsPerPixel[22] = {8, 8, 24, 24, 16, 16, 32, 32, 32, 32, 16, 16, 16, 16, 16, 8, 8, 16, 16, 16, 16, 8};
constexpr UBYTE kDepth[22] = {8, 0, 24, 24, 16, 15, 24, 24, 24, 24, 16, 15, 16, 15, 24, 24, 24, 24, 24, 24, 24, 8};

void Clear(ApiRenderInfo *info) {
    info->Memory = nullptr;
    info->BytesPerRow = 0;
    info->PixelFormat = 0;
}

} // namespace

BitMap *ApiAllocBitMap(Self *, ULONG width, ULONG height, ULONG depth, ULONG flags, BitMap *friendBitMap,
                       ULONG format) {
    // A friend decides the format unless the format is one a friend cannot carry.
    const bool formatFollowsFriend = friendBitMap && format != PIXFMT_ALPHA8;
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return nullptr;
    if (!formatFollowsFriend && format > kLastPixelFormat) return nullptr;
    const TagItem tags[] = {{kAbDepth, depth},
                            {kAbFriend, reinterpret_cast<ULONG>(friendBitMap)},
                            {formatFollowsFriend ? ULONG(TAG_IGNORE) : kAbFormat, format},
                            {kAbClear, flags & OMBBMF_CLEAR ? 1UL : 0UL},
                            {kAbDisplayable, flags & OMBBMF_DISPLAYABLE ? 1UL : 0UL},
                            {kAbOption15, flags & OMBBMF_OPTION15 ? 1UL : 0UL},
                            {kAbOption12, flags & OMBBMF_OPTION12 ? 1UL : 0UL},
                            {TAG_DONE, 0}};
    return IVidcore->AllocBitMapTagList(nullptr, width, height, tags);
}

void ApiFreeBitMap(Self *, BitMap *bm) {
    if (bm) IVidcore->FreeBitMapTagList(nullptr, bm, nullptr);
}

ULONG ApiGetBitMapAttr(Self *, BitMap *bm, ULONG attribute) {
    if (!IsSystemBitMap(bm) || !bm->Planes[0]) return 0;
    const ULONG f = FlagFormat(bm) <= kLastPixelFormat ? FlagFormat(bm) : 0;
    const ULONG bits = kBitsPerPixel[f];
    switch (attribute) {
    case OMBBMA_WIDTH: return ULONG(bm->BytesPerRow) * 8 / bits;
    case OMBBMA_HEIGHT: return bm->Rows;
    case OMBBMA_DEPTH: return kDepth[f] ? kDepth[f] : bm->Depth;
    case OMBBMA_MEMORY: return reinterpret_cast<ULONG>(bm->Planes[0]);
    case OMBBMA_BYTESPERROW: return bm->BytesPerRow;
    case OMBBMA_BYTESPERPIXEL: return bits / 8;
    case OMBBMA_BITSPERPIXEL: return bits;
    case OMBBMA_PIXELFORMAT: return FormatOf(bm);
    case OMBBMA_ISOMBRA: return 1;
    default: break;
    }
    if (attribute < OMBBMA_ISONBOARD || attribute > OMBBMA_BOARDAUXBASE) return 0;
    BoardContext *board = nullptr;
    {
        RenderHold hold;
        if (BoardBitMap *rec = IVidcore->FindBitMapRecord(bm)) board = rec->board;
    }
    switch (attribute) {
    case OMBBMA_ISONBOARD: return board ? 1 : 0;
    case OMBBMA_BOARDMEMBASE: return board ? board->MemoryBase : 0;
    case OMBBMA_BOARDREGBASE: return board ? board->RegisterBase : 0;
    default: return board ? board->AuxRegisterBase : 0;
    }
}

ULONG ApiLockBitMap(Self *, BitMap *bm, ApiRenderInfo *info, ULONG size) {
    if (!info || size < sizeof(ApiRenderInfo)) {
        if (info && size) memset(info, 0, size);
        return 0;
    }
    if (!IsSystemBitMap(bm)) {
        Clear(info);
        return 0;
    }
    graphicsapi::LockedPixels pixels;
    const ULONG result = graphicsapi::LockBitMapPixels(CoreCalls(), bm, &pixels, graphicsapi::WithoutPixels::KeepLock);
    info->Memory = pixels.memory;
    info->BytesPerRow = WORD(pixels.bytesPerRow);
    info->PixelFormat = pixels.format;
    BitMapExtension *ext = ExtensionOf(bm);
    if (ext->flags & BMEF_ALPHA) info->PixelFormat = PIXFMT_ALPHA8;
    else if (size >= sizeof(SurfaceInfo) && (info->PixelFormat == PIXFMT_YUVP12 || info->PixelFormat == PIXFMT_YUVP9))
        IVidcore->GetBitMapSurface(reinterpret_cast<SurfaceInfo *>(info), bm);
    return result;
}

void ApiUnlockBitMap(Self *, BitMap *bm, ULONG) {
    graphicsapi::UnlockBitMapPixels(CoreCalls(), bm, graphicsapi::ChangeReport::BeforeRelease);
}

ULONG ApiLockBitMapOnBoard(Self *, BitMap *bm, ULONG board, ApiRenderInfo *info, ULONG size) {
    return IVidcore->LockBitMapSurface(bm, board, reinterpret_cast<SurfaceInfo *>(info), size);
}

void ApiUnlockBitMapOnBoard(Self *, BitMap *bm, ULONG modified) { IVidcore->UnlockBitMapSurface(bm, modified); }

} // namespace ombraapi
