// What each class library's frame holds: the libraries it needs and its class.
#include "rivet_module.h"
#include <interfaces/keymap.h>

struct IntuitionIFace *IIntuition = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct KeymapIFace *IKeymap = nullptr;

namespace tavro::rivet {

IClass *gClass = nullptr;

const FrameDependency kNeeds[] = {
    {.name = "intuition.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IIntuition},
    {.name = "graphics.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGraphics},
    // What a key types: labels' keys, text typed into the editor.
    {.name = "keymap.library", .version = 0, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IKeymap},
    {}};

} // namespace tavro::rivet
