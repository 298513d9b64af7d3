// What a layer change costs as layers pile up: 20 layers made in front of a stack of 300,
// beside the same 20 made in front of a stack of 20 (the reference, measured in the same
// run). A change costing time in the number of layers gives a ratio of about 15; the goal
// is within 30. Stacks of tiled layers that overlap nothing, and of layers that all overlap
// one another (cascaded, simple and smart refresh); for the overlapping stacks also 20
// layers brought to the front from the back.
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <proto/graphics.h>
#include <proto/layers.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

struct ExecIFace *IExec = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct LayersIFace *ILayers = nullptr;

namespace {

constexpr int kMeasured = 20;
constexpr LONG kWidth = 1024, kHeight = 768;

double Millis(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

enum class Kind { Tiled, Cascaded };

// Layer k of a stack: tiles of 48 x 30 on a 20 x 24 grid, or windows of 200 x 150 stepping
// (7, 5) through a 119 x 89 area, so that every one overlaps every other.
Rectangle Place(Kind kind, int k) {
    if (kind == Kind::Tiled) {
        const WORD x = WORD(50 * (k % 20)), y = WORD(32 * (k / 20));
        return {x, y, WORD(x + 47), WORD(y + 29)};
    }
    const WORD x = WORD(7 * k % 119), y = WORD(5 * k % 89);
    return {x, y, WORD(x + 199), WORD(y + 149)};
}

struct Figures {
    double create = 0, front = 0;
};

Figures Measure(BitMap *screen, Kind kind, ULONG flags, int stacked) {
    Figures f;
    Layer_Info *li = ILayers->NewLayerInfo();
    std::vector<Layer *> layers;
    auto make = [&](int k) {
        const Rectangle r = Place(kind, k);
        Layer *l = ILayers->CreateUpfrontLayer(li, screen, r.MinX, r.MinY, r.MaxX, r.MaxY, LONG(flags), nullptr);
        if (l) layers.push_back(l);
        return l != nullptr;
    };
    for (int k = 0; k < stacked; k++)
        if (!make(k)) return f;
    auto start = std::chrono::steady_clock::now();
    for (int k = stacked; k < stacked + kMeasured; k++)
        if (!make(k)) return f;
    f.create = Millis(start);
    if (kind == Kind::Cascaded) {
        start = std::chrono::steady_clock::now();
        for (int k = 0; k < kMeasured; k++) ILayers->UpfrontLayer(0, layers[size_t(k)]);
        f.front = Millis(start);
    }
    ILayers->DisposeLayerInfo(li);
    return f;
}

} // namespace

int main() {
    IExec = tavro::BootInBenchTree("layers_changes_bench");
    if (!IExec) return 1;
    tavro::LibraryInterface<GfxIFace> graphics("graphics.library", 54);
    tavro::LibraryInterface<LayersIFace> layers("layers.library", 54);
    IGraphics = graphics.get();
    ILayers = layers.get();
    BitMap *screen = IGraphics && ILayers ? IGraphics->AllocBitMap(kWidth, kHeight, 8, BMF_CLEAR, nullptr) : nullptr;
    if (!screen) {
        std::fprintf(stderr, "layers_changes_bench: no graphics.library, layers.library or screen bitmap\n");
        return 1;
    }
    Measure(screen, Kind::Tiled, LAYERSIMPLE, 5); // the emulator translates the code once
    std::printf("%d changes, in front of 300 layers beside in front of 20\n", kMeasured);
    std::printf("%-32s %12s %12s %7s\n", "", "300 layers", "20 layers", "ratio");
    struct Row {
        const char *name;
        Kind kind;
        ULONG flags;
    } rows[] = {
        {"tiled, simple refresh", Kind::Tiled, LAYERSIMPLE},
        {"cascaded, simple refresh", Kind::Cascaded, LAYERSIMPLE},
        {"cascaded, smart refresh", Kind::Cascaded, LAYERSMART},
    };
    for (const Row &row : rows) {
        const Figures many = Measure(screen, row.kind, row.flags, 300), few = Measure(screen, row.kind, row.flags, 20);
        if (!many.create || !few.create) {
            std::fprintf(stderr, "layers_changes_bench: a layer could not be made (%s)\n", row.name);
            return 1;
        }
        std::printf("%-32s %9.1f ms %9.1f ms %7.1f\n", (std::string(row.name) + ": made").c_str(), many.create,
                    few.create, many.create / few.create);
        if (row.kind == Kind::Cascaded)
            std::printf("%-32s %9.1f ms %9.1f ms %7.1f\n", (std::string(row.name) + ": to front").c_str(), many.front,
                        few.front, many.front / few.front);
    }
    IGraphics->FreeBitMap(screen);
    layers.close();
    graphics.close();
    return 0;
}
