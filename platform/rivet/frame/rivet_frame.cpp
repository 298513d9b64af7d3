// What each class library's frame holds: the libraries it needs and its class.
#include "rivet_module.h"

struct IntuitionIFace *IIntuition = nullptr;
struct GfxIFace *IGraphics = nullptr;

namespace tavro::rivet {

IClass *gClass = nullptr;

const FrameDependency kNeeds[] = {
    {.name = "intuition.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IIntuition},
    {.name = "graphics.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGraphics},
    {}};

} // namespace tavro::rivet
