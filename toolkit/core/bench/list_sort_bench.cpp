// How fast a List takes and sorts many strings: 100,000 random words inserted at the end
// and sorted with the List's default (case-insensitive) order, beside std::stable_sort of
// the same strings with the C library's case-insensitive comparison, in the same run.
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <kel/kelmaster.h>
#include <kel/ids/list.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <strings.h>
#include <vector>

struct ExecIFace *IExec = nullptr;
struct IntuitionIFace *IIntuition = nullptr;

namespace {

template <typename Work> double Millis(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::string> RandomWords(int n) {
    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> length(3, 14), letter(0, 51);
    std::vector<std::string> words(static_cast<size_t>(n));
    for (std::string &w : words)
        for (int k = length(random); k > 0; k--) {
            const int c = letter(random);
            w.push_back(char(c < 26 ? 'a' + c : 'A' + c - 26));
        }
    return words;
}

} // namespace

int main(int argc, char **argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (n < 1) {
        std::fprintf(stderr, "usage: kel_list_sort_bench [ENTRIES]\n");
        return 1;
    }
    const std::string root = tavro::MakeBenchTree("kel_list_sort_bench");
    if (root.empty()) return 1;
    std::filesystem::create_directories(root + "/Libs");
    std::filesystem::copy_file(KELMASTER_FILE, root + "/Libs/kelmaster.library");
    tavro::BootOptions options;
    options.root = root.c_str();
    IExec = tavro::Boot(options);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 0);
    IIntuition = intuition.get();
    tavro::LibraryInterface<KelmasterIFace> kel(KELMASTERNAME, KELMASTER_VERSION);
    Object *list = kel && IIntuition ? kel->KEL_NewObjectA("List.kel", nullptr) : nullptr;
    if (!list) {
        std::fprintf(stderr, "kel_list_sort_bench: no kelmaster.library or no List\n");
        return 1;
    }

    const std::vector<std::string> words = RandomWords(n);
    std::vector<const char *> entries;
    for (const std::string &w : words) entries.push_back(w.c_str());
    entries.push_back(nullptr);

    const double insert = Millis([&] {
        IIntuition->IDoMethod(list, KELM_List_Insert, reinterpret_cast<ULONG>(entries.data()), ULONG(-1), ULONG(-3));
    });
    const double sort = Millis([&] { IIntuition->IDoMethod(list, KELM_List_Sort); });
    std::vector<const char *> reference(entries.begin(), entries.end() - 1);
    const double stable = Millis([&] {
        std::stable_sort(reference.begin(), reference.end(), [](const char *a, const char *b) { return strcasecmp(a, b) < 0; });
    });

    // The List's order must be the reference's up to entries that compare equal.
    const ULONG *sorted = nullptr;
    IIntuition->GetAttr(KELA_List_EntryArray, list, reinterpret_cast<ULONG *>(&sorted));
    int misplaced = 0;
    for (int i = 0; i < n; i++)
        if (strcasecmp(reinterpret_cast<const char *>(sorted[i] & 0x7fffffff), reference[size_t(i)]) != 0) misplaced++;

    std::printf("%d entries: List insert %8.1f ms, List sort %8.1f ms, std::stable_sort %8.1f ms, sort ratio %4.2f%s\n",
                n, insert, sort, stable, sort / stable, misplaced ? "  (ORDER DIFFERS)" : "");
    kel->KEL_DisposeObject(list);
    kel.close();
    std::filesystem::remove_all(root);
    return misplaced ? 1 : 0;
}
