#ifndef TAVRO_BENCH_TREE_H
#define TAVRO_BENCH_TREE_H
// A benchmark's own system tree: a fresh folder below the host's temporary folder, removed
// with everything in it when the benchmark ends. Empty, with a message naming the
// benchmark, when it cannot be made.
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

} // namespace tavro

#endif
