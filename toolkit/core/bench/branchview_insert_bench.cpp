// How fast a tree list takes nodes one at a time, in the same run: 100,000 leaves inserted
// at the tail of the root beside 10,000 into each of ten trees, and a chain of 10,000
// levels (each node an open list node inserted under the one before) beside ten chains of
// 1,000, which is what the larger costs when insertion is linear. Arguments: the two
// larger sizes (default 100000 10000).
#include "list_bench.h"
#include <kel/branchview.h>
#include <cstdlib>

namespace {

using namespace kel::bench;

// Inserts n nodes into a new tree, each at the tail of the root or under the node before;
// the milliseconds it took, or -1 when a node was refused.
double Build(System &system, int n, bool chain) {
    Object *tree = system.New("Branchview.kcc");
    if (!tree) return -1;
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
    system.Dispose(tree);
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
    if (!system.Boot("kel_branchview_insert_bench", {{KELLOCALE_FILE, "Libs/kellocale.library"},
                                                      {BRANCHVIEW_FILE, "Libs/kel/Branchview.kcc"}}))
        return 1;
    int failures = 0;
    for (bool chain : {false, true}) {
        const int n = chain ? levels : leaves;
        const double whole = Build(system, n, chain);
        double tenths = 0;
        for (int k = 0; k < 10 && tenths >= 0; k++) {
            const double part = Build(system, n / 10, chain);
            tenths = part < 0 ? -1 : tenths + part;
        }
        if (whole < 0 || tenths < 0) {
            std::printf("%s: a node was refused\n", chain ? "chain" : "tail");
            failures++;
            continue;
        }
        std::printf("%s %d: %9.1f ms; 10 x %d: %9.1f ms; ratio %5.2f\n", chain ? "chain of" : "tail inserts", n, whole,
                    n / 10, tenths, whole / tenths);
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}
