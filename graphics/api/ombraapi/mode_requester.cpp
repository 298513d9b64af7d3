// The mode requester: a window on the caller's screen with a cycle of the boards that
// have matching modes and a list of the current board's modes. It runs on the caller's
// task until the user picks a mode (OK, Return, space or a double click) or cancels
// (Cancel, Escape, the close gadget, "Quit").
#include "modes.h"
#include <libraries/gadtools.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <graphics/text.h>
#include <dos/dosextens.h>
#include <devices/inputevent.h>
#include <exec/memory.h>
#include <exec/sysobjects.h>
#include <cstdio>
#include <cstring>

namespace ombraapi {
namespace {

constexpr ULONG kCancelled = 0xFFFFFFFF;
constexpr ULONG kMaxBoards = 10;
constexpr ULONG kWindowFlags = 0x100E;     // drag bar, depth gadget, close gadget, activation
constexpr ULONG kWindowClasses = 0x0060077C;
const char kScreenTitle[] = "Ombra graphics system: choose a screen mode";

enum GadgetId : UWORD { kBoardCycle = 1, kModeList, kOkButton, kCancelButton };
enum End : int { kGoOn = 0, kOk = 1, kCancel = -1 };

struct BoardEntry {
    char name[20];
    List *modes;
    ULONG count;
    ULONG selected;
};

struct RequesterState {
    BoardEntry boards[kMaxBoards];
    CONST_STRPTR cycleLabels[kMaxBoards + 1];
    ULONG boardCount;
    ULONG current;
    Screen *screen;
    CONST_STRPTR lockedName; // set when the screen was locked by name (or the default one)
    bool locked;
    APTR visual;
    TextFont *font;
    TextAttr fontAttr;
    Gadget *gadgets;
    Gadget *cycle, *list;
    Menu *menus;
    Window *window;
    LONG lastClicked;
    ULONG lastSeconds, lastMicros;
};

// ---- layout in units of an 8 x 8 font ----
struct Scale {
    UWORD fw, fh;
    LONG X(LONG v) const { return (v * fw + 4) / 8; }
    LONG Y(LONG v) const { return (v * fh + 4) / 8; }
};
constexpr LONG kInnerW = 347, kInnerH = 142;

bool Fits(const Screen *s, const Scale &sc) {
    const LONG titleBar = s->WBorTop + s->Font->ta_YSize + 1;
    return s->WBorLeft + s->WBorRight + sc.X(kInnerW) <= s->Width && titleBar + s->WBorBottom + sc.Y(kInnerH) <= s->Height;
}

// ---- the state ----
void FreeState(RequesterState *st) {
    if (st->window) {
        IIntuition->ClearMenuStrip(st->window);
        IIntuition->CloseWindow(st->window);
    }
    if (st->menus) IGadTools->FreeMenus(st->menus);
    if (st->gadgets) IGadTools->FreeGadgets(st->gadgets);
    if (st->visual) IGadTools->FreeVisualInfo(st->visual);
    if (st->font) IGraphics->CloseFont(st->font);
    for (ULONG b = 0; b < st->boardCount; b++) {
        if (!st->boards[b].modes) continue;
        while (Node *n = IExec->RemHead(st->boards[b].modes)) IExec->FreeVec(n);
        IExec->FreeSysObject(ASOT_LIST, st->boards[b].modes);
    }
    if (st->locked) IIntuition->UnlockPubScreen(nullptr, st->screen);
    IExec->FreeVec(st);
}

// One list per board with matching modes; boards past the tenth are not offered.
bool CollectModes(RequesterState *st, const ModeFilter &filter) {
    for (ULONG b = 0; b < BoardCount() && st->boardCount < kMaxBoards; b++) {
        BoardEntry &e = st->boards[st->boardCount];
        WalkModes(filter, b, DepthColumn::Requester, [&](const ModeCandidate &c) {
            if (!e.modes && !(e.modes = static_cast<List *>(IExec->AllocSysObjectTags(ASOT_LIST, TAG_DONE)))) return;
            auto *node = static_cast<ApiModeNode *>(IExec->AllocVec(sizeof(ApiModeNode), MEMF_CLEAR));
            if (!node) return;
            snprintf(node->Label, sizeof node->Label, "%4ldx%-4ld %s", long(c.record->width), long(c.record->height),
                     kFormatLabels[c.format]);
            node->Node.ln_Name = node->Label;
            node->Width = c.record->width;
            node->Height = c.record->height;
            node->Depth = UWORD(c.depth);
            node->DisplayID = c.displayId;
            IExec->AddTail(e.modes, &node->Node);
            e.count++;
        });
        if (!e.count) {
            if (e.modes) IExec->FreeSysObject(ASOT_LIST, e.modes);
            e = BoardEntry{};
            continue;
        }
        const BoardContext *board = Board(b);
        snprintf(e.name, sizeof e.name, "%s", board->CardName ? board->CardName : "");
        st->cycleLabels[st->boardCount] = e.name;
        st->boardCount++;
    }
    return st->boardCount > 0;
}

Screen *ChooseScreen(RequesterState *st, const TagItem *tags) {
    if (auto *w = reinterpret_cast<Window *>(tavro::GetTag(OMBMR_Window, 0, tags))) return w->WScreen;
    if (auto name = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(OMBMR_PubScreenName, 0, tags))) {
        Screen *s = IIntuition->LockPubScreen(name);
        st->locked = s != nullptr;
        if (s) return s;
    }
    if (auto *s = reinterpret_cast<Screen *>(tavro::GetTag(OMBMR_Screen, 0, tags))) return s;
    Task *me = IExec->FindTask(nullptr);
    if (me->tc_Node.ln_Type == NT_PROCESS) {
        auto *w = static_cast<Window *>(reinterpret_cast<Process *>(me)->pr_WindowPtr);
        if (w && w != reinterpret_cast<Window *>(-1)) return w->WScreen;
    }
    Screen *s = IIntuition->LockPubScreen(nullptr);
    st->locked = s != nullptr;
    return s;
}

// ---- the window ----
bool BuildWindow(RequesterState *st, CONST_STRPTR title, CONST_STRPTR okText, CONST_STRPTR cancelText) {
    Screen *s = st->screen;
    st->fontAttr = *s->Font;
    st->font = IGraphics->OpenFont(&st->fontAttr);
    Scale sc{UWORD(st->font ? st->font->tf_XSize : 8), UWORD(st->font ? st->font->tf_YSize : 8)};
    if (!Fits(s, sc)) {
        // Too big for the screen in its own font: the small fixed font.
        if (st->font) IGraphics->CloseFont(st->font);
        st->fontAttr = TextAttr{const_cast<STRPTR>("garnet.font"), 8, 0, 0};
        st->font = IGraphics->OpenFont(&st->fontAttr);
        sc = Scale{8, 8};
    }
    if (!st->font) return false;
    st->visual = IGadTools->GetVisualInfoA(s, nullptr);
    if (!st->visual) return false;
    const LONG titleBar = s->WBorTop + s->Font->ta_YSize + 1;
    const LONG left = s->WBorLeft;
    Gadget *g = IGadTools->CreateContext(&st->gadgets);
    auto place = [&](LONG x, LONG y, LONG w, LONG h, CONST_STRPTR text, UWORD id, ULONG flags) {
        NewGadget ng{};
        ng.ng_LeftEdge = WORD(sc.X(x) + left);
        ng.ng_TopEdge = WORD(sc.Y(y) + titleBar);
        ng.ng_Width = WORD(sc.X(w));
        ng.ng_Height = WORD(sc.Y(h));
        ng.ng_GadgetText = text;
        ng.ng_TextAttr = &st->fontAttr;
        ng.ng_GadgetID = id;
        ng.ng_Flags = flags;
        ng.ng_VisualInfo = st->visual;
        return ng;
    };
    NewGadget ng = place(66, 9, 264, 13, "_Board", kBoardCycle, PLACETEXT_LEFT);
    g = st->cycle = IGadTools->CreateGadget(CYCLE_KIND, g, &ng, GTCY_Labels, st->cycleLabels, GTCY_Active, 0,
                                            GT_Underscore, '_', TAG_END);
    ng = place(66, 25, 264, 93, "_Mode", kModeList, PLACETEXT_LEFT);
    g = st->list = IGadTools->CreateGadget(LISTVIEW_KIND, g, &ng, GTLV_Labels, st->boards[0].modes, GTLV_ShowSelected,
                                           0, GTLV_Selected, 0, GT_Underscore, '_', TAG_END);
    ng = place(9, 125, 86, 13, okText, kOkButton, 0);
    g = IGadTools->CreateGadget(BUTTON_KIND, g, &ng, GT_Underscore, '_', TAG_END);
    ng = place(252, 125, 86, 13, cancelText, kCancelButton, 0);
    g = IGadTools->CreateGadget(BUTTON_KIND, g, &ng, GT_Underscore, '_', TAG_END);
    if (!g) return false;

    static const NewMenu kMenus[] = {{NM_TITLE, 0, "Project", nullptr, 0, 0, nullptr},
                                     {NM_ITEM, 0, "About", "?", 0, 0, nullptr},
                                     {NM_ITEM, 0, NM_BARLABEL, nullptr, 0, 0, nullptr},
                                     {NM_ITEM, 0, "Quit", "Q", 0, 0, nullptr},
                                     {NM_END, 0, nullptr, nullptr, 0, 0, nullptr}};
    st->menus = IGadTools->CreateMenusA(kMenus, nullptr);
    if (!st->menus || !IGadTools->LayoutMenus(st->menus, st->visual, TAG_END)) return false;

    const LONG w = sc.X(kInnerW), h = sc.Y(kInnerH);
    const LONG x = (s->Width - w) / 2 - s->WBorRight, y = (s->Height - h - sc.fh) / 2 - s->WBorBottom;
    st->window = IIntuition->OpenWindowTags(
        nullptr, WA_Left, x > 0 ? x : 0, WA_Top, y > 0 ? y : 0, WA_InnerWidth, w, WA_InnerHeight, h, WA_Title, title,
        WA_ScreenTitle, kScreenTitle, WA_Flags, kWindowFlags, WA_IDCMP, kWindowClasses, WA_Gadgets, st->gadgets,
        st->locked ? WA_PubScreen : WA_CustomScreen, st->screen, WA_NewLookMenus, TRUE, TAG_END);
    if (!st->window) return false;
    if (!IIntuition->SetMenuStrip(st->window, st->menus)) return false;
    IGadTools->GT_RefreshWindow(st->window, nullptr);
    return true;
}

// ---- handling ----
void ShowBoard(RequesterState *st, ULONG b) {
    st->current = b;
    const BoardEntry &e = st->boards[b];
    IGadTools->GT_SetGadgetAttrs(st->list, st->window, nullptr, GTLV_Labels, ~0UL, TAG_END);
    IGadTools->GT_SetGadgetAttrs(st->list, st->window, nullptr, GTLV_Labels, e.modes, GTLV_Selected, e.selected,
                                 GTLV_MakeVisible, e.selected, TAG_END);
    IGadTools->GT_SetGadgetAttrs(st->cycle, st->window, nullptr, GTCY_Active, b, TAG_END);
    st->lastClicked = -1;
}

void Select(RequesterState *st, ULONG entry) {
    BoardEntry &e = st->boards[st->current];
    e.selected = entry;
    IGadTools->GT_SetGadgetAttrs(st->list, st->window, nullptr, GTLV_Selected, entry, GTLV_MakeVisible, entry, TAG_END);
}

void StepBoard(RequesterState *st, LONG step, bool wrap) {
    const LONG n = LONG(st->boardCount), cur = LONG(st->current);
    if (n < 2) return;
    LONG next = cur + step;
    if (wrap) next = (next % n + n) % n;
    else next = next < 0 ? 0 : (next >= n ? n - 1 : next);
    if (next != cur) ShowBoard(st, ULONG(next));
}

void StepEntry(RequesterState *st, LONG step, bool wrap) {
    const BoardEntry &e = st->boards[st->current];
    const LONG n = LONG(e.count), cur = LONG(e.selected);
    LONG next = cur + step;
    if (wrap) next = (next % n + n) % n;
    else next = next < 0 ? 0 : (next >= n ? n - 1 : next);
    Select(st, ULONG(next));
}

int OnCharacter(RequesterState *st, UWORD c) {
    switch (c) {
    case 'b': case '\t': StepBoard(st, 1, true); return kGoOn;
    case 'B': case 0x89: StepBoard(st, -1, true); return kGoOn;
    case 'm': StepEntry(st, 1, true); return kGoOn;
    case 'M': StepEntry(st, -1, true); return kGoOn;
    case '\r': case ' ': return kOk;
    case 0x1B: return kCancel;
    default: return kGoOn;
    }
}

int OnRawKey(RequesterState *st, UWORD code, UWORD qualifier) {
    if (code & IECODE_UP_PREFIX) return kGoOn;
    const bool shift = qualifier & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT);
    const BoardEntry &e = st->boards[st->current];
    switch (code) {
    case 0x42: StepBoard(st, shift ? -1 : 1, true); break;
    case 0x4C: shift ? Select(st, 0) : StepEntry(st, -1, false); break;
    case 0x4D: shift ? Select(st, e.count - 1) : StepEntry(st, 1, false); break;
    case 0x4E: shift ? ShowBoard(st, 0) : StepBoard(st, -1, false); break;
    case 0x4F: shift ? ShowBoard(st, st->boardCount - 1) : StepBoard(st, 1, false); break;
    default: break;
    }
    return kGoOn;
}

