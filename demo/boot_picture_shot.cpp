// The boot picture as the board's boot display shows it: with a "bootimage" resident in
// SYS:Residents, vidcore fades its picture in at boot and keeps it until the first screen
// opens. This program opens no screen: it waits until the displayed view's colours have
// reached the picture's palette (the end of the fade-in), then writes the view's bitmap
// in those colours.
//
//     BootPictureShot TO=<host file>
//
// Boot with a machine that has a graphics board (TAVRO_CARDS=build/demo/radeon_r100.cards).
#include "demo_program.h"
#include <exec/resident.h>
#include <graphics/gfxbase.h>
#include <graphics/view.h>
#include <interfaces/graphics.h>
#include <tavro/png.h>
#include <cstring>

namespace {

constexpr char kName[] = "BootPictureShot";
constexpr ULONG kMostGroups = 256;

// True when every colour of the palette list (groups of count << 16 | first, then three
// words a colour, ended by a header of 0) is in the colour map at full strength.
bool FadedIn(GfxIFace *gfx, ColorMap *cm, const ULONG *list) {
    for (ULONG group = 0; group < kMostGroups; group++) {
        const LONG header = LONG(*list++);
        if (header <= 0) return true;
        const LONG count = header >> 16;
        const ULONG first = ULONG(header) & 0xFFFF;
        for (LONG k = 0; k < count; k++, list += 3) {
            if (first + ULONG(k) > 255) continue;
            ULONG rgb[3] = {};
            gfx->GetRGB32(cm, first + ULONG(k), 1, rgb);
            for (int c = 0; c < 3; c++)
                if (rgb[c] >> 24 != list[c] >> 24) return false;
        }
    }
    return true;
}

LONG BootPictureShot(STRPTR args, LONG) {
    char path[256];
    demo::ToArgument(args, path, sizeof path);
    if (!path[0]) return demo::Fail(kName, "usage: BootPictureShot TO=<host file>");
    Resident *module = IExec->FindResident("bootimage");
    const ULONG *descriptor = module ? static_cast<const ULONG *>(module->rt_Init) : nullptr;
    if (!descriptor || descriptor[0] != 1 || !descriptor[1])
        return demo::Fail(kName, "no \"bootimage\" resident with a picture (SYS:Residents/bootimage)");
    demo::OpenedLibrary<GfxIFace> gfx("graphics.library", 0);
    if (!gfx) return demo::Fail(kName, "graphics.library cannot be opened");
    auto *base = reinterpret_cast<GfxBase *>(gfx.library());
    const auto *palette = reinterpret_cast<const ULONG *>(uintptr_t(descriptor[1]));
    // The fade takes some 2.6 seconds; up to 20 are given.
    for (int tick = 0; tick < 1000; tick++) {
        IExec->Forbid();
        View *view = base->ActiView;
        ViewPort *vp = view ? view->ViewPort : nullptr;
        const bool ready = vp && vp->RasInfo && vp->RasInfo->BitMap && vp->ColorMap && FadedIn(gfx.get(), vp->ColorMap, palette);
        IExec->Permit();
        if (ready) {
            IDOS->Delay(10); // the last level's colours on the display
            IExec->Forbid();
            vp = base->ActiView ? base->ActiView->ViewPort : nullptr;
            const bool ok = vp && vp->RasInfo && tavro::WriteBitMapPNG(path, vp->RasInfo->BitMap, vp->ColorMap, 640, 480);
            IExec->Permit();
            if (!ok) return demo::Fail(kName, "cannot write the picture of the boot display");
            IDOS->Printf("%s: the boot picture, %ld x %ld: %s\n", kName, LONG(vp->DWidth), LONG(vp->DHeight), path);
            return RETURN_OK;
        }
        IDOS->Delay(1);
    }
    IExec->Forbid();
    const bool running = IExec->FindTask("bootimage") != nullptr;
    View *view = base->ActiView;
    IExec->Permit();
    IDOS->Printf("%s: the task \"bootimage\" is %s; the shown view is %s\n", kName, running ? "there" : "gone",
                 view ? "another" : "none");
    return demo::Fail(kName, "no boot picture was shown (a machine with a graphics board?)");
}

} // namespace

DEMO_PROGRAM(BootPictureShot)
