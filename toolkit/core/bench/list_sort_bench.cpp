// How fast a List sorts: random words in every order a person meets (random, sorted,
// reversed, an organ pipe rising then falling, all equal, sawtooth runs), 20,000 and
// 1,000,000 of them, each sorted by the List's default (case-insensitive) order beside
// std::stable_sort of the same strings with the C library's case-insensitive comparison,
// in the same run. The List's order must be the reference's up to entries that compare
// equal. Arguments: the sizes to run (default 20000 1000000).
#include "list_bench.h"
#include <kel/list.h>
#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace {

using namespace kel::bench;

bool CaseLess(const std::string &a, const std::string &b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }

struct Order {
    const char *name;
    std::vector<std::string> words;
};

std::vector<Order> Orders(int n) {
    std::vector<std::string> random = RandomWords(n), sorted = random;
    std::stable_sort(sorted.begin(), sorted.end(), CaseLess);
    std::vector<std::string> organ, saw10, saw1000;
    for (int i = 0; i < n; i += 2) organ.push_back(sorted[size_t(i)]);
    for (int i = n - 1 - (n % 2 ? 1 : 0); i > 0; i -= 2) organ.push_back(sorted[size_t(i)]);
    // Ten rising runs of every tenth word, and runs of 1,000 words each.
    for (int i = 0; i < n; i++) saw10.push_back(sorted[size_t(i % (n / 10) * 10 + i / (n / 10))]);
    for (int i = 0; i < n; i++) saw1000.push_back(random[size_t(i / 1000 * 1000)] + std::to_string(i % 1000 + 1000));
    return {{"random", random},
            {"sorted", sorted},
            {"reversed", {sorted.rbegin(), sorted.rend()}},
            {"organ pipe", organ},
            {"all equal", std::vector<std::string>(size_t(n), random[0])},
            {"sawtooth 10", saw10},
            {"sawtooth 1000", saw1000}};
}

} // namespace

int main(int argc, char **argv) {
    std::vector<int> sizes;
    for (int k = 1; k < argc; k++) sizes.push_back(std::atoi(argv[k]));
    if (sizes.empty()) sizes = {20000, 1000000};
    for (int n : sizes)
        if (n < 10) {
            std::fprintf(stderr, "usage: kel_list_sort_bench [ENTRIES...] (at least 10 each)\n");
            return 1;
        }
    System system;
    if (!system.Boot("kel_list_sort_bench")) return 1;
    int failures = 0;
    std::printf("%9s %-14s %12s %12s %8s\n", "entries", "order", "List sort", "stable_sort", "ratio");
    for (int n : sizes) {
        for (const Order &o : Orders(n)) {
            std::vector<const char *> entries;
            for (const std::string &w : o.words) entries.push_back(w.c_str());
            entries.push_back(nullptr);
            Object *list = system.New("List.kel");
            if (!list) return 1;
            IIntuition->IDoMethod(list, KELM_List_Insert, reinterpret_cast<ULONG>(entries.data()), ULONG(-1), ULONG(-3));
            const double sort = Millis([&] { IIntuition->IDoMethod(list, KELM_List_Sort); });
            std::vector<const char *> reference(entries.begin(), entries.end() - 1);
            const double stable = Millis([&] {
                std::stable_sort(reference.begin(), reference.end(),
                                 [](const char *a, const char *b) { return strcasecmp(a, b) < 0; });
            });
            const ULONG *sorted = nullptr;
            IIntuition->GetAttr(KELA_List_EntryArray, list, reinterpret_cast<ULONG *>(&sorted));
            int misplaced = Entries(list) == ULONG(n) ? 0 : 1;
            for (int i = 0; !misplaced && i < n; i++)
                if (strcasecmp(reinterpret_cast<const char *>(sorted[i] & KEL_LISTENTRY_MASK), reference[size_t(i)]) != 0)
                    misplaced++;
            std::printf("%9d %-14s %9.1f ms %9.1f ms %8.2f%s\n", n, o.name, sort, stable, sort / stable,
                        misplaced ? "  (ORDER DIFFERS)" : "");
            std::fflush(stdout);
            failures += misplaced;
            system.Dispose(list);
        }
    }
    return failures ? 1 : 0;
}
