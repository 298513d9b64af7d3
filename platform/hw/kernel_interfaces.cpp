// The kernel's "mmu" and "debug" interfaces: further named interfaces of the kernel base,
// added at boot beside its "main" one.
#include "mmu_methods.h"
#include "../exec/kernel.h"
#include <tavro/hw.h>
#include <array>
#include <atomic>
#include <cstdlib>
#include <type_traits>
#include <tavro/vectors.h>

namespace tavro {
namespace hw {
namespace {

std::atomic<ULONG> gDebugLevel{0};

ULONG GetDebugLevel(DebugIFace *) { return gDebugLevel.load(); }
ULONG SetDebugLevel(DebugIFace *, ULONG level) { return gDebugLevel.exchange(level); }

// Vectors filled from the slot lists, so a slot can only hold the function of its own
// name and signature. Slots 0-3 stay empty: the kernel's Obtain and Release serve them.
constexpr char kLogMMUIFace[] = "mmu";
const APTR *MMUVector() {
    static const APTR *const vector =
        tavro::frame::MainVector<MMUIFace, TAVRO_MMU_SLOTS, kLogMMUIFace, tavro::frame::Counting::Kernel,
        TAVRO_SLOT(MMUIFace, GetPhysicalAddress, mmu::GetPhysicalAddress),
        TAVRO_SLOT(MMUIFace, GetMemoryAttrs, mmu::GetMemoryAttrs),
        TAVRO_SLOT(MMUIFace, SetMemoryAttrs, mmu::SetMemoryAttrs),
        TAVRO_SLOT(MMUIFace, StartDMA, mmu::StartDMA),
        TAVRO_SLOT(MMUIFace, GetDMAList, mmu::GetDMAList),
        TAVRO_SLOT(MMUIFace, EndDMA, mmu::EndDMA)>;
    return vector;
}

constexpr char kLogDebugIFace[] = "debug";
const APTR *DebugVector() {
    static const APTR *const vector =
        tavro::frame::MainVector<DebugIFace, TAVRO_DEBUG_SLOTS, kLogDebugIFace, tavro::frame::Counting::Kernel,
        TAVRO_SLOT(DebugIFace, GetDebugLevel, GetDebugLevel),
        TAVRO_SLOT(DebugIFace, SetDebugLevel, SetDebugLevel)>;
    return vector;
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
