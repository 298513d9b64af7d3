// A screen on the Radeon board: vidcore sets the board up through pcicard.card and
// radeon2d.chip, enters the modes the monitor's EDID allows, and the window system opens
// a screen in the largest of them up to 1024 x 768; the screen is put on the card, a
// window opened on it and drawn into through graphics.library, the screen put on display
// (as the display engine is told: timing, clock, DAC, aperture and start), and the
// picture the display engine shows is read back from the board's video memory.
//
//     RadeonDemo TO=<file>               writes that picture as a PNG file there (a host
//                                        path, or a file of the system: SYS:Shots/a.png;
//                                        the folders above it are made when missing)
//     RadeonDemo DESKTOP TO=<file>       the same in a window on the desktop screen, which
//                                        the machine opened on the Radeon at boot; shows
//                                        the desktop's view through graphics.library and
//                                        writes the picture the display engine shows
//
// Boot with a machine description that holds `card radeon SLOT r100` (TAVRO_CARDS): the
// machine then starts vidcore and pcicard.card at boot, which set the board up.
#include "demo_program.h"
#include <interfaces/vidcore.h>
#include <interfaces/intuition.h>
#include <intuition/screens.h>
#include <intuition/intuition.h>
#include <interfaces/graphics.h>
#include <graphics/rastport.h>
#include <graphics/view.h>
#include <vidcore/records.h>
#include <vidcore/vidcore_base.h>
#include <tavro/png.h>
#include <tavro/hw.h>
#include <cstring>

struct IntuitionIFace *IIntuition = nullptr;

namespace {

constexpr char kName[] = "RadeonDemo";
constexpr ULONG kRgb16Form = 0x102; // a board mode's display ID with this: its RGB16 form

// The board's largest mode up to 1024 x 768 that has a 16-bit form.
const DisplayRecord *PickMode(BoardContext *board) {
    const DisplayRecord *best = nullptr;
    for (const MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
        if ((rec->displayId >> 20) == 0xFFF || !rec->depthInfo[2] || rec->width > 1024 || rec->height > 768) continue;
        if (!best || ULONG(rec->width) * rec->height > ULONG(best->width) * best->height) best = rec;
    }
    return best;
}

// A board function, called natively with the record first (the Radeon's are native).
template <typename R = void, typename... A> R Slot(BoardContext *board, APTR fn, A... args) {
    return reinterpret_cast<R (*)(BoardContext *, A...)>(fn)(board, args...);
}

void FillBox(GfxIFace *gfx, RastPort *rp, ULONG argb, LONG x0, LONG y0, LONG x1, LONG y1) {
    gfx->SetRastPortAttrsTags(rp, RPTAG_APenColor, argb, TAG_END);
    gfx->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
}

// What a program draws through graphics.library: the screen's background, then a window
// with boxes in seven colours and a line of text. The window stays open until closed.
Window *DrawOn(GfxIFace *gfx, Screen *screen) {
    static const ULONG kColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                     0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    FillBox(gfx, &screen->RastPort, 0xFF282828, 0, 0, screen->Width - 1, screen->Height - 1);
    Window *window = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, 20, WA_Top, 30,
                                                WA_Width, 480, WA_Height, 200, WA_Title, "RadeonDemo", WA_DragBar, TRUE,
                                                WA_DepthGadget, TRUE, WA_CloseGadget, TRUE, TAG_END);
    if (!window) return nullptr;
    RastPort *rp = window->RPort;
    const LONG left = window->BorderLeft, top = window->BorderTop;
    FillBox(gfx, rp, 0xFF102040, left, top, window->Width - window->BorderRight - 1,
            window->Height - window->BorderBottom - 1);
    for (LONG k = 0; k < 7; k++) FillBox(gfx, rp, kColours[k], left + 16 + 64 * k, top + 16, left + 63 + 64 * k, top + 63);
    static const char kText[] = "Drawn through graphics.library";
    gfx->SetRastPortAttrsTags(rp, RPTAG_APenColor, 0xFFFFFFFF, TAG_END);
    gfx->SetDrMd(rp, JAM1);
    gfx->Move(rp, WORD(left + 16), WORD(top + 100));
    gfx->Text(rp, kText, sizeof kText - 1);
    return window;
}

