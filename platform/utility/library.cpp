// utility.library: a platform library built into libtavro, made on its first open.
#include "utility_private.h"
#include "../core/platform_library.h"
#include <tavro/vectors.h>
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

constexpr char kLogName[] = "utility";

// The "main" vector in slot order; each method is checked against its slot's type.
const APTR *UtilityVector() {
    static const APTR *vector = frame::BuildMainVector<UtilityIFace, TAVRO_UTILITY_SLOTS, kLogName>([](UtilityIFace *v) {
#define TAVRO_FILL_SLOT(slot, name, sig) v->name.fn = utility::name;
#define TAVRO_KEEP_RESERVED(first, last)
        TAVRO_UTILITY_METHODS(TAVRO_FILL_SLOT, TAVRO_KEEP_RESERVED)
#undef TAVRO_FILL_SLOT
#undef TAVRO_KEEP_RESERVED
    });
    return vector;
}

Library *CreateUtilityLibrary() {
    PlatformLibrarySpec spec = LibrarySpec(kUtilityName, kUtilityVersion, kUtilityRevision, kUtilityId,
                                           sizeof(Library), NT_LIBRARY, UtilityVector());
    return MakePlatformLibrary(spec);
}

} // namespace

void RegisterUtilityLibrary() { RegisterBuiltinLibrary(kUtilityName, CreateUtilityLibrary); }

} // namespace tavro
