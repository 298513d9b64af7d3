// "gadgets/gradientslider.gadget": the library that brings the gradient-slider gadget class.
#include "slider_private.h"
#include <tavro/frame.h>
#include <interfaces/intuition.h>
#include <interfaces/graphics.h>

struct IntuitionIFace *IIntuition = nullptr;
struct GfxIFace *IGraphics = nullptr;

namespace {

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
BOOL SliderInit(FrameBase *) {
    IIntuition = OpenMain<IntuitionIFace>("intuition.library", 54);
    IGraphics = OpenMain<GfxIFace>("graphics.library", 54);
    if (IIntuition && IGraphics && tavro::gradientslider::MakeSliderClass()) return TRUE;
    CloseMain(&IGraphics);
    CloseMain(&IIntuition);
    return FALSE;
}

const APTR kMain[] = {TAVRO_FRAME_STD_MAIN_SLOTS, reinterpret_cast<APTR>(-1)};

const FrameSpecRecord kSpec = {
    .name = "gradientslider.gadget",
    .versionText = "$VER: gradientslider.gadget 54.1 (21.12.2026)",
    .version = 54,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .init = SliderInit,
    .neverExpunge = true,
};

} // namespace

TAVRO_MODULE(kSpec);
