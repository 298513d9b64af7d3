#ifndef TAVRO_BENCH_TREE_H
#define TAVRO_BENCH_TREE_H
// A benchmark's own system tree: a fresh folder below the host's temporary folder, removed
// with everything in it when the benchmark ends. Empty, with a message naming the
// benchmark, when it cannot be made.
#include <tavro/host.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavro {

inline std::string MakeBenchTree(const char *benchName) {
    static std::string root;
    std::string made = (std::filesystem::temp_directory_path() / "tavro-bench-XXXXXX").string();
    if (!mkdtemp(made.data())) {
        std::fprintf(stderr, "%s: temporary tree: ", benchName);
        std::perror("");
        return "";
    }
    root = made;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    });
    return root;
}

// Boots the platform in a tree made so; NULL when the tree cannot be made.
inline ExecIFace *BootInBenchTree(const char *benchName) {
    static const std::string root = MakeBenchTree(benchName); // the boot keeps its path
    if (root.empty()) return nullptr;
    BootOptions options;
    options.root = root.c_str();
    return Boot(options);
}

} // namespace tavro

#endif
