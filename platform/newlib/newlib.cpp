// "newlib.library": the C library's interface as modules open it. Modules call the C
// library directly; the library is here so that their open of it succeeds.
#include "../core/platform_library.h"

namespace tavro {
namespace {

Library *Create() {
    PlatformLibrarySpec spec = LibrarySpec("newlib.library", 53, 30, "newlib.library 53.30 (21.12.2026)",
                                           sizeof(Library), NT_LIBRARY, nullptr);
    return MakePlatformLibrary(spec);
}

} // namespace

void RegisterNewlibLibrary() { RegisterBuiltinLibrary("newlib.library", Create); }

} // namespace tavro
