#ifndef PIXELENGINE_BENCH_BOOT_H
#define PIXELENGINE_BENCH_BOOT_H
// What every pixel-engine benchmark does first: boot the platform in a temporary tree of
// its own and start the engine on it. False, with a message naming the benchmark, when
// either step fails.
#include <pixelengine/engine.h>
#include <proto/exec.h>
#include <interfaces/mmu.h>
#include <interfaces/utility.h>
#include <exec/execbase.h>
#include <tavro/host.h>
#include <tavro/bench_tree.h>
#include <cstdio>
#include <string>

inline bool BootPixelEngineForBench(const char *benchName) {
    static const std::string root = tavro::MakeBenchTree(benchName); // the boot keeps its path
    if (root.empty()) return false;
    tavro::BootOptions options;
    options.root = root.c_str();
    IExec = tavro::Boot(options);
    SysBase = reinterpret_cast<ExecBase *>(IExec->Data.LibBase);
    Library *utilityBase = IExec->OpenLibrary("utility.library", 0);
    auto *utility = utilityBase ? reinterpret_cast<UtilityIFace *>(IExec->GetInterface(utilityBase, "main", 1, nullptr)) : nullptr;
    auto *mmu = reinterpret_cast<MMUIFace *>(IExec->GetInterface(&SysBase->LibNode, "mmu", 1, nullptr));
    if (!utility || !mmu || !pixelengine::StartPixelEngine(IExec, utility, mmu)) {
        std::fprintf(stderr, "%s: the engine does not start\n", benchName);
        return false;
    }
    return true;
}

#endif
