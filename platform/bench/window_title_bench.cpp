// A frame redraw of a window whose title is 16,000 characters long, beside one TextLength
// of the whole title in the screen's font, measured in the same run: the title is cut to
// its room in one measure, so the redraw stays within a few of those. Prints milliseconds
// per operation and their ratio.
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct ExecIFace *IExec = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct IntuitionIFace *IIntuition = nullptr;

namespace {

// The median of the rounds, after one round that is not counted (the emulator translates
// code the first time it runs).
template <typename Work> double MillisPerRound(int rounds, Work work) {
    work();
    std::vector<double> times;
    for (int r = 0; r < rounds; r++) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: intuition_window_title_bench [ROUNDS]\n");
        return 1;
    }
    IExec = tavro::BootInBenchTree("intuition_window_title_bench");
    if (!IExec) return 1;
    tavro::LibraryInterface<GfxIFace> graphics("graphics.library", 54);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 54);
    IGraphics = graphics.get();
    IIntuition = intuition.get();
    if (!IGraphics || !IIntuition) {
        std::fprintf(stderr, "intuition_window_title_bench: no graphics.library or intuition.library\n");
        return 1;
    }
    std::string title;
    while (title.size() < 16000) title += "A window title ";
    title.resize(16000);
    Window *w = IIntuition->OpenWindowTags(nullptr, WA_Left, 0, WA_Top, 20, WA_Width, 640, WA_Height, 200, WA_Title,
                                           reinterpret_cast<ULONG>(title.c_str()), WA_DragBar, TRUE, WA_DepthGadget, TRUE,
                                           WA_CloseGadget, TRUE, WA_Activate, TRUE, TAG_END);
    TextFont *font = w ? IGraphics->OpenFont(w->WScreen->Font) : nullptr;
    if (!w || !font) {
        std::fprintf(stderr, "intuition_window_title_bench: no window or no screen font\n");
        return 1;
    }
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    IGraphics->SetFont(&rp, font);
    volatile LONG width = 0;
    const double measure = MillisPerRound(rounds, [&] { width = IGraphics->TextLength(&rp, title.c_str(), UWORD(title.size())); });
    const double redraw = MillisPerRound(rounds, [&] { IIntuition->RefreshWindowFrame(w); });
    std::printf("a window title of %zu characters (%ld pixels), %d rounds\n", title.size(), long(width), rounds);
    std::printf("%-28s %8.3f ms   %-24s %8.3f ms   ratio %5.1f (goal 10)\n", "RefreshWindowFrame", redraw,
                "TextLength of the title", measure, redraw / measure);
    IGraphics->CloseFont(font);
    IIntuition->CloseWindow(w);
    return 0;
}
