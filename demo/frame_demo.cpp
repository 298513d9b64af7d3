// Double buffering and an alert on the desktop's board: a screen opened in the desktop's
// board mode is shown as the window system shows screens (its view loaded through
// graphics.library), then animated over four frames in two buffers, each swapped in with
// SwapViewportBitMap: the display engine reads the new buffer from video memory at once
// and the double-buffer messages come back at the board's next vertical blank. Then a
// timed alert with AlertSupport on: vidcore draws it into the board's picture, and a
// process of the program reads that picture from video memory while the alert waits.
//
//     FrameDemo TO=<host folder>   writes frame.png (the last frame, as the display
//                                  engine shows it) and alert.png there
//
// Boot with a machine description whose graphics board the desktop opens on (for the
// Radeon: demo/radeon.cards through TAVRO_CARDS).
#include "demo_program.h"
#include <interfaces/vidcore.h>
#include <interfaces/intuition.h>
#include <interfaces/graphics.h>
#include <intuition/intuitionbase.h>
#include <intuition/screens.h>
#include <graphics/rastport.h>
#include <graphics/view.h>
#include <dos/dostags.h>
#include <vidcore/records.h>
#include <vidcore/vidcore_base.h>
#include <graphics/gfxbase.h>
#include <tavro/png.h>
#include <tavro/hw.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char kName[] = "FrameDemo";
constexpr ULONG kRadeonVendor = 0x1002;
constexpr ULONG kCrtcOffset = 0x0224; // the Radeon's display start, from the aperture
constexpr int kFrames = 4;

// The screen's picture as a 16-bit bitmap over card memory, for the PNG writer.
bool WritePicture(ULONG address, ULONG bytesPerRow, ULONG width, ULONG height, const char *file) {
    BitMap shown = {};
    shown.BytesPerRow = UWORD(bytesPerRow);
    shown.Rows = UWORD(height);
    shown.Depth = 16;
    shown.pad = BMPAD_DIRECT | PIXF_R5G6B5;
    shown.Planes[0] = reinterpret_cast<PLANEPTR>(address);
    return tavro::WriteBitMapPNG(file, &shown, nullptr, width, height);
}

// Where the display engine reads the picture from, when the board tells.
ULONG ShownAddress(const BoardContext *board) {
    if (board->PciVendorId != kRadeonVendor) return 0;
    return board->ApertureBase + HwRead32(reinterpret_cast<const UBYTE *>(board->RegisterBase) + kCrtcOffset, HWB_SYNC);
}

void DrawFrame(GfxIFace *gfx, BitMap *bm, LONG width, LONG height, int frame) {
    RastPort rp;
    gfx->InitRastPort(&rp);
    rp.BitMap = bm;
    gfx->SetRastPortAttrsTags(&rp, RPTAG_APenColor, 0xFF203040, TAG_END);
    gfx->FillRastRect(&rp, 0, 0, WORD(width - 1), WORD(height - 1));
    gfx->SetRastPortAttrsTags(&rp, RPTAG_APenColor, 0xFFF0C020, TAG_END);
    const LONG x = 40 + 90 * frame;
    gfx->FillRastRect(&rp, WORD(x), 100, WORD(x + 63), 163);
}

// What the capturing process copies while the alert waits.
struct Capture {
    ULONG address = 0, bytesPerRow = 0, rows = 0;
    std::vector<UBYTE> picture;
    Task *parent = nullptr;
};
Capture gCapture;

LONG CaptureEntry(STRPTR, LONG, ExecIFace *) {
    IDOS->Delay(25); // half a second into the alert
    const auto *card = reinterpret_cast<const UBYTE *>(gCapture.address);
    gCapture.picture.assign(card, card + gCapture.bytesPerRow * gCapture.rows);
    IExec->Signal(gCapture.parent, SIGBREAKF_CTRL_F);
    return 0;
}

