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
constexpr UWORD kGraphicsVersion = 54;
constexpr UWORD kLayersVersion = 54;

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
            InstallRememberMethods(i);
        });
    return vector;
}

// Windows draw through graphics and live in layers; both stay open for good, like us.
const FrameDependency kNeeds[] = {
    {.name = "graphics.library", .version = kGraphicsVersion, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &gGfx},
    {.name = "layers.library", .version = kLayersVersion, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &gLayers},
    {}};

// The 68k jump table: every slot up to ShowTimedAlert but the newer tag-list forms among
// them, which old programs never called.
TAVRO_PLATFORM_JUMP68K(Jump68kTable, IntuitionIFace, TAVRO_INTUITION_METHODS, TAVRO_INTUITION_SLOTS, 146, 38, 43, 50, 69, 106, 113, 116, 119, 122, 124)

Library *CreateIntuitionLibrary() {
    PlatformLibrarySpec spec = LibrarySpec(kIntuitionName, kIntuitionVersion, kIntuitionRevision, kIntuitionId,
                                           sizeof(IntuitionBase), NT_LIBRARY, IntuitionVector());
    spec.dependencies = kNeeds;
    spec.vector68k = Jump68kTable();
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
        frame::CloseDependencies(lib, kNeeds);
    }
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
