// intuition.library: a platform library built into libtavro, made on its first open.
#include "intuition_private.h"
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <utility>

namespace tavro {
namespace intuition {
namespace {

const char kIntuitionName[] = "intuition.library";
const char kIntuitionId[] = "intuition 54.1 (21.12.2026)";
constexpr UWORD kIntuitionVersion = 54;
constexpr UWORD kIntuitionRevision = 1;
constexpr ULONG kGraphicsVersion = 54;
constexpr ULONG kLayersVersion = 54;

IntuitionIFace *gSelf = nullptr;
IntuitionBase *gBase = nullptr;
GfxIFace *gGfx = nullptr;
LayersIFace *gLayers = nullptr;

// A reserved or not yet filled slot says which it is when called.
template <int K> ULONG ReservedSlot() {
    KernelLog("intuition: interface slot %d (offset %d) has no method\n", K, IFACE_SLOT_OFFSET(K));
    return 0;
}
template <int... K> void FillReserved(APTR *slots, std::integer_sequence<int, K...>) {
    ((slots[K] = reinterpret_cast<APTR>(ReservedSlot<K>)), ...);
}

// The "main" vector in slot order, from slot 0, ending with -1. It lives inside an
// interface-shaped block so the topics can fill their slots by name.
const APTR *IntuitionVector() {
    static const APTR *vector = [] {
        alignas(IntuitionIFace) static UBYTE store[sizeof(IntuitionIFace) + sizeof(APTR)];
        auto *view = reinterpret_cast<IntuitionIFace *>(store);
        auto *v = reinterpret_cast<APTR *>(store + IFACE_SLOT_OFFSET(0));
        FillReserved(v, std::make_integer_sequence<int, TAVRO_INTUITION_SLOTS>());
        for (int k = 0; k < 4; k++) v[k] = nullptr; // the kernel supplies Obtain/Release/...
        v[TAVRO_INTUITION_SLOTS] = reinterpret_cast<APTR>(-1);
        InstallClassMethods(view);
        InstallImageMethods(view);
        InstallGadgetMethods(view);
        InstallScreenMethods(view);
        InstallWindowMethods(view);
        InstallRequesterMethods(view);
        InstallIDCMPMethods(view);
        InstallMenuMethods(view);
        InstallInputMethods(view);
        return const_cast<const APTR *>(v);
    }();
    return vector;
}

template <typename I> bool OpenWithInterface(const char *name, ULONG version, I **iface) {
    Library *base = gIExec->OpenLibrary(name, version);
    if (!base) {
        KernelLog("intuition: %s %u is not there\n", name, unsigned(version));
        return false;
    }
    *iface = reinterpret_cast<I *>(gIExec->GetInterface(base, "main", 1, nullptr));
    if (!*iface) {
        gIExec->CloseLibrary(base);
        return false;
    }
    return true;
}

void Release(Interface *iface) {
    if (!iface) return;
    Library *base = iface->Data.LibBase;
    gIExec->DropInterface(iface);
    gIExec->CloseLibrary(base);
}

Library *CreateIntuitionLibrary() {
    // Windows draw through graphics and live in layers; both stay open for good, like us.
    if (!OpenWithInterface("graphics.library", kGraphicsVersion, &gGfx)) return nullptr;
    if (!OpenWithInterface("layers.library", kLayersVersion, &gLayers)) {
        Release(reinterpret_cast<Interface *>(gGfx));
        gGfx = nullptr;
        return nullptr;
    }
    PlatformLibrarySpec spec{};
    spec.name = kIntuitionName;
    spec.version = kIntuitionVersion;
    spec.revision = kIntuitionRevision;
    spec.idString = kIntuitionId;
    spec.baseSize = sizeof(IntuitionBase);
    spec.nodeType = NT_LIBRARY;
    spec.mainVector = IntuitionVector();
    Library *lib = MakePlatformLibrary(spec);
    if (lib) {
        gBase = reinterpret_cast<IntuitionBase *>(lib);
        gSelf = reinterpret_cast<IntuitionIFace *>(MainInterfaceOf(lib));
        if (StartClasses() && StartScreens() && StartInput()) return lib;
        // Not usable: take it off the list so no one opens it half made.
        KernelLog("intuition: start-up failed\n");
        gIExec->Forbid();
        gIExec->Remove(&lib->lib_Node);
        gIExec->Permit();
        gSelf = nullptr;
        gBase = nullptr;
    }
    Release(reinterpret_cast<Interface *>(gLayers));
    Release(reinterpret_cast<Interface *>(gGfx));
    gLayers = nullptr;
    gGfx = nullptr;
    return nullptr;
}

} // namespace

IntuitionIFace *Self() { return gSelf; }
IntuitionBase *Base() { return gBase; }
GfxIFace *Gfx() { return gGfx; }
LayersIFace *Layers() { return gLayers; }

} // namespace intuition

void RegisterIntuitionLibrary() { RegisterBuiltinLibrary(intuition::kIntuitionName, intuition::CreateIntuitionLibrary); }

} // namespace tavro