// Shows the surface: what vidcore's display path asks of the board's functions.
void PutOnDisplay(BoardContext *board, ModeTiming *timing, const SurfaceInfo &s, ULONG width) {
    Slot(board, board->SetDacFormat, ULONG(PIXFMT_RGB16));
    Slot(board, board->SetApertureFormat, ULONG(PIXFMT_RGB16));
    Slot<ULONG>(board, board->ResolvePixelClock, timing, timing->pixelClock, ULONG(PIXFMT_RGB16));
    Slot(board, board->SetDisplayTiming, timing, ULONG(0));
    Slot(board, board->SetPixelClock);
    Slot(board, board->SetDisplayStart, s.Memory, width, LONG(0), LONG(0), ULONG(PIXFMT_RGB16));
    Slot<ULONG>(board, board->SetDisplayEnable, ULONG(1));
}

// The picture the display engine shows: its start and pitch from the CRT controller, its
// size from the timing registers, the pixels straight from video memory.
bool WriteDisplayedPicture(BoardContext *board, const char *file) {
    const UBYTE *regs = reinterpret_cast<const UBYTE *>(board->RegisterBase);
    const ULONG offset = HwRead32(regs + 0x0224, HWB_SYNC), pitch = HwRead32(regs + 0x022C, HWB_SYNC);
    const ULONG width = ((HwRead32(regs + 0x0200, HWB_SYNC) >> 16 & 0x1FF) + 1) * 8;
    const ULONG height = (HwRead32(regs + 0x0208, HWB_SYNC) >> 16 & 0xFFF) + 1;
    BitMap shown = {};
    shown.BytesPerRow = UWORD(pitch * 8 * 2); // the pitch is in 8-pixel units
    shown.Rows = UWORD(height);
    shown.Depth = 16;
    shown.pad = BMPAD_DIRECT | PIXF_R5G6B5;
    shown.Planes[0] = reinterpret_cast<PLANEPTR>(board->ApertureBase + offset);
    IDOS->Printf("the display engine shows %lu x %lu from card offset 0x%lx, %lu bytes a row\n", width, height, offset,
                 ULONG(shown.BytesPerRow));
    return tavro::WriteBitMapPNG(file, &shown, nullptr, width, height);
}

// The Radeon vidcore set up at boot, completed now with the modes that needed the disk
// (asking for it by its name does that), else one it sets up now.
BoardContext *RadeonBoard(VidcoreIFace *vc, Library *base) {
    const auto *vb = reinterpret_cast<const VidcoreBase *>(base);
    for (ULONG k = 0; k < vb->boardCount && k < VIDCORE_MAX_BOARDS; k++)
        if (BoardContext *boot = vb->boards[k]; boot && boot->PciVendorId == 0x1002 && boot->CardName)
            return boot->DeferredInit ? vc->InitBoardTags(boot->CardName, TAG_DONE) : boot;
    return vc->InitBoardTags("pcicard", TAG_DONE);
}

