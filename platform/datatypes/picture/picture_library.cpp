// "datatypes/picture.datatype": the library that brings the picture class.
#include "picture_private.h"
#include <tavro/frame.h>
#include "../class_module.h"
#include <interfaces/datatypes.h>
#include <interfaces/dtclass.h>

// Holds the interface pointers the class code calls the system through, and the table that ties
// each pointer to the library it comes from. The module macro below receives that table with the
// functions that make and return the class.
struct DOSIFace *IDOS = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct DataTypesIFace *IDataTypes = nullptr;

namespace {

const FrameDependency kNeeds[] = {
    {.name = "dos.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS},
    {.name = "graphics.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGraphics},
    {.name = "intuition.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IIntuition},
    // Its superclass is datatypes.library's.
    {.name = "datatypes.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IDataTypes},
    {}};

} // namespace

// MakePictureClass and PictureClass are passed as names, not called here; the module code behind
// the macro calls them.
TAVRO_DATATYPE_CLASS_MODULE(kNeeds, "picture.datatype", "$VER: picture.datatype 53.1 (27.12.2026)", tavro::picture::MakePictureClass, tavro::picture::PictureClass)
