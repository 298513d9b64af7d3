// A screen of the older board-screen library, boardintuisup.library, opened and drawn as
// an old program does it: its 68k entries asked for 640 x 480 in 16 bits (the library
// takes the board's nearest mode of its formats: on the Radeon its 8-bit one, where a
// fill's colour is a pen), the screen memory locked and filled with colour bars, a block
// of them inverted by the library's blit, a line of text drawn by graphics.library on the
// screen's rastport, and the picture of the screen's bitmap written in its colours.
//
//     BoardScreenDemo TO=<host file>
//
// Boot with a machine that has a graphics board (TAVRO_CARDS=build/demo/radeon_r100.cards).
#include "demo_program.h"
#include <interfaces/vidcore.h>
#include <interfaces/graphics.h>
#include <interfaces/ombraapi.h>
#include <exec/emulation.h>
#include <graphics/rastport.h>
#include <intuition/screens.h>
#include <libraries/boardintuisup.h>
#include <vidcore/records.h>
#include <vidcore/vidcore_base.h>
#include <tavro/png.h>
#include <cstring>

namespace {

constexpr char kName[] = "BoardScreenDemo";
constexpr LONG kWidth = 640, kHeight = 480;
constexpr ULONG kField = 0x00102050, kText = 0x00FFFFFF;
constexpr ULONG kBarColours[8] = {0x00FFFFFF, 0x00FFFF00, 0x0000FFFF, 0x0000FF00,
                                  0x00FF00FF, 0x00FF0000, 0x000000FF, 0x00808080};

// A call of the board-screen library as a 68k program makes it: a0, a1 and d0.
ULONG Vis(Library *bis, LONG offset, ULONG a0, ULONG a1 = 0, ULONG d0 = 0) {
    Regs68k r{};
    r.a[0] = a0;
    r.a[1] = a1;
    r.d[0] = d0;
    return IExec->Call68kFunction(bis, offset, &r);
}

// The board vidcore set up at boot, with the modes that needed the disk entered now.
bool EnterBoardModes(VidcoreIFace *vc, Library *base) {
    const auto *vb = reinterpret_cast<const VidcoreBase *>(base);
    for (ULONG k = 0; k < vb->boardCount && k < VIDCORE_MAX_BOARDS; k++)
        if (BoardContext *boot = vb->boards[k]; boot && boot->CardName) {
            BoardContext *board = boot->DeferredInit ? vc->InitBoardTags(boot->CardName, TAG_DONE) : boot;
            if (board) vc->CreateScreenModes(board);
            return board != nullptr;
        }
    return false;
}

// Eight bars of the primary and secondary colours and greys over a dark blue field, the
// lower half of the bars inverted by the library's blit.
bool DrawBars(Library *bis, Screen *screen, ULONG memory, UWORD rowPixels, ULONG bytesPerPixel) {
    auto at = [&](LONG x, LONG y) { return memory + (ULONG(y) * rowPixels + ULONG(x)) * bytesPerPixel; };
    const VisFillRecord field{memory, rowPixels, UWORD(kWidth), UWORD(kHeight), bytesPerPixel == 1 ? 0 : kField};
    if (!Vis(bis, VIS_FillScreenMemory, ULONG(screen), ULONG(&field))) return false;
    // In 8 bits a fill's colour gives its pen in the red byte: pens 1-8 carry the bars' colours.
    ULONG colours[8];
    for (ULONG k = 0; k < 8; k++) colours[k] = bytesPerPixel == 1 ? (k + 1) << 16 : kBarColours[k];
    const LONG barWidth = 70, left = (kWidth - 8 * barWidth) / 2, top = 80, height = 300;
    for (LONG k = 0; k < 8; k++) {
        const VisFillRecord bar{at(left + k * barWidth, top), rowPixels, UWORD(barWidth), UWORD(height), colours[k]};
        if (!Vis(bis, VIS_FillScreenMemory, ULONG(screen), ULONG(&bar))) return false;
    }
    const VisBlitRecord invert{0, at(left, top + 200), rowPixels, rowPixels, UWORD(8 * barWidth), 100, 0x0B};
    return Vis(bis, VIS_BlitScreen, ULONG(screen), ULONG(&invert)) != 0;
}

LONG BoardScreenDemo(STRPTR args, LONG) {
    char path[256];
    demo::ToArgument(args, path, sizeof path);
    if (!path[0]) return demo::Fail(kName, "usage: BoardScreenDemo TO=<host file>");
    demo::OpenedLibrary<VidcoreIFace> vc(VIDCORE_NAME, VIDCORE_VERSION);
    if (!vc) return demo::Fail(kName, "vidcore.library cannot be opened");
    if (!EnterBoardModes(vc.get(), vc.library()))
        return demo::Fail(kName, "no graphics board set up (a machine description with a board card?)");
    demo::OpenedLibrary<GfxIFace> gfx("graphics.library", 0);
    if (!gfx) return demo::Fail(kName, "graphics.library cannot be opened");
    Library *bis = IExec->OpenLibrary("boardintuisup.library", 0);
    if (!bis) return demo::Fail(kName, "boardintuisup.library cannot be opened");
    LONG rc = RETURN_OK;
    ULONG error = 0;
    const TagItem tags[] = {{VISST_Width, ULONG(kWidth)}, {VISST_Height, ULONG(kHeight)}, {VISST_Depth, 16},
                            {VISST_ErrorCode, ULONG(&error)}, {TAG_DONE, 0}};
    auto *screen = reinterpret_cast<Screen *>(Vis(bis, VIS_OpenScreenTagList, ULONG(tags)));
    if (!screen) {
        IExec->CloseLibrary(bis);
        IDOS->Printf("%s: the library's error code: %lu\n", kName, error);
        return demo::Fail(kName, "the board-screen library opens no screen of 640 x 480 in 16 bits");
    }
    demo::OpenedLibrary<OmbraAPIIFace> api("OmbraAPI.library", 53);
    BitMap *bm = screen->RastPort.BitMap;
    // The screen's memory as the graphics system describes it; its pixel format as the
    // picture writer names it.
    const ULONG rowBytes = api ? api->ApiGetBitMapAttr(bm, OMBBMA_BYTESPERROW) : 0;
    const ULONG bytesPerPixel = api ? api->ApiGetBitMapAttr(bm, OMBBMA_BYTESPERPIXEL) : 0;
    const ULONG ombFormat = api ? api->ApiGetBitMapAttr(bm, OMBBMA_PIXELFORMAT) : 0;
    IDOS->Printf("board screen: display ID 0x%08lx, %ld x %ld in %lu bits\n", gfx->GetVPModeID(&screen->ViewPort),
                 LONG(screen->Width), LONG(screen->Height), api ? api->ApiGetBitMapAttr(bm, OMBBMA_BITSPERPIXEL) : 0UL);
    if (!rowBytes || !bytesPerPixel) {
        rc = demo::Fail(kName, "the screen's bitmap has no memory the library describes");
    } else {
        if (ombFormat == OMBPF_CLUT8) { // the field, the bars and the text: pens 0-9
            auto pen = [&](ULONG k, ULONG rgb) {
                gfx->SetRGB32(&screen->ViewPort, k, (rgb >> 16 & 0xFF) * 0x01010101u, (rgb >> 8 & 0xFF) * 0x01010101u,
                              (rgb & 0xFF) * 0x01010101u);
            };
            pen(0, kField);
            for (ULONG k = 0; k < 8; k++) pen(k + 1, kBarColours[k]);
            pen(9, kText);
        }
        ULONG memory = Vis(bis, VIS_LockScreen, ULONG(screen));
        const bool drawn = memory && DrawBars(bis, screen, memory, UWORD(rowBytes / bytesPerPixel), bytesPerPixel);
        if (memory) Vis(bis, VIS_UnlockScreen, ULONG(screen));
        if (!drawn) rc = demo::Fail(kName, "the screen memory cannot be filled");
        RastPort *rp = &screen->RastPort;
        const char line[] = "A screen of boardintuisup.library: 640 x 480";
        if (ombFormat == OMBPF_CLUT8) gfx->SetAPen(rp, 9);
        else gfx->SetRastPortAttrsTags(rp, RPTAG_APenColor, 0xFF000000 | kText, TAG_END);
        gfx->SetDrMd(rp, JAM1);
        gfx->Move(rp, WORD((kWidth - gfx->TextLength(rp, line, sizeof line - 1)) / 2), WORD(40 + rp->TxBaseline));
        gfx->Text(rp, line, sizeof line - 1);
        // The picture of the screen's bitmap in its colours, once the drawing is done.
        if (rc == RETURN_OK) {
            if (tavro::WriteBitMapPNG(path, bm, screen->ViewPort.ColorMap, kWidth, kHeight))
                IDOS->Printf("picture of the board screen: %s\n", path);
            else
                rc = demo::Fail(kName, "cannot write the picture");
        }
    }
    Vis(bis, VIS_CloseScreen, ULONG(screen));
    IExec->CloseLibrary(bis);
    return rc;
}

} // namespace

DEMO_PROGRAM(BoardScreenDemo)
