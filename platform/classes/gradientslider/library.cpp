// "gadgets/gradientslider.gadget": the library that brings the gradient-slider gadget class.
#include "slider_private.h"
#include <tavro/frame.h>
#include <interfaces/intuition.h>
#include <interfaces/graphics.h>

struct IntuitionIFace *IIntuition = nullptr;
struct GfxIFace *IGraphics = nullptr;

namespace {

// The libraries stay open and the class stays public for as long as the module is
// loaded: objects of the class may outlive every opener.
BOOL SliderInit(FrameBase *) { return tavro::gradientslider::MakeSliderClass() ? TRUE : FALSE; }

const FrameDependency kNeeds[] = {
    {.name = "intuition.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IIntuition},
    {.name = "graphics.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGraphics},
    {}};

constexpr char kName[] = "gradientslider.gadget";

// The class has no functions of its own.
const APTR *const kMain = tavro::frame::MainVector<Interface, 4, kName, tavro::frame::Counting::None>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: gradientslider.gadget 54.1 (21.12.2026)",
    .version = 54,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
    .init = SliderInit,
    .neverExpunge = true,
};

} // namespace

TAVRO_MODULE(kSpec);
