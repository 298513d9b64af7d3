// How fast a List repaints: a full 40-row view of a 100,000-entry, three-column List in a
// real window, repainted completely at far-apart positions, beside a plain fill of the
// same area with one pen, in the same run.
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <intuition/screens.h>
#include <kel/kelmaster.h>
#include <kel/list.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/window.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Builds a List in a window on its own screen and times three kinds of drawing there: a far
// scroll, a complete redraw and a bare rectangle fill. main boots a tree, opens the libraries,
// makes the objects and then corrects the List's height until just kRows rows show. Measuring
// starts after that, as the fill uses the area and RastPort of the window opened last. Millis
// times a batch, Median picks one figure from the rounds, and the output sets both List figures
// against the fill. The ratios are printed but do not affect the exit code.
struct ExecIFace *IExec = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct GfxIFace *IGraphics = nullptr;

namespace {

constexpr LONG kRows = 40;
constexpr int kRounds = 7;

template <typename Work> double Millis(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes the vector by value, so sorting leaves the caller's rounds in order. With kRounds at 7 the
// result is v[3], the fourth smallest; an empty vector would have no element to return.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Three columns: the entry, its length, and the entry again.
ULONG Display(Hook *, APTR texts, APTR entry) {
    auto *slots = static_cast<const char **>(texts);
    // A null entry asks for the title row. The slots receive bare pointers, so the texts must
    // outlive the call; here they are literals and the strings in names.
    if (!entry) {
        slots[0] = "Name", slots[1] = "Size", slots[2] = "Copy";
        return 0;
    }
    slots[0] = slots[2] = static_cast<const char *>(entry);
    slots[1] = "12345";
    return 0;
}
Hook displayHook{{}, Display, nullptr, nullptr};

ULONG Get(Object *o, ULONG attr) {
    ULONG v = 0;
    IIntuition->GetAttr(attr, o, &v);
    return v;
}

} // namespace

int main(int argc, char **argv) {
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 20;
    if (repeats < 1) {
        std::fprintf(stderr, "usage: kel_list_draw_bench [REPEATS]  (of each measure, in each of %d rounds)\n", kRounds);
        return 1;
    }
    const std::string root = tavro::MakeBenchTree("kel_list_draw_bench");
    if (root.empty()) return 1;
    std::filesystem::create_directories(root + "/Libs");
    std::filesystem::create_directories(root + "/Fonts");
    std::filesystem::copy_file(KELMASTER_FILE, root + "/Libs/kelmaster.library");
    for (const char *font : {"sans.font", "garnet.font"})
        std::filesystem::copy_file(std::string(TAVRO_SYS_DIR) + "/Fonts/" + font, root + "/Fonts/" + font);
    tavro::BootOptions options;
    options.root = root.c_str();
    IExec = tavro::Boot(options);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 0);
    tavro::LibraryInterface<GfxIFace> graphics("graphics.library", 0);
    IIntuition = intuition.get();
    IGraphics = graphics.get();
    tavro::LibraryInterface<KelmasterIFace> kel(KELMASTERNAME, KELMASTER_VERSION);
    if (!kel || !IIntuition || !IGraphics) {
        std::fprintf(stderr, "kel_list_draw_bench: no kelmaster.library\n");
        return 1;
    }
    Screen *screen = IIntuition->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 800, SA_Depth, 8, TAG_END);
    Object *app = kel->KEL_NewObject("Application.kel", KELA_Application_Base, ULONG("ListBench"), TAG_DONE);
    std::vector<std::string> names(100000);
    std::vector<const char *> entries;
    for (size_t i = 0; i < names.size(); i++) {
        // names already has its full size, so its strings do not move and the c_str pointers stay
        // good for as long as the List reads them.
        names[i] = "entry number " + std::to_string(i);
        entries.push_back(names[i].c_str());
    }
    // The null marks the end of the array, since no count is passed with KELA_List_SourceArray.
    entries.push_back(nullptr);
    Object *list = kel->KEL_NewObject("List.kel", KELA_List_Format, ULONG("MIW=40 MAW=40,MIW=20 MAW=20,MIW=40 MAW=40"),
                                      KELA_List_Title, 1, KELA_List_DisplayHook, ULONG(&displayHook),
                                      KELA_List_SourceArray, ULONG(entries.data()), KELA_Area_FixedWidth, 400,
                                      KELA_Area_FixedHeight, 500, TAG_DONE);
    // A failure passes down the chain: without list there is no group, and without group, app or
    // screen no window, so the one test of win covers them all.
    Object *group = list ? kel->KEL_NewObject("Group.kel", KELA_Group_Child, ULONG(list), TAG_DONE) : nullptr;
    Object *win = group && app && screen ? kel->KEL_NewObject("Window.kel", KELA_Window_RootObject, ULONG(group),
                                                              KELA_Window_Screen, ULONG(screen), TAG_DONE)
                                         : nullptr;
    if (!win) {
        std::fprintf(stderr, "kel_list_draw_bench: no window\n");
        return 1;
    }
    IIntuition->IDoMethod(app, OM_ADDMEMBER, ULONG(win));
    auto open = [&](bool on) { IIntuition->SetAttrs(win, KELA_Window_Open, on, TAG_DONE); };
    open(true);
    // The view is made exactly 40 rows high: the other parts of the List take room of their
    // own, so the height is corrected until the entry area holds the 40 rows.
    const KEL_ListData *d = static_cast<const KEL_ListData *>(INST_DATA(kel->KEL_GetClass("List.kel"), list));
    const LONG h = LONG(Get(list, KELA_List_EntryHeight));
    LONG fixed = 500, inner = LONG(Get(list, KELA_List_VisibleHeight));
    for (int tries = 0; tries < 8 && h > 0 && inner != kRows * h; tries++) {
        // Adds the missing pixels or takes off the surplus: with 13-pixel rows the goal is 520, so
        // an inner height of 480 turns 500 into 540.
        fixed += kRows * h - inner;
        open(false);
        IIntuition->SetAttrs(list, KELA_Area_FixedHeight, ULONG(fixed), TAG_DONE);
        open(true);
        inner = LONG(Get(list, KELA_List_VisibleHeight));
    }
    // Past this check h is positive and inner an exact multiple of it, so rows below comes out as
    // kRows.
    if (h <= 0 || inner != kRows * h) {
        std::fprintf(stderr, "kel_list_draw_bench: the view is %ld pixels high, not %ld rows of %ld\n", long(inner),
                     long(kRows), long(h));
        return 1;
    }
    const KEL_AreaData *a = KEL_AREADATA(d->ld_EntryArea);
    const LONG x0 = a->mad_Left + a->mad_AddLeft, y0 = a->mad_Top + a->mad_AddTop;
    const LONG w = a->mad_Width - a->mad_SubWidth, rows = inner / h;
    // Fetched after the last open(true), because the loop above may have closed the window that
    // was there before.
    RastPort *rp = reinterpret_cast<Window *>(Get(win, KELA_Window_Window))->RPort;

    // A jump far away repaints every row of the view; a complete redraw also the frame and
    // the title row. The three are timed in turn, round after round, and each figure is
    // the median of its rounds, so that a busy moment of the machine falls on all three.
    std::vector<double> scroll, redraw, fill;
    // jump runs on across the rounds. The top row is 100 for jump 0, 2471 for 1 and, after
    // wrapping, 682 for 42. It stays between 100 and 99099, so 40 full rows are left below it, and
    // two jumps in succession have no row in common.
    for (int round = 0, jump = 0; round < kRounds; round++) {
        scroll.push_back(Millis([&] {
            for (int k = 0; k < repeats; k++, jump++)
                IIntuition->SetAttrs(list, KELA_List_TopPixel, ULONG((jump * 2371 % 99000 + 100) * h), TAG_DONE);
        }) / repeats);
        redraw.push_back(Millis([&] {
            for (int k = 0; k < repeats; k++)
                kel->KEL_Redraw(list, KELADF_DRAWCOMPLETE | KELADF_DRAWACTIVITY | KELADF_DRAWUPDATE);
        }) / repeats);
        fill.push_back(Millis([&] {
            for (int k = 0; k < repeats; k++) {
                IGraphics->SetAPen(rp, k & 1 ? 1 : 2);
                // The corners are the first and last pixel of the area, hence the - 1 on both.
                IGraphics->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x0 + w - 1), WORD(y0 + rows * h - 1));
            }
        }) / repeats);
    }
    const double s = Median(scroll), r = Median(redraw), f = Median(fill);
    std::printf("%ld rows of %ld x %ld px, %lu entries: rows repainted by a far jump %7.2f ms, complete redraw %7.2f ms, "
                "plain fill %7.2f ms; ratios %5.2f and %5.2f (goal: within 10x)\n",
                long(rows), long(w), long(h), static_cast<unsigned long>(Get(list, KELA_List_Entries)), s, r, f, s / f,
                r / f);
    open(false);
    // The objects go before the screen their window was on, the library closes after the last call
    // made through it, and the tree is removed last.
    kel->KEL_DisposeObject(app);
    IIntuition->CloseScreen(screen);
    kel.close();
    std::filesystem::remove_all(root);
    return 0;
}
