// Requesters. A window's own requesters (Request/EndRequest) are boxes in front of it
// that block its gadgets and menus while they are up. Easy requesters, auto requesters and
// alerts go to the scripted responder, which logs each one's title, text and buttons as
// the user would have seen them; where requesters are drawn (the boot program) one it
// has no answer for is a window on the requester's screen (drawn_requester.cpp).
#include "../windows/window_system.h"
#include "../../core/format.h"
#include "../../core/responder.h"
#include "../../exec/kernel.h"
#include <cstdarg>
#include <cstring>
#include <string>

namespace tavro::intuition {
namespace {

constexpr ULONG kTextLimit = 4096;
constexpr ULONG kAlertLimit = 4096;
constexpr ULONG kFramesPerSecond = 50;
const char kDefaultTitle[] = "System Request";
const char kRequesterKind[] = "intuition";
const char kAlertKind[] = "alert";

// An easy requester built for a later SysReqHandler: already answered.
struct SysRequest {
    // Must stay the first member: BuildEasyRequestArgs returns the address of this field, and
    // SysRequestOf casts that same pointer back to the whole record.
    Window window;   // what the caller holds; only its screen and title mean anything
    // Holds kSysRequestMagic from the moment the requester is built until FreeSysRequest sets it
    // to 0. SysRequestOf compares it to tell a built requester from another window.
    ULONG magic;
    // The button chosen while BuildEasyRequestArgs ran. SysReqHandler hands it out as often as it
    // is asked.
    LONG answer;
};
constexpr ULONG kSysRequestMagic = 0x53595352; // "SYSR"

// Owns copies of everything to be shown, so the strings stay valid after the window system lock is
// released and the window's title changes.
struct EasyText {
    std::string title;
    std::string body;
    std::vector<std::string> buttons;
};

// Call it with the window system lock held and a description EasyValid has accepted. The title
// comes from the description, then from the window if OpenWindowRecord accepts it, then from
// kDefaultTitle.
EasyText FormatEasy(Window *w, const EasyStruct *es, const ULONG *args) {
    EasyText t;
    const char *title = reinterpret_cast<const char *>(es->es_Title);
    if (!title && w && OpenWindowRecord(w) && w->Title) title = reinterpret_cast<const char *>(w->Title);
    t.title = title ? title : kDefaultTitle;
    std::string body(kTextLimit, '\0');
    const FormatResult r = FormatToBuffer(body.data(), kTextLimit, es->es_TextFormat ? es->es_TextFormat : reinterpret_cast<CONST_STRPTR>(""), args);
    // Cuts the zero-filled buffer to what was formatted; otherwise the string would carry
    // thousands of trailing NULs.
    body.resize(r.length);
    t.body = body;
    // The buttons' own conversions take the arguments after the body's.
    std::string buttons(kTextLimit, '\0');
    // With the body "%s has %ld errors" the body takes two argument words, so a button text "Open
    // %s|Cancel" starts reading at args[2]. Null arguments stay null and are not offset.
    const ULONG *rest = args ? args + r.argWords : nullptr;
    const FormatResult b = FormatToBuffer(buttons.data(), kTextLimit,
                                          es->es_GadgetFormat ? es->es_GadgetFormat : reinterpret_cast<CONST_STRPTR>("OK"), rest);
    buttons.resize(b.length);
    t.buttons = SplitButtons(buttons.c_str());
    return t;
}

// The record grew a screen and a tag list at its end; older callers' shorter records are
// read up to their buttons.
constexpr ULONG kEasyStructMinSize = offsetof(EasyStruct, es_Screen);

// Reads es_Screen only when the caller's stated size covers the whole field. A record that ends at
// its buttons passes EasyValid but gives a null screen here.
Screen *EasyScreen(const EasyStruct *es) {
    return es->es_StructSize >= offsetof(EasyStruct, es_Screen) + sizeof(es->es_Screen) ? es->es_Screen : nullptr;
}

// Run this before touching the other fields: it covers a null description, a record too short to
// hold the buttons, and a missing body text. A missing title or button text is accepted, since
// FormatEasy has defaults for both.
bool EasyValid(const EasyStruct *es) {
    if (es && es->es_StructSize >= kEasyStructMinSize && es->es_TextFormat) return true;
    KernelLog("intuition: an easy requester without a usable description\n");
    return false;
}

// Gives the number of the chosen button, or 0 when the description is unusable. No IDCMP class
// ends the requester, so the caller's idcmp word is just cleared.
LONG EasyRequestArgs(IntuitionIFace *, Window *w, const EasyStruct *es, ULONG *idcmp, const APTR args) {
    if (idcmp) *idcmp = 0;
    if (!EasyValid(es)) return 0;
    EasyText t;
    Screen *screen = nullptr;
    {
        // The lock covers reading the window and copying the texts. It ends with this block, so it
        // is not held while AnswerRequester waits for an answer, which may take as long as the
        // user likes.
        WindowSystemLock lock;
        t = FormatEasy(w, es, static_cast<const ULONG *>(args));
        screen = w && OpenWindowRecord(w) ? w->WScreen : EasyScreen(es);
    }
    return AnswerRequester(kRequesterKind, t.title, t.body, t.buttons, 0, screen);
}

// Collects the variable arguments into an array and passes on to the array form through the
// interface. The description is checked first because counting the arguments reads its formats.
LONG EasyRequest(IntuitionIFace *self, Window *w, const EasyStruct *es, ULONG *idcmp, ...) {
    if (!EasyValid(es)) return 0;
    // The arguments of both formats, as the array the formatter reads.
    const ULONG count = FormatArgCount(es->es_TextFormat) +
                        (es->es_GadgetFormat ? FormatArgCount(es->es_GadgetFormat) : 0);
    // A variable argument list does not tell its own length, so the number of words read comes
    // from the two formats: "%s has %ld errors" with "Open %s|Cancel" gives 2 + 1 = 3. The other
    // entries stay zero.
    ULONG argv[64] = {};
    va_list ap;
    va_start(ap, idcmp);
    for (ULONG i = 0; i < count && i < 64; i++) argv[i] = va_arg(ap, ULONG);
    va_end(ap);
    return self->EasyRequestArgs(w, es, idcmp, argv);
}

// The question is asked and answered in here, before the caller gets its window back;
// SysReqHandler then just reports the result. The caller gives the window back with
// FreeSysRequest.
Window *BuildEasyRequestArgs(IntuitionIFace *, Window *w, const EasyStruct *es, ULONG idcmp, const APTR args) {
    (void)idcmp;
    if (!EasyValid(es)) return nullptr;
    // Allocated before the question is asked, so a lack of memory returns null without showing the
    // user a requester whose answer would be lost.
    auto *req = static_cast<SysRequest *>(gIExec->AllocVec(sizeof(SysRequest), MEMF_SHARED | MEMF_CLEAR));
    if (!req) return nullptr;
    EasyText t;
    {
        WindowSystemLock lock;
        t = FormatEasy(w, es, static_cast<const ULONG *>(args));
        Screen *own = EasyScreen(es);
        // The screen of an open window wins, then the one in the description, then the desktop.
        // The caller may read WScreen from the result, so this falls back to a real screen where
        // EasyRequestArgs passes null.
        req->window.WScreen = w && OpenWindowRecord(w) ? w->WScreen : own ? own : DesktopScreen();
    }
    req->magic = kSysRequestMagic;
    req->answer = AnswerRequester(kRequesterKind, t.title, t.body, t.buttons, 0, req->window.WScreen);
    return &req->window;
}

SysRequest *SysRequestOf(Window *w) {
    auto *req = reinterpret_cast<SysRequest *>(w);
    return req && req->magic == kSysRequestMagic ? req : nullptr;
}

// The answer of a built requester; -2 for something that is not one.
LONG SysReqHandler(IntuitionIFace *, Window *w, ULONG *idcmp, BOOL) {
    if (idcmp) *idcmp = 0;
    SysRequest *req = SysRequestOf(w);
    return req ? req->answer : -2;
}

// Null and windows without the mark are left alone, so an ordinary window passed by mistake is not
// freed.
void FreeSysRequest(IntuitionIFace *, Window *w) {
    if (SysRequest *req = SysRequestOf(w)) {
        req->magic = 0;
        gIExec->FreeVec(req);
    }
}

// Joins the linked texts with newlines; entries without a text are skipped and leave no blank
// line. The count of 64 ends the walk even if the list loops back on itself.
std::string TextOf(const IntuiText *it) {
    std::string out;
    for (int n = 0; it && n < 64; it = it->NextText, n++) {
        if (!it->IText) continue;
        if (!out.empty()) out += '\n';
        out += reinterpret_cast<const char *>(it->IText);
    }
    return out;
}

// The positive text, when there is one, is the first button and so answers 1. The sizes and IDCMP
// flags the caller gives are ignored.
BOOL AutoRequest(IntuitionIFace *, Window *w, const IntuiText *body, const IntuiText *positive, const IntuiText *negative,
                 ULONG, ULONG, ULONG, ULONG) {
    std::string title;
    {
        WindowSystemLock lock;
        title = w && OpenWindowRecord(w) && w->Title ? reinterpret_cast<const char *>(w->Title) : kDefaultTitle;
    }
    std::vector<std::string> buttons;
    if (positive) buttons.push_back(TextOf(positive));
    buttons.push_back(negative ? TextOf(negative) : "Cancel");
    const LONG answer = AnswerRequester(kRequesterKind, title, TextOf(body), buttons, 0);
    // Without a positive text the first button is the negative one, so an answer of 1 must not
    // count as agreement.
    return positive && answer == 1 ? TRUE : FALSE;
}

// Alert strings: lines of a 16-bit x position, an 8-bit y position, the text and a
// continuation byte (non-zero: another line follows).
std::string AlertText(CONST_STRPTR string) {
    std::string out;
    if (!string) return out;
    const UBYTE *p = reinterpret_cast<const UBYTE *>(string);
    ULONG used = 0;
    for (;;) {
        // Stops a string whose continuation bytes do not come to an end, keeping the lines
        // gathered so far.
        if (used + 3 > kAlertLimit) break;
        p += 3;
        used += 3;
        std::string line;
        while (*p && used < kAlertLimit) {
            line += char(*p++);
            used++;
        }
        if (!out.empty()) out += '\n';
        out += line;
        if (used >= kAlertLimit) break;
        p++; // the terminator
        used++;
        const UBYTE more = *p++;
        used++;
        if (!more) break;
    }
    return out;
}

// A recoverable alert answers TRUE for its left button; a dead-end alert is shown and
// logged but does not stop the machine: it answers FALSE.
LONG Alert(ULONG code, CONST_STRPTR string, ULONG timeoutSeconds) {
    const bool deadEnd = (code & DEADEND_ALERT) != 0;
    const std::vector<std::string> buttons = deadEnd ? std::vector<std::string>{"Continue"}
                                                     : std::vector<std::string>{"Retry", "Cancel"};
    char title[32];
    // The code is padded to eight hexadecimal digits: 0x1234 gives "Alert 00001234".
    snprintf(title, sizeof title, "Alert %08lX", static_cast<unsigned long>(code));
    const LONG answer = AnswerRequester(kAlertKind, title, AlertText(string), buttons, timeoutSeconds);
    return !deadEnd && answer == 1 ? TRUE : FALSE;
}

LONG ShowAlert(IntuitionIFace *, ULONG code, CONST_STRPTR string, ULONG) { return Alert(code, string, 0); }

LONG ShowTimedAlert(IntuitionIFace *, ULONG code, CONST_STRPTR string, ULONG, ULONG frames) {
    // Rounds up, so a short timeout does not become 0, which is what an alert without a timeout
    // passes: 50 frames give 1 second, 51 give 2.
    const ULONG seconds = frames ? (frames + kFramesPerSecond - 1) / kFramesPerSecond : 0;
    return Alert(code, string, seconds);
}

void InitRequester(IntuitionIFace *, Requester *req) {
    if (req) memset(req, 0, sizeof *req);
}

// Positions are relative to the requester's own layer, hence the zeros. The order matters: the
// fill comes first, and the image, border, text and gadgets go over it. A requester without an
// area has no layer and draws nothing.
void DrawRequester(Window *w, Requester *req) {
    Layer *l = req->ReqLayer;
    if (!l) return;
    RastPort *rp = l->rp;
    if (!(req->Flags & NOREQBACKFILL)) {
        Gfx()->SetAPen(rp, req->BackFill);
        Gfx()->FillRastRect(rp, 0, 0, WORD(req->Width - 1), WORD(req->Height - 1));
    }
    if ((req->Flags & USEREQIMAGE) && req->ReqImage) Self()->DrawImage(rp, req->ReqImage, 0, 0);
    if (req->ReqBorder) Self()->DrawBorder(rp, req->ReqBorder, 0, 0);
    if (req->ReqText) Self()->PrintIText(rp, req->ReqText, 0, 0);
    if (req->ReqGadget) Self()->RefreshGList(req->ReqGadget, w, req, -1);
}

BOOL Request(IntuitionIFace *, Requester *req, Window *w) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we || !req) return FALSE;
    // Linking a requester twice would point its OlderRequest at itself or back up the chain, and
    // walks over the chain would not end.
    for (Requester *r = w->FirstRequest; r; r = r->OlderRequest)
        if (r == req) return FALSE;
    if (req->Flags & POINTREL) {
        req->LeftEdge = WORD(w->MouseX + req->RelLeft);
        req->TopEdge = WORD(w->MouseY + req->RelTop);
    }
    // Kept inside the window.
    if (req->Width > w->Width) req->Width = w->Width;
    if (req->Height > w->Height) req->Height = w->Height;
    if (req->LeftEdge + req->Width > w->Width) req->LeftEdge = WORD(w->Width - req->Width);
    if (req->TopEdge + req->Height > w->Height) req->TopEdge = WORD(w->Height - req->Height);
    if (req->LeftEdge < 0) req->LeftEdge = 0;
    if (req->TopEdge < 0) req->TopEdge = 0;
    req->ReqLayer = nullptr;
    if (req->Width > 0 && req->Height > 0) {
        const Rectangle box{WORD(w->LeftEdge + req->LeftEdge), WORD(w->TopEdge + req->TopEdge),
                            WORD(w->LeftEdge + req->LeftEdge + req->Width - 1), WORD(w->TopEdge + req->TopEdge + req->Height - 1)};
        Layer *l = Layers()->CreateLayerTags(&we->screen->screen.LayerInfo, LAYA_BitMap, reinterpret_cast<ULONG>(we->screen->bitmap),
                                             LAYA_Bounds, reinterpret_cast<ULONG>(&box), LAYA_Flags, ULONG(LAYERSMART),
                                             LAYA_InFrontOf, reinterpret_cast<ULONG>(w->WLayer), TAG_END);
        // Nothing is linked or flagged yet, so failing here leaves the window unblocked.
        if (!l) return FALSE;
        l->Window = w;
        Gfx()->SetFont(l->rp, we->screen->font);
        req->ReqLayer = l;
    }
    AbortWindowInput(w);
    CancelMenus(w);
    req->RWindow = w;
    // The newest requester heads the chain. WindowBlocked looks at this head, so from here on the
    // window counts as blocked.
    req->OlderRequest = w->FirstRequest;
    w->FirstRequest = req;
    w->ReqCount++;
    w->Flags |= WFLG_INREQUEST;
    req->Flags |= REQACTIVE;
    DrawRequester(w, req);
    SendIDCMP(w, IDCMP_REQSET, 0, CurrentQualifier(), req);
    return TRUE;
}

