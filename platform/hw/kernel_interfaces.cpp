// The kernel's "mmu" and "debug" interfaces: further named interfaces of the kernel base,
// added at boot beside its "main" one.
#include "mmu_methods.h"
#include "../exec/kernel.h"
#include <tavro/hw.h>
#include <array>
#include <atomic>
#include <cstdlib>
#include <type_traits>

namespace tavro {
namespace hw {
namespace {

std::atomic<ULONG> gDebugLevel{0};

ULONG GetDebugLevel(DebugIFace *) { return gDebugLevel.load(); }
ULONG SetDebugLevel(DebugIFace *, ULONG level) { return gDebugLevel.exchange(level); }

// Vectors filled from the slot lists, so a slot can only hold the function of its own
// name and signature. Slots 0-3 stay empty: the kernel's Obtain and Release serve them.
const APTR *MMUVector() {
    static const auto vector = [] {
        std::array<APTR, TAVRO_MMU_SLOTS + 1> v{};
#define TAVRO_MMU_FILL(slot, name, sig) \
    static_assert(std::is_same_v<decltype(&mmu::name), decltype(std::declval<MMUIFace &>().name.fn)>); \
    v[slot] = reinterpret_cast<APTR>(mmu::name);
#define TAVRO_MMU_SKIP(first, last)
        TAVRO_MMU_METHODS(TAVRO_MMU_FILL, TAVRO_MMU_SKIP)
#undef TAVRO_MMU_FILL
#undef TAVRO_MMU_SKIP
        v[TAVRO_MMU_SLOTS] = reinterpret_cast<APTR>(-1);
        return v;
    }();
    return vector.data();
}

const APTR *DebugVector() {
    static const auto vector = [] {
        std::array<APTR, TAVRO_DEBUG_SLOTS + 1> v{};
#define TAVRO_DEBUG_FILL(slot, name, sig) \
    static_assert(std::is_same_v<decltype(&name), decltype(std::declval<DebugIFace &>().name.fn)>); \
    v[slot] = reinterpret_cast<APTR>(name);
#define TAVRO_DEBUG_SKIP(first, last)
        TAVRO_DEBUG_METHODS(TAVRO_DEBUG_FILL, TAVRO_DEBUG_SKIP)
#undef TAVRO_DEBUG_FILL
#undef TAVRO_DEBUG_SKIP
        v[TAVRO_DEBUG_SLOTS] = reinterpret_cast<APTR>(-1);
        return v;
    }();
    return vector.data();
}

void AddKernelInterface(const char *name, const APTR *vector) {
    TagItem tags[] = {{MIT_Name, ULONG(name)}, {MIT_VectorTable, ULONG(vector)}, {MIT_Version, 1}, {TAG_DONE, 0}};
    Interface *iface = gIExec->MakeInterface(&gSysBase->LibNode, tags);
    if (!iface) {
        KernelLog("exec: cannot make the \"%s\" interface\n", name);
        return;
    }
    gIExec->AddInterface(&gSysBase->LibNode, iface);
}

} // namespace

void SetDebugLevel(ULONG level) { gDebugLevel = level; }
ULONG DebugLevel() { return gDebugLevel.load(); }

} // namespace hw

void InstallMMUAndDebugInterfaces() {
    if (const char *l = getenv("TAVRO_DEBUG_LEVEL"); l && *l) hw::gDebugLevel = ULONG(strtoul(l, nullptr, 0));
    hw::AddKernelInterface("mmu", hw::MMUVector());
    hw::AddKernelInterface("debug", hw::DebugVector());
}

} // namespace tavro
