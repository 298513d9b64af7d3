// The library globals of a plug-in file and the libraries each kind opens before its
// init. Apart from the frame's steps, so that kellocale, which has steps of its own,
// links only these.
#include <kel/plugin_frame.h>

struct Library *NewlibBase = nullptr;
struct DosLibrary *DOSBase = nullptr;
struct Library *UtilityBase = nullptr;
struct GfxBase *GfxBase = nullptr;
struct IntuitionBase *IntuitionBase = nullptr;
struct Library *KELMasterBase = nullptr;
struct KelmasterIFace *IKELMaster = nullptr;
struct Library *KELLocaleBase = nullptr;
struct Interface *IKELLocale = nullptr;
struct DOSIFace *IDOS = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct IntuitionIFace *IIntuition = nullptr;

namespace kel::plugin {

const FrameDependency kKelNeeds[] = {
    {.name = "newlib.library", .version = 3, .libraryVar = &NewlibBase},
    {.name = "dos.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1, .libraryVar = reinterpret_cast<Library **>(&DOSBase),
     .interfaceVar = &IDOS},
    {.name = "utility.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1,
     .libraryVar = &UtilityBase, .interfaceVar = &IUtility},
    {.name = "graphics.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1,
     .libraryVar = reinterpret_cast<Library **>(&GfxBase), .interfaceVar = &IGraphics},
    {.name = "intuition.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1,
     .libraryVar = reinterpret_cast<Library **>(&IntuitionBase), .interfaceVar = &IIntuition},
    {}};

const FrameDependency kKccNeeds[] = {
    {.name = "newlib.library", .version = 3, .libraryVar = &NewlibBase},
    {.name = "dos.library", .version = 39, .interfaceName = "main", .interfaceVersion = 1, .libraryVar = reinterpret_cast<Library **>(&DOSBase),
     .interfaceVar = &IDOS},
    {.name = "graphics.library", .version = 39, .interfaceName = "main", .interfaceVersion = 1,
     .libraryVar = reinterpret_cast<Library **>(&GfxBase), .interfaceVar = &IGraphics},
    {.name = "intuition.library", .version = 39, .interfaceName = "main", .interfaceVersion = 1,
     .libraryVar = reinterpret_cast<Library **>(&IntuitionBase), .interfaceVar = &IIntuition},
    {.name = "utility.library", .version = 39, .interfaceName = "main", .interfaceVersion = 1,
     .libraryVar = &UtilityBase, .interfaceVar = &IUtility},
    {.name = KELMASTERNAME, .version = KELMASTER_VERSION, .interfaceName = "main", .interfaceVersion = 1,
     .libraryVar = &KELMasterBase, .interfaceVar = &IKELMaster},
    {}};

const FrameDependency kDosUtilityNeeds[] = {
    {.name = "newlib.library", .version = 3, .libraryVar = &NewlibBase},
    {.name = "dos.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1, .libraryVar = reinterpret_cast<Library **>(&DOSBase),
     .interfaceVar = &IDOS},
    {.name = "utility.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1,
     .libraryVar = &UtilityBase, .interfaceVar = &IUtility},
    {}};

} // namespace kel::plugin
