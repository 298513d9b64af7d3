// Building a region a rectangle at a time: a grid of 100 columns of 8 x 8 cells, 2 pixels
// apart (so every cell stays a rectangle of its own), by OrRectRegion, at 1,250 and 5,000
// cells, in reading order and in a shuffled order. Beside it the reference: the same number
// of rectangle nodes allocated through AllocVec and linked into a list, which any region of
// that many rectangles costs at least. Growth from 1,250 to 5,000 is 4 where the work is
// linear in the number of rectangles.
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <proto/graphics.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

struct ExecIFace *IExec = nullptr;
struct GfxIFace *IGraphics = nullptr;

namespace {

constexpr int kColumns = 100;

double Millis(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

std::vector<Rectangle> Grid(int cells, bool shuffled) {
    std::vector<Rectangle> rects;
    for (int i = 0; i < cells; i++) {
        const WORD x = WORD(10 * (i % kColumns)), y = WORD(10 * (i / kColumns));
        rects.push_back({x, y, WORD(x + 7), WORD(y + 7)});
    }
    if (shuffled) {
        unsigned seed = 2024;
        for (size_t i = rects.size(); i > 1; i--) {
            seed = seed * 1103515245u + 12345u;
            std::swap(rects[i - 1], rects[(seed >> 8) % i]);
        }
    }
    return rects;
}

// The median of three runs.
template <typename Work> double Median(Work work) {
    std::vector<double> times;
    for (int r = 0; r < 3; r++) times.push_back(work());
    std::sort(times.begin(), times.end());
    return times[1];
}

double BuildRegion(const std::vector<Rectangle> &rects, size_t *count) {
    Region *region = IGraphics->NewRegion();
    const auto start = std::chrono::steady_clock::now();
    for (const Rectangle &r : rects) IGraphics->OrRectRegion(region, &r);
    const double ms = Millis(start);
    *count = 0;
    for (const RegionRectangle *rr = region->RegionRectangle; rr; rr = rr->Next) ++*count;
    IGraphics->DisposeRegion(region);
    return ms;
}

double LinkNodes(size_t n) {
    const auto start = std::chrono::steady_clock::now();
    RegionRectangle *head = nullptr, *tail = nullptr;
    for (size_t i = 0; i < n; i++) {
        auto *rr = static_cast<RegionRectangle *>(IExec->AllocVec(sizeof(RegionRectangle), MEMF_CLEAR));
        if (!rr) break;
        rr->Prev = tail;
        if (tail) tail->Next = rr;
        else head = rr;
        tail = rr;
    }
    const double ms = Millis(start);
    while (head) {
        RegionRectangle *next = head->Next;
        IExec->FreeVec(head);
        head = next;
    }
    return ms;
}

} // namespace

int main() {
    IExec = tavro::BootInBenchTree("graphics_regions_bench");
    if (!IExec) return 1;
    tavro::LibraryInterface<GfxIFace> graphics("graphics.library", 54);
    IGraphics = graphics.get();
    if (!IGraphics) {
        std::fprintf(stderr, "graphics_regions_bench: no graphics.library\n");
        return 1;
    }
    size_t warm = 0;
    BuildRegion(Grid(kColumns, false), &warm); // the emulator translates the code once
    std::printf("%-26s %8s %12s %12s %8s\n", "grid of 100 columns", "cells", "OrRectRegion", "AllocVec", "ratio");
    for (bool shuffled : {false, true}) {
        double first = 0, firstRef = 0;
        for (int cells : {1250, 5000}) {
            const std::vector<Rectangle> rects = Grid(cells, shuffled);
            size_t count = 0;
            const double ms = Median([&] { return BuildRegion(rects, &count); });
            const double ref = Median([&] { return LinkNodes(rects.size()); });
            if (count != size_t(cells)) {
                std::fprintf(stderr, "graphics_regions_bench: %zu rectangles for %d cells\n", count, cells);
                return 1;
            }
            std::printf("%-26s %8d %9.1f ms %9.2f ms %8.1f\n", shuffled ? "shuffled" : "reading order", cells, ms, ref,
                        ms / ref);
            if (cells == 1250) first = ms, firstRef = ref;
            else
                std::printf("%-26s %8s %9.1fx %11.1fx\n", "  growth 1,250 to 5,000", "", ms / first, ref / firstRef);
        }
    }
    graphics.close();
    return 0;
}