int OnMessage(RequesterState *st, ULONG cls, UWORD code, UWORD qualifier, APTR address, ULONG secs, ULONG micros) {
    switch (cls) {
    case IDCMP_GADGETUP:
        switch (static_cast<Gadget *>(address)->GadgetID) {
        case kBoardCycle:
            if (code < st->boardCount) ShowBoard(st, code);
            return kGoOn;
        case kModeList: {
            // The list's scroller carries the list's number too.
            if (address != st->list) return kGoOn;
            BoardEntry &e = st->boards[st->current];
            if (code >= e.count) return kGoOn;
            const bool twice = LONG(code) == st->lastClicked &&
                               IIntuition->DoubleClick(st->lastSeconds, st->lastMicros, secs, micros);
            e.selected = code;
            st->lastClicked = code;
            st->lastSeconds = secs;
            st->lastMicros = micros;
            return twice ? kOk : kGoOn;
        }
        case kOkButton: return kOk;
        case kCancelButton: return kCancel;
        default: return kGoOn;
        }
    case IDCMP_CLOSEWINDOW: return kCancel;
    case IDCMP_MENUPICK:
        // "Quit" is the third item (after "About" and the bar); "About" shows nothing.
        if (code != MENUNULL && MENUNUM(code) == 0 && ITEMNUM(code) == 2) return kCancel;
        return kGoOn;
    case IDCMP_REFRESHWINDOW:
        IGadTools->GT_BeginRefresh(st->window);
        IGadTools->GT_EndRefresh(st->window, TRUE);
        return kGoOn;
    case IDCMP_VANILLAKEY: return OnCharacter(st, code);
    case IDCMP_RAWKEY: return OnRawKey(st, code, qualifier);
    default: return kGoOn;
    }
}

} // namespace

