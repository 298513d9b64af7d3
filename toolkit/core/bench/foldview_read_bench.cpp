// How fast a directory list reads a drawer: drawers of 10,000, 40,000 and 100,000 files
// made on the host, each read by a Foldview.kel shown in a window, from setting the
// directory until the read is over, as the application serves it. The list must hold the
// names the host's `ls -A` gives, in the list's order (names without regard to case); the
// larger reads are printed as multiples of the first, the goal being 100,000 within 12x of
// 10,000. Arguments: the drawer sizes (default 10000 40000 100000).
#include "list_bench.h"
#include <proto/dos.h>
#include <dos/dosextens.h>
#include <kel/foldview.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/window.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <strings.h>

namespace {

using namespace kel::bench;

// Times a directory list filling itself from drawers of generated files and checks the result
// against the host's listing. For each size, main creates the files, builds a window around a new
// list, sets the directory and serves the application's input until the list reports itself valid.
// The names are then read back and compared with HostNames outside the timed part. One application
// and one screen serve all sizes, while window and drawer are made and removed each round. Any
// difference in names makes the exit code 1.
ULONG Get(Object *o, ULONG attr) {
    ULONG v = 0;
    IIntuition->GetAttr(attr, o, &v);
    return v;
}

// The host's own listing of the folder, in the list's order.
std::vector<std::string> HostNames(const std::string &folder) {
    std::vector<std::string> names;
    FILE *pipe = popen(("LC_ALL=C ls -A1 --quoting-style=literal '" + folder + "'").c_str(), "r");
    // An empty result cannot pass as a match, since main also requires the count to equal the
    // number of files made.
    if (!pipe) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string n = line;
        // fgets keeps the newline, which would make every name differ from the list's.
        if (!n.empty() && n.back() == '\n') n.pop_back();
        names.push_back(n);
    }
    pclose(pipe);
    // Ignoring case puts "file 15838.dat" before "File 23757.dat", though byte order has 'F'
    // before 'f'. Names that compare equal keep the order ls gave them.
    std::stable_sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<int> sizes;
    for (int k = 1; k < argc; k++) sizes.push_back(std::atoi(argv[k]));
    if (sizes.empty()) sizes = {10000, 40000, 100000};
    // atoi gives 0 for an argument that is not a number, so this turns away such words as well as
    // zero and negative sizes.
    if (std::any_of(sizes.begin(), sizes.end(), [](int n) { return n < 1; })) {
        std::fprintf(stderr, "usage: kel_foldview_read_bench [FILES...]\n");
        return 1;
    }
    const std::string sys = TAVRO_SYS_DIR;
    System system;
    if (!system.Boot("kel_foldview_read_bench", {{KELLOCALE_FILE, "Libs/kellocale.library"},
                                                 {FOLDVIEW_FILE, "Libs/kel/Foldview.kel"},
                                                 {sys + "/Fonts/sans.font", "Fonts/sans.font"},
                                                 {sys + "/Fonts/garnet.font", "Fonts/garnet.font"}}))
        return 1;
    const std::string root = tavro::HostPath("SYS:");
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 36);
    Screen *screen = IIntuition->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 480, SA_Depth, 8, TAG_END);
    const TagItem appTags[] = {{KELA_Application_Base, ULONG("FoldBench")}, {TAG_DONE, 0}};
    Object *app = screen && dos ? system.New("Application.kel", appTags) : nullptr;
    if (!app) {
        std::fprintf(stderr, "kel_foldview_read_bench: no screen or application\n");
        return 1;
    }
    int failures = 0;
    double first = 0;
    std::printf("%9s %12s %10s\n", "files", "read", "ratio");
    for (int n : sizes) {
        const std::string name = "Drawer" + std::to_string(n), folder = root + "/" + name;
        std::filesystem::create_directories(folder);
        // Seeded with the size, so repeated runs create the files in the same shuffled order.
        std::mt19937 random(static_cast<unsigned>(n));
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; i++) order[size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), random);
        // The number spreads the names so that creation index and sorted place are unrelated: i =
        // 200 gives 1583800 % 1000003 = 583797, hence "file 583797.dat". As 1000003 is prime, the
        // numbers are distinct for the default sizes. Every third file gets a capital, which makes
        // the order depend on ignoring case.
        for (int i : order) std::ofstream(folder + "/" + (i % 3 ? "file " : "File ") + std::to_string(i * 7919 % 1000003) + ".dat");
        const std::string directory = "SYS:" + name;
        const TagItem listTags[] = {{KELA_List_Title, TRUE}, {TAG_DONE, 0}};
        Object *list = system.New("Foldview.kel", listTags);
        const TagItem viewTags[] = {{KELA_List_Self, ULONG(list)}, {KELA_Area_FixedWidth, 300}, {KELA_Area_FixedHeight, 200},
                                    {TAG_DONE, 0}};
        // Built from the inside out, each object needing the one before. A failure passes down as
        // null, so the single test of win covers them all.
        Object *view = list ? system.New("Listview.kel", viewTags) : nullptr;
        const TagItem groupTags[] = {{KELA_Group_Child, ULONG(view)}, {TAG_DONE, 0}};
        Object *group = view ? system.New("Group.kel", groupTags) : nullptr;
        const TagItem winTags[] = {{KELA_Window_RootObject, ULONG(group)}, {KELA_Window_Screen, ULONG(screen)}, {TAG_DONE, 0}};
        Object *win = group ? system.New("Window.kel", winTags) : nullptr;
        if (!win) {
            std::fprintf(stderr, "kel_foldview_read_bench: no window\n");
            return 1;
        }
        IIntuition->IDoMethod(app, OM_ADDMEMBER, ULONG(win));
        IIntuition->SetAttrs(win, KELA_Window_Open, TRUE, TAG_DONE);
        const double ms = Millis([&] {
            IIntuition->SetAttrs(list, KELA_Foldview_Directory, ULONG(directory.c_str()), TAG_DONE);
            // The read advances while the application handles its input, so the loop must keep
            // calling NewInput until the status changes.
            while (Get(list, KELA_Foldview_Status) != FOLDVIEW_STATUS_VALID) {
                ULONG signals = 0;
                // Sleeps only when NewInput returned 0 and left signals to wait for; with an empty
                // mask Wait would have nothing to wake it, so the loop goes round again.
                if (!IIntuition->IDoMethod(app, KELM_Application_NewInput, ULONG(&signals)) && signals) IExec->Wait(signals);
            }
        });
        const std::vector<std::string> want = HostNames(folder);
        std::vector<std::string> got;
        for (ULONG i = 0; i < Get(list, KELA_List_Entries); i++) {
            FileInfoBlock *fib = nullptr;
            IIntuition->IDoMethod(list, KELM_List_GetEntry, i, ULONG(&fib));
            // An entry that yields no block becomes an empty name, which shows up as a difference.
            got.push_back(fib ? reinterpret_cast<const char *>(fib->fib_FileName) : "");
        }
        // The count check matters when both lists are short in the same way, for instance when
        // files could not be created.
        const bool same = got == want && int(want.size()) == n;
        // Zero means no size has been timed yet. The first size becomes the base: 100 ms and then
        // 1200 ms print as 1.00 and 12.00.
        if (!first) first = ms;
        std::printf("%9d %9.1f ms %10.2f%s\n", n, ms, ms / first, same ? "" : "  (NAMES DIFFER FROM ls -A)");
        std::fflush(stdout);
        failures += !same;
        IIntuition->SetAttrs(win, KELA_Window_Open, FALSE, TAG_DONE);
        // Taken out of the application before it is disposed of, so the application keeps no
        // pointer to a window that is gone.
        IIntuition->IDoMethod(app, OM_REMMEMBER, ULONG(win));
        system.Dispose(win);
        std::filesystem::remove_all(folder);
    }
    // The application goes before the screen its windows were opened on.
    system.Dispose(app);
    IIntuition->CloseScreen(screen);
    return failures ? 1 : 0;
}
