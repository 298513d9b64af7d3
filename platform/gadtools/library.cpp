// gadtools.library: a platform library built into libtavro, made on its first open.
#include "gadtools_private.h"
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <utility>

namespace tavro {
namespace gadtools {
namespace {

const char kName[] = "gadtools.library";
const char kId[] = "gadtools 54.1 (21.12.2026)";
constexpr UWORD kVersion = 54;
constexpr UWORD kRevision = 1;

GadToolsIFace *gSelf = nullptr;
IntuitionIFace *gIntuition = nullptr;
GfxIFace *gGfx = nullptr;

template <int K> ULONG ReservedSlot() {
    KernelLog("gadtools: interface slot %d (offset %d) has no method\n", K, IFACE_SLOT_OFFSET(K));
    return 0;
}
template <int... K> void FillReserved(APTR *slots, std::integer_sequence<int, K...>) {
    ((slots[K] = reinterpret_cast<APTR>(ReservedSlot<K>)), ...);
}

const APTR *Vector() {
    static const APTR *vector = [] {
        static APTR v[TAVRO_GADTOOLS_SLOTS + 1];
        FillReserved(v, std::make_integer_sequence<int, TAVRO_GADTOOLS_SLOTS>());
        for (int k = 0; k < 4; k++) v[k] = nullptr; // the kernel supplies Obtain/Release/...
#define TAVRO_GADTOOLS_FILL(slot, name, sig) v[slot] = reinterpret_cast<APTR>(&gadtools::name);
#define TAVRO_GADTOOLS_KEEP(first, last)
        TAVRO_GADTOOLS_METHODS(TAVRO_GADTOOLS_FILL, TAVRO_GADTOOLS_KEEP)
#undef TAVRO_GADTOOLS_FILL
#undef TAVRO_GADTOOLS_KEEP
        v[TAVRO_GADTOOLS_SLOTS] = reinterpret_cast<APTR>(-1);
        return v;
    }();
    return vector;
}

template <typename I> I *OpenMain(const char *name, ULONG version) {
    Library *base = gIExec->OpenLibrary(name, version);
    if (!base) {
        KernelLog("gadtools: %s %lu is not there\n", name, static_cast<unsigned long>(version));
        return nullptr;
    }
    auto *iface = reinterpret_cast<I *>(gIExec->GetInterface(base, "main", 1, nullptr));
    if (!iface) gIExec->CloseLibrary(base);
    return iface;
}

void Close(Interface *iface) {
    if (!iface) return;
    Library *base = iface->Data.LibBase;
    gIExec->DropInterface(iface);
    gIExec->CloseLibrary(base);
}

Library *CreateGadToolsLibrary() {
    // The window system and graphics stay open for good, like this library.
    gIntuition = OpenMain<IntuitionIFace>("intuition.library", 54);
    gGfx = OpenMain<GfxIFace>("graphics.library", 54);
    if (!gIntuition || !gGfx) {
        Close(reinterpret_cast<Interface *>(gIntuition));
        Close(reinterpret_cast<Interface *>(gGfx));
        gIntuition = nullptr;
        gGfx = nullptr;
        return nullptr;
    }
    Library *lib = MakePlatformLibrary(LibrarySpec(kName, kVersion, kRevision, kId, sizeof(Library), NT_LIBRARY, Vector()));
    if (!lib) {
        Close(reinterpret_cast<Interface *>(gIntuition));
        Close(reinterpret_cast<Interface *>(gGfx));
        gIntuition = nullptr;
        gGfx = nullptr;
        return nullptr;
    }
    gSelf = reinterpret_cast<GadToolsIFace *>(MainInterfaceOf(lib));
    return lib;
}

} // namespace

GadToolsIFace *Self() { return gSelf; }
IntuitionIFace *Intuition() { return gIntuition; }
GfxIFace *Gfx() { return gGfx; }

} // namespace gadtools

void RegisterGadToolsLibrary() { RegisterBuiltinLibrary(gadtools::kName, gadtools::CreateGadToolsLibrary); }

} // namespace tavro
