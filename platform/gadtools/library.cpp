// gadtools.library: a platform library built into libtavro, made on its first open.
#include "gadtools_private.h"
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <tavro/vectors.h>

namespace tavro {
namespace gadtools {
namespace {

// Describes the library to the platform frame and keeps the interfaces gadtools works with.
// Registration hands over a name and a creator function; the creator fills a spec with the
// version, the function vector and the dependencies, has the library built from it, and stores its
// main interface. The dependency table carries the addresses of the pointers that receive the
// other libraries' interfaces. Menu layout reaches graphics through Gfx(), so that pointer has to
// be filled before a layout call runs.
const char kName[] = "gadtools.library";
// The version and revision in this text repeat kVersion and kRevision, so the three change
// together.
const char kId[] = "gadtools 54.1 (21.12.2026)";
constexpr UWORD kVersion = 54;
constexpr UWORD kRevision = 1;
constexpr char kLogName[] = "gadtools";

// Null until CreateGadToolsLibrary has succeeded. The two pointers below have no assignment here:
// they are filled through their addresses in kNeeds.
GadToolsIFace *gSelf = nullptr;
IntuitionIFace *gIntuition = nullptr;
GfxIFace *gGfx = nullptr;

// Each slot ties an interface member to the function that serves it. The variadic menu calls come
// back in through the slots of their array forms.
const APTR *const kVector = frame::MainVector<GadToolsIFace, TAVRO_GADTOOLS_SLOTS, kLogName, frame::Counting::Kernel,
    TAVRO_SLOT(GadToolsIFace, CreateGadgetA, gadtools::CreateGadgetA),
    TAVRO_SLOT(GadToolsIFace, CreateGadget, gadtools::CreateGadget),
    TAVRO_SLOT(GadToolsIFace, FreeGadgets, gadtools::FreeGadgets),
    TAVRO_SLOT(GadToolsIFace, GT_SetGadgetAttrsA, gadtools::GT_SetGadgetAttrsA),
    TAVRO_SLOT(GadToolsIFace, GT_SetGadgetAttrs, gadtools::GT_SetGadgetAttrs),
    TAVRO_SLOT(GadToolsIFace, CreateMenusA, gadtools::CreateMenusA),
    TAVRO_SLOT(GadToolsIFace, CreateMenus, gadtools::CreateMenus),
    TAVRO_SLOT(GadToolsIFace, FreeMenus, gadtools::FreeMenus),
    TAVRO_SLOT(GadToolsIFace, LayoutMenuItemsA, gadtools::LayoutMenuItemsA),
    TAVRO_SLOT(GadToolsIFace, LayoutMenuItems, gadtools::LayoutMenuItems),
    TAVRO_SLOT(GadToolsIFace, LayoutMenusA, gadtools::LayoutMenusA),
    TAVRO_SLOT(GadToolsIFace, LayoutMenus, gadtools::LayoutMenus),
    TAVRO_SLOT(GadToolsIFace, GT_GetIMsg, gadtools::GT_GetIMsg),
    TAVRO_SLOT(GadToolsIFace, GT_ReplyIMsg, gadtools::GT_ReplyIMsg),
    TAVRO_SLOT(GadToolsIFace, GT_RefreshWindow, gadtools::GT_RefreshWindow),
    TAVRO_SLOT(GadToolsIFace, GT_BeginRefresh, gadtools::GT_BeginRefresh),
    TAVRO_SLOT(GadToolsIFace, GT_EndRefresh, gadtools::GT_EndRefresh),
    TAVRO_SLOT(GadToolsIFace, GT_FilterIMsg, gadtools::GT_FilterIMsg),
    TAVRO_SLOT(GadToolsIFace, GT_PostFilterIMsg, gadtools::GT_PostFilterIMsg),
    TAVRO_SLOT(GadToolsIFace, CreateContext, gadtools::CreateContext),
    TAVRO_SLOT(GadToolsIFace, DrawBevelBoxA, gadtools::DrawBevelBoxA),
    TAVRO_SLOT(GadToolsIFace, DrawBevelBox, gadtools::DrawBevelBox),
    TAVRO_SLOT(GadToolsIFace, GetVisualInfoA, gadtools::GetVisualInfoA),
    TAVRO_SLOT(GadToolsIFace, GetVisualInfo, gadtools::GetVisualInfo),
    TAVRO_SLOT(GadToolsIFace, FreeVisualInfo, gadtools::FreeVisualInfo),
    TAVRO_SLOT(GadToolsIFace, GT_GetGadgetAttrsA, gadtools::GT_GetGadgetAttrsA),
    TAVRO_SLOT(GadToolsIFace, GT_GetGadgetAttrs, gadtools::GT_GetGadgetAttrs)>;

// The window system and graphics stay open for good, like this library.
const FrameDependency kNeeds[] = {
    {.name = "intuition.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &gIntuition},
    {.name = "graphics.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &gGfx},
    {}};

Library *CreateGadToolsLibrary() {
    PlatformLibrarySpec spec = LibrarySpec(kName, kVersion, kRevision, kId, sizeof(Library), NT_LIBRARY, kVector);
    // Has to be set before MakePlatformLibrary, which is given nothing but the spec.
    spec.dependencies = kNeeds;
    Library *lib = MakePlatformLibrary(spec);
    // On failure gSelf keeps its earlier value and the caller gets null.
    if (!lib) return nullptr;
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
