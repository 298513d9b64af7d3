// utility.library: a platform library built into libtavro, made on its first open.
#include "utility_private.h"
#include "../core/platform_library.h"
#include "../exec/kernel.h"

namespace tavro {
namespace utility {

// Identifiers come from the kernel's counter, so they are unique across both calls.
ULONG GetUniqueID(UtilityIFace *) { return gIExec->GetUniqueID(); }

} // namespace utility

namespace {

const char kUtilityName[] = "utility.library";
const char kUtilityId[] = "utility 53.1 (21.12.2026)";
constexpr UWORD kUtilityVersion = 53;
constexpr UWORD kUtilityRevision = 1;

ULONG ReservedUtilitySlot() {
    KernelLog("utility: a reserved interface slot was called\n");
    return 0;
}

// The "main" vector in slot order. Each method is checked against its slot's type.
const APTR *UtilityVector() {
    static const auto *vector = [] {
        static APTR v[TAVRO_UTILITY_SLOTS + 1];
        for (int k = 4; k < TAVRO_UTILITY_SLOTS; k++) v[k] = reinterpret_cast<APTR>(ReservedUtilitySlot);
#define TAVRO_UTILITY_FILL(slot, name, sig) \
    { \
        decltype(static_cast<UtilityIFace *>(nullptr)->name.fn) fn = utility::name; \
        v[slot] = reinterpret_cast<APTR>(fn); \
    }
#define TAVRO_UTILITY_KEEP_RESERVED(first, last)
        TAVRO_UTILITY_METHODS(TAVRO_UTILITY_FILL, TAVRO_UTILITY_KEEP_RESERVED)
#undef TAVRO_UTILITY_FILL
#undef TAVRO_UTILITY_KEEP_RESERVED
        v[TAVRO_UTILITY_SLOTS] = reinterpret_cast<APTR>(-1);
        return v;
    }();
    return vector;
}

Library *CreateUtilityLibrary() {
    PlatformLibrarySpec spec{};
    spec.name = kUtilityName;
    spec.version = kUtilityVersion;
    spec.revision = kUtilityRevision;
    spec.idString = kUtilityId;
    spec.baseSize = sizeof(Library);
    spec.nodeType = NT_LIBRARY;
    spec.mainVector = UtilityVector();
    return MakePlatformLibrary(spec);
}

} // namespace

void RegisterUtilityLibrary() { RegisterBuiltinLibrary(kUtilityName, CreateUtilityLibrary); }

} // namespace tavro
