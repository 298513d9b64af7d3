/*
 * Checks the bitmaps and rectangles, then picks a way to draw: the compositor for blending and for
 * 32-bit scaling, the graphics library's own scaler for the rest. scaleBitMap() decides by the
 * source's depth and may pass on to rtgScale(), which decides again by library version and the
 * depth it is given. No state is kept between calls.
 */
#include "rtg_procedures.h"
#include "../base/exception.h"
#include <graphics/composite.h>
#include <graphics/scale.h>
#include <interfaces/ombraapi.h>
#include <tavro/library_interface.h>
#include <proto/graphics.h>
#include <utility/tagitem.h>

namespace classlib {
namespace pTavroRTG {

namespace {
constexpr const char *kModule = "pTavroRTG";
constexpr uint16_t kCompositingVersion = 53;
constexpr int32_t kLargest = 32767;

// Tag data is unsigned, and a braced initializer rejects a plain signed variable there; the
// rectangle checks have already ruled out negatives.
ULONG U(int32_t v) { return ULONG(v); }

void CheckBitMaps(const char *procedure, const BitMap *src, const BitMap *dest) {
    if (!src) RaiseProcedure("EPU", kModule, procedure, "srcBitMap=NIL");
    if (!dest) RaiseProcedure("EPU", kModule, procedure, "destBitMap=NIL");
}

// These bounds also let LibraryScale() cast each number to UWORD without loss.
void CheckRectangle(const char *procedure, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (x < 0 || y < 0 || x > kLargest || y > kLargest) RaiseProcedure("EPU", kModule, procedure, "x or y outside 0..32767");
    if (width < 1 || height < 1 || width > kLargest || height > kLargest)
        RaiseProcedure("EPU", kModule, procedure, "width or height outside 1..32767");
}

uint16_t GraphicsVersion() {
    return reinterpret_cast<Interface *>(IGraphics)->Data.LibBase->lib_Version;
}

// The graphics library's own scaling: factors are the two sizes.
void LibraryScale(BitMap *src, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, BitMap *dest,
                 int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight) {
    BitScaleArgs args{};
    args.bsa_SrcX = UWORD(srcX);
    args.bsa_SrcY = UWORD(srcY);
    args.bsa_SrcWidth = UWORD(srcWidth);
    args.bsa_SrcHeight = UWORD(srcHeight);
    // Only the ratio of the factors sets the scale: 100 to 200 doubles. The scaler works out the
    // destination size itself, so it is not filled in.
    args.bsa_XSrcFactor = UWORD(srcWidth);
    args.bsa_YSrcFactor = UWORD(srcHeight);
    args.bsa_DestX = UWORD(destX);
    args.bsa_DestY = UWORD(destY);
    args.bsa_XDestFactor = UWORD(destWidth);
    args.bsa_YDestFactor = UWORD(destHeight);
    args.bsa_SrcBitMap = src;
    args.bsa_DestBitMap = dest;
    args.bsa_Flags = 0;
    IGraphics->ScaleBitMap(&args);
}
} // namespace

// Rounding up keeps the scaled source from ending short: 3 to 1 gives 21846, and 3 * 21846 = 65538
// covers the full 65536, where 21845 would reach only 65535. from must not be 0; the 64-bit
// product allows a to of 32768 and more.
uint32_t ScaleFactor(int32_t from, int32_t to) {
    return uint32_t((int64_t(to) * 65536 + from - 1) / from);
}

// What the graphics system's library tells of a bitmap; 0 when the library cannot be
// opened or the bitmap is none of the graphics system's.
namespace {
ULONG GraphicsSystemAttr(const BitMap *bm, ULONG attribute) {
    // The library is opened for each query, and version 0 accepts whichever is installed.
    tavro::LibraryInterface<OmbraAPIIFace> api("OmbraAPI.library", 0);
    return api ? api->ApiGetBitMapAttr(const_cast<BitMap *>(bm), attribute) : 0;
}
} // namespace

uint32_t BitsPerPixel(const BitMap *bm) { return GraphicsSystemAttr(bm, OMBBMA_BITSPERPIXEL); }
bool OnBoard(const BitMap *bm) { return GraphicsSystemAttr(bm, OMBBMA_ISONBOARD) != 0; }

void rtgBltBitMapAlpha(BitMap *src, int32_t srcX, int32_t srcY, BitMap *dest, int32_t destX, int32_t destY,
                       int32_t width, int32_t height) {
    const char *procedure = "rtgBltBitMapAlpha";
    CheckBitMaps(procedure, src, dest);
    CheckRectangle(procedure, srcX, srcY, width, height);
    CheckRectangle(procedure, destX, destY, width, height);
    // No scale tags are given, so pixels map one to one, and the clip rectangle equals the
    // destination rectangle.
    const TagItem tags[] = {
        {CMP_SourceLeft, U(srcX)},  {CMP_SourceTop, U(srcY)},   {CMP_SourceWidth, U(width)}, {CMP_SourceHeight, U(height)},
        {CMP_ClipLeft, U(destX)},   {CMP_ClipTop, U(destY)},    {CMP_ClipWidth, U(width)},   {CMP_ClipHeight, U(height)},
        {CMP_DestLeft, U(destX)},   {CMP_DestTop, U(destY)},    {CMP_Flags, CMPF_IgnoreDestAlpha},
        {TAG_DONE, 0},
    };
    if (IGraphics->CompositeTagList(CMPOP_SourceOver, src, dest, tags) != CMPR_Done)
        RaiseProcedure("BUG", kModule, procedure, "CompositeTagList() failed");
}

void rtgScale(BitMap *src, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, BitMap *dest, int32_t destX,
              int32_t destY, int32_t destWidth, int32_t destHeight, int32_t depth, bool smooth) {
    const char *procedure = "rtgScale";
    CheckBitMaps(procedure, src, dest);
    CheckRectangle(procedure, srcX, srcY, srcWidth, srcHeight);
    CheckRectangle(procedure, destX, destY, destWidth, destHeight);
    // On this path smooth has no effect, as the library scaler gets no filtering flag.
    if (GraphicsVersion() < kCompositingVersion || depth != 32) {
        LibraryScale(src, srcX, srcY, srcWidth, srcHeight, dest, destX, destY, destWidth, destHeight);
        return;
    }
    ULONG flags = smooth ? CMPF_Interpolate : 0;
    // The source must be in board memory for the hardware to read it, so otherwise the compositor
    // works in software. That includes the case where OmbraAPI.library cannot be opened, since
    // OnBoard() then answers false.
    if (!OnBoard(src)) flags |= CMPF_SoftwareOnly;
    const TagItem tags[] = {
        {CMP_SourceLeft, U(srcX)},
        {CMP_SourceTop, U(srcY)},
        {CMP_SourceWidth, U(srcWidth)},
        {CMP_SourceHeight, U(srcHeight)},
        {CMP_ClipLeft, U(destX)},
        {CMP_ClipTop, U(destY)},
        {CMP_ClipWidth, U(destWidth)},
        {CMP_ClipHeight, U(destHeight)},
        {CMP_DestLeft, U(destX)},
        {CMP_DestTop, U(destY)},
        {CMP_HorizontalScale, ScaleFactor(srcWidth, destWidth)},
        {CMP_VerticalScale, ScaleFactor(srcHeight, destHeight)},
        {CMP_Flags, flags},
        {TAG_DONE, 0},
    };
    // CMPOP_Source replaces the destination pixels instead of blending them. The clip tags cut off
    // what the rounded-up factors may draw past the destination rectangle.
    if (IGraphics->CompositeTagList(CMPOP_Source, src, dest, tags) != CMPR_Done)
        RaiseProcedure("BUG", kModule, procedure, "CompositeTagList() failed");
}

void scaleBitMap(BitMap *src, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, BitMap *dest,
                 int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight, int32_t depth) {
    const char *procedure = "scaleBitMap";
    // rtgScale() repeats these checks, but doing them here makes the error name this procedure.
    CheckBitMaps(procedure, src, dest);
    CheckRectangle(procedure, srcX, srcY, srcWidth, srcHeight);
    CheckRectangle(procedure, destX, destY, destWidth, destHeight);
    const uint32_t bits = BitsPerPixel(src);
    // BitsPerPixel() answers 0 for a bitmap foreign to the graphics system, so the graphics
    // library is asked for the depth instead.
    const uint32_t srcDepth = bits > 8 ? bits : IGraphics->GetBitMapAttr(src, BMA_DEPTH);
    // The source's depth only chooses the route; rtgScale() goes by the depth argument. A 16-bit
    // source with depth 16 passes through it and still ends in LibraryScale().
    if (srcDepth > 8) rtgScale(src, srcX, srcY, srcWidth, srcHeight, dest, destX, destY, destWidth, destHeight, depth, false);
    else LibraryScale(src, srcX, srcY, srcWidth, srcHeight, dest, destX, destY, destWidth, destHeight);
}

} // namespace pTavroRTG
} // namespace classlib
