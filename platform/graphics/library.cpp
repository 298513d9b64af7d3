// graphics.library: a platform library built into libtavro, made on its first open.
#include "graphics_private.h"
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <utility>

namespace tavro {
namespace gfx {
namespace {

const char kGraphicsName[] = "graphics.library";
const char kGraphicsId[] = "graphics 54.1 (21.12.2026)";
constexpr UWORD kGraphicsVersion = 54;
constexpr UWORD kGraphicsRevision = 1;

GfxIFace *gGfx = nullptr;
GfxBase *gBase = nullptr;

// A slot no part has filled says which it is when called.
template <int K> ULONG UnfilledSlot() {
    KernelLog("graphics: interface slot %d (offset %d) has no method\n", K, IFACE_SLOT_OFFSET(K));
    return 0;
}
template <int... K> void FillUnfilled(APTR *slots, std::integer_sequence<int, K...>) {
    ((slots[K] = reinterpret_cast<APTR>(UnfilledSlot<K>)), ...);
}

// The "main" vector in slot order, from slot 0, ending with -1.
const APTR *GraphicsVector() {
    static GfxIFace work;
    static APTR vector[TAVRO_GRAPHICS_SLOTS + 1];
    APTR *slots = reinterpret_cast<APTR *>(reinterpret_cast<char *>(&work) + IFACE_SLOT_OFFSET(0));
    FillUnfilled(slots, std::make_integer_sequence<int, TAVRO_GRAPHICS_SLOTS>());
    InstallBitMapMethods(&work);
    InstallRastPortMethods(&work);
    InstallDrawMethods(&work);
    InstallBlitMethods(&work);
    InstallTextMethods(&work);
    InstallColorMethods(&work);
    InstallRegionMethods(&work);
    InstallDisplayDBMethods(&work);
    InstallViewMethods(&work);
    InstallSpriteMethods(&work);
    for (int k = 0; k < 4; k++) vector[k] = nullptr; // the kernel supplies Obtain/Release/...
    for (int k = 4; k < TAVRO_GRAPHICS_SLOTS; k++) vector[k] = slots[k];
    vector[TAVRO_GRAPHICS_SLOTS] = reinterpret_cast<APTR>(-1);
    return vector;
}

Library *CreateGraphicsLibrary() {
    PlatformLibrarySpec spec{};
    spec.name = kGraphicsName;
    spec.version = kGraphicsVersion;
    spec.revision = kGraphicsRevision;
    spec.idString = kGraphicsId;
    spec.baseSize = sizeof(GfxBase);
    spec.nodeType = NT_LIBRARY;
    spec.mainVector = GraphicsVector();
    Library *lib = MakePlatformLibrary(spec);
    if (!lib) return nullptr;
    gBase = reinterpret_cast<GfxBase *>(lib);
    gGfx = reinterpret_cast<GfxIFace *>(MainInterfaceOf(lib));
    StartBitMaps(gBase);
    StartText(gBase);
    StartColors(gBase);
    StartDisplayDB(gBase);
    StartViews(gBase);
    StartSprites(gBase);
    return lib;
}

} // namespace

GfxIFace *Gfx() { return gGfx; }
GfxBase *Base() { return gBase; }

} // namespace gfx

void RegisterGraphicsLibrary() { RegisterBuiltinLibrary(gfx::kGraphicsName, gfx::CreateGraphicsLibrary); }

} // namespace tavro
