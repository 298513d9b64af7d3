// System alerts on the board display: when the window system's view shows a board mode
// and AlertSupport is on, ShowTimedAlert draws the alert into the bitmap the board shows
// (a cleared area, a blinking frame, the alert's lines of text) and waits for a mouse
// button or its time; the picture, the colours, the panning and the pointer are put back
// afterwards. Everything else is the window system's own alert.
#include "../frame/vidcore_private.h"
#include "board_calls.h"
#include "../memory/card_memory.h"
#include "../frame/kept_slot.h"
#include <devices/input.h>
#include <devices/inputevent.h>
#include <graphics/gfxbase.h>
#include <graphics/rastport.h>
#include <graphics/text.h>
#include <graphics/view.h>
#include <intuition/intuitionbase.h>
#include <intuition/screens.h>
#include <interfaces/input.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstring>

namespace vidcore {
namespace {

using KeptTimedAlert = VIDCORE_KEPT(IntuitionIFace, ShowTimedAlert);

constexpr ULONG kDeadEnd = 0x80000000;
constexpr ULONG kForever = 0xFFFFFFFF;
constexpr ULONG kAlertUnitsPerSecond = 50;
constexpr ULONG kIgnoredOptions = OPTF_USEDMA | OPTF_VECTORUNIT; // not while an alert is drawn
constexpr LONG kFrameThickness = 6;
constexpr LONG kAlertWidth = 640;
constexpr size_t kLongestLine = 255; // of an alert string's segment
constexpr int kMostLines = 64;

ViewPort *FirstVisibleViewport(View *view) {
    for (ViewPort *vp = view ? view->ViewPort : nullptr; vp; vp = vp->Next)
        if (!(vp->Modes & V_VP_HIDE)) return vp;
    return nullptr;
}

// The buttons held, as the input device last saw them: 1 left, 2 right.
class Buttons {
public:
    Buttons() {
        port_ = IExec->CreateMsgPort();
        req_ = port_ ? reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port_, sizeof(IOStdReq))) : nullptr;
        if (req_ && IExec->OpenDevice("input.device", 0, reinterpret_cast<IORequest *>(req_), 0) == 0) {
            open_ = true;
            input_ = reinterpret_cast<InputIFace *>(IExec->GetInterface(&req_->io_Device->dd_Library, "main", 1, nullptr));
        }
    }
    ~Buttons() {
        if (input_) IExec->DropInterface(reinterpret_cast<Interface *>(input_));
        if (open_) IExec->CloseDevice(reinterpret_cast<IORequest *>(req_));
        if (req_) IExec->DeleteIORequest(reinterpret_cast<IORequest *>(req_));
        if (port_) IExec->DeleteMsgPort(port_);
    }
    ULONG Held() const {
        if (!input_) return 0;
        // A short switching pause, so the input task can follow between two reads.
        IExec->Forbid();
        const UWORD q = input_->ReadQualifier();
        IExec->Permit();
        return (q & IEQUALIFIER_LEFTBUTTON ? 1 : 0) | (q & IEQUALIFIER_RBUTTON ? 2 : 0);
    }

private:
    MsgPort *port_ = nullptr;
    IOStdReq *req_ = nullptr;
    bool open_ = false;
    InputIFace *input_ = nullptr;
};

// One frame of the board's display.
void WaitFrameOf(BoardContext *board) {
    SlotWaitVSync::Call(board, 1);
    SlotWaitVSync::Call(board, 0);
}

// Frames per second of the mode shown; a mode without totals counts as 50.
ULONG FramesPerSecond(const ModeTiming *mode) {
    if (!mode || !mode->hTotal || !mode->vTotal) return kAlertUnitsPerSecond;
    const ULONG fps = mode->pixelClock / mode->hTotal / mode->vTotal;
    return fps ? fps : kAlertUnitsPerSecond;
}

struct AlertScreen {
    BoardContext *board;
    BoardBitMap *record;
    const DisplayRecord *display;
    ViewPort *vp;
    BitMap *bm;
};

// Whether the alert can go on the board: the window system's view in front, a visible
// viewport of a board mode whose bitmap is on the board, and AlertSupport on.
bool FindAlertScreen(AlertScreen *s) {
    auto *gfx = reinterpret_cast<GfxBase *>(gBase->gfxBase);
    auto *ib = reinterpret_cast<IntuitionBase *>(gBase->intuitionBase);
    if (!(gBase->optionFlags & OPTF_ALERTS) || !ib || gfx->ActiView != &ib->ViewLord) return false;
    s->vp = FirstVisibleViewport(&ib->ViewLord);
    if (!s->vp || !s->vp->ColorMap || !s->vp->RasInfo) return false;
    s->display = ISelf->FindDisplayRecord(s->vp->ColorMap->VPModeID);
    if (!s->display || !s->display->board) return false;
    s->board = s->display->board;
    s->bm = s->vp->RasInfo->BitMap;
    if (s->bm && IsVidcoreBitMap(s->bm) && ExtensionOf(s->bm)->bitMap) s->bm = ExtensionOf(s->bm)->bitMap;
    s->record = s->bm ? ISelf->FindBitMapRecord(s->bm) : nullptr;
    return s->record && s->record->board == s->board;
}

