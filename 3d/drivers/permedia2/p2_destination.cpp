// The chip's widths as partial products, and the drawing region's words.
#include "p2_driver.h"

namespace p2 {
namespace {

// Keep the widths ascending, because FindWidth takes the first one that is large enough: 640 finds
// 640, but 641 finds 768. The leading zero entry also answers requests above 2048.
constexpr WidthEntry kWidths[] = {
    {0, 0x000},    {32, 0x001},   {64, 0x009},   {96, 0x049},   {128, 0x04A},  {160, 0x052},  {192, 0x092},
    {224, 0x053},  {256, 0x093},  {288, 0x05B},  {320, 0x09B},  {384, 0x0DB},  {416, 0x05C},  {448, 0x09C},
    {512, 0x0DC},  {544, 0x064},  {576, 0x0A4},  {640, 0x0E4},  {768, 0x124},  {800, 0x065},  {832, 0x0A5},
    {896, 0x0E5},  {1024, 0x125}, {1056, 0x06D}, {1088, 0x0AD}, {1152, 0x0ED}, {1280, 0x12D}, {1536, 0x16D},
    {1568, 0x06E}, {1600, 0x0AE}, {1664, 0x0EE}, {1792, 0x12E}, {2048, 0x16E},
};

// One row per group of destination formats. `formats` is a mask of format bits that no two rows
// share, and pixelShift is the base-2 logarithm of the bytes per pixel.
struct DestWords {
    ULONG formats;
    WORD pixelSize, pixelShift;
    ULONG dither, blend;
};
constexpr DestWords kDest[] = {
    {0x1, 0, 0, 0x439, 0x62E01},
    {0x2 | 0x8, 1, 1, 0x405, 0x62101},
    {0x4 | 0x10, 1, 1, 0x5, 0x60101},
    {0x20 | 0x80, 1, 1, 0x10401, 0x72001},
    {0x40 | 0x100, 1, 1, 0x10001, 0x70001},
    {0x200 | 0x800 | 0x2000, 2, 2, 0x401, 0x62001},
    {0x400 | 0x1000 | 0x4000, 2, 2, 0x1, 0x60001},
};

} // namespace

const WidthEntry &FindWidth(ULONG w) {
    if (w > 2048) return kWidths[0];
    for (const WidthEntry &e : kWidths)
        if (e.width >= w) return e;
    return kWidths[0];
}

void SetupDestination(Z3D_Context *ctx) {
    P2Context *p = Data(ctx);
    const WidthEntry &pitch = FindWidth(ctx->width);
    p->pitch = pitch.width;
    p->pitchPP = pitch.code;
    p->pixelShift = 2;
    for (const DestWords &d : kDest)
        if (ctx->destFormat & d.formats) {
            p->pixelSize = d.pixelSize;
            p->pixelShift = d.pixelShift;
            p->ditherFormat = d.dither;
            p->blendFormat = d.blend;
            break;
        }
    // Block fills count in 32-bit words. A 16-bit pitch of 640 is 320 words, which the table has,
    // so kBlockFillPitch is set. An 8-bit pitch of 800 is 200 words, which rounds up to 224; 224 *
    // 4 is not 800, so ClearDrawRegion must fill by pixels.
    const ULONG shift = ULONG(2 - p->pixelShift);
    const WidthEntry &words = FindWidth(ULONG(p->pitch) >> shift);
    p->pitchWordsPP = words.code;
    if ((ULONG(words.width) << shift) == p->pitch) p->flags |= kBlockFillPitch;
    else p->flags &= ~kBlockFillPitch;
}

} // namespace p2