// The desktop screen: on the Radeon's card memory since boot, in a mode of the board's;
// its picture goes to host, the file the user named path.
LONG OnTheDesktop(VidcoreIFace *vc, BoardContext *board, GfxIFace *gfx, const char *path, const char *host) {
    Screen *desktop = IIntuition->LockPubScreen(nullptr);
    if (!desktop) return demo::Fail(kName, "no desktop screen");
    LONG rc = RETURN_OK;
    BitMap *bm = desktop->ViewPort.RasInfo->BitMap;
    const ULONG mode = gfx->GetVPModeID(&desktop->ViewPort);
    const DisplayRecord *record = vc->FindDisplayRecord(mode);
    SurfaceInfo surface = {};
    if (!IsVidcoreBitMap(bm) || !record || record->board != board) {
        rc = demo::Fail(kName, "the desktop screen is not in a mode of the Radeon");
    } else if (vc->LockBitMapSurface(bm, board->BoardNumber, &surface, sizeof surface) != 1 ||
               surface.Memory < board->MemoryBase || surface.Memory >= board->MemoryBase + board->MemorySize) {
        rc = demo::Fail(kName, "the desktop screen's bitmap is not in the Radeon's card memory");
    } else {
        IDOS->Printf("desktop %ld x %ld in mode 0x%08lx (\"%s\") at card address 0x%08lx\n", LONG(desktop->Width),
                     LONG(desktop->Height), mode, record->name, surface.Memory);
        // A window as a program opens one: title bar, drag bar, depth and close gadgets.
        Window *window = IIntuition->OpenWindowTags(nullptr, WA_PubScreen, desktop, WA_Left, 20, WA_Top, 30, WA_Width,
                                                    480, WA_Height, 200, WA_Title, "RadeonDemo", WA_DragBar, TRUE,
                                                    WA_DepthGadget, TRUE, WA_CloseGadget, TRUE, TAG_END);
        if (!window) {
            rc = demo::Fail(kName, "the window system cannot open the window on the desktop");
        } else {
            RastPort *rp = window->RPort;
            for (LONG k = 0; k < 7; k++) {
                gfx->SetAPen(rp, ULONG(k + 1));
                gfx->FillRastRect(rp, WORD(window->BorderLeft + 16 + 64 * k), WORD(window->BorderTop + 16),
                                  WORD(window->BorderLeft + 63 + 64 * k), WORD(window->BorderTop + 63));
            }
            gfx->SetAPen(rp, 1);
            gfx->Move(rp, WORD(window->BorderLeft + 16), WORD(window->BorderTop + 100));
            gfx->Text(rp, "Drawn on the desktop", 20);
            // The boxes are in video memory: the colour of pen k + 1 (RGB16, high byte
            // first) at the middle of box k.
            const auto *card = reinterpret_cast<const UBYTE *>(surface.Memory);
            for (LONG k = 0; k < 7 && rc == RETURN_OK; k++) {
                const LONG x = window->LeftEdge + window->BorderLeft + 40 + 64 * k;
                const LONG y = window->TopEdge + window->BorderTop + 40;
                ULONG rgb[3] = {};
                gfx->GetRGB32(desktop->ViewPort.ColorMap, ULONG(k + 1), 1, rgb);
                const UWORD want = UWORD((rgb[0] >> 27) << 11 | (rgb[1] >> 26) << 5 | (rgb[2] >> 27));
                const UBYTE *p = card + y * UWORD(surface.BytesPerRow) + 2 * x;
                if (surface.Format != PIXFMT_RGB16 || UWORD(p[0] << 8 | p[1]) != want)
                    rc = demo::Fail(kName, "the window's drawing is not in the desktop's video memory");
            }
            if (rc == RETURN_OK) {
                // The desktop's view loaded as the window system loads it: vidcore programs
                // the board, and what the display engine shows is the desktop's bitmap.
                View view = {};
                desktop->ViewPort.Next = nullptr;
                view.ViewPort = &desktop->ViewPort;
                gfx->ShowView(&view);
                const UBYTE *regs = reinterpret_cast<const UBYTE *>(board->RegisterBase);
                const ULONG shownAt = board->ApertureBase + HwRead32(regs + 0x0224, HWB_SYNC);
                if (shownAt != surface.Memory)
                    rc = demo::Fail(kName, "the display engine does not show the desktop's bitmap");
                else if (WriteDisplayedPicture(board, host))
                    IDOS->Printf("picture of the desktop: %s\n", path);
                else
                    rc = demo::Fail(kName, "cannot write the picture");
                gfx->ShowView(nullptr);
            }
            IIntuition->CloseWindow(window);
        }
        vc->UnlockBitMapSurface(bm, board->BoardNumber);
    }
    IIntuition->UnlockPubScreen(nullptr, desktop);
    return rc;
}

