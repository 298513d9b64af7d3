// layers.library: a platform library built into libtavro, made on its first open.
#include "layers_internal.h"
#include "../core/platform_library.h"
#include <tavro/vectors.h>
#include "../exec/kernel.h"

namespace tavro {
namespace layers {
namespace {

// Publishes the methods of this directory as one library and gives its other files access to two
// interfaces. CreateLayersLibrary fills a spec with the method vector, the dependency table and
// the 68k table, passes it to MakePlatformLibrary, and then keeps the main interface of the result
// in gSelf. Self() and Gfx() return the two file-level pointers to the rest of the code, so both
// must be set before a layers method does its work. Registration just ties the name to the
// creating function.
const char kLayersName[] = "layers.library";
const char kLayersId[] = "layers 54.1 (21.12.2026)";
// Version and revision appear a second time as text in kLayersId (54 and 1 as "54.1"), so a change
// here needs the same change there.
constexpr UWORD kLayersVersion = 54;
constexpr UWORD kLayersRevision = 1;
constexpr UWORD kGraphicsVersion = 54;

// Null until CreateLayersLibrary has succeeded. The methods call through Self() without testing
// it, so nothing here may run one of them earlier.
LayersIFace *gSelf = nullptr;
// No statement in this file assigns this pointer or gGfxBase: kNeeds hands out their addresses,
// and they are filled through it.
GfxIFace *gGfx = nullptr;
Library *gGfxBase = nullptr;

// A named array because a string literal cannot be a template argument, and MainVector takes the
// log name as one.
constexpr char kLayersLog[] = "layers";

// The "main" vector in slot order, from slot 0, ending with -1.
const APTR *const kLayersVector = frame::MainVector<LayersIFace, TAVRO_LAYERS_SLOTS, kLayersLog, frame::Counting::Kernel,
    TAVRO_SLOT(LayersIFace, InitLayers, layers::InitLayers),
    TAVRO_SLOT(LayersIFace, CreateFrontLayer, layers::CreateFrontLayer),
    TAVRO_SLOT(LayersIFace, CreateBackLayer, layers::CreateBackLayer),
    TAVRO_SLOT(LayersIFace, BringLayerFront, layers::BringLayerFront),
    TAVRO_SLOT(LayersIFace, SendLayerBack, layers::SendLayerBack),
    TAVRO_SLOT(LayersIFace, ShiftLayer, layers::ShiftLayer),
    TAVRO_SLOT(LayersIFace, ResizeLayer, layers::ResizeLayer),
    TAVRO_SLOT(LayersIFace, ScrollLayerContents, layers::ScrollLayerContents),
    TAVRO_SLOT(LayersIFace, BeginUpdate, layers::BeginUpdate),
    TAVRO_SLOT(LayersIFace, EndUpdate, layers::EndUpdate),
    TAVRO_SLOT(LayersIFace, DisposeLayer, layers::DisposeLayer),
    TAVRO_SLOT(LayersIFace, LockLayer, layers::LockLayer),
    TAVRO_SLOT(LayersIFace, UnlockLayer, layers::UnlockLayer),
    TAVRO_SLOT(LayersIFace, LockAllLayers, layers::LockAllLayers),
    TAVRO_SLOT(LayersIFace, UnlockAllLayers, layers::UnlockAllLayers),
    TAVRO_SLOT(LayersIFace, LockLayerInfo, layers::LockLayerInfo),
    TAVRO_SLOT(LayersIFace, SwapClipRectBits, layers::SwapClipRectBits),
    TAVRO_SLOT(LayersIFace, WhichLayer, layers::WhichLayer),
    TAVRO_SLOT(LayersIFace, UnlockLayerInfo, layers::UnlockLayerInfo),
    TAVRO_SLOT(LayersIFace, NewLayerInfo, layers::NewLayerInfo),
    TAVRO_SLOT(LayersIFace, DisposeLayerInfo, layers::DisposeLayerInfo),
    TAVRO_SLOT(LayersIFace, InstallClipRegion, layers::InstallClipRegion),
    TAVRO_SLOT(LayersIFace, InstallLayerHook, layers::InstallLayerHook),
    TAVRO_SLOT(LayersIFace, PlaceLayerAbove, layers::PlaceLayerAbove),
    TAVRO_SLOT(LayersIFace, InstallLayerInfoHook, layers::InstallLayerInfoHook),
    TAVRO_SLOT(LayersIFace, ShiftAndSizeLayer, layers::ShiftAndSizeLayer),
    TAVRO_SLOT(LayersIFace, CreateFrontHookLayer, layers::CreateFrontHookLayer),
    TAVRO_SLOT(LayersIFace, CreateBackHookLayer, layers::CreateBackHookLayer),
    TAVRO_SLOT(LayersIFace, HideLayer, layers::HideLayer),
    TAVRO_SLOT(LayersIFace, ShowLayer, layers::ShowLayer),
    TAVRO_SLOT(LayersIFace, SortLayerCR, layers::SortLayerCR),
    TAVRO_SLOT(LayersIFace, RunClipRectHook, layers::RunClipRectHook),
    TAVRO_SLOT(LayersIFace, SetLayerOpacity, layers::SetLayerOpacity),
    TAVRO_SLOT(LayersIFace, CreateLayerTagList, layers::CreateLayerTagList),
    TAVRO_SLOT(LayersIFace, CreateLayerTags, layers::CreateLayerTags),
    TAVRO_SLOT(LayersIFace, ReportLayerChange, layers::ReportLayerChange),
    TAVRO_SLOT(LayersIFace, GetLayerBitMap, layers::GetLayerBitMap),
    TAVRO_SLOT(LayersIFace, UpdateLayerAlpha, layers::UpdateLayerAlpha)>;

// Layers draw, copy and keep damage through graphics; it stays open for good, like us.
const FrameDependency kNeeds[] = {{.name = "graphics.library", .version = kGraphicsVersion, .interfaceName = "main",
                                   .interfaceVersion = 1, .libraryVar = &gGfxBase, .interfaceVar = &gGfx},
                                  {}};

// The 68k jump table: one entry for every slot.
TAVRO_PLATFORM_JUMP68K(Jump68kTable, LayersIFace, TAVRO_LAYERS_METHODS, TAVRO_LAYERS_SLOTS, 63)

Library *CreateLayersLibrary() {
    // The base is a plain Library with no fields of its own, since the library's state lives in
    // the variables above.
    PlatformLibrarySpec spec = LibrarySpec(kLayersName, kLayersVersion, kLayersRevision, kLayersId,
                                           sizeof(Library), NT_LIBRARY, kLayersVector);
    spec.dependencies = kNeeds;
    spec.vector68k = Jump68kTable();
    Library *lib = MakePlatformLibrary(spec);
    // On failure gSelf keeps its old value, so Self() does not hand out an interface of a library
    // that was not made.
    if (!lib) return nullptr;
    gSelf = reinterpret_cast<LayersIFace *>(MainInterfaceOf(lib));
    return lib;
}

} // namespace

// The variables are in the unnamed namespace, so other files can reach them just through these two
// functions, which also keeps those files from reassigning them.
LayersIFace *Self() { return gSelf; }
GfxIFace *Gfx() { return gGfx; }

} // namespace layers

// The creating function is passed, not called.
void RegisterLayersLibrary() { RegisterBuiltinLibrary(layers::kLayersName, layers::CreateLayersLibrary); }

} // namespace tavro
