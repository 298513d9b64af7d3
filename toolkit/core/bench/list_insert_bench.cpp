// How fast a List takes entries one at a time, in the same run, first for Lists that are
// not shown, then for Lists shown in a Listview of an open window (two columns measured
// from their texts: the word and its length), as a program fills a list a person sees:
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
#include <cstring>
#include <strings.h>

namespace {

using namespace kel::bench;

LONG InsertSingle(Object *list, const char *entry, LONG position) {
    return LONG(IIntuition->IDoMethod(list, KELM_List_InsertSingle, reinterpret_cast<ULONG>(entry), ULONG(position)));
}

// The List's default order: case folded to capitals, as the C library's compare does for
// these letters.
int Fold(const char *a, const char *b) { return strcasecmp(a, b); }

// The shown Lists' columns: the word, and its length.
ULONG WordAndLength(Hook *, APTR texts, APTR entry) {
    static char length[12];
    auto *slots = static_cast<const char **>(texts);
    if (!entry) {
        slots[0] = "Word", slots[1] = "Length";
        return 0;
    }
    std::snprintf(length, sizeof length, "%u", unsigned(std::strlen(static_cast<const char *>(entry))));
    slots[0] = static_cast<const char *>(entry);
    slots[1] = length;
    return 0;
}
Hook wordAndLength{{}, WordAndLength, nullptr, nullptr};

// A List for one measure, shown in a window of the desk when one is given; the window (or
// the List itself) is handed to Done.
struct Subject {
    Object *list = nullptr, *window = nullptr;
};
Subject Make(System &system, Desk *desk, bool copies) {
    const TagItem tags[] = {{KELA_List_ConstructHook, copies ? ULONG(-1) : 0},
                            {KELA_List_DestructHook, copies ? ULONG(-1) : 0},
                            {desk ? KELA_List_Format : TAG_IGNORE, ULONG("BAR,")},
                            {desk ? KELA_List_DisplayHook : TAG_IGNORE, ULONG(&wordAndLength)},
                            {TAG_DONE, 0}};
    Subject s;
    s.list = system.New("List.kel", copies ? tags : tags + 2);
    if (s.list && desk) s.window = desk->Show(s.list);
    if (desk && !s.window) s.list = nullptr;
    return s;
}
void Done(System &system, Desk *desk, const Subject &s) {
    if (s.window) desk->Close(s.window);
    else system.Dispose(s.list);
}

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
    if (!system.Boot("kel_list_insert_bench", WithFonts({}, TAVRO_SYS_DIR))) return 1;
    Desk desk(system);
    if (!desk) return 1;
    int failures = 0;

    const std::vector<std::string> words = RandomWords(appended);
    for (Desk *shown : {static_cast<Desk *>(nullptr), &desk}) {
        const char *state = shown ? "shown" : "not shown";
        const Subject one = Make(system, shown, false);
        if (!one.list) return 1;
        const double whole = Millis([&] {
            for (const std::string &w : words) InsertSingle(one.list, w.c_str(), -3);
        });
        failures += Entries(one.list) != ULONG(appended);
        Done(system, shown, one);
        double tenths = 0;
        for (int part = 0; part < 10; part++) {
            const Subject s = Make(system, shown, false);
            if (!s.list) return 1;
            tenths += Millis([&] {
                for (int i = part * (appended / 10); i < (part + 1) * (appended / 10); i++)
                    InsertSingle(s.list, words[size_t(i)].c_str(), -3);
            });
            failures += Entries(s.list) != ULONG(appended / 10);
            Done(system, shown, s);
        }
        std::printf("%-9s append %d: %9.1f ms; 10 x %d: %9.1f ms; ratio %5.2f%s\n", state, appended, whole, appended / 10,
                    tenths, whole / tenths, failures ? "  (ENTRIES MISSING)" : "");
        std::fflush(stdout);

        // The List copies the strings into its pool, as a program handing it its texts does.
        for (int n : sortedSizes) {
            const std::vector<std::string> sortedWords = RandomWords(n, 4711);
            const Subject s = Make(system, shown, true);
            if (!s.list) return 1;
            const double listTime = Millis([&] {
                for (const std::string &w : sortedWords) InsertSingle(s.list, w.c_str(), -2);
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
            IIntuition->GetAttr(KELA_List_EntryArray, s.list, reinterpret_cast<ULONG *>(&entries));
            int misplaced = Entries(s.list) == ULONG(n) ? 0 : 1;
            for (int i = 0; !misplaced && i < n; i++)
                if (Fold(reinterpret_cast<const char *>(entries[i] & KEL_LISTENTRY_MASK), vector[size_t(i)]) != 0) misplaced++;
            std::printf("%-9s sorted insert %d: List %9.1f ms, vector %9.1f ms, ratio %5.2f%s\n", state, n, listTime,
                        vectorTime, listTime / vectorTime, misplaced ? "  (ORDER DIFFERS)" : "");
            std::fflush(stdout);
            failures += misplaced;
            Done(system, shown, s);
        }
    }
    return failures ? 1 : 0;
}
