// "newlib.library": the C library's interface as modules open it. Modules call the C
// library directly; the library is here so that their open of it succeeds.
#include "../core/platform_library.h"

namespace tavro {
namespace {

Library *Create() {
    PlatformLibrarySpec spec{};
    spec.name = "newlib.library";
    spec.version = 53;
    spec.revision = 30;
    spec.idString = "newlib.library 53.30 (21.12.2026)";
    spec.baseSize = sizeof(Library);
    spec.nodeType = NT_LIBRARY;
    return MakePlatformLibrary(spec);
}

} // namespace

void RegisterNewlibLibrary() { RegisterBuiltinLibrary("newlib.library", Create); }

} // namespace tavro