// The requester may sit anywhere in the chain, not just at its head. One that is not in this
// window's chain is ignored, and no message is sent for it.
void EndRequest(IntuitionIFace *, Requester *req, Window *w) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we || !req) return;
    Requester **p = &w->FirstRequest;
    while (*p && *p != req) p = &(*p)->OlderRequest;
    if (!*p) return;
    AbortWindowInput(w);
    *p = req->OlderRequest;
    req->OlderRequest = nullptr;
    if (req->ReqLayer) {
        // Cut loose from the window before the layer goes, so the layer no longer leads to it
        // while being deleted.
        req->ReqLayer->Window = nullptr;
        Layers()->DeleteLayer(0, req->ReqLayer);
        req->ReqLayer = nullptr;
    }
    req->Flags &= ~REQACTIVE;
    if (w->ReqCount > 0) w->ReqCount--;
    // The flag follows the chain: with two requesters up, ending one leaves the window blocked by
    // the other.
    if (!w->FirstRequest) w->Flags &= ~WFLG_INREQUEST;
    // Comes after the layer is deleted, since that is what uncovers the parts of the screen behind
    // it.
    ReportDamage(we->screen);
    SendIDCMP(w, IDCMP_REQCLEAR, 0, CurrentQualifier(), req);
}

// Double-click requesters are not shown here; the window keeps the one it was given.
BOOL SetDMRequest(IntuitionIFace *, Window *w, Requester *req) {
    WindowSystemLock lock;
    if (!OpenWindowRecord(w)) return FALSE;
    // Just the pointer is kept, and ClearDMRequest reads the flags through it, so the requester
    // must live as long as the window holds it.
    w->DMRequest = req;
    return TRUE;
}

