// Drawing speed of graphics.library on a 640 x 480 screen bitmap of 8 planes: a solid
// fill and a full-screen copy blit, each beside memset and memcpy of the same bytes,
// measured in the same run. Then on 640 x 480 ARGB32 bitmaps: a masked blit, a multicolour
// pattern fill and the tagged blit blending an ARGB32 array by its alpha, beside memcpy or
// memset of the bytes they write. Prints milliseconds per operation.
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <proto/graphics.h>
#include <graphics/blit.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct ExecIFace *IExec = nullptr;
struct GfxIFace *IGraphics = nullptr;

namespace {

constexpr int kWidth = 640, kHeight = 480, kDepth = 8;

// The median of the rounds, after one round that is not counted: the emulator translates
// code the first time it runs, and that first round can cost more than the drawing.
template <typename Work> double MillisPerRound(int rounds, Work work) {
    work(0);
    std::vector<double> times;
    for (int r = 0; r < rounds; r++) {
        const auto start = std::chrono::steady_clock::now();
        work(r);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Report(const char *what, double ms, const char *reference, double refMs) {
    std::printf("%-28s %8.3f ms   %-8s %8.3f ms   ratio %5.1f\n", what, ms, reference, refMs, ms / refMs);
}

size_t PlaneBytes(const BitMap *bm) { return size_t(bm->BytesPerRow) * bm->Rows; }

} // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: graphics_drawing_bench [ROUNDS]\n");
        return 1;
    }
    IExec = tavro::BootInBenchTree("graphics_drawing_bench");
    if (!IExec) return 1;
    tavro::LibraryInterface<GfxIFace> graphics("graphics.library", 54);
    IGraphics = graphics.get();
    BitMap *screen = IGraphics ? IGraphics->AllocBitMap(kWidth, kHeight, kDepth, BMF_CLEAR | BMF_DISPLAYABLE, nullptr) : nullptr;
    BitMap *picture = IGraphics ? IGraphics->AllocBitMap(kWidth, kHeight, kDepth, BMF_CLEAR | BMF_DISPLAYABLE, nullptr) : nullptr;
    if (!screen || !picture) {
        std::fprintf(stderr, "graphics_drawing_bench: no graphics.library or no bitmaps\n");
        return 1;
    }
    // Bytes the drawing writes: the planes of the whole bitmap (rows of all planes, if
    // interleaved, lie in one block).
    const bool interleaved = screen->Planes[1] == screen->Planes[0] + screen->BytesPerRow / kDepth;
    const size_t bytes = interleaved ? PlaneBytes(screen) : PlaneBytes(screen) * kDepth;
    std::vector<unsigned char> plain(bytes), copy(bytes);
    std::printf("640 x 480, 8 planes (%zu bytes), %d rounds\n", bytes, rounds);

    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = screen;
    const double fill = MillisPerRound(rounds, [&](int r) {
        IGraphics->SetAPen(&rp, ULONG(r & 0xFF));
        IGraphics->FillRastRect(&rp, 0, 0, kWidth - 1, kHeight - 1);
    });
    const double set = MillisPerRound(rounds, [&](int r) { std::memset(plain.data(), r & 0xFF, bytes); });
    Report("FillRastRect, solid pen", fill, "memset", set);

    const double blit = MillisPerRound(rounds, [&](int) {
        IGraphics->BltBitMap(screen, 0, 0, picture, 0, 0, kWidth, kHeight, 0xC0, 0xFF, nullptr);
    });
    const double cpy = MillisPerRound(rounds, [&](int) { std::memcpy(copy.data(), plain.data(), bytes); });
    Report("BltBitMap, full screen copy", blit, "memcpy", cpy);

    // Direct colour: the bytes of one 32-bit bitmap.
    BitMap *deep = IGraphics->AllocBitMap(kWidth, kHeight, 32, BMF_CLEAR | BMF_FORMAT(PIXF_A8R8G8B8), nullptr);
    BitMap *deepPicture = IGraphics->AllocBitMap(kWidth, kHeight, 32, BMF_CLEAR | BMF_FORMAT(PIXF_A8R8G8B8), nullptr);
    if (!deep || !deepPicture) {
        std::fprintf(stderr, "graphics_drawing_bench: no 32-bit bitmaps\n");
        return 1;
    }
    const size_t deepBytes = size_t(kWidth) * kHeight * 4;
    std::vector<unsigned char> deepPlain(deepBytes), deepCopy(deepBytes);
    for (size_t i = 0; i < deepBytes; i++) deepPlain[i] = (unsigned char)(i * 7);
    const double deepCpy = MillisPerRound(rounds, [&](int) { std::memcpy(deepCopy.data(), deepPlain.data(), deepBytes); });
    const double deepSet = MillisPerRound(rounds, [&](int r) { std::memset(deepCopy.data(), r & 0xFF, deepBytes); });
    RastPort deepRp;
    IGraphics->InitRastPort(&deepRp);
    deepRp.BitMap = deep;
    // A mask of text-like bits, 80 bytes a row (the source's plane rows).
    std::vector<unsigned char> mask(size_t(IGraphics->GetBitMapAttr(deepPicture, BMA_WIDTH) + 15) / 16 * 2 * kHeight);
    for (size_t i = 0; i < mask.size(); i++) mask[i] = (unsigned char)((i * 2654435761u) >> 13);
    const double masked = MillisPerRound(rounds, [&](int) {
        IGraphics->BlitMaskedToRastPort(deepPicture, 0, 0, &deepRp, 0, 0, kWidth, kHeight, 0xE0, mask.data());
    });
    Report("BlitMaskedToRastPort, 32-bit", masked, "memcpy", deepCpy);

    // Eight planes of two rows each: every pixel of a 16 x 2 cell a different pen.
    static UWORD multi[16] = {0xAAAA, 0x5555, 0xCCCC, 0x3333, 0xF0F0, 0x0F0F, 0xFF00, 0x00FF,
                              0x1234, 0x4321, 0x8001, 0x7FFE, 0x0FF0, 0xF00F, 0x3C3C, 0xC3C3};
    deepRp.AreaPtrn = multi;
    deepRp.AreaPtSz = -1;
    const double pattern = MillisPerRound(rounds, [&](int) { IGraphics->FillRastRect(&deepRp, 0, 0, kWidth - 1, kHeight - 1); });
    Report("multicolour pattern, 32-bit", pattern, "memset", deepSet);
    deepRp.AreaPtrn = nullptr;
    deepRp.AreaPtSz = 0;

    const double blend = MillisPerRound(rounds, [&](int) {
        const TagItem tags[] = {{BLITA_Source, ULONG(uintptr_t(deepPlain.data()))}, {BLITA_SrcType, BLITT_ARGB32},
                                {BLITA_SrcBytesPerRow, ULONG(kWidth * 4)},           {BLITA_Dest, ULONG(uintptr_t(&deepRp))},
                                {BLITA_DestType, BLITT_RASTPORT},                    {BLITA_Width, ULONG(kWidth)},
                                {BLITA_Height, ULONG(kHeight)},                      {BLITA_UseSrcAlpha, TRUE},
                                {TAG_DONE, 0}};
        IGraphics->BlitTagList(tags);
    });
    Report("BlitTagList, source alpha", blend, "memcpy", deepCpy);

    IGraphics->FreeBitMap(deepPicture);
    IGraphics->FreeBitMap(deep);
    IGraphics->FreeBitMap(picture);
    IGraphics->FreeBitMap(screen);
    graphics.close();
    return 0;
}
