// intuition.library: a platform library built into libtavro, made on its first open.
#include "intuition_private.h"
#include "../core/platform_library.h"
#include <tavro/vectors.h>
#include "../exec/kernel.h"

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

constexpr char kIntuitionLog[] = "intuition";

// The "main" vector in slot order, from slot 0, ending with -1; each topic fills its slots.
const APTR *IntuitionVector() {
    static const APTR *vector =
        frame::BuildMainVector<IntuitionIFace, TAVRO_INTUITION_SLOTS, kIntuitionLog>([](IntuitionIFace *i) {
            InstallClassMethods(i);
            InstallImageMethods(i);
            InstallGadgetMethods(i);
            InstallScreenMethods(i);
            InstallWindowMethods(i);
            InstallRequesterMethods(i);
            InstallIDCMPMethods(i);
            InstallMenuMethods(i);
            InstallInputMethods(i);
        });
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
    PlatformLibrarySpec spec = LibrarySpec(kIntuitionName, kIntuitionVersion, kIntuitionRevision, kIntuitionId,
                                           sizeof(IntuitionBase), NT_LIBRARY, IntuitionVector());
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
