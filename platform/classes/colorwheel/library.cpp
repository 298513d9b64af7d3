// "gadgets/colorwheel.gadget": the library that brings the colour-wheel gadget class and
// the colour conversions it works with.
#include "colorwheel_private.h"
#include "hsb.h"
#include <tavro/frame.h>
#include <interfaces/colorwheel.h>
#include <interfaces/intuition.h>
#include <interfaces/graphics.h>

struct IntuitionIFace *IIntuition = nullptr;
struct GfxIFace *IGraphics = nullptr;

namespace {

void ConvertHSBToRGB(ColorWheelIFace *, const ColorWheelHSB *hsb, ColorWheelRGB *rgb) {
    if (hsb && rgb) tavro::colorwheel::HSBToRGB(*hsb, rgb);
}
void ConvertRGBToHSB(ColorWheelIFace *, const ColorWheelRGB *rgb, ColorWheelHSB *hsb) {
    if (rgb && hsb) tavro::colorwheel::RGBToHSB(*rgb, hsb);
}

// The libraries stay open and the class stays public for as long as the module is
// loaded: objects of the class may outlive every opener.
BOOL WheelInit(FrameBase *) { return tavro::colorwheel::MakeWheelClass() ? TRUE : FALSE; }

const FrameDependency kNeeds[] = {
    {.name = "intuition.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IIntuition},
    {.name = "graphics.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGraphics},
    {}};

constexpr char kName[] = "colorwheel.gadget";

const APTR *const kMain =
    tavro::frame::MainVector<ColorWheelIFace, TAVRO_COLORWHEEL_SLOTS, kName, tavro::frame::Counting::None,
                             TAVRO_SLOT(ColorWheelIFace, ConvertHSBToRGB, ConvertHSBToRGB),
                             TAVRO_SLOT(ColorWheelIFace, ConvertRGBToHSB, ConvertRGBToHSB)>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: colorwheel.gadget 54.1 (21.12.2026)",
    .version = 54,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
    .init = WheelInit,
    .neverExpunge = true,
};

} // namespace

TAVRO_MODULE(kSpec);
