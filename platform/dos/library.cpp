// dos.library: a platform library built into libtavro, made on its first open. Its
// "main" vector is assembled from the topic installers in the slot order of
// interfaces/dos.h; unfilled slots say which they are when called.
#include "dos_private.h"
#include "doslist_private.h"
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <utility>

namespace tavro {
namespace dos {

DOSIFace *gIDOS = nullptr;
DosLibrary *gDOSBase = nullptr;

} // namespace dos

namespace {

const char kDosName[] = "dos.library";
const char kDosId[] = "dos 53.1 (21.12.2026)";
constexpr UWORD kDosVersion = 53;
constexpr UWORD kDosRevision = 1;

template <int K> ULONG ReservedDosSlot() {
    KernelLog("dos: interface slot %d (offset %d) has no method\n", K, IFACE_SLOT_OFFSET(K));
    return 0;
}
template <int... K> void FillReserved(APTR *slots, std::integer_sequence<int, K...>) {
    ((slots[K] = reinterpret_cast<APTR>(ReservedDosSlot<K>)), ...);
}

const APTR *DosVector() {
    static const auto *vector = [] {
        // The installers write typed slots into a staging interface; its slot area is
        // then the vector handed to the kernel.
        static DOSIFace staging;
        APTR *slots = reinterpret_cast<APTR *>(reinterpret_cast<char *>(&staging) + IFACE_SLOT_OFFSET(0));
        FillReserved(slots, std::make_integer_sequence<int, TAVRO_DOS_SLOTS>());
        for (int k = 0; k < 4; k++) slots[k] = nullptr;
        using namespace dos;
        InstallFileMethods(&staging);
        InstallStreamMethods(&staging);
        InstallLockMethods(&staging);
        InstallExamineMethods(&staging);
        InstallObjectMethods(&staging);
        InstallDosObjectMethods(&staging);
        InstallErrorMethods(&staging);
        InstallDosListMethods(&staging);
        InstallDateMethods(&staging);
        InstallArgsMethods(&staging);
        InstallPatternMethods(&staging);
        InstallPathMethods(&staging);
        InstallVarMethods(&staging);
        InstallNotifyMethods(&staging);
        InstallProcessMethods(&staging);
        InstallSegmentMethods(&staging);
        InstallRequesterMethods(&staging);
        static APTR v[TAVRO_DOS_SLOTS + 1];
        for (int k = 0; k < TAVRO_DOS_SLOTS; k++) v[k] = slots[k];
        v[TAVRO_DOS_SLOTS] = reinterpret_cast<APTR>(-1);
        return v;
    }();
    return vector;
}

Library *CreateDosLibrary() {
    PlatformLibrarySpec spec{};
    spec.name = kDosName;
    spec.version = kDosVersion;
    spec.revision = kDosRevision;
    spec.idString = kDosId;
    spec.baseSize = sizeof(DosLibrary);
    spec.nodeType = NT_LIBRARY;
    spec.mainVector = DosVector();
    Library *lib = MakePlatformLibrary(spec);
    if (!lib) return nullptr;
    dos::gDOSBase = reinterpret_cast<DosLibrary *>(lib);
    dos::gIDOS = reinterpret_cast<DOSIFace *>(MainInterfaceOf(lib));
    dos::InitDosList();
    dos::AdoptBootProcess();
    return lib;
}

} // namespace

void RegisterDosLibrary() { RegisterBuiltinLibrary(kDosName, CreateDosLibrary); }

} // namespace tavro
