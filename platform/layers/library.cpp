// layers.library: a platform library built into libtavro, made on its first open.
#include "layers_internal.h"
#include "../core/platform_library.h"
#include <tavro/vectors.h>
#include "../exec/kernel.h"
#include <utility>

namespace tavro {
namespace layers {
namespace {

const char kLayersName[] = "layers.library";
const char kLayersId[] = "layers 54.1 (21.12.2026)";
constexpr UWORD kLayersVersion = 54;
constexpr UWORD kLayersRevision = 1;
constexpr ULONG kGraphicsVersion = 54;

LayersIFace *gSelf = nullptr;
GfxIFace *gGfx = nullptr;
Library *gGfxBase = nullptr;

constexpr char kLayersLog[] = "layers";

// The "main" vector in slot order, from slot 0, ending with -1.
const APTR *LayersVector() {
    static const APTR *vector = frame::BuildMainVector<LayersIFace, TAVRO_LAYERS_SLOTS, kLayersLog>([](LayersIFace *l) {
#define TAVRO_LAYERS_FILL(slot, name, sig) l->name.fn = &layers::name;
#define TAVRO_LAYERS_FILL2(slot, name, other, sig) TAVRO_LAYERS_FILL(slot, name, sig)
#define TAVRO_LAYERS_KEEP(first, last)
        TAVRO_LAYERS_METHODS(TAVRO_LAYERS_FILL, TAVRO_LAYERS_FILL2, TAVRO_LAYERS_KEEP)
#undef TAVRO_LAYERS_FILL
#undef TAVRO_LAYERS_FILL2
#undef TAVRO_LAYERS_KEEP
    });
    return vector;
}

Library *CreateLayersLibrary() {
    // Layers draw, copy and keep damage through graphics; it stays open for good, like us.
    gGfxBase = gIExec->OpenLibrary("graphics.library", kGraphicsVersion);
    if (!gGfxBase) {
        KernelLog("layers: graphics.library %u is not there\n", unsigned(kGraphicsVersion));
        return nullptr;
    }
    gGfx = reinterpret_cast<GfxIFace *>(gIExec->GetInterface(gGfxBase, "main", 1, nullptr));
    if (!gGfx) {
        gIExec->CloseLibrary(gGfxBase);
        gGfxBase = nullptr;
        return nullptr;
    }
    PlatformLibrarySpec spec = LibrarySpec(kLayersName, kLayersVersion, kLayersRevision, kLayersId,
                                           sizeof(Library), NT_LIBRARY, LayersVector());
    Library *lib = MakePlatformLibrary(spec);
    if (!lib) {
        gIExec->DropInterface(reinterpret_cast<Interface *>(gGfx));
        gIExec->CloseLibrary(gGfxBase);
        gGfx = nullptr;
        gGfxBase = nullptr;
        return nullptr;
    }
    gSelf = reinterpret_cast<LayersIFace *>(MainInterfaceOf(lib));
    return lib;
}

} // namespace

LayersIFace *Self() { return gSelf; }
GfxIFace *Gfx() { return gGfx; }

} // namespace layers

void RegisterLayersLibrary() { RegisterBuiltinLibrary(layers::kLayersName, layers::CreateLayersLibrary); }

} // namespace tavro
