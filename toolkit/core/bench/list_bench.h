// What the toolkit's list benchmarks share: a booted system tree with kelmaster.library
// (and the plug-ins a benchmark names), words of random letters, and a clock.
#pragma once
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <kel/kelmaster.h>
#include <kel/ids/list.h>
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

// Sets up the system a list benchmark runs in and gives it test words and a timer. System::Boot
// fills the tree on the host first, then boots it and opens intuition.library before
// kelmaster.library. New, Dispose and Entries work through the interfaces it leaves behind, so
// they need a Boot that returned true. IExec and IIntuition are defined here, not just declared,
// so one source file of a program can include this header.
struct ExecIFace *IExec = nullptr;
struct IntuitionIFace *IIntuition = nullptr;

namespace kel::bench {

template <typename Work> double Millis(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The fixed default seed gives the same words on each run of one build, so timings can be
// compared. Words can repeat, and n must not be negative, as it becomes a size_t.
inline std::vector<std::string> RandomWords(int n, unsigned seed = 20261227) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(3, 14), letter(0, 51);
    std::vector<std::string> words(static_cast<size_t>(n));
    for (std::string &w : words)
        for (int k = length(random); k > 0; k--) {
            // 0 to 25 give a to z and 26 to 51 give A to Z: 27 becomes 'A' + 1, a B.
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
        // options holds a bare pointer into root, so root has to live until Boot has returned.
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
        // kelmaster.library closes first; then the global is cleared before its interface goes, so
        // IIntuition is not left pointing to a released one.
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

inline ULONG Entries(Object *list) {
    ULONG n = 0;
    IIntuition->GetAttr(KELA_List_Entries, list, &n);
    return n;
}

} // namespace kel::bench
