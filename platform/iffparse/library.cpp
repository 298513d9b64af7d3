// iffparse.library: a platform library built into libtavro, made on its first open.
#include "iffparse_private.h"
#include "../core/platform_library.h"
#include <tavro/vectors.h>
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

constexpr char kLogName[] = "iffparse";

// The "main" vector in slot order; each method is checked against its slot's type.
const APTR *IffVector() {
    static const APTR *vector = frame::BuildMainVector<IFFParseIFace, TAVRO_IFFPARSE_SLOTS, kLogName>([](IFFParseIFace *v) {
#define TAVRO_FILL_SLOT(slot, name, sig) v->name.fn = iffparse::name;
#define TAVRO_KEEP_RESERVED(first, last)
        TAVRO_IFFPARSE_METHODS(TAVRO_FILL_SLOT, TAVRO_KEEP_RESERVED)
#undef TAVRO_FILL_SLOT
#undef TAVRO_KEEP_RESERVED
    });
    return vector;
}

Library *CreateIffparseLibrary() {
    PlatformLibrarySpec spec = LibrarySpec(kIffName, kIffVersion, kIffRevision, kIffId,
                                           sizeof(Library), NT_LIBRARY, IffVector());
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
