// "ascii.datatype": the class library datatypes.library opens to show plain text. Its
// class is made below the text class of "datatypes/text.datatype", which it keeps open.
#include "ascii_private.h"
#include <tavro/frame.h>
#include <interfaces/dtclass.h>

// Sets up the library around the class: the frame fills these interface pointers from kNeeds, Init
// makes the ascii class below the text class, and ObtainClassPointer hands it out. The pointers
// are global because the list refers to them by address.
struct DOSIFace *IDOS = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct DataTypesIFace *IDataTypes = nullptr;

namespace tavro::ascii {
namespace {

constexpr char kName[] = "ascii.datatype";
Library *gTextLibrary = nullptr;
IClass *gClass = nullptr;

const FrameDependency kNeeds[] = {
    {.name = "utility.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IUtility},
    {.name = "graphics.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGraphics},
    {.name = "intuition.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IIntuition},
    {.name = "dos.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS},
    {.name = "datatypes.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IDataTypes},
    {}};

// The interface is needed just for the one question and is dropped at once. The class pointer
// remains usable because Init keeps the library itself open.
IClass *TextClassOf(Library *lib) {
    auto *iface = reinterpret_cast<DTClassIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
    if (!iface) return nullptr;
    IClass *cl = iface->ObtainClassPointer();
    IExec->DropInterface(reinterpret_cast<Interface *>(iface));
    return cl;
}

// Either both globals are set or neither is. A missing library, interface or class ends in FALSE
// with the text library closed again.
BOOL Init(FrameBase *) {
    gTextLibrary = IExec->OpenLibrary("datatypes/text.datatype", 53);
    IClass *super = gTextLibrary ? TextClassOf(gTextLibrary) : nullptr;
    gClass = super ? MakeAsciiClass(super) : nullptr;
    // On success gTextLibrary stays open on purpose, since the superclass of gClass belongs to it.
    if (gClass) return TRUE;
    if (gTextLibrary) IExec->CloseLibrary(gTextLibrary);
    gTextLibrary = nullptr;
    return FALSE;
}

// Returns the same class to every caller; it was made once in Init.
IClass *ObtainClassPointer(DTClassIFace *) { return gClass; }

const APTR *const kMain =
    tavro::frame::MainVector<DTClassIFace, TAVRO_DTCLASS_SLOTS, kName, tavro::frame::Counting::Counted,
                             TAVRO_SLOT(DTClassIFace, ObtainClassPointer, ObtainClassPointer)>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: ascii.datatype 53.3 (30.12.2011)\r\n",
    .version = 53,
    .revision = 3,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
    .init = Init,
    // Objects of the class may outlive every opener; the class stays while it is loaded.
    .neverExpunge = true,
};

} // namespace
} // namespace tavro::ascii

using tavro::ascii::kSpec;
TAVRO_MODULE(kSpec);