bool SetAlertSupport(bool on) {
    if (BPTR dir = IDOS->Lock("ENV:Ombra", SHARED_LOCK)) IDOS->UnLock(dir);
    else if (BPTR made = IDOS->CreateDir("ENV:Ombra")) IDOS->UnLock(made);
    BPTR f = IDOS->Open("ENV:Ombra/AlertSupport", MODE_NEWFILE);
    if (!f) return false;
    IDOS->Write(f, on ? "Yes" : "No", on ? 3 : 2);
    IDOS->Close(f);
    IDOS->Delay(5); // the environment process follows the variable
    return true;
}

const UBYTE kAlertText[] = {0, 16, 20, 'F', 'r', 'a', 'm', 'e', 'D', 'e', 'm', 'o', ':', ' ', 'a', 'n', ' ', 'a', 'l',
                            'e', 'r', 't', ' ', 'o', 'n', ' ', 't', 'h', 'e', ' ', 'b', 'o', 'a', 'r', 'd', 0, 0};

LONG FrameDemo(STRPTR args, LONG) {
    char folder[200];
    demo::ToArgument(args, folder, sizeof folder);
    if (!folder[0]) return demo::Fail(kName, "usage: FrameDemo TO=<host folder>");
    demo::OpenedLibrary<VidcoreIFace> vc(VIDCORE_NAME, VIDCORE_VERSION);
    demo::OpenedLibrary<IntuitionIFace> intuition("intuition.library", 0);
    demo::OpenedLibrary<GfxIFace> gfx("graphics.library", 0);
    if (!vc || !intuition || !gfx) return demo::Fail(kName, "vidcore, intuition or graphics cannot be opened");
    GfxIFace *g = gfx.get();

    Screen *desktop = intuition->LockPubScreen(nullptr);
    if (!desktop) return demo::Fail(kName, "no desktop screen");
    const ULONG mode = g->GetVPModeID(&desktop->ViewPort);
    const LONG width = desktop->Width, height = desktop->Height;
    intuition->UnlockPubScreen(nullptr, desktop);
    const DisplayRecord *record = vc->FindDisplayRecord(mode);
    if (!record || !record->board) return demo::Fail(kName, "the desktop is not in a mode of a graphics board");
    BoardContext *board = record->board;
    Screen *screen = intuition->OpenScreenTags(nullptr, SA_DisplayID, mode, SA_Depth, 16, SA_Width, width, SA_Height,
                                               height, SA_Quiet, TRUE, TAG_END);
    if (!screen) return demo::Fail(kName, "the window system cannot open the screen");
    ViewPort *vp = &screen->ViewPort;

    // The screen in front of the window system's view, loaded as the window system loads it.
    auto *ib = reinterpret_cast<IntuitionBase *>(intuition.library());
    View *shownView = reinterpret_cast<GfxBase *>(g->Data.LibBase)->ActiView;
    ViewPort *front = ib->ViewLord.ViewPort;
    vp->Next = nullptr;
    ib->ViewLord.ViewPort = vp;
    g->ShowView(&ib->ViewLord);

    LONG rc = RETURN_OK;
    BitMap *buffers[2] = {g->AllocBitMap(ULONG(width), ULONG(height), 16, BMF_DISPLAYABLE, vp->RasInfo->BitMap),
                          vp->RasInfo->BitMap};
    DBufInfo *dbi = g->AllocDBufInfo(vp);
    MsgPort *safe = IExec->CreateMsgPort(), *shown = IExec->CreateMsgPort();
    if (!buffers[0] || !dbi || !safe || !shown) rc = demo::Fail(kName, "no second buffer or double-buffer record");
    char file[256];
    for (int f = 0; rc == RETURN_OK && f < kFrames; f++) {
        BitMap *next = buffers[f % 2];
        DrawFrame(g, next, width, height, f);
        dbi->dbi_SafeMessage.mn_ReplyPort = safe;
        dbi->dbi_DispMessage.mn_ReplyPort = shown;
        // Interrupts held off over the swap: a reply found at once came from the swap
        // itself, not from a vertical blank that passed in the meantime.
        IExec->Disable();
        g->SwapViewportBitMap(vp, next, dbi);
        const bool early = IExec->GetMsg(shown) != nullptr;
        IExec->Enable();
        // The buffer's copy in card memory.
        const BoardBitMap *rec = vc->FindBitMapRecord(next);
        const ULONG address = rec ? ULONG(rec->surface.address) : 0, bytesPerRow = rec ? ULONG(rec->surface.bytesPerRow) : 0;
        const ULONG engine = ShownAddress(board);
        if (!early) {
            IExec->WaitPort(shown);
            IExec->GetMsg(shown);
        }
        IExec->WaitPort(safe);
        IExec->GetMsg(safe);
        IDOS->Printf("frame %ld: buffer at card address 0x%08lx, the display engine reads 0x%08lx, messages back %s\n",
                     LONG(f), address, engine, early ? "at once" : "at the next vertical blank");
        if (!address || (engine && engine != address)) rc = demo::Fail(kName, "the display does not show the new buffer");
        else if (early && (board->BoardFlags & 0x10)) rc = demo::Fail(kName, "the messages came back before the vertical blank");
        if (f == kFrames - 1 && rc == RETURN_OK) {
            snprintf(file, sizeof file, "%s/frame.png", folder);
            if (!WritePicture(address, bytesPerRow, ULONG(width), ULONG(height), file))
                rc = demo::Fail(kName, "cannot write frame.png");
            else
                IDOS->Printf("the last frame from video memory: %s\n", file);
        }
    }

    // An alert on the board: its picture read from video memory while it waits 100
    // fiftieths of a second.
    if (rc == RETURN_OK && !SetAlertSupport(true)) rc = demo::Fail(kName, "cannot set ENV:Ombra/AlertSupport");
    if (rc == RETURN_OK) {
        const BoardBitMap *rec = vc->FindBitMapRecord(vp->RasInfo->BitMap);
        gCapture = {rec ? ULONG(rec->surface.address) : 0, rec ? ULONG(rec->surface.bytesPerRow) : 0, ULONG(height), {},
                    IExec->FindTask(nullptr)};
        IExec->SetSignal(0, SIGBREAKF_CTRL_F);
        if (!rec || !IDOS->CreateNewProcTags(NP_Entry, ULONG(CaptureEntry), NP_Name, ULONG("FrameDemo capture"),
                                             NP_Priority, 5, TAG_DONE)) {
            rc = demo::Fail(kName, "the screen is not in card memory, or no process to read it");
        } else {
            const LONG answer = intuition->ShowTimedAlert(0x01000005, reinterpret_cast<CONST_STRPTR>(kAlertText), 40, 100);
            IExec->Wait(SIGBREAKF_CTRL_F);
            IDOS->Printf("the alert answered %ld\n", answer);
            snprintf(file, sizeof file, "%s/alert.png", folder);
            // The alert's frame in colour (15, 10, 2) along the top of the picture.
            const bool framed = gCapture.picture.size() > 2 && (gCapture.picture[0] << 8 | gCapture.picture[1]) == 0xFD44;
            if (!framed) rc = demo::Fail(kName, "the alert is not in the board's picture");
            else if (gCapture.picture.empty() ||
                !WritePicture(ULONG(gCapture.picture.data()), gCapture.bytesPerRow, ULONG(width), ULONG(height), file))
                rc = demo::Fail(kName, "cannot write alert.png");
            else
                IDOS->Printf("the alert on the board, from video memory: %s\n", file);
        }
        SetAlertSupport(false);
    }

    if (buffers[0]) {
        g->SwapViewportBitMap(vp, buffers[1], nullptr);
        g->FreeBitMap(buffers[0]);
    }
    if (dbi) g->FreeDBufInfo(dbi);
    IExec->DeleteMsgPort(safe);
    IExec->DeleteMsgPort(shown);
    ib->ViewLord.ViewPort = front;
    g->ShowView(shownView);
    intuition->CloseScreen(screen);
    return rc;
}

} // namespace

DEMO_PROGRAM(FrameDemo)