// The frame: thickness lines in from each edge, the sides first.
void DrawAlertFrame(RastPort *rp, LONG width, LONG height, ULONG pen, LONG thickness) {
    if (width <= 0 || height <= 0) return;
    IGraphics->SetAPen(rp, pen);
    for (LONG i = 0; i < thickness; i++) {
        for (const LONG x : {i, width - 1 - i}) {
            IGraphics->Move(rp, WORD(x), 0);
            IGraphics->Draw(rp, WORD(x), WORD(height - 1));
        }
        for (const LONG y : {i, height - 1 - i}) {
            IGraphics->Move(rp, WORD(thickness), WORD(y));
            IGraphics->Draw(rp, WORD(width - 1 - thickness), WORD(y));
        }
    }
}

// The alert string's segments {x (16 bits), y, text, continuation}, each line drawn at
// its place; a segment longer than a line or too many of them end the string.
void DrawAlertText(RastPort *rp, const UBYTE *p, LONG offset) {
    for (int line = 0; p && line < kMostLines; line++) {
        const LONG x = LONG(p[0]) << 8 | p[1], y = p[2];
        const char *text = reinterpret_cast<const char *>(p + 3);
        const size_t length = strnlen(text, kLongestLine + 1);
        if (length > kLongestLine) return;
        IGraphics->Move(rp, WORD(x + offset), WORD(y));
        if (length) IGraphics->Text(rp, text, length);
        p += 3 + length + 1;
        if (!*p++) return;
    }
}

LONG AlertOnBoard(const AlertScreen &s, ULONG number, CONST_STRPTR string, ULONG height, ULONG time) {
    BoardContext *board = s.board;
    BoardBitMap *rec = s.record;
    const WORD viewX = board->ViewX, viewY = board->ViewY;
    IIntuition->LockIBase(9);
    if (time == 0) {
        IIntuition->UnlockIBase(0);
        return 0;
    }

    // The hardware pointer out of the way while the alert is up.
    const bool pointerHidden = (board->BoardFlags & BOARDF_HARDWARE_SPRITE) && board->PointerImage;
    if (pointerHidden) SlotShowSprite::Call(board, 0, board->CurrentFormat);

    const ULONG fps = FramesPerSecond(board->CurrentMode);
    const ULONG perUnit = std::max<ULONG>(1, fps / kAlertUnitsPerSecond);
    const uint64_t budget = time == kForever ? ~uint64_t(0) : uint64_t(time) * perUnit;

    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = s.bm;
    IGraphics->SetDrMd(&rp, JAM1);
    ULONG saved[6] = {};
    IGraphics->GetRGB32(s.vp->ColorMap, 0, 2, saved);
    const UWORD keptFlags = rec->flags;
    // The picture goes to the bitmap's main-memory copy, from which it comes back at the
    // end; the drawing stays on the card. A bitmap of planes keeps its plane pointers:
    // its record is found by its first plane, and while it is found drawing goes into its
    // card copy, leaving the saved picture in the planes.
    SaveBitMapFromBoard(board, rec);
    if (IsVidcoreBitMap(s.bm)) s.bm->Planes[0] = static_cast<PLANEPTR>(rec->surface.address);
    const bool panned = viewX || viewY;
    if (panned)
        SlotSetDisplayStart::Call(board, ULONG(rec->surface.address), rec->widthPixels, 0, 0, board->CurrentFormat);

    // The display's size, and no more than the bitmap has: a mode narrower than the
    // alert's 640 pixels gets an alert as wide as it is.
    const LONG bitmapW = LONG(IGraphics->GetBitMapAttr(s.bm, BMA_WIDTH)), bitmapH = LONG(s.bm->Rows);
    const LONG displayW = std::min<LONG>(s.display->width, bitmapW), displayH = std::min<LONG>(s.display->height, bitmapH);
    const LONG alertW = std::min(std::max<LONG>(kAlertWidth, displayW), bitmapW);
    const bool deadEnd = number & kDeadEnd;
    const LONG areaW = deadEnd ? displayW : alertW;
    const LONG areaH = deadEnd ? displayH : LONG(std::min<ULONG>(height, ULONG(displayH)));
    IGraphics->SetRGB4(s.vp, 0, 1, 1, 1);
    if (deadEnd) IGraphics->SetRGB4(s.vp, 1, 15, 2, 0);
    else IGraphics->SetRGB4(s.vp, 1, 15, 10, 2);
    IGraphics->SetAPen(&rp, 0);
    if (areaW > 0 && areaH > 0) IGraphics->FillRastRect(&rp, 0, 0, WORD(areaW - 1), WORD(areaH - 1));
    DrawAlertFrame(&rp, areaW, areaH, 1, kFrameThickness);

    static const TextAttr kGarnet = {const_cast<STRPTR>("garnet.font"), 8, 0, 1};
    TextFont *font = IGraphics->OpenFont(&kGarnet);
    if (font) IGraphics->SetFont(&rp, font);
    IGraphics->SetAPen(&rp, 1);
    DrawAlertText(&rp, reinterpret_cast<const UBYTE *>(string), displayW > kAlertWidth ? (displayW - kAlertWidth) / 2 : 0);
    IIntuition->UnlockIBase(0);

    // The input task follows the buttons while the base is free.
    Buttons buttons;
    while (buttons.Held()) WaitFrameOf(board);
    LONG result = 0;
    ULONG pen = 1;
    for (uint64_t frames = 0; frames < budget;) {
        if (const ULONG held = buttons.Held()) {
            result = held == 3 ? 2 : held == 1 ? 1 : 0;
            break;
        }
        WaitFrameOf(board);
        if (++frames % fps == 0) {
            pen ^= 1;
            IIntuition->LockIBase(9);
            DrawAlertFrame(&rp, areaW, areaH, pen, kFrameThickness);
            IIntuition->UnlockIBase(0);
        }
    }
    while (buttons.Held()) WaitFrameOf(board);

    IIntuition->LockIBase(9);
    if (panned)
        SlotSetDisplayStart::Call(board, ULONG(rec->surface.address), rec->widthPixels, viewX, viewY,
                                  board->CurrentFormat);
    IGraphics->SetAPen(&rp, 0);
    IGraphics->FillRastRect(&rp, 0, 0, WORD(displayW - 1), WORD(displayH - 1));
    IGraphics->SetRGB32(s.vp, 0, saved[0], saved[1], saved[2]);
    IGraphics->SetRGB32(s.vp, 1, saved[3], saved[4], saved[5]);
    LoadBitMapToBoard(board, rec);
    if (keptFlags & BBMF_POINTER_DRAWN) ISelf->DrawSoftPointer(board, rec);
    rec->flags = keptFlags;
    if (pointerHidden) SlotShowSprite::Call(board, 1, board->CurrentFormat);
    if (font) IGraphics->CloseFont(font);
    IIntuition->UnlockIBase(0);
    return result;
}

