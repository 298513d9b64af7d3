#ifndef TAVRO_TESTING_DEEP_TREE_H
#define TAVRO_TESTING_DEEP_TREE_H
// Host trees for tests of walks that must hold at any depth: a chain of directories of
// one name, made on the host below a folder, each level holding what the test writes.
#include <sys/stat.h>
#include <functional>
#include <string>

namespace tavro::testing {

// One chain: its top folder's name, the name of every directory below it, how many.
struct DeepTree {
    const char *top;
    std::string part;
    int depth;
};

// Makes the top folder at `host` and the chain below it; `level` is called with each new
// directory's host path and its number (1 for the first below the top). The deepest
// directory's path, or empty when one could not be made.
inline std::string MakeChain(std::string host, const DeepTree &tree,
                             const std::function<void(const std::string &, int)> &level = {}) {
    if (mkdir(host.c_str(), 0777) != 0) return {};
    for (int n = 1; n <= tree.depth; n++) {
        host += "/" + tree.part;
        if (mkdir(host.c_str(), 0777) != 0) return {};
        if (level) level(host, n);
    }
    return host;
}

} // namespace tavro::testing

#endif
