// "table.image": the class library that adds the public image class "table.image". Its
// cache bitmaps come from OmbraAPI.library, its fonts from diskfont.library.
#include "table_private.h"
#include <tavro/frame.h>
#include <interfaces/dtclass.h>

// The interface pointers are filled through the interfaceVar fields of kNeeds. Init already calls
// MakeTableClass, which uses IIntuition, so they must be set before Init runs.
struct DiskfontIFace *IDiskfont = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct LayersIFace *ILayers = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct OmbraAPIIFace *IOmbraAPI = nullptr;

namespace tavro::table {
namespace {

constexpr char kName[] = "table.image";
constexpr UWORD kKernelVersion = 53, kKernelRevision = 1;
// Set by Init and cleared by Expunge; null means that there is no class to hand out or to free.
IClass *gClass = nullptr;
Interface *gNewlib = nullptr;

// The empty record at the end closes the list, so new entries go before it.
const FrameDependency kNeeds[] = {
    {.name = "diskfont.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDiskfont},
    {.name = "graphics.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGraphics},
    {.name = "intuition.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IIntuition},
    {.name = "layers.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &ILayers},
    {.name = "newlib.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &gNewlib},
    {.name = "utility.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IUtility},
    {.name = "OmbraAPI.library", .version = 2, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IOmbraAPI},
    {}};

BOOL Init(FrameBase *) {
    const Library *kernel = reinterpret_cast<Library *>(IExec->Data.LibBase);
    if (kernel->lib_Version < kKernelVersion ||
        (kernel->lib_Version == kKernelVersion && kernel->lib_Revision < kKernelRevision))
        return FALSE;
    gClass = MakeTableClass();
    // Without the class the library has nothing to offer, so a failed MakeTableClass fails the
    // whole start.
    return gClass != nullptr;
}

// Objects of the class hold on to its code: the expunge waits for the last to go.
BOOL MayExpunge(FrameBase *) { return gClass && gClass->cl_ObjectCount == 0 && gClass->cl_SubclassCount == 0; }

void Expunge(FrameBase *) {
    // There is nothing to undo when Init stopped before it made the class.
    if (!gClass) return;
    // The class leaves the public list first, so no new object can be made by name while it is
    // being freed. FreeClass works only on a class without objects or subclasses, which is what
    // MayExpunge checks.
    IIntuition->RemoveClass(gClass);
    IIntuition->FreeClass(gClass);
    gClass = nullptr;
}

IClass *ObtainClassPointer(DTClassIFace *) { return gClass; }

// The class library's "main" interface: the class, without its public name.
const APTR *const kMain =
    tavro::frame::MainVector<DTClassIFace, TAVRO_DTCLASS_SLOTS, kName, tavro::frame::Counting::Counted,
                             TAVRO_SLOT(DTClassIFace, ObtainClassPointer, ObtainClassPointer)>;

// The version stands here twice, in the $VER text and in the version and revision fields, so a
// change must touch both.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: table.image 53.6 (17.7.2012)",
    .version = 53,
    .revision = 6,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
    .init = Init,
    .expunge = Expunge,
    .mayExpunge = MayExpunge,
};

} // namespace
} // namespace tavro::table

using tavro::table::kSpec;
// The macro is used outside the namespace, which is why kSpec is brought in by the using line
// above.
TAVRO_MODULE(kSpec);
