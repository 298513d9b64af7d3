// iffparse.library: a platform library built into libtavro, made on its first open.
#include "iffparse_private.h"
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <interfaces/dos.h>

namespace tavro {
namespace iffparse {

IFFParseIFace *gIIFFParse = nullptr;

namespace {
DOSIFace *gIDOS = nullptr;
} // namespace

DOSIFace *Dos() { return gIDOS; }

} // namespace iffparse

namespace {

const char kIffName[] = "iffparse.library";
const char kIffId[] = "iffparse 53.1 (21.12.2026)";
constexpr UWORD kIffVersion = 53;
constexpr UWORD kIffRevision = 1;

ULONG ReservedIffSlot() {
    KernelLog("iffparse: a reserved interface slot was called\n");
    return 0;
}

const APTR *IffVector() {
    static const auto *vector = [] {
        static APTR v[TAVRO_IFFPARSE_SLOTS + 1];
        for (int k = 4; k < TAVRO_IFFPARSE_SLOTS; k++) v[k] = reinterpret_cast<APTR>(ReservedIffSlot);
#define TAVRO_IFFPARSE_FILL(slot, name, sig) \
    { \
        decltype(static_cast<IFFParseIFace *>(nullptr)->name.fn) fn = iffparse::name; \
        v[slot] = reinterpret_cast<APTR>(fn); \
    }
#define TAVRO_IFFPARSE_KEEP_RESERVED(first, last)
        TAVRO_IFFPARSE_METHODS(TAVRO_IFFPARSE_FILL, TAVRO_IFFPARSE_KEEP_RESERVED)
#undef TAVRO_IFFPARSE_FILL
#undef TAVRO_IFFPARSE_KEEP_RESERVED
        v[TAVRO_IFFPARSE_SLOTS] = reinterpret_cast<APTR>(-1);
        return v;
    }();
    return vector;
}

Library *CreateIffparseLibrary() {
    PlatformLibrarySpec spec{};
    spec.name = kIffName;
    spec.version = kIffVersion;
    spec.revision = kIffRevision;
    spec.idString = kIffId;
    spec.baseSize = sizeof(Library);
    spec.nodeType = NT_LIBRARY;
    spec.mainVector = IffVector();
    Library *lib = MakePlatformLibrary(spec);
    if (!lib) return nullptr;
    iffparse::gIIFFParse = reinterpret_cast<IFFParseIFace *>(MainInterfaceOf(lib));
    // DOS streams need dos; it is opened once and kept, like this library.
    if (Library *dos = gIExec->OpenLibrary("dos.library", 0))
        iffparse::gIDOS = reinterpret_cast<DOSIFace *>(MainInterfaceOf(dos));
    return lib;
}

} // namespace

void RegisterIffparseLibrary() { RegisterBuiltinLibrary(kIffName, CreateIffparseLibrary); }

} // namespace tavro
