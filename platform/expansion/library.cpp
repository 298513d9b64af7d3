// expansion.library: a platform library built into libtavro with two interfaces, "main"
// (the machine query) and "pci" (the bus), made on its first open.
#include "expansion_private.h"
#include "../core/platform_library.h"
#include "../core/tagwalk.h"
#include "../exec/kernel.h"
#include "../hw/machine.h"
#include <tavro/hw.h>
#include <array>
#include <cstdarg>
#include <type_traits>

namespace tavro {
namespace expansion {

ULONG GetMachineInfo(ExpansionIFace *, const TagItem *tags) {
    ULONG answered = 0;
    while (TagItem *t = NextTag(&tags)) {
        if (!t->ti_Data) continue;
        switch (t->ti_Tag) {
        case GMIT_Machine:
            *reinterpret_cast<ULONG *>(t->ti_Data) = hw::MachineKind();
            answered++;
            break;
        case GMIT_MachineString:
            *reinterpret_cast<CONST_STRPTR *>(t->ti_Data) = hw::MachineNameText();
            answered++;
            break;
        default: break;
        }
    }
    return answered;
}

ULONG GetMachineInfoTags(ExpansionIFace *self, ULONG tag1, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, tag1);
    tags.collect(tag1, ap);
    va_end(ap);
    return self->GetMachineInfo(tags.items);
}

} // namespace expansion

namespace {

const char kExpansionName[] = "expansion.library";
const char kExpansionId[] = "expansion 53.2 (21.12.2026)";
constexpr UWORD kExpansionVersion = 53;
constexpr UWORD kExpansionRevision = 2;

// Vectors filled from the slot lists: a slot only takes the method of its own name and
// signature. Slots 0-3 stay empty for the kernel's Obtain and Release.
const APTR *MainVector() {
    static const auto vector = [] {
        std::array<APTR, TAVRO_EXPANSION_SLOTS + 1> v{};
#define TAVRO_EXPANSION_FILL(slot, name, sig) \
    static_assert(std::is_same_v<decltype(&expansion::name), decltype(std::declval<ExpansionIFace &>().name.fn)>); \
    v[slot] = reinterpret_cast<APTR>(expansion::name);
#define TAVRO_EXPANSION_SKIP(first, last)
        TAVRO_EXPANSION_METHODS(TAVRO_EXPANSION_FILL, TAVRO_EXPANSION_SKIP)
#undef TAVRO_EXPANSION_FILL
        v[TAVRO_EXPANSION_SLOTS] = reinterpret_cast<APTR>(-1);
        return v;
    }();
    return vector.data();
}

const APTR *PciVector() {
    static const auto vector = [] {
        std::array<APTR, TAVRO_PCI_SLOTS + 1> v{};
#define TAVRO_PCI_FILL(slot, name, sig) \
    static_assert(std::is_same_v<decltype(&expansion::name), decltype(std::declval<PCIIFace &>().name.fn)>); \
    v[slot] = reinterpret_cast<APTR>(expansion::name);
        TAVRO_PCI_METHODS(TAVRO_PCI_FILL, TAVRO_EXPANSION_SKIP)
#undef TAVRO_PCI_FILL
#undef TAVRO_EXPANSION_SKIP
        v[TAVRO_PCI_SLOTS] = reinterpret_cast<APTR>(-1);
        return v;
    }();
    return vector.data();
}

Library *CreateExpansionLibrary() {
    PlatformLibrarySpec spec = LibrarySpec(kExpansionName, kExpansionVersion, kExpansionRevision, kExpansionId,
                                           sizeof(Library), NT_LIBRARY, MainVector());
    Library *lib = MakePlatformLibrary(spec);
    if (!lib) return nullptr;
    // The second interface of the same base.
    TagItem tags[] = {{MIT_Name, ULONG("pci")}, {MIT_VectorTable, ULONG(PciVector())}, {MIT_Version, 1}, {TAG_DONE, 0}};
    Interface *pci = gIExec->MakeInterface(lib, tags);
    if (pci) gIExec->AddInterface(lib, pci);
    else KernelLog("expansion: cannot make the \"pci\" interface\n");
    return lib;
}

} // namespace

void RegisterExpansionLibrary() { RegisterBuiltinLibrary(kExpansionName, CreateExpansionLibrary); }

} // namespace tavro
