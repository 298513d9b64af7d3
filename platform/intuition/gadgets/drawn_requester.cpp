// Requesters drawn for a person (the boot program's): a window on the requester's screen
// with its title, its text a line each and a row of buttons, answered by a click on a
// button, Return (the first button) or Escape (the last), the requester's time-out, or
// the wait a booted system gives an unanswered requester.
#include "../windows/paint.h"
#include "../windows/window_system.h"
#include "../../core/responder.h"
#include "../../exec/kernel.h"
#include <devices/timer.h>
#include <exec/memory.h>
#include <intuition/screens.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tavro::intuition {
namespace {

constexpr LONG kMargin = 12, kButtonPad = 10, kButtonGap = 8, kMinInner = 160;
constexpr size_t kMaxLines = 40;
constexpr ULONG kDefaultWaitSeconds = 20;

struct Box {
    WORD left, top, width, height;
};

LONG Width(RastPort *rp, const std::string &s) {
    return LONG(Gfx()->TextLength(rp, reinterpret_cast<CONST_STRPTR>(s.c_str()), UWORD(s.size() > 0xFFFF ? 0xFFFF : s.size())));
}

// The text's lines, each broken at blanks where it is wider than the room (a word wider
// than the room stands on a line of its own).
std::vector<std::string> Lines(RastPort *rp, const std::string &text, LONG room) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (Width(rp, line) > room && out.size() < kMaxLines) {
            // The last blank that leaves the part before it within the room.
            size_t cut = std::string::npos;
            for (size_t at = line.find(' '); at != std::string::npos; at = line.find(' ', at + 1)) {
                if (at == 0) continue;
                if (Width(rp, line.substr(0, at)) > room) break;
                cut = at;
            }
            if (cut == std::string::npos) cut = line.find(' ', 1); // a word wider than the room
            if (cut == std::string::npos) break;
            out.push_back(line.substr(0, cut));
            const size_t next = line.find_first_not_of(' ', cut);
            line = next == std::string::npos ? std::string() : line.substr(next);
        }
        if (out.size() >= kMaxLines) break;
        out.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// How long a requester without a scripted answer waits for a person.
ULONG WaitSeconds(ULONG timeoutSeconds) {
    if (timeoutSeconds) return timeoutSeconds;
    const char *text = getenv("TAVRO_REQUESTER_WAIT");
    if (!text || !*text) return kDefaultWaitSeconds;
    char *end = nullptr;
    const long v = strtol(text, &end, 10);
    return end && !*end && v > 0 && v <= 86400 ? ULONG(v) : kDefaultWaitSeconds;
}

void Draw(Window *w, const std::vector<std::string> &lines, const std::vector<std::string> &buttons,
          const std::vector<Box> &boxes) {
    RastPort *rp = w->RPort;
    DrawInfo *dri = Self()->GetScreenDrawInfo(w->WScreen);
    const UWORD text = PenOf(dri, TEXTPEN), shine = PenOf(dri, SHINEPEN), shadow = PenOf(dri, SHADOWPEN);
    FillBox(rp, w->BorderLeft, w->BorderTop, w->Width - w->BorderRight - 1, w->Height - w->BorderBottom - 1,
            PenOf(dri, BACKGROUNDPEN));
    Gfx()->SetDrMd(rp, JAM1);
    Gfx()->SetAPen(rp, text);
    const WORD lineHeight = WORD(rp->TxHeight);
    WORD y = WORD(w->BorderTop + kMargin);
    for (const std::string &line : lines) {
        Gfx()->Move(rp, WORD(w->BorderLeft + kMargin), WORD(y + rp->TxBaseline));
        Gfx()->Text(rp, reinterpret_cast<CONST_STRPTR>(line.c_str()), UWORD(line.size()));
        y = WORD(y + lineHeight);
    }
    for (size_t k = 0; k < buttons.size(); k++) {
        const Box &b = boxes[k];
        Bevel(rp, b.left, b.top, b.left + b.width - 1, b.top + b.height - 1, shine, shadow);
        Gfx()->SetAPen(rp, text);
        const LONG tw = Width(rp, buttons[k]);
        Gfx()->Move(rp, WORD(b.left + (b.width - tw) / 2), WORD(b.top + (b.height - lineHeight) / 2 + rp->TxBaseline));
        Gfx()->Text(rp, reinterpret_cast<CONST_STRPTR>(buttons[k].c_str()), UWORD(buttons[k].size()));
    }
    if (dri) Self()->FreeScreenDrawInfo(w->WScreen, dri);
}

// The answer of button k (0-based) of count: 1, 2 ... from the left, 0 for the last.
LONG AnswerOf(size_t k, size_t count) { return k + 1 == count ? 0 : LONG(k + 1); }

LONG Present(const std::string &title, const std::string &text, const std::vector<std::string> &buttons,
             ULONG timeoutSeconds, Screen *given) {
    if (!Self() || buttons.empty()) return -2;
    Screen *screen = nullptr;
    {
        WindowSystemLock lock;
        if (given && OpenScreenRecord(given)) screen = given;
    }
    Screen *locked = screen ? nullptr : Self()->LockPubScreen(nullptr);
    if (!screen) screen = locked;
    if (!screen) return -2;
    RastPort *srp = &screen->RastPort;
    const std::vector<std::string> lines = Lines(srp, text, screen->Width - 2 * kMargin - 24);
    const LONG lineHeight = srp->TxHeight;
    LONG textWidth = 0;
    for (const std::string &line : lines) textWidth = std::max(textWidth, Width(srp, line));
    std::vector<LONG> widths;
    LONG rowWidth = 0;
    for (const std::string &b : buttons) {
        widths.push_back(Width(srp, b) + 2 * kButtonPad);
        rowWidth += widths.back() + (rowWidth ? kButtonGap : 0);
    }
    const LONG buttonHeight = lineHeight + 6;
    const LONG innerWidth = std::max({textWidth, rowWidth, kMinInner}) + 2 * kMargin;
    const LONG innerHeight = kMargin + LONG(lines.size()) * lineHeight + kMargin + buttonHeight + kMargin;
    Window *w = Self()->OpenWindowTags(
        nullptr, WA_CustomScreen, ULONG(uintptr_t(screen)), WA_Title, ULONG(uintptr_t(title.c_str())), WA_InnerWidth,
        ULONG(innerWidth), WA_InnerHeight, ULONG(innerHeight), WA_Left, ULONG(std::max<LONG>(0, (screen->Width - innerWidth) / 2)),
        WA_Top, ULONG(std::max<LONG>(0, (screen->Height - innerHeight) / 3)), WA_DragBar, TRUE, WA_DepthGadget, TRUE,
        WA_Activate, TRUE, WA_RMBTrap, TRUE, WA_AutoAdjust, TRUE,
        WA_IDCMP, ULONG(IDCMP_MOUSEBUTTONS | IDCMP_VANILLAKEY | IDCMP_REFRESHWINDOW), TAG_END);
    if (locked) Self()->UnlockPubScreen(nullptr, locked);
    if (!w) return -2;
    // The button row, spread over the width: the first at the left, the last at the right.
    std::vector<Box> boxes;
    const LONG rowTop = w->BorderTop + kMargin + LONG(lines.size()) * lineHeight + kMargin;
    const LONG space = w->Width - w->BorderLeft - w->BorderRight - 2 * kMargin - rowWidth;
    const LONG gap = buttons.size() > 1 ? kButtonGap + space / LONG(buttons.size() - 1) : 0;
    LONG x = w->BorderLeft + kMargin + (buttons.size() > 1 ? 0 : space / 2);
    for (LONG width : widths) {
        boxes.push_back({WORD(x), WORD(rowTop), WORD(width), WORD(buttonHeight)});
        x += width + gap;
    }
    Draw(w, lines, buttons, boxes);

    MsgPort *timerPort = gIExec->CreateMsgPort();
    auto *tr = timerPort ? reinterpret_cast<TimeRequest *>(gIExec->CreateIORequest(timerPort, sizeof(TimeRequest))) : nullptr;
    const bool timed = tr && gIExec->OpenDevice(TIMERNAME, UNIT_VBLANK, &tr->Request, 0) == 0;
    if (timed) {
        tr->Request.io_Command = TR_ADDREQUEST;
        tr->Time = {WaitSeconds(timeoutSeconds), 0};
        gIExec->SendIO(&tr->Request);
    }
    LONG answer = -2;
    bool timedOut = !timed; // without a clock it could wait for ever: answered as unscripted
    while (answer == -2 && !timedOut) {
        const ULONG got = gIExec->Wait((1UL << w->UserPort->mp_SigBit) | (timed ? 1UL << timerPort->mp_SigBit : 0));
        while (IntuiMessage *m = reinterpret_cast<IntuiMessage *>(gIExec->GetMsg(w->UserPort))) {
            const ULONG cls = m->Class;
            const UWORD code = m->Code;
            const WORD mx = m->MouseX, my = m->MouseY;
            gIExec->ReplyMsg(&m->ExecMessage);
            if (answer != -2) continue;
            if (cls == IDCMP_MOUSEBUTTONS && code == SELECTUP) {
                for (size_t k = 0; k < boxes.size(); k++)
                    if (mx >= boxes[k].left && mx < boxes[k].left + boxes[k].width && my >= boxes[k].top &&
                        my < boxes[k].top + boxes[k].height)
                        answer = AnswerOf(k, boxes.size());
            } else if (cls == IDCMP_VANILLAKEY && (code == '\r' || code == '\n')) {
                answer = AnswerOf(0, boxes.size());
            } else if (cls == IDCMP_VANILLAKEY && code == 0x1B) {
                answer = 0;
            } else if (cls == IDCMP_REFRESHWINDOW) {
                Self()->BeginRefresh(w);
                Draw(w, lines, buttons, boxes);
                Self()->EndRefresh(w, TRUE);
            }
        }
        if (timed && (got & (1UL << timerPort->mp_SigBit)) && gIExec->CheckIO(&tr->Request)) timedOut = true;
    }
    if (timed) {
        if (!gIExec->CheckIO(&tr->Request)) gIExec->AbortIO(&tr->Request);
        gIExec->WaitIO(&tr->Request);
        gIExec->CloseDevice(&tr->Request);
    }
    gIExec->DeleteIORequest(reinterpret_cast<IORequest *>(tr));
    gIExec->DeleteMsgPort(timerPort);
    Self()->CloseWindow(w);
    // Out of time: the requester's own time-out answers -1; the booted system's wait ends
    // as an unscripted requester does.
    if (answer == -2 && !timed) KernelLog("intuition: a drawn requester has no clock to wait with\n");
    if (answer == -2) answer = timed && timeoutSeconds ? -1 : 0;
    return answer;
}

} // namespace

void InstallDrawnRequester() { SetRequesterPresenter(Present); }

} // namespace tavro::intuition