// Stands in for the desktop's reopening while a temporary screen closes.
ULONG NoDesktop(IntuitionIFace *) { return 0; }

} // namespace

namespace {

// The alert on the board when it can go there, else the window system's (`platform`).
template <typename Platform>
LONG ShowAnAlert(IntuitionIFace *self, ULONG number, CONST_STRPTR string, ULONG height, ULONG time, Platform platform) {
    const ULONG options = gBase->optionFlags;
    gBase->optionFlags &= ~kIgnoredOptions;

    // A machine without the native display and without a screen gets one for the alert.
    auto *ib = reinterpret_cast<IntuitionBase *>(gBase->intuitionBase);
    Screen *temporary = nullptr;
    if (ib && !ib->FirstScreen && !gBase->nativeChipSet) {
        static const ColorSpec kBlack[] = {{0, 0, 0, 0}, {17, 0, 0, 0}, {18, 0, 0, 0}, {19, 0, 0, 0}, {-1, 0, 0, 0}};
        temporary = self->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 480, SA_Quiet, TRUE, SA_Colors, kBlack,
                                         TAG_END);
    }

    AlertScreen s{};
    const LONG result = FindAlertScreen(&s) ? AlertOnBoard(s, number, string, height, time) : platform();

    if (temporary) {
        auto *iface = reinterpret_cast<Interface *>(self);
        IExec->Forbid();
        APTR reopen =
            IExec->SetMethod(iface, offsetof(IntuitionIFace, OpenDesktopScreen), reinterpret_cast<APTR>(NoDesktop));
        self->CloseScreen(temporary);
        IExec->SetMethod(iface, offsetof(IntuitionIFace, OpenDesktopScreen), reopen);
        IExec->Permit();
    }
    gBase->optionFlags = options;
    return result;
}

} // namespace

LONG ShowTimedAlertReplacement(IntuitionIFace *self, ULONG number, CONST_STRPTR string, ULONG height, ULONG time) {
    return ShowAnAlert(self, number, string, height, time,
                       [&] { return KeptTimedAlert::old(self, number, string, height, time); });
}

// Without a time limit; what goes to the window system goes to the function this one
// replaced, so that whatever was patched in there still gets its calls.
LONG ShowAlertReplacement(IntuitionIFace *self, ULONG number, CONST_STRPTR string, ULONG height) {
    return ShowAnAlert(self, number, string, height, kForever,
                       [&] { return VIDCORE_KEPT(IntuitionIFace, ShowAlert)::old(self, number, string, height); });
}

} // namespace vidcore
