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
#include <tavro/vectors.h>

namespace tavro {
namespace expansion {

// Each tag carries in ti_Data the address its answer is written to, and the result is the number
// of answers written. A list of GMIT_Machine, an unknown tag and GMIT_MachineString, all with
// addresses, gives 2. A tag that appears twice is answered and counted twice.
ULONG GetMachineInfo(ExpansionIFace *, const TagItem *tags) {
    ULONG answered = 0;
    while (TagItem *t = NextTag(&tags)) {
        // A zero address is skipped ahead of the switch, so such a tag is neither written to nor
        // counted.
        if (!t->ti_Data) continue;
        switch (t->ti_Tag) {
        case GMIT_Machine:
            *reinterpret_cast<ULONG *>(t->ti_Data) = hw::MachineKind();
            answered++;
            break;
        // Stores the pointer that MachineNameText returns and copies no characters, so the
        // caller's variable must have room for a pointer and the text is not the caller's to free.
        case GMIT_MachineString:
            *reinterpret_cast<CONST_STRPTR *>(t->ti_Data) = hw::MachineNameText();
            answered++;
            break;
        default: break;
        }
    }
    return answered;
}

// The arguments after self are tag and data pairs ending in TAG_DONE. tag1 is handed to collect
// separately because va_start begins with the argument after it.
ULONG GetMachineInfoTags(ExpansionIFace *self, ULONG tag1, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, tag1);
    tags.collect(tag1, ap);
    va_end(ap);
    // Called through self and not directly, so a method installed in the GetMachineInfo slot also
    // receives the varargs calls. The tag array is local and lives until this call returns.
    return self->GetMachineInfo(tags.items);
}

} // namespace expansion

namespace {

const char kExpansionName[] = "expansion.library";
const char kExpansionId[] = "expansion 53.2 (21.12.2026)";
// OpenLibrary compares the wanted version with this: asking for 51 succeeds, asking for 54 fails.
// The id string above repeats version and revision as text, so the three change together.
constexpr UWORD kExpansionVersion = 53;
constexpr UWORD kExpansionRevision = 2;

// Vectors filled from the slot lists: a slot only takes the method of its own name and
// signature. Slots 0-3 stay empty for the kernel's Obtain and Release.
constexpr char kLogExpansionIFace[] = "expansion";
// The static local is set on the first call, and later calls return the same pointer.
const APTR *MainVector() {
    static const APTR *const vector =
        tavro::frame::MainVector<ExpansionIFace, TAVRO_EXPANSION_SLOTS, kLogExpansionIFace, tavro::frame::Counting::Kernel,
        TAVRO_SLOT(ExpansionIFace, GetMachineInfo, expansion::GetMachineInfo),
        TAVRO_SLOT(ExpansionIFace, GetMachineInfoTags, expansion::GetMachineInfoTags)>;
    return vector;
}

// A named array because a string literal cannot be a template argument.
constexpr char kLogPCIIFace[] = "pci";
// Pairs each bus method with its slot. FindDeviceTagList has slot 4, the first after the kernel's
// four, and callers that replace a method by slot offset depend on that position.
const APTR *PciVector() {
    static const APTR *const vector =
        tavro::frame::MainVector<PCIIFace, TAVRO_PCI_SLOTS, kLogPCIIFace, tavro::frame::Counting::Kernel,
        TAVRO_SLOT(PCIIFace, FindDeviceTagList, expansion::FindDeviceTagList),
        TAVRO_SLOT(PCIIFace, FindDeviceTags, expansion::FindDeviceTags),
        TAVRO_SLOT(PCIIFace, FreeDevice, expansion::FreeDevice),
        TAVRO_SLOT(PCIIFace, ReadConfigByte, expansion::ReadConfigByte),
        TAVRO_SLOT(PCIIFace, ReadConfigWord, expansion::ReadConfigWord),
        TAVRO_SLOT(PCIIFace, ReadConfigLong, expansion::ReadConfigLong),
        TAVRO_SLOT(PCIIFace, WriteConfigByte, expansion::WriteConfigByte),
        TAVRO_SLOT(PCIIFace, WriteConfigWord, expansion::WriteConfigWord),
        TAVRO_SLOT(PCIIFace, WriteConfigLong, expansion::WriteConfigLong),
        TAVRO_SLOT(PCIIFace, GetResourceRange, expansion::GetResourceRange),
        TAVRO_SLOT(PCIIFace, FreeResourceRange, expansion::FreeResourceRange),
        TAVRO_SLOT(PCIIFace, MapInterrupt, expansion::MapInterrupt),
        TAVRO_SLOT(PCIIFace, LockDevice, expansion::LockDevice),
        TAVRO_SLOT(PCIIFace, UnlockDevice, expansion::UnlockDevice),
        TAVRO_SLOT(PCIIFace, GetAddress, expansion::GetAddress),
        TAVRO_SLOT(PCIIFace, InByte, expansion::InByte),
        TAVRO_SLOT(PCIIFace, InWord, expansion::InWord),
        TAVRO_SLOT(PCIIFace, InLong, expansion::InLong),
        TAVRO_SLOT(PCIIFace, OutByte, expansion::OutByte),
        TAVRO_SLOT(PCIIFace, OutWord, expansion::OutWord),
        TAVRO_SLOT(PCIIFace, OutLong, expansion::OutLong),
        TAVRO_SLOT(PCIIFace, InWords, expansion::InWords),
        TAVRO_SLOT(PCIIFace, OutWords, expansion::OutWords),
        TAVRO_SLOT(PCIIFace, InLongs, expansion::InLongs),
        TAVRO_SLOT(PCIIFace, OutLongs, expansion::OutLongs)>;
    return vector;
}

// The "main" vector travels in the spec, while "pci" needs an existing base and is made
// afterwards. A null return means that the base itself could not be made.
Library *CreateExpansionLibrary() {
    PlatformLibrarySpec spec = LibrarySpec(kExpansionName, kExpansionVersion, kExpansionRevision, kExpansionId,
                                           sizeof(Library), NT_LIBRARY, MainVector());
    Library *lib = MakePlatformLibrary(spec);
    if (!lib) return nullptr;
    // The second interface of the same base.
    TagItem tags[] = {{MIT_Name, ULONG("pci")}, {MIT_VectorTable, ULONG(PciVector())}, {MIT_Version, 1}, {TAG_DONE, 0}};
    Interface *pci = gIExec->MakeInterface(lib, tags);
    // Failure here is logged and not fatal: the base is still returned, with "main" usable and no
    // "pci" added to it.
    if (pci) gIExec->AddInterface(lib, pci);
    else KernelLog("expansion: cannot make the \"pci\" interface\n");
    return lib;
}

} // namespace

void RegisterExpansionLibrary() { RegisterBuiltinLibrary(kExpansionName, CreateExpansionLibrary); }

} // namespace tavro