ULONG ApiRequestModeTagList(Self *, const TagItem *tags) {
    auto *st = static_cast<RequesterState *>(IExec->AllocVec(sizeof(RequesterState), MEMF_CLEAR));
    if (!st) return kCancelled;
    st->lastClicked = -1;
    const ModeFilter filter = ModeFilter::FromTags(tags);
    auto title = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(OMBMR_WindowTitle, ULONG("Ombra - Best Mode"), tags));
    auto okText = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(OMBMR_OKText, ULONG("Ok"), tags));
    auto cancelText = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(OMBMR_CancelText, ULONG("Cancel"), tags));
    st->screen = ChooseScreen(st, tags);
    if (!st->screen || !CollectModes(st, filter) || !BuildWindow(st, title, okText, cancelText)) {
        FreeState(st);
        return kCancelled;
    }
    int end = kGoOn;
    while (end == kGoOn) {
        IExec->WaitPort(st->window->UserPort);
        while (end == kGoOn) {
            IntuiMessage *m = IGadTools->GT_GetIMsg(st->window->UserPort);
            if (!m) break;
            const ULONG cls = m->Class, secs = m->Seconds, micros = m->Micros;
            const UWORD code = m->Code, qualifier = m->Qualifier;
            APTR address = m->IAddress;
            IGadTools->GT_ReplyIMsg(m);
            end = OnMessage(st, cls, code, qualifier, address, secs, micros);
        }
    }
    ULONG result = kCancelled;
    if (end == kOk) {
        const BoardEntry &e = st->boards[st->current];
        ULONG i = 0;
        for (Node *n = e.modes->lh_Head; n->ln_Succ; n = n->ln_Succ, i++)
            if (i == e.selected) result = reinterpret_cast<ApiModeNode *>(n)->DisplayID;
    }
    FreeState(st);
    return result;
}

ULONG ApiRequestModeTags(Self *self, ULONG first, ...) {
    OMBRAAPI_VARTAGS(first, items_ ? self->ApiRequestModeTagList(items_) : 0xFFFFFFFF);
}

} // namespace ombraapi
