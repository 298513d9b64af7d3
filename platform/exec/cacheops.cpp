// Cache maintenance. Host caches stay coherent for data, so data operations are only
// recorded (tests check that drivers ask for them); instruction-cache operations also
// flush for real, since generated code runs.
#include "kernel.h"
#include "memory/memory_private.h"
#include <tavro/host.h>
#include <deque>

namespace tavro {
namespace {

constexpr size_t kKeptOps = 4096;
constexpr ULONG kWholeCache = 0xFFFFFFFFu;

std::mutex gOpsLock;
std::deque<CacheOp> gOps;

void Record(APTR address, ULONG length, ULONG flags) {
    std::lock_guard<std::mutex> g(gOpsLock);
    gOps.push_back({address, length, flags});
    if (gOps.size() > kKeptOps) gOps.pop_front();
}

void FlushInstructions(uintptr_t start, ULONG len) {
    char *p = reinterpret_cast<char *>(start);
    __builtin___clear_cache(p, p + len);
}

void FlushAllCode() { memory::ForEachCodeBlock(FlushInstructions); }

// The 68k JIT's translations are an instruction cache too.
void TellJIT(APTR address, ULONG length, ULONG flags) {
    auto *hook = static_cast<Hook *>(gSysBase->ex_JITHook);
    if (!hook || !hook->h_Entry) return;
    JITCacheClear message{address, length, flags};
    hook->h_Entry(hook, address, &message);
}

void CacheClearU(ExecIFace *) {
    Record(nullptr, kWholeCache, CACRF_ClearI | CACRF_ClearD);
    FlushAllCode();
    TellJIT(nullptr, kWholeCache, CACRF_ClearI | CACRF_ClearD);
}

void CacheClearE(ExecIFace *, APTR address, ULONG length, ULONG flags) {
    Record(address, length, flags);
    if (!(flags & CACRF_ClearI)) return;
    uintptr_t start = reinterpret_cast<uintptr_t>(address);
    if (length == kWholeCache || !address) FlushAllCode();
    else if (length) FlushInstructions(start, ULONG(length > UINTPTR_MAX - start ? UINTPTR_MAX - start : length));
    if (length) TellJIT(address, address ? length : kWholeCache, flags);
}

} // namespace

std::vector<CacheOp> TakeCacheOps() {
    std::lock_guard<std::mutex> g(gOpsLock);
    std::vector<CacheOp> out(gOps.begin(), gOps.end());
    gOps.clear();
    return out;
}

void memory::InstallCacheMethods(ExecIFace *i) {
    i->CacheClearU.fn = CacheClearU;
    i->CacheClearE.fn = CacheClearE;
}

} // namespace tavro
