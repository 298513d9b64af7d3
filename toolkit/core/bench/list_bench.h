// What the toolkit's list benchmarks share: a booted system tree with kelmaster.library
// (and the plug-ins a benchmark names), words of random letters, a clock, and a screen
// with an application whose windows show what a benchmark measures.
#pragma once
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <intuition/screens.h>
#include <kel/kelmaster.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/window.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

struct ExecIFace *IExec = nullptr;
struct IntuitionIFace *IIntuition = nullptr;

namespace kel::bench {

template <typename Work> double Millis(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline std::vector<std::string> RandomWords(int n, unsigned seed = 20261227) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(3, 14), letter(0, 51);
    std::vector<std::string> words(static_cast<size_t>(n));
    for (std::string &w : words)
        for (int k = length(random); k > 0; k--) {
            const int c = letter(random);
            w.push_back(char(c < 26 ? 'a' + c : 'A' + c - 26));
        }
    return words;
}

// The system the benchmark runs in, with kelmaster.library and the given modules (host file,
// path in the tree); false (with a message) when kelmaster.library does not open.
class System {
public:
    bool Boot(const char *name, const std::vector<std::pair<std::string, std::string>> &modules = {}) {
        const std::string root = tavro::MakeBenchTree(name);
        if (root.empty()) return false;
        std::filesystem::create_directories(root + "/Libs/kel");
        std::filesystem::copy_file(KELMASTER_FILE, root + "/Libs/kelmaster.library");
        for (const auto &[file, path] : modules) {
            std::filesystem::create_directories(std::filesystem::path(root + "/" + path).parent_path());
            std::filesystem::copy_file(file, root + "/" + path);
        }
        tavro::BootOptions options;
        options.root = root.c_str();
        IExec = tavro::Boot(options);
        intuition_ = std::make_unique<tavro::LibraryInterface<IntuitionIFace>>("intuition.library", 0);
        IIntuition = intuition_->get();
        kel_ = std::make_unique<tavro::LibraryInterface<KelmasterIFace>>(KELMASTERNAME, KELMASTER_VERSION);
        if (!IIntuition || !*kel_) {
            std::fprintf(stderr, "%s: no kelmaster.library\n", name);
            return false;
        }
        return true;
    }
    ~System() {
        kel_.reset();
        IIntuition = nullptr;
        intuition_.reset();
    }
    Object *New(const char *cls, const TagItem *tags = nullptr) { return (*kel_)->KEL_NewObjectA(cls, tags); }
    void Dispose(Object *o) { (*kel_)->KEL_DisposeObject(o); }

private:
    std::unique_ptr<tavro::LibraryInterface<IntuitionIFace>> intuition_;
    std::unique_ptr<tavro::LibraryInterface<KelmasterIFace>> kel_;
};

// The modules for System::Boot with the fonts of the built system tree sys (a benchmark
// that opens windows is given TAVRO_SYS_DIR by its build).
inline std::vector<std::pair<std::string, std::string>> WithFonts(std::vector<std::pair<std::string, std::string>> modules,
                                                                  const std::string &sys) {
    for (const char *font : {"sans.font", "garnet.font"}) modules.push_back({sys + "/Fonts/" + font, std::string("Fonts/") + font});
    return modules;
}

// An 8-bit screen of 640 x 480 and an application, whose windows show one object each, as
// a program shows a list to a person.
class Desk {
public:
    explicit Desk(System &system) : system_(system) {
        screen_ = IIntuition->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 480, SA_Depth, 8, TAG_END);
        const TagItem appTags[] = {{KELA_Application_Base, ULONG("ListBench")}, {TAG_DONE, 0}};
        app_ = screen_ ? system.New("Application.kel", appTags) : nullptr;
        if (!app_) std::fprintf(stderr, "no screen or application for the windows\n");
    }
    ~Desk() {
        if (app_) system_.Dispose(app_);
        if (screen_) IIntuition->CloseScreen(screen_);
    }
    explicit operator bool() const { return app_ != nullptr; }
    // An open window showing a list (a List or a subclass) in a Listview of 300 x 200
    // pixels; null, with the list disposed and a message, when it does not open.
    Object *Show(Object *list) {
        const TagItem viewTags[] = {{KELA_List_Self, ULONG(list)}, {KELA_Area_FixedWidth, 300}, {KELA_Area_FixedHeight, 200},
                                    {TAG_DONE, 0}};
        Object *view = list ? system_.New("Listview.kel", viewTags) : nullptr;
        if (list && !view) system_.Dispose(list);
        const TagItem groupTags[] = {{KELA_Group_Child, ULONG(view)}, {TAG_DONE, 0}};
        Object *group = view ? system_.New("Group.kel", groupTags) : nullptr;
        const TagItem winTags[] = {{KELA_Window_RootObject, ULONG(group)}, {KELA_Window_Screen, ULONG(screen_)}, {TAG_DONE, 0}};
        Object *win = group && app_ ? system_.New("Window.kel", winTags) : nullptr;
        if (!win) {
            if (group) system_.Dispose(group);
            else if (view) system_.Dispose(view);
            std::fprintf(stderr, "no window for the list\n");
            return nullptr;
        }
        IIntuition->IDoMethod(app_, OM_ADDMEMBER, ULONG(win));
        IIntuition->SetAttrs(win, KELA_Window_Open, TRUE, TAG_DONE);
        ULONG open = 0;
        IIntuition->GetAttr(KELA_Window_Open, win, &open);
        if (!open) {
            Close(win);
            std::fprintf(stderr, "the window does not open\n");
            return nullptr;
        }
        return win;
    }
    // Closes a window of Show and disposes it with what it shows.
    void Close(Object *win) {
        IIntuition->SetAttrs(win, KELA_Window_Open, FALSE, TAG_DONE);
        IIntuition->IDoMethod(app_, OM_REMMEMBER, ULONG(win));
        system_.Dispose(win);
    }

private:
    System &system_;
    Screen *screen_ = nullptr;
    Object *app_ = nullptr;
};

inline ULONG Entries(Object *list) {
    ULONG n = 0;
    IIntuition->GetAttr(KELA_List_Entries, list, &n);
    return n;
}

} // namespace kel::bench
