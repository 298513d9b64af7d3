// Drawing speed of graphics.library on a 640 x 480 screen bitmap of 8 planes: a solid
// fill and a full-screen copy blit, each beside memset and memcpy of the same bytes,
// measured in the same run. Prints milliseconds per operation.
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <proto/graphics.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

struct ExecIFace *IExec = nullptr;
struct GfxIFace *IGraphics = nullptr;

namespace {

constexpr int kWidth = 640, kHeight = 480, kDepth = 8;

template <typename Work> double MillisPerRound(int rounds, Work work) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; r++) work(r);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / rounds;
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
    const std::string root = tavro::MakeBenchTree("graphics_drawing_bench");
    if (root.empty()) return 1;
    tavro::BootOptions options;
    options.root = root.c_str();
    IExec = tavro::Boot(options);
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

    IGraphics->FreeBitMap(picture);
    IGraphics->FreeBitMap(screen);
    graphics.close();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
