// The launcher window: its text and size, its opening, the names programs are shown by,
// and the modal text requester.
#include "../launcher.h"
#include "../utilities.h"
#include "../../lib/base/exception.h"
#include "../../lib/procedures/window_procedures.h"
#include <graphics/gfxbase.h>
#include <graphics/text.h>
#include <intuition/intuition.h>
#include <libraries/gadtools.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/gadtools.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <proto/quarn.h>
#include "../../lib/host/dos_support.h"
#include <cstring>
#include <strings.h>

namespace emulaunch {
namespace {

// Before the window first opens there is no screen font yet: the system font stands in.
TextFont *OrDefault(TextFont *font) {
    return font ? font : reinterpret_cast<struct GfxBase *>(IGraphics->Data.LibBase)->DefaultFont;
}

// Measures on a scratch RastPort, so it works before there is a window. The sample's length leaves
// out the terminating zero.
int32_t LineHeight(TextFont *font) {
    font = OrDefault(font);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    if (font) IGraphics->SetFont(&rp, font);
    TextExtent te{};
    static const char kSample[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    IGraphics->TextExtent(&rp, kSample, UWORD(sizeof kSample - 1), &te);
    return te.te_Height;
}

struct Measured {
    int32_t width, height;
};
// The width is that of the widest line and the height is the line count times the line height:
// three lines of 8 give 24. An empty list gives 0 by 0.
Measured MeasureLines(const classlib::EString *lines, TextFont *font) {
    Measured m{0, 0};
    const int32_t line = LineHeight(font);
    for (const classlib::EString *l = lines; l; l = l->next()) {
        const int32_t w = measureText(l->text(), font);
        if (w > m.width) m.width = w;
        m.height += line;
    }
    return m;
}

// Text is placed by its baseline, so the font's baseline is added to each line's top; without it
// the letters would rise above the given area. Pen and font must already be set on rp, and font
// must be the one used for measuring, or the lines will not fit the measured size.
void DrawLines(RastPort *rp, const classlib::EString *lines, TextFont *font, int32_t left, int32_t top) {
    const int32_t line = LineHeight(font);
    const int32_t baseline = font ? font->tf_Baseline : 0;
    int32_t y = top;
    for (const classlib::EString *l = lines; l; l = l->next(), y += line) {
        IGraphics->Move(rp, left, y + baseline);
        IGraphics->Text(rp, l->text(), ULONG(l->length()));
    }
}

} // namespace

int32_t measureText(const char *text, TextFont *font) {
    font = OrDefault(font);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    if (font) IGraphics->SetFont(&rp, font);
    return IGraphics->TextLength(&rp, text, ULONG(strlen(text)));
}

// A WHDLoad program has the same file name for every game, so the folder holding it supplies the
// name. The result is a copy because FilePart returns a pointer into its argument, and folder is
// released on return.
StringPtr programDisplayName(const char *path) {
    const char *name = IDOS->FilePart(path);
    if (SameText(name, "WHDLoad")) {
        StringPtr folder = classlib::pathPartStr(path);
        return classlib::CopyString(IDOS->FilePart(folder->text()));
    }
    return classlib::CopyString(name);
}

// Rebuilds the text from the last program and the running state, then derives the window size from
// it. It also works with no window open: the sizes are stored for buildMenus to open with.
void layoutOurWindow() {
    StringPtr name = gLastProgram ? programDisplayName(gLastProgram->text()) : classlib::CopyString("nothing!");
    StringPtr text = classlib::strJoin({"\nDouble-click on a 68k program to run it in E-UAE!\n\nPer-game settings menu is for:  *",
                                        name->text(), "*\n",
                                        gEmulatorRunning ? "" : "(drop a 68k program here to change this)", "\n"});
    Lines lines = splitLines(text->text());
    // gWin takes over the list here, so the measuring below must read gWin.text and no longer
    // lines.first.
    gWin.text = std::move(lines.first);
    const Measured m = MeasureLines(gWin.text.get(), gWin.font);
    gWin.textWidth = m.width;
    gWin.textHeight = m.height;
    // Ten units of margin on each side, with a minimum of 100: a text width of 300 gives 320, and
    // one of 70 gives 100 and not 90.
    gWin.innerWidth = m.width + 20 > 100 ? m.width + 20 : 100;
    gWin.innerHeight = m.height + 20 > 100 ? m.height + 20 : 100;
    // ChangeWindowBox expects outer sizes, so the border sizes that buildMenus recorded are added.
    // The window keeps its top left corner.
    if (gWin.window)
        IIntuition->ChangeWindowBox(gWin.window, gWin.window->LeftEdge, gWin.window->TopEdge,
                                    gWin.innerWidth + gWin.extraWidth, gWin.innerHeight + gWin.extraHeight);
}

// The order matters: the screen supplies the font, the font decides the layout, the layout gives
// the window its size, and the menu strip needs the window. Failing to lock the screen raises
// "RES"; failing to open the window leaves gWin.window null and skips the steps that depend on it.
void buildMenus(bool activate) {
    Screen *screen = IIntuition->LockPubScreen(nullptr);
    if (!screen) classlib::Raise("RES", "pTavro; openWindow(); failed to lock default public screen");
    // Gives the screen lock back if something below throws. The normal path clears s before
    // unlocking by hand, so the lock is not released twice.
    struct Unlock {
        Screen *s;
        ~Unlock() {
            if (s) IIntuition->UnlockPubScreen(nullptr, s);
        }
    } unlock{screen};
    gWin.font = screen->RastPort.Font;
    layoutOurWindow();
    if (activate) IIntuition->ScreenToFront(screen);
    gWin.title = gPopKey ? classlib::strJoin({kProgramName, ": Hot Key = <", gPopKey->text(), ">"})
                         : classlib::CopyString(kProgramName);
    // Room for two positions and the end tag. A negative coordinate means none is set and its tag
    // is left out: x -1 with y 40 passes WA_Top 40 alone.
    TagItem position[3];
    int n = 0;
    if (gWinXPos >= 0) position[n++] = {WA_Left, ULONG(gWinXPos)};
    if (gWinYPos >= 0) position[n++] = {WA_Top, ULONG(gWinYPos)};
    position[n] = {TAG_DONE, 0};
    const classlib::pTavro::OpenedWindow opened = classlib::pTavro::openWindow(
        gWin.innerWidth, gWin.innerHeight, gWin.title->text(), screen,
        IDCMP_CLOSEWINDOW | IDCMP_MENUPICK | IDCMP_RAWKEY | IDCMP_ACTIVEWINDOW | IDCMP_CHANGEWINDOW,
        WFLG_CLOSEGADGET | WFLG_NEWLOOKMENUS | (activate ? WFLG_ACTIVATE : 0), position);
    gWin.window = opened.window;
    gWin.innerLeft = opened.leftBorder;
    gWin.innerTop = opened.topBorder;
    gWin.screenBroughtFront = opened.screenWasBehind;
    if (gWin.window) {
        Window *w = gWin.window;
        // Outer size less inner size is what the borders take; layoutOurWindow needs it for later
        // resizing.
        gWin.extraWidth = w->Width - gWin.innerWidth;
        gWin.extraHeight = w->Height - gWin.innerHeight;
        gWin.signalMask = 1u << w->UserPort->mp_SigBit;
        if (gWin.font) IGraphics->SetFont(w->RPort, gWin.font);
        IIntuition->SetWindowTitles(w, gWin.title->text(), kProgramName);
        // Icons dropped on the window are reported to gAppPort, so this is done only when that
        // port exists and the library is open.
        if (gAppPort && IQuarn) gWin.appWindow = IQuarn->AddAppWindowA(1, 0, w, gAppPort, nullptr);
        buildStrip();
    }
    unlock.s = nullptr;
    IIntuition->UnlockPubScreen(nullptr, screen);
    drawWindowText();
    updateMenuStates();
}

// Runs its own message loop and does not return until the user answers. Null means Cancel or that
// the requester could not be set up; an empty string means OK on an empty field, which is possible
// only when refuseEmpty is false.
StringPtr requestText(const char *title, const char *message, const char *initialText, bool refuseEmpty,
                      Screen *screen, const char *okLabel, const char *cancelLabel, int32_t maxChars) {
    if (!okLabel) okLabel = "OK";
    if (!cancelLabel) cancelLabel = "Cancel";
    Screen *locked = nullptr;
    // A screen passed in is used without locking it. Only the lock taken here is remembered in
    // locked, so a caller's own lock is left alone.
    if (!screen) {
        screen = locked = IIntuition->LockPubScreen(nullptr);
        if (!screen) return nullptr;
    }
    // The shortcut is the label's first letter in lower case, "OK" giving 'o'. The two labels must
    // start with different letters, since the loop tests OK first.
    auto shortcut = [](const char *label) {
        const char c = label[0];
        return char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    };
    const char okKey = shortcut(okLabel), cancelKey = shortcut(cancelLabel);
    // The underscore marks the letter after it as the shortcut, through the GT_Underscore tag
    // below.
    StringPtr okText = classlib::strJoin({"_", okLabel});
    StringPtr cancelText = classlib::strJoin({"_", cancelLabel});
    Lines lines = splitLines(message);

    // Everything the requester holds, given back on every way out.
    struct Held {
        Screen *locked = nullptr;
        TextFont *font = nullptr, *bold = nullptr;
        APTR visual = nullptr;
        Gadget *gadgets = nullptr;
        Window *window = nullptr;
        bool pushBack = false;
        // The order counts: the window goes before the gadgets attached to it, and the gadgets
        // before the visual info they were made with. The members start null, so an early return
        // frees just what was obtained.
        ~Held() {
            if (window) closeWindowSafely(window, pushBack);
            if (gadgets) IGadTools->FreeGadgets(gadgets);
            if (visual) IGadTools->FreeVisualInfo(visual);
            if (bold) IGraphics->CloseFont(bold);
            if (font) IGraphics->CloseFont(font);
            if (locked) IIntuition->UnlockPubScreen(nullptr, locked);
        }
    } held;
    held.locked = locked;
    TextAttr attr = *screen->Font;
    held.font = IGraphics->OpenFont(&attr);
    TextAttr boldAttr = attr;
    boldAttr.ta_Style |= FSF_BOLD;
    held.bold = IGraphics->OpenFont(&boldAttr);
    held.visual = IGadTools->GetVisualInfoA(screen, nullptr);
    // If the screen's font cannot be opened, the one its RastPort already uses takes over. Held
    // does not close that one, as it was not opened here.
    TextFont *font = held.font ? held.font : screen->RastPort.Font;
    const int32_t fontHeight = font ? font->tf_YSize : 8;
    const int32_t baseline = font ? font->tf_Baseline : 6;
    const Measured m = MeasureLines(lines.first.get(), font);
    const int32_t w = m.width > 200 ? m.width : 200, h = m.height;

    // The 18 is a margin of 9 on both sides, and the two brackets are the rows for the field and
    // the buttons. A message 24 high in a font of 8 gives 18 + 24 + 21 + 30 = 93. paint repeats
    // this sum, so change both together.
    const classlib::pTavro::OpenedWindow opened = classlib::pTavro::openWindow(
        w + 18, 18 + h + (fontHeight + 13) + (fontHeight + 22), title, screen,
        IDCMP_REFRESHWINDOW | IDCMP_GADGETUP | IDCMP_ACTIVEWINDOW | IDCMP_VANILLAKEY, WFLG_ACTIVATE, nullptr);
    if (!opened.window) return nullptr;
    held.window = opened.window;
    held.pushBack = opened.screenWasBehind;
    Window *win = opened.window;
    if (font) IGraphics->SetFont(win->RPort, font);
    // An open window keeps its screen from closing, so the lock is no longer needed. Setting it to
    // null stops Held from unlocking again.
    if (held.locked) {
        IIntuition->UnlockPubScreen(nullptr, held.locked);
        held.locked = nullptr;
    }
    const int32_t left = opened.leftBorder, top = opened.topBorder;
    auto paint = [&]() {
        IGraphics->SetAPen(win->RPort, 2);
        // The fill includes its right and bottom edges, hence the - 1. The origin is the border
        // size, which keeps the frame untouched.
        IGraphics->FillRastRect(win->RPort, WORD(left), WORD(top), WORD(left + w + 18 - 1),
                                WORD(top + 18 + h + (fontHeight + 13) + (fontHeight + 22) - 1));
        IGraphics->SetAPen(win->RPort, 1);
        IGraphics->SetBPen(win->RPort, 2);
        DrawLines(win->RPort, lines.first.get(), font, left + 9, top + 9);
    };
    paint();

    // OK is drawn in bold when that font opened, so it is measured in bold. Both buttons get the
    // wider label's width plus 25: labels of 30 and 50 make both 75 wide.
    const int32_t okWidth = measureText(okText->text(), held.bold ? held.bold : font);
    const int32_t cancelWidth = measureText(cancelText->text(), font);
    const int32_t buttonWidth = (okWidth > cancelWidth ? okWidth : cancelWidth) + 25;
    Gadget *field = nullptr;
    // The context stores the list's head in held.gadgets, which lets Held free the whole chain.
    // CreateGadgetA returns null when given a null predecessor, so one check after the last gadget
    // covers them all.
    Gadget *last = IGadTools->CreateContext(&held.gadgets);
    NewGadget ng{};
    ng.ng_TextAttr = &attr;
    ng.ng_VisualInfo = held.visual;
    ng.ng_LeftEdge = WORD(left + 9);
    ng.ng_TopEdge = WORD(top + 9 + h + 9);
    ng.ng_Width = WORD(w);
    ng.ng_Height = WORD(2 * fontHeight - baseline - 1);
    ng.ng_GadgetID = 1;
    const TagItem fieldTags[] = {{GTST_String, ULONG(initialText)},
                                 {maxChars > 0 ? ULONG(GTST_MaxChars) : ULONG(TAG_IGNORE), ULONG(maxChars)},
                                 {GT_Underscore, '_'},
                                 {TAG_DONE, 0}};
    last = field = IGadTools->CreateGadgetA(STRING_KIND, last, &ng, fieldTags);
    const WORD buttonsTop = WORD(ng.ng_TopEdge + ng.ng_Height + 9);
    const WORD buttonHeight = WORD(ng.ng_Height + 9);
    const TagItem buttonTags[] = {{GT_Underscore, '_'}, {TAG_DONE, 0}};
    NewGadget okNg = ng;
    okNg.ng_TopEdge = buttonsTop;
    okNg.ng_Height = buttonHeight;
    okNg.ng_Width = WORD(buttonWidth);
    okNg.ng_GadgetText = okText->text();
    okNg.ng_GadgetID = 2;
    TextAttr okAttr = boldAttr;
    okNg.ng_TextAttr = held.bold ? &okAttr : &attr;
    last = IGadTools->CreateGadgetA(BUTTON_KIND, last, &okNg, buttonTags);
    // Copying the OK button keeps size and row the same; the left edge, text, ID and the plain
    // font must then be set anew. The left edge aligns it to the right: with w 200 and a width of
    // 75 it starts 125 after the field's left edge.
    NewGadget cancelNg = okNg;
    cancelNg.ng_LeftEdge = WORD(left + 9 + w - buttonWidth);
    cancelNg.ng_GadgetText = cancelText->text();
    cancelNg.ng_GadgetID = 3;
    cancelNg.ng_TextAttr = &attr;
    last = IGadTools->CreateGadgetA(BUTTON_KIND, last, &cancelNg, buttonTags);
    if (!last || !field) return nullptr;
    // The -1 values append the whole list at the end. GT_RefreshWindow has to follow once the
    // gadgets are attached, as GadTools requires it for its own drawing.
    IIntuition->AddGList(win, held.gadgets, UWORD(-1), -1, nullptr);
    IIntuition->RefreshGList(held.gadgets, win, nullptr, -1);
    IGadTools->GT_RefreshWindow(win, nullptr);
    IIntuition->ActivateGadget(field, win, nullptr);

    for (;;) {
        IExec->WaitPort(win->UserPort);
        IntuiMessage *im = IGadTools->GT_GetIMsg(win->UserPort);
        // GadTools may keep a message for itself, so a signalled port can still yield null here.
        if (!im) continue;
        // The fields are copied first because the message must not be read after the reply.
        const ULONG cls = im->Class;
        const UWORD code = im->Code;
        const auto *gadget = static_cast<const Gadget *>(im->IAddress);
        IGadTools->GT_ReplyIMsg(im);
        int answer = 0;  // 1 OK, 2 Cancel
        switch (cls) {
        case IDCMP_GADGETUP:
            // ID 1, the text field, gives no answer, so leaving the field with Return does not
            // close the requester.
            if (gadget && gadget->GadgetID == 2) answer = 1;
            else if (gadget && gadget->GadgetID == 3) answer = 2;
            break;
        case IDCMP_VANILLAKEY: {
            // Keys are compared in lower case, so Shift makes no difference. Return (13) also
            // means OK and Escape (27) Cancel.
            const char key = char(code >= 'A' && code <= 'Z' ? code + 32 : code);
            if (key == okKey || code == 13) answer = 1;
            else if (key == cancelKey || code == 27) answer = 2;
            break;
        }
        case IDCMP_REFRESHWINDOW:
            IGadTools->GT_BeginRefresh(win);
            IGadTools->GT_EndRefresh(win, TRUE);
            paint();
            break;
        case IDCMP_ACTIVEWINDOW: IIntuition->ActivateGadget(field, win, nullptr); break;
        default: break;
        }
        if (answer == 2) return nullptr;
        if (answer == 1) {
            // The text is copied out while the gadget still exists; Held frees the gadget and its
            // buffer on return.
            const auto *info = static_cast<const StringInfo *>(field->SpecialInfo);
            StringPtr copy = classlib::CopyString(info && info->Buffer ? reinterpret_cast<const char *>(info->Buffer) : "");
            // A refused empty answer beeps and goes back to waiting, with the requester still
            // open.
            if (copy->length() == 0 && refuseEmpty) {
                IIntuition->DisplayBeep(screen);
                continue;
            }
            return copy;
        }
    }
}

} // namespace emulaunch
