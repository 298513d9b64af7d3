// How fast a List takes entries one at a time, in the same run:
// - appending (position -3): 1,000,000 entries to one List beside 100,000 to each of ten
//   Lists, which is what the million costs when appending is linear;
// - sorted insertion (position -2) of 100,000 and of 200,000 random words, which the List
//   copies, beside the same words put into a vector at the place a binary search finds,
//   with the same case-insensitive order. The List's order is checked against the vector's.
// Arguments: the appended count (default 1000000), then the sorted counts (default
// 100000 200000).
#include "list_bench.h"
#include <kel/list.h>
#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace {

using namespace kel::bench;

LONG InsertSingle(Object *list, const char *entry, LONG position) {
    return LONG(IIntuition->IDoMethod(list, KELM_List_InsertSingle, reinterpret_cast<ULONG>(entry), ULONG(position)));
}

// The List's default order: case folded to capitals, as the C library's compare does for
// these letters.
int Fold(const char *a, const char *b) { return strcasecmp(a, b); }

} // namespace

int main(int argc, char **argv) {
    const int appended = argc > 1 ? std::atoi(argv[1]) : 1000000;
    std::vector<int> sortedSizes;
    for (int k = 2; k < argc; k++) sortedSizes.push_back(std::atoi(argv[k]));
    if (sortedSizes.empty()) sortedSizes = {100000, 200000};
    if (appended < 10 || std::any_of(sortedSizes.begin(), sortedSizes.end(), [](int n) { return n < 1; })) {
        std::fprintf(stderr, "usage: kel_list_insert_bench [APPENDED [SORTED...]]\n");
        return 1;
    }
    System system;
    if (!system.Boot("kel_list_insert_bench")) return 1;
    int failures = 0;

    const std::vector<std::string> words = RandomWords(appended);
    Object *one = system.New("List.kel");
    if (!one) return 1;
    const double whole = Millis([&] {
        for (const std::string &w : words) InsertSingle(one, w.c_str(), -3);
    });
    failures += Entries(one) != ULONG(appended);
    system.Dispose(one);
    double tenths = 0;
    for (int part = 0; part < 10; part++) {
        Object *list = system.New("List.kel");
        if (!list) return 1;
        tenths += Millis([&] {
            for (int i = part * (appended / 10); i < (part + 1) * (appended / 10); i++) InsertSingle(list, words[size_t(i)].c_str(), -3);
        });
        failures += Entries(list) != ULONG(appended / 10);
        system.Dispose(list);
    }
    std::printf("append %d: %9.1f ms; 10 x %d: %9.1f ms; ratio %5.2f%s\n", appended, whole, appended / 10, tenths,
                whole / tenths, failures ? "  (ENTRIES MISSING)" : "");

    // The List copies the strings into its pool, as a program handing it its texts does.
    const TagItem copies[] = {{KELA_List_ConstructHook, ULONG(-1)}, {KELA_List_DestructHook, ULONG(-1)}, {TAG_DONE, 0}};
    for (int n : sortedSizes) {
        const std::vector<std::string> sortedWords = RandomWords(n, 4711);
        Object *list = system.New("List.kel", copies);
        if (!list) return 1;
        const double listTime = Millis([&] {
            for (const std::string &w : sortedWords) InsertSingle(list, w.c_str(), -2);
        });
        std::vector<const char *> vector;
        const double vectorTime = Millis([&] {
            for (const std::string &w : sortedWords) {
                const char *e = w.c_str();
                vector.insert(std::lower_bound(vector.begin(), vector.end(), e,
                                               [](const char *a, const char *b) { return Fold(a, b) < 0; }),
                              e);
            }
        });
        const ULONG *entries = nullptr;
        IIntuition->GetAttr(KELA_List_EntryArray, list, reinterpret_cast<ULONG *>(&entries));
        int misplaced = Entries(list) == ULONG(n) ? 0 : 1;
        for (int i = 0; !misplaced && i < n; i++)
            if (Fold(reinterpret_cast<const char *>(entries[i] & KEL_LISTENTRY_MASK), vector[size_t(i)]) != 0) misplaced++;
        std::printf("sorted insert %d: List %9.1f ms, vector %9.1f ms, ratio %5.2f%s\n", n, listTime, vectorTime,
                    listTime / vectorTime, misplaced ? "  (ORDER DIFFERS)" : "");
        failures += misplaced;
        system.Dispose(list);
    }
    return failures ? 1 : 0;
}
