// dos.library: a platform library built into libtavro, made on its first open. Its
// "main" vector is assembled from the topic installers in the slot order of
// interfaces/dos.h; unfilled slots say which they are when called.
#include "dos_private.h"
#include "names/doslist_private.h"
#include "../core/platform_library.h"
#include <tavro/vectors.h>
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

constexpr char kDosLog[] = "dos";

const APTR *DosVector() {
    static const APTR *vector = frame::BuildMainVector<DOSIFace, TAVRO_DOS_SLOTS, kDosLog>([](DOSIFace *staging) {
        using namespace dos;
        InstallFileMethods(staging);
        InstallStreamMethods(staging);
        InstallLockMethods(staging);
        InstallExamineMethods(staging);
        InstallObjectMethods(staging);
        InstallDosObjectMethods(staging);
        InstallErrorMethods(staging);
        InstallDosListMethods(staging);
        InstallDateMethods(staging);
        InstallArgsMethods(staging);
        InstallPatternMethods(staging);
        InstallPathMethods(staging);
        InstallVarMethods(staging);
        InstallNotifyMethods(staging);
        InstallProcessMethods(staging);
        InstallSegmentMethods(staging);
        InstallRequesterMethods(staging);
    });
    return vector;
}

// The 68k jump table: every slot in slot order.
#define TAVRO_DOS_METHODS3(M, A, R) TAVRO_DOS_METHODS(M, R)
TAVRO_PLATFORM_JUMP68K(Jump68kTable, DOSIFace, TAVRO_DOS_METHODS3, TAVRO_DOS_SLOTS, TAVRO_DOS_SLOTS - 1)
#undef TAVRO_DOS_METHODS3

Library *CreateDosLibrary() {
    PlatformLibrarySpec spec = LibrarySpec(kDosName, kDosVersion, kDosRevision, kDosId,
                                           sizeof(DosLibrary), NT_LIBRARY, DosVector());
    spec.vector68k = Jump68kTable();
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
