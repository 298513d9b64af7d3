// iffparse.library: a platform library built into libtavro, made on its first open.
#include "iffparse_private.h"
#include "../core/platform_library.h"
#include <tavro/vectors.h>
#include "../exec/kernel.h"
#include <interfaces/dos.h>

namespace tavro {
namespace iffparse {

// Hooks iffparse.library into the builtin registry and builds it when it is first opened. The
// factory passes the slot vector to MakePlatformLibrary, then stores two interface pointers that
// the rest of the library works through: its own, on which the parser calls GoodID, and the one of
// dos.library, which the DOS stream hook fetches with Dos(). Both are null until the factory has
// run, so registration and a successful open come before any use of them.
IFFParseIFace *gIIFFParse = nullptr;

namespace {
// Stays null when dos.library does not open. DosStream tests for that and answers the command's
// own error, so a missing dos stops DOS streams and leaves hook and clipboard streams working.
DOSIFace *gIDOS = nullptr;
} // namespace

// The pointer has internal linkage, so the stream code in its own source file reaches it through
// this accessor.
DOSIFace *Dos() { return gIDOS; }

} // namespace iffparse

namespace {

// One constant serves both the registry entry and the library's spec, so the name that is looked
// up and the name the library carries cannot drift apart.
const char kIffName[] = "iffparse.library";
const char kIffId[] = "iffparse 53.1 (21.12.2026)";
constexpr UWORD kIffVersion = 53;
constexpr UWORD kIffRevision = 1;

// An array with static storage rather than a literal, because it is passed as a template argument
// and a string literal is not allowed there.
constexpr char kLogName[] = "iffparse";

// The "main" vector in slot order; each method is checked against its slot's type.
const APTR *IffVector() {
    static const APTR *const vector =
        frame::MainVector<IFFParseIFace, TAVRO_IFFPARSE_SLOTS, kLogName, frame::Counting::Kernel,
        TAVRO_SLOT(IFFParseIFace, AllocIFF, iffparse::AllocIFF),
        TAVRO_SLOT(IFFParseIFace, FreeIFF, iffparse::FreeIFF),
        TAVRO_SLOT(IFFParseIFace, InitIFF, iffparse::InitIFF),
        TAVRO_SLOT(IFFParseIFace, InitIFFasDOS, iffparse::InitIFFasDOS),
        TAVRO_SLOT(IFFParseIFace, InitIFFasClip, iffparse::InitIFFasClip),
        TAVRO_SLOT(IFFParseIFace, OpenClipboard, iffparse::OpenClipboard),
        TAVRO_SLOT(IFFParseIFace, CloseClipboard, iffparse::CloseClipboard),
        TAVRO_SLOT(IFFParseIFace, OpenIFF, iffparse::OpenIFF),
        TAVRO_SLOT(IFFParseIFace, CloseIFF, iffparse::CloseIFF),
        TAVRO_SLOT(IFFParseIFace, ParseIFF, iffparse::ParseIFF),
        TAVRO_SLOT(IFFParseIFace, ReadChunkBytes, iffparse::ReadChunkBytes),
        TAVRO_SLOT(IFFParseIFace, ReadChunkRecords, iffparse::ReadChunkRecords),
        TAVRO_SLOT(IFFParseIFace, WriteChunkBytes, iffparse::WriteChunkBytes),
        TAVRO_SLOT(IFFParseIFace, WriteChunkRecords, iffparse::WriteChunkRecords),
        TAVRO_SLOT(IFFParseIFace, PushChunk, iffparse::PushChunk),
        TAVRO_SLOT(IFFParseIFace, PopChunk, iffparse::PopChunk),
        TAVRO_SLOT(IFFParseIFace, EntryHandler, iffparse::EntryHandler),
        TAVRO_SLOT(IFFParseIFace, ExitHandler, iffparse::ExitHandler),
        TAVRO_SLOT(IFFParseIFace, PropChunk, iffparse::PropChunk),
        TAVRO_SLOT(IFFParseIFace, PropChunks, iffparse::PropChunks),
        TAVRO_SLOT(IFFParseIFace, StopChunk, iffparse::StopChunk),
        TAVRO_SLOT(IFFParseIFace, StopChunks, iffparse::StopChunks),
        TAVRO_SLOT(IFFParseIFace, CollectionChunk, iffparse::CollectionChunk),
        TAVRO_SLOT(IFFParseIFace, CollectionChunks, iffparse::CollectionChunks),
        TAVRO_SLOT(IFFParseIFace, StopOnExit, iffparse::StopOnExit),
        TAVRO_SLOT(IFFParseIFace, FindProp, iffparse::FindProp),
        TAVRO_SLOT(IFFParseIFace, FindCollection, iffparse::FindCollection),
        TAVRO_SLOT(IFFParseIFace, CurrentChunk, iffparse::CurrentChunk),
        TAVRO_SLOT(IFFParseIFace, ParentChunk, iffparse::ParentChunk),
        TAVRO_SLOT(IFFParseIFace, GoodID, iffparse::GoodID),
        TAVRO_SLOT(IFFParseIFace, GoodType, iffparse::GoodType),
        TAVRO_SLOT(IFFParseIFace, IDtoStr, iffparse::IDtoStr)>;
    return vector;
}

// Returns null only when the library itself cannot be made. A failed open of dos.library is not an
// error here.
Library *CreateIffparseLibrary() {
    PlatformLibrarySpec spec = LibrarySpec(kIffName, kIffVersion, kIffRevision, kIffId,
                                           sizeof(Library), NT_LIBRARY, IffVector());
    Library *lib = MakePlatformLibrary(spec);
    if (!lib) return nullptr;
    // Must be set before a client parses: Enter checks every nested chunk's ID through this
    // pointer.
    iffparse::gIIFFParse = reinterpret_cast<IFFParseIFace *>(MainInterfaceOf(lib));
    // DOS streams need dos; it is opened once and kept, like this library.
    if (Library *dos = gIExec->OpenLibrary("dos.library", 0))
        iffparse::gIDOS = reinterpret_cast<DOSIFace *>(MainInterfaceOf(dos));
    return lib;
}

} // namespace

void RegisterIffparseLibrary() { RegisterBuiltinLibrary(kIffName, CreateIffparseLibrary); }

} // namespace tavro