LONG RadeonDemo(STRPTR args, LONG) {
    const bool onDesktop = args && !strncasecmp(args, "DESKTOP ", 8);
    if (onDesktop) args += 8;
    char path[256];
    demo::ToArgument(args, path, sizeof path);
    if (!path[0]) return demo::Fail(kName, "usage: RadeonDemo [DESKTOP] TO=<file>");
    const std::string host = demo::HostFile(path);
    if (host.empty()) return demo::Fail(kName, "TO names no file of the system");
    if (!demo::MakeFolders(std::filesystem::path(host).parent_path())) return demo::Fail(kName, "cannot make the folder for the picture");
    demo::OpenedLibrary<VidcoreIFace> vc(VIDCORE_NAME, VIDCORE_VERSION);
    if (!vc) return demo::Fail(kName, "vidcore.library cannot be opened");
    BoardContext *board = RadeonBoard(vc.get(), vc.library());
    if (!board) return demo::Fail(kName, "no Radeon board set up (a machine description with `card radeon SLOT r100`?)");
    IDOS->Printf("board \"%s\": %lu KB of card memory for bitmaps\n", board->CardName, board->MemorySize >> 10);
    // Enters the modes not entered yet (those of a boot board's completion among them).
    vc->CreateScreenModes(board);
    const DisplayRecord *mode = PickMode(board);
    if (!mode || !mode->depthInfo[2]) return demo::Fail(kName, "no mode up to 1024 x 768 in 16 bits");
    IDOS->Printf("screen mode \"%s\" (%lu x %lu), display ID 0x%08lx in 16 bits\n", mode->name, ULONG(mode->width),
                 ULONG(mode->height), mode->displayId | kRgb16Form);
    demo::OpenedLibrary<IntuitionIFace> intuition("intuition.library", 0);
    if (!intuition) return demo::Fail(kName, "intuition cannot be opened");
    IIntuition = intuition.get();
    demo::OpenedLibrary<GfxIFace> gfx("graphics.library", 0);
    if (!gfx) return demo::Fail(kName, "graphics.library cannot be opened");
    // The desktop the machine opened on the board at boot, the monitor's modes beside it.
    if (onDesktop) return OnTheDesktop(vc.get(), board, gfx.get(), path, host.c_str());
    Screen *screen = IIntuition->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId | kRgb16Form, SA_Depth, 16,
                                                SA_Quiet, TRUE, TAG_END);
    if (!screen) return demo::Fail(kName, "the window system cannot open the screen");
    LONG rc = RETURN_OK;
    BitMap *bm = screen->ViewPort.RasInfo->BitMap;
    SurfaceInfo surface = {};
    if (vc->LockBitMapSurface(bm, board->BoardNumber, &surface, sizeof surface) == 1) {
        Window *window = DrawOn(gfx.get(), screen);
        if (!window) rc = demo::Fail(kName, "the window system cannot open the window");
        PutOnDisplay(board, static_cast<ModeTiming *>(mode->depthInfo[2]), surface, mode->width);
        if (rc == RETURN_OK) {
            if (WriteDisplayedPicture(board, host.c_str())) IDOS->Printf("picture of the display: %s\n", path);
            else rc = demo::Fail(kName, "cannot write the picture");
        }
        if (window) IIntuition->CloseWindow(window);
        vc->UnlockBitMapSurface(bm, board->BoardNumber);
    } else {
        rc = demo::Fail(kName, "the screen's bitmap cannot be put on the card");
    }
    IIntuition->CloseScreen(screen);
    return rc;
}

} // namespace

DEMO_PROGRAM(RadeonDemo)