BOOL ClearDMRequest(IntuitionIFace *, Window *w) {
    WindowSystemLock lock;
    if (!OpenWindowRecord(w)) return FALSE;
    // A requester that is up cannot be taken away; EndRequest clears REQACTIVE and must come
    // first.
    if (w->DMRequest && (w->DMRequest->Flags & REQACTIVE)) return FALSE;
    w->DMRequest = nullptr;
    return TRUE;
}

} // namespace

// Tests the chain rather than WFLG_INREQUEST, so it does not depend on a flag word that other code
// also changes.
bool WindowBlocked(Window *w) { return w && w->FirstRequest != nullptr; }

void InstallRequesterMethods(IntuitionIFace *i) {
    i->InitRequester.fn = InitRequester;
    i->Request.fn = Request;
    i->EndRequest.fn = EndRequest;
    i->EasyRequestArgs.fn = EasyRequestArgs;
    i->EasyRequest.fn = EasyRequest;
    i->BuildEasyRequestArgs.fn = BuildEasyRequestArgs;
    i->SysReqHandler.fn = SysReqHandler;
    i->FreeSysRequest.fn = FreeSysRequest;
    i->AutoRequest.fn = AutoRequest;
    i->SetDMRequest.fn = SetDMRequest;
    i->ClearDMRequest.fn = ClearDMRequest;
    i->ShowAlert.fn = ShowAlert;
    i->ShowTimedAlert.fn = ShowTimedAlert;
    InstallDrawnRequester();
}

} // namespace tavro::intuition
