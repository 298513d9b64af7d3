// "datatypes/text.datatype": the library that brings the text class, the superclass of
// text datatypes.
#include "text_private.h"
#include <tavro/frame.h>
#include <interfaces/datatypes.h>
#include <interfaces/dtclass.h>

// These globals start null and are filled through the addresses that kNeeds lists, so an interface
// used in the library's other parts must have its entry there as well as an extern in
// text_private.h.
struct DOSIFace *IDOS = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct Library *GfxLibrary = nullptr;
// The cast yields the same address as GfxLibrary, so the result is null for as long as that
// variable is.
struct GfxBase *GraphicsBase() { return reinterpret_cast<struct GfxBase *>(GfxLibrary); }
struct IntuitionIFace *IIntuition = nullptr;
struct DataTypesIFace *IDataTypes = nullptr;

namespace {

// The interface argument goes unused: the class belongs to the library as a whole, not to one
// interface.
IClass *ObtainClassPointer(DTClassIFace *) { return tavro::text::TextClass(); }

// The class stays public while the module is loaded: objects may outlive every opener.
BOOL TextInit(FrameBase *) { return tavro::text::MakeTextClass() ? TRUE : FALSE; }

// The empty entry at the end closes the list, so new needs go before it.
const FrameDependency kNeeds[] = {
    {.name = "dos.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS},
    {.name = "graphics.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1, .libraryVar = &GfxLibrary,
     .interfaceVar = &IGraphics},
    {.name = "intuition.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IIntuition},
    // Its superclass is datatypes.library's.
    {.name = "datatypes.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IDataTypes},
    {}};

constexpr char kName[] = "text.datatype";

const APTR *const kMain = tavro::frame::MainVector<DTClassIFace, TAVRO_DTCLASS_SLOTS, kName, tavro::frame::Counting::None,
                                                   TAVRO_SLOT(DTClassIFace, ObtainClassPointer, ObtainClassPointer)>;

// A FALSE from TextInit reports that the class could not be made. neverExpunge goes with the
// public class, whose code must stay in memory while objects use it.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: text.datatype 53.1 (27.12.2026)",
    .version = 53,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
    .init = TextInit,
    .neverExpunge = true,
};

} // namespace

TAVRO_MODULE(kSpec);
