// How fast a tree list takes nodes one at a time, in the same run: 100,000 leaves inserted
// at the tail of the root beside 10,000 into each of ten trees, and a chain of 10,000
// levels (each node an open list node inserted under the one before) beside ten chains of
// 1,000, which is what the larger costs when insertion is linear; first for trees that are
// not shown, then for trees shown in a Listview of an open window: with the one column the
// class gives, and with two columns measured from their texts (the tree and the node's
// number). Arguments: the two larger sizes (default 100000 10000).
#include "list_bench.h"
#include <kel/branchview.h>
#include <cstdlib>

namespace {

using namespace kel::bench;

// The second column of the measured trees: the node's number.
ULONG NodeNumber(Hook *, APTR texts, APTR node) {
    auto *slots = static_cast<const char **>(texts);
    if (!node) {
        slots[0] = "Node", slots[1] = "Number";
        return 0;
    }
    const char *name = static_cast<TreeNode *>(node)->tn_Name;
    slots[0] = nullptr;  // the tree column shows the name
    slots[1] = name + 4; // the digits after "node"
    return 0;
}
Hook nodeNumber{{}, NodeNumber, nullptr, nullptr};

// Inserts n nodes into a new tree (shown in a window of the desk when one is given, with two
// measured columns when asked), each at the tail of the root or under the node before; the
// milliseconds it took, or -1 when a node was refused.
double Build(System &system, Desk *desk, bool measured, int n, bool chain) {
    const TagItem columns[] = {{KELA_Branchview_Format, ULONG("BAR,")}, {KELA_Branchview_DisplayHook, ULONG(&nodeNumber)},
                               {TAG_DONE, 0}};
    Object *tree = system.New("Branchview.kcc", measured ? columns : nullptr);
    Object *win = tree && desk ? desk->Show(tree) : nullptr;
    if (!tree || (desk && !win)) return -1;
    std::vector<std::string> names;
    for (int i = 0; i < n; i++) names.push_back("node" + std::to_string(i));
    bool refused = false;
    const double ms = Millis([&] {
        TreeNode *parent = nullptr;
        for (const std::string &name : names) {
            const ULONG flags = chain ? KELV_Branchview_Flag_List | KELV_Branchview_Flag_Open : 0;
            auto *made = reinterpret_cast<TreeNode *>(IIntuition->IDoMethod(tree, KELM_Branchview_Insert, ULONG(name.c_str()), 0,
                                                                            ULONG(chain ? parent : nullptr),
                                                                            ULONG(KELV_Branchview_Tail), flags));
            refused |= !made;
            if (chain) parent = made;
        }
    });
    refused |= Entries(tree) != ULONG(n);
    if (win) desk->Close(win);
    else system.Dispose(tree);
    return refused ? -1 : ms;
}

} // namespace

int main(int argc, char **argv) {
    const int leaves = argc > 1 ? std::atoi(argv[1]) : 100000, levels = argc > 2 ? std::atoi(argv[2]) : 10000;
    if (leaves < 10 || levels < 10) {
        std::fprintf(stderr, "usage: kel_branchview_insert_bench [LEAVES [LEVELS]] (at least 10 each)\n");
        return 1;
    }
    System system;
    if (!system.Boot("kel_branchview_insert_bench", WithFonts({{KELLOCALE_FILE, "Libs/kellocale.library"},
                                                                {BRANCHVIEW_FILE, "Libs/kel/Branchview.kcc"}},
                                                               TAVRO_SYS_DIR)))
        return 1;
    Desk desk(system);
    if (!desk) return 1;
    int failures = 0;
    struct Row {
        Desk *desk;
        bool measured;
        const char *state;
    };
    for (const Row &row : {Row{nullptr, false, "not shown"}, Row{&desk, false, "shown"}, Row{&desk, true, "shown, 2 measured columns"}})
        for (bool chain : {false, true}) {
            const int n = chain ? levels : leaves;
            const double whole = Build(system, row.desk, row.measured, n, chain);
            double tenths = 0;
            for (int k = 0; k < 10 && tenths >= 0; k++) {
                const double part = Build(system, row.desk, row.measured, n / 10, chain);
                tenths = part < 0 ? -1 : tenths + part;
            }
            if (whole < 0 || tenths < 0) {
                std::printf("%s, %s: a node was refused\n", row.state, chain ? "chain" : "tail");
                failures++;
                continue;
            }
            std::printf("%-26s %s %d: %9.1f ms; 10 x %d: %9.1f ms; ratio %5.2f\n", row.state,
                        chain ? "chain of" : "tail inserts", n, whole, n / 10, tenths, whole / tenths);
            std::fflush(stdout);
        }
    return failures ? 1 : 0;
}
