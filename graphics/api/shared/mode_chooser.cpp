// The screen-mode requester window: laid out in units of an 8 x 8 font scaled to the
// screen's font, ended by OK, Return, space or a double click (the selection) or by
// Cancel, Escape, the close gadget and "Quit".
#include "mode_chooser.h"
#include <libraries/gadtools.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <graphics/text.h>
#include <devices/inputevent.h>
#include <exec/memory.h>
#include <exec/sysobjects.h>
#include <proto/exec.h>
#include <cstring>

namespace mode_chooser {
namespace {

// Builds the requester window, turns its messages into selections and hands back the display ID of
// the chosen entry. Run drives it all: BuildWindow creates the font, gadgets, menus and window, a
// loop passes messages to OnMessage until one yields an end code, and CloseAll releases what was
// made. The selection lives in the caller's boards, so each board keeps its own while the user
// moves between them. The caller fills the lists through ModesOf and CloseBoard before Run, and
// Finish frees them afterwards.
constexpr ULONG kWindowFlags = 0x100E; // drag bar, depth gadget, close gadget, activation
constexpr ULONG kWindowClasses = 0x0060077C;
constexpr UWORD kHelpKey = 0x5F;
const char kScreenTitle[] = "Ombra graphics system: choose a screen mode";

enum GadgetId : UWORD { kBoardCycle = 1, kModeList, kOkButton, kCancelButton };
enum End : int { kGoOn = 0, kOk = 1, kCancel = -1 };

// What the window holds besides the caller's request.
struct Window_ {
    const Libs &libs;
    Request &req;
    // One slot more than there can be boards, so a null pointer ends the label array even when all
    // ten are used.
    CONST_STRPTR cycleLabels[kMaxBoards + 1] = {};
    ULONG current = 0;
    APTR visual = nullptr;
    TextFont *font = nullptr;
    // Kept here and not in BuildWindow's locals, because the gadget descriptions point at it.
    TextAttr fontAttr = {};
    Gadget *gadgets = nullptr;
    Gadget *cycle = nullptr, *list = nullptr;
    Menu *menus = nullptr;
    Window *window = nullptr;
    // -1 matches no entry, so the next click cannot count as the second of a double click.
    LONG lastClicked = -1;
    ULONG lastSeconds = 0, lastMicros = 0;
};

// ---- layout in units of an 8 x 8 font ----
struct Scale {
    UWORD fw, fh;
    // Adding 4 rounds to the nearest pixel: with a font 10 wide, 66 units give (660 + 4) / 8 = 83.
    LONG X(LONG v) const { return (v * fw + 4) / 8; }
    LONG Y(LONG v) const { return (v * fh + 4) / 8; }
};
constexpr LONG kInnerW = 347, kInnerH = 142;

bool Fits(const Screen *s, const Scale &sc) {
    const LONG titleBar = s->WBorTop + s->Font->ta_YSize + 1;
    return s->WBorLeft + s->WBorRight + sc.X(kInnerW) <= s->Width && titleBar + s->WBorBottom + sc.Y(kInnerH) <= s->Height;
}

// Also cleans up after a build that stopped halfway, hence the test on each pointer. The window
// goes first, since it still uses the menus, gadgets and font freed after it.
void CloseAll(Window_ &w) {
    if (w.window) {
        w.libs.intuition->ClearMenuStrip(w.window);
        w.libs.intuition->CloseWindow(w.window);
    }
    if (w.menus) w.libs.gadtools->FreeMenus(w.menus);
    if (w.gadgets) w.libs.gadtools->FreeGadgets(w.gadgets);
    if (w.visual) w.libs.gadtools->FreeVisualInfo(w.visual);
    if (w.font) w.libs.graphics->CloseFont(w.font);
}

// On false, whatever was already made stays in st, and the caller must pass it to CloseAll.
bool BuildWindow(Window_ &st) {
    Screen *s = st.req.screen;
    IntuitionIFace *intuition = st.libs.intuition;
    GadToolsIFace *gadtools = st.libs.gadtools;
    st.fontAttr = *s->Font;
    st.font = st.libs.graphics->OpenFont(&st.fontAttr);
    // A font that did not open counts as 8 x 8 for the measuring; if that fits, the test further
    // down still ends the build.
    Scale sc{UWORD(st.font ? st.font->tf_XSize : 8), UWORD(st.font ? st.font->tf_YSize : 8)};
    if (!Fits(s, sc)) {
        // Too big for the screen in its own font: the small fixed font.
        if (st.font) st.libs.graphics->CloseFont(st.font);
        st.fontAttr = TextAttr{const_cast<STRPTR>("garnet.font"), 8, 0, 0};
        st.font = st.libs.graphics->OpenFont(&st.fontAttr);
        // The scale must follow the change of font, or the gadgets would keep the size that did
        // not fit.
        sc = Scale{8, 8};
    }
    if (!st.font) return false;
    st.visual = gadtools->GetVisualInfoA(s, nullptr);
    if (!st.visual) return false;
    const LONG titleBar = s->WBorTop + s->Font->ta_YSize + 1;
    const LONG left = s->WBorLeft;
    Gadget *g = gadtools->CreateContext(&st.gadgets);
    // Turns a position in font units into window pixels, moved past the left border and the title
    // bar. Sizes are scaled but not moved.
    auto place = [&](LONG x, LONG y, LONG w, LONG h, CONST_STRPTR text, UWORD id, ULONG flags) {
        NewGadget ng{};
        ng.ng_LeftEdge = WORD(sc.X(x) + left);
        ng.ng_TopEdge = WORD(sc.Y(y) + titleBar);
        ng.ng_Width = WORD(sc.X(w));
        ng.ng_Height = WORD(sc.Y(h));
        ng.ng_GadgetText = text;
        ng.ng_TextAttr = &st.fontAttr;
        ng.ng_GadgetID = id;
        ng.ng_Flags = flags;
        ng.ng_VisualInfo = st.visual;
        return ng;
    };
    NewGadget ng = place(66, 9, 264, 13, "_Board", kBoardCycle, PLACETEXT_LEFT);
    // Each gadget is created with the one before it as its predecessor. GadTools answers null when
    // given a null predecessor, so one test after the last button covers the whole chain.
    g = st.cycle = gadtools->CreateGadget(CYCLE_KIND, g, &ng, GTCY_Labels, st.cycleLabels, GTCY_Active, 0,
                                          GT_Underscore, '_', TAG_END);
    ng = place(66, 25, 264, 93, "_Mode", kModeList, PLACETEXT_LEFT);
    g = st.list = gadtools->CreateGadget(LISTVIEW_KIND, g, &ng, GTLV_Labels, st.req.boards[0].modes,
                                         GTLV_ShowSelected, 0, GTLV_Selected, 0, GT_Underscore, '_', TAG_END);
    ng = place(9, 125, 86, 13, st.req.okText, kOkButton, 0);
    g = gadtools->CreateGadget(BUTTON_KIND, g, &ng, GT_Underscore, '_', TAG_END);
    ng = place(252, 125, 86, 13, st.req.cancelText, kCancelButton, 0);
    g = gadtools->CreateGadget(BUTTON_KIND, g, &ng, GT_Underscore, '_', TAG_END);
    if (!g) return false;

    static const NewMenu kMenus[] = {{NM_TITLE, 0, "Project", nullptr, 0, 0, nullptr},
                                     {NM_ITEM, 0, "About", "?", 0, 0, nullptr},
                                     {NM_ITEM, 0, NM_BARLABEL, nullptr, 0, 0, nullptr},
                                     {NM_ITEM, 0, "Quit", "Q", 0, 0, nullptr},
                                     {NM_END, 0, nullptr, nullptr, 0, 0, nullptr}};
    st.menus = gadtools->CreateMenusA(kMenus, nullptr);
    if (!st.menus) return false;
    // Layout needs the visual info obtained above and must precede SetMenuStrip.
    const bool laid = st.req.newLookMenus ? gadtools->LayoutMenus(st.menus, st.visual, GTMN_NewLookMenus, TRUE, TAG_END)
                                          : gadtools->LayoutMenus(st.menus, st.visual, TAG_END);
    if (!laid) return false;

    const LONG w = sc.X(kInnerW), h = sc.Y(kInnerH);
    const LONG x = (s->Width - w) / 2 - s->WBorRight, y = (s->Height - h - sc.fh) / 2 - s->WBorBottom;
    // A window larger than the room left would get a negative position, so both edges stop at 0. A
    // locked screen is passed as a public screen, another one as a custom screen.
    st.window = intuition->OpenWindowTags(
        nullptr, WA_Left, x > 0 ? x : 0, WA_Top, y > 0 ? y : 0, WA_InnerWidth, w, WA_InnerHeight, h, WA_Title,
        st.req.title, WA_ScreenTitle, kScreenTitle, WA_Flags, kWindowFlags, WA_IDCMP, kWindowClasses, WA_Gadgets,
        st.gadgets, st.req.locked ? WA_PubScreen : WA_CustomScreen, s, WA_NewLookMenus, TRUE, TAG_END);
    if (!st.window) return false;
    if (!intuition->SetMenuStrip(st.window, st.menus)) return false;
    // GadTools gadgets need this call once after their window opens to be drawn completely.
    gadtools->GT_RefreshWindow(st.window, nullptr);
    return true;
}

// ---- handling ----
void ShowBoard(Window_ &st, ULONG b) {
    GadToolsIFace *gadtools = st.libs.gadtools;
    st.current = b;
    const Board &e = st.req.boards[b];
    // The old list is detached with ~0 before the new labels and selection are attached.
    gadtools->GT_SetGadgetAttrs(st.list, st.window, nullptr, GTLV_Labels, ~0UL, TAG_END);
    gadtools->GT_SetGadgetAttrs(st.list, st.window, nullptr, GTLV_Labels, e.modes, GTLV_Selected, e.selected,
                                GTLV_MakeVisible, e.selected, TAG_END);
    gadtools->GT_SetGadgetAttrs(st.cycle, st.window, nullptr, GTCY_Active, b, TAG_END);
    // A click on the same row number of another board must not complete a double click.
    st.lastClicked = -1;
}

void Select(Window_ &st, ULONG entry) {
    st.req.boards[st.current].selected = entry;
    st.libs.gadtools->GT_SetGadgetAttrs(st.list, st.window, nullptr, GTLV_Selected, entry, GTLV_MakeVisible, entry,
                                        TAG_END);
}

// Moves to a neighbouring board. With three boards, stepping -1 from 0 wraps to (-1 % 3 + 3) % 3 =
// 2, and without wrap it stays at 0. The second addition of n is needed because % keeps the
// negative sign.
void StepBoard(Window_ &st, LONG step, bool wrap) {
    const LONG n = LONG(st.req.boardCount), cur = LONG(st.current);
    if (n < 2) return;
    LONG next = cur + step;
    if (wrap) next = (next % n + n) % n;
    else next = next < 0 ? 0 : (next >= n ? n - 1 : next);
    if (next != cur) ShowBoard(st, ULONG(next));
}

// Follows the same arithmetic as StepBoard, but n must be above 0 because there is no early
// return. It selects even when the entry stays the same, which scrolls it back into view.
void StepEntry(Window_ &st, LONG step, bool wrap) {
    const Board &e = st.req.boards[st.current];
    const LONG n = LONG(e.count), cur = LONG(e.selected);
    LONG next = cur + step;
    if (wrap) next = (next % n + n) % n;
    else next = next < 0 ? 0 : (next >= n ? n - 1 : next);
    Select(st, ULONG(next));
}

void ShowAbout(Window_ &st) {
    if (!st.req.aboutTitle) return;
    EasyStruct es{};
    es.es_StructSize = sizeof es;
    es.es_Title = st.req.aboutTitle;
    es.es_TextFormat = st.req.aboutText;
    es.es_GadgetFormat = st.req.okText;
    // Returns only when the user has answered, so the requester's own messages wait in the port
    // meanwhile.
    st.libs.intuition->EasyRequestArgs(st.window, &es, nullptr, nullptr);
}

// Steps made by characters wrap round at both ends. Only Return, space and Escape yield an end
// code.
int OnCharacter(Window_ &st, UWORD c) {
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

int OnRawKey(Window_ &st, UWORD code, UWORD qualifier) {
    // Key releases arrive as codes too; without this test each press would act twice.
    if (code & IECODE_UP_PREFIX) return kGoOn;
    const bool shift = qualifier & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT);
    const Board &e = st.req.boards[st.current];
    switch (code) {
    case 0x42: StepBoard(st, shift ? -1 : 1, true); break;
    // With shift these keys jump to the first or last entry or board; without it they move by one
    // and stop at the ends.
    case 0x4C: shift ? Select(st, 0) : StepEntry(st, -1, false); break;
    case 0x4D: shift ? Select(st, e.count - 1) : StepEntry(st, 1, false); break;
    case 0x4E: shift ? ShowBoard(st, 0) : StepBoard(st, -1, false); break;
    case 0x4F: shift ? ShowBoard(st, st.req.boardCount - 1) : StepBoard(st, 1, false); break;
    case kHelpKey: ShowAbout(st); break;
    default: break;
    }
    return kGoOn;
}

int OnMessage(Window_ &st, ULONG cls, UWORD code, UWORD qualifier, APTR address, ULONG secs, ULONG micros) {
    switch (cls) {
    case IDCMP_GADGETUP:
        switch (static_cast<Gadget *>(address)->GadgetID) {
        case kBoardCycle:
            // For the cycle gadget, code is the index of the newly active label.
            if (code < st.req.boardCount) ShowBoard(st, code);
            return kGoOn;
        case kModeList: {
            // The list's scroller carries the list's number too.
            if (address != st.list) return kGoOn;
            Board &e = st.req.boards[st.current];
            if (code >= e.count) return kGoOn;
            // The second click must hit the same entry in time. This is tested before the fields
            // below are overwritten with the present click, and the entry becomes the selection
            // either way.
            const bool twice = LONG(code) == st.lastClicked &&
                               st.libs.intuition->DoubleClick(st.lastSeconds, st.lastMicros, secs, micros);
            e.selected = code;
            st.lastClicked = code;
            st.lastSeconds = secs;
            st.lastMicros = micros;
            return twice ? kOk : kGoOn;
        }
        case kOkButton: return kOk;
        case kCancelButton: return kCancel;
        default: return kGoOn;
        }
    case IDCMP_CLOSEWINDOW: return kCancel;
    case IDCMP_MENUPICK:
        // "About" is the first item, "Quit" the third (after the bar).
        if (code == MENUNULL || MENUNUM(code) != 0) return kGoOn;
        if (ITEMNUM(code) == 2) return kCancel;
        if (ITEMNUM(code) == 0) ShowAbout(st);
        return kGoOn;
    case IDCMP_REFRESHWINDOW:
        // GadTools redraws its gadgets between these two calls, and TRUE tells it that the refresh
        // is complete.
        st.libs.gadtools->GT_BeginRefresh(st.window);
        st.libs.gadtools->GT_EndRefresh(st.window, TRUE);
        return kGoOn;
    case IDCMP_VANILLAKEY: return OnCharacter(st, code);
    case IDCMP_RAWKEY: return OnRawKey(st, code, qualifier);
    default: return kGoOn;
    }
}

} // namespace

// The list is created on the first call and the same one is returned later. After a failure modes
// stays null, so the next call tries again.
List *ModesOf(Board &board) {
    if (!board.modes) board.modes = static_cast<List *>(IExec->AllocSysObjectTags(ASOT_LIST, TAG_DONE));
    return board.modes;
}

bool CloseBoard(Request &req, ULONG boardIndex, CONST_STRPTR name) {
    Board &e = req.boards[boardIndex];
    if (!e.count) {
        if (e.modes) IExec->FreeSysObject(ASOT_LIST, e.modes);
        // Clearing the slot leaves no pointer to the freed list, so it can be filled again for
        // another board.
        e = Board{};
        return false;
    }
    strncpy(e.name, name ? name : "", sizeof e.name - 1);
    // strncpy writes no terminator when the name has 19 characters or more, so the last byte is
    // set here.
    e.name[sizeof e.name - 1] = 0;
    return true;
}

bool Run(const Libs &libs, Request &req, ULONG *displayId) {
    if (!req.boardCount || !req.screen) return false;
    Window_ st{libs, req};
    // The labels point into the request's boards, which must stay in place while the window is
    // open.
    for (ULONG b = 0; b < req.boardCount; b++) st.cycleLabels[b] = req.boards[b].name;
    if (!BuildWindow(st)) {
        CloseAll(st);
        return false;
    }
    int end = kGoOn;
    while (end == kGoOn) {
        IExec->WaitPort(st.window->UserPort);
        // One wake-up can stand for several messages, so the port is emptied before waiting again.
        // The loop stops early once a message ends the requester.
        while (end == kGoOn) {
            IntuiMessage *m = libs.gadtools->GT_GetIMsg(st.window->UserPort);
            if (!m) break;
            // The fields are copied first because a message must not be read after its reply.
            // Handling it later also keeps the sender from waiting while "About" is open.
            const ULONG cls = m->Class, secs = m->Seconds, micros = m->Micros;
            const UWORD code = m->Code, qualifier = m->Qualifier;
            APTR address = m->IAddress;
            libs.gadtools->GT_ReplyIMsg(m);
            end = OnMessage(st, cls, code, qualifier, address, secs, micros);
        }
    }
    bool chosen = false;
    if (end == kOk) {
        const Board &e = req.boards[st.current];
        ULONG i = 0;
        // Walks to the entry whose position equals the selection and copies the ID from idOffset
        // bytes into its node. If no position matches, displayId is left unwritten and the result
        // is false.
        for (Node *n = e.modes->lh_Head; n->ln_Succ; n = n->ln_Succ, i++) {
            if (i != e.selected) continue;
            memcpy(displayId, reinterpret_cast<const UBYTE *>(n) + req.idOffset, sizeof *displayId);
            chosen = true;
        }
    }
    // Comes after the ID is read, though the mode lists themselves stay until Finish.
    CloseAll(st);
    return chosen;
}

// Nodes are unlinked before they are freed, and they must come from AllocVec to suit FreeVec.
// Setting modes to null and locked to false lets a second call pass without freeing or unlocking
// twice.
void Finish(const Libs &libs, Request &req) {
    for (ULONG b = 0; b < req.boardCount; b++) {
        if (!req.boards[b].modes) continue;
        while (Node *n = IExec->RemHead(req.boards[b].modes)) IExec->FreeVec(n);
        IExec->FreeSysObject(ASOT_LIST, req.boards[b].modes);
        req.boards[b].modes = nullptr;
    }
    if (req.locked && req.screen) libs.intuition->UnlockPubScreen(nullptr, req.screen);
    req.locked = false;
}

} // namespace mode_chooser
