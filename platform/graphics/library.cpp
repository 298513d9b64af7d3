// graphics.library: a platform library built into libtavro, made on its first open.
#include "graphics_private.h"
#include "../core/platform_library.h"
#include <tavro/vectors.h>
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

constexpr char kGraphicsLog[] = "graphics";

// The "main" vector in slot order, from slot 0, ending with -1.
const APTR *GraphicsVector() {
    static const APTR *vector = frame::BuildMainVector<GfxIFace, TAVRO_GRAPHICS_SLOTS, kGraphicsLog>([](GfxIFace *work) {
        InstallBitMapMethods(work);
        InstallRastPortMethods(work);
        InstallDrawMethods(work);
        InstallBlitMethods(work);
        InstallTextMethods(work);
        InstallColorMethods(work);
        InstallRegionMethods(work);
        InstallDisplayDBMethods(work);
        InstallViewMethods(work);
        InstallSpriteMethods(work);
    });
    return vector;
}

// The 68k jump table: every slot up to WriteChunkyBlock but the newer additions among
// them, which old programs never called (their entries would move the later ones).
TAVRO_PLATFORM_JUMP68K(Jump68kTable, GfxIFace, TAVRO_GRAPHICS_METHODS, TAVRO_GRAPHICS_SLOTS, 185, 121, 140, 141, 144, 160, 177, 178, 179, 181, 183)

Library *CreateGraphicsLibrary() {
    PlatformLibrarySpec spec = LibrarySpec(kGraphicsName, kGraphicsVersion, kGraphicsRevision, kGraphicsId,
                                           sizeof(GfxBase), NT_LIBRARY, GraphicsVector());
    spec.vector68k = Jump68kTable();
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
    StartVerticalBlank(gBase);
    return lib;
}

} // namespace

GfxIFace *Gfx() { return gGfx; }
GfxBase *Base() { return gBase; }

} // namespace gfx

void RegisterGraphicsLibrary() { RegisterBuiltinLibrary(gfx::kGraphicsName, gfx::CreateGraphicsLibrary); }

} // namespace tavro
