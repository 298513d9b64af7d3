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
ULONG Reserved(ColorWheelIFace *) { return 0; }

template <typename I> I *OpenMain(const char *name, ULONG version) {
    Library *base = IExec->OpenLibrary(name, version);
    if (!base) return nullptr;
    auto *iface = reinterpret_cast<I *>(IExec->GetInterface(base, "main", 1, nullptr));
    if (!iface) IExec->CloseLibrary(base);
    return iface;
}

template <typename I> void CloseMain(I **iface) {
    if (!*iface) return;
    Library *base = reinterpret_cast<Interface *>(*iface)->Data.LibBase;
    IExec->DropInterface(reinterpret_cast<Interface *>(*iface));
    IExec->CloseLibrary(base);
    *iface = nullptr;
}

// The libraries stay open and the class stays public for as long as the module is
// loaded: objects of the class may outlive every opener.
BOOL WheelInit(FrameBase *) {
    IIntuition = OpenMain<IntuitionIFace>("intuition.library", 54);
    IGraphics = OpenMain<GfxIFace>("graphics.library", 54);
    if (IIntuition && IGraphics && tavro::colorwheel::MakeWheelClass()) return TRUE;
    CloseMain(&IGraphics);
    CloseMain(&IIntuition);
    return FALSE;
}

const APTR kMain[] = {TAVRO_FRAME_STD_MAIN_SLOTS,
                      reinterpret_cast<APTR>(ConvertHSBToRGB),
                      reinterpret_cast<APTR>(ConvertRGBToHSB),
                      reinterpret_cast<APTR>(Reserved),
                      reinterpret_cast<APTR>(Reserved),
                      reinterpret_cast<APTR>(-1)};

const FrameSpecRecord kSpec = {
    .name = "colorwheel.gadget",
    .versionText = "$VER: colorwheel.gadget 54.1 (21.12.2026)",
    .version = 54,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .init = WheelInit,
    .neverExpunge = true,
};

} // namespace

TAVRO_MODULE(kSpec);
