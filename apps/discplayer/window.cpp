// The player window: its layout from the screen's font, the two-line display, the message
// list, gadget changes and the transport buttons' states.
#include "discplayer.h"
#include <graphics/rastport.h>
#include <graphics/text.h>
#include <intuition/gadgetclass.h>
#include <intuition/imageclass.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <libraries/gadtools.h>
#include <proto/exec.h>
#include <interfaces/gadtools.h>
#include <interfaces/graphics.h>
#include <interfaces/input.h>
#include <interfaces/intuition.h>
#include <cctype>
#include <cstring>

// Builds the player window, shows state in it and takes it down again. discplayer_window_open
// acquires the screen, its font, the menus, the images and the gadgets in order of need, computes
// positions from text widths, and hands out the PlayerWindow only when everything worked. The
// other functions work on that structure: texts are formatted into its buffers and then drawn, and
// gadget changes go through discplayer_set_gadget. Display lines and gadgets are left alone while
// discplayer_rmb_held says yes. discplayer_window_close frees a finished window as well as a
// half-built one.
extern IClass *gImageClass;
constexpr Tag kSymbolTag = 0x80094700;
// The toolkit's orientations of scrollers and sliders.
constexpr ULONG kHorizontal = 1, kVertical = 2;

namespace {

struct MenuTemplate {
    // Filled in by discplayer_window_open from the entry's position, which is why the table is not
    // const.
    UWORD number;
    UBYTE command;
    UBYTE type;
    // The number of the entry's text; a negative one makes a separator bar.
    LONG message;
    UWORD flags;
    ULONG exclude;
};
// The NM_END entry stops both loops over the table and also ends the NewMenu array made from it,
// so it has to stay last.
MenuTemplate gMenu[] = {
    {0, 0, NM_TITLE, 1, 0, 0},
    {0, 8, NM_ITEM, 2, 0, 0},
    {0, 0, NM_END, 0, 0, 0},
};
constexpr size_t kMenuEntries = sizeof gMenu / sizeof gMenu[0];

// A message and its list node in one allocation, with the text running on past text[1]. The node
// must stay first: the list hands back Node pointers, and these are passed to discplayer_pool_free
// as they are.
struct LogEntry {
    Node node;
    char text[1];
};

constexpr UBYTE kSymbols[6] = {5, 2, 0, 3, 1, 4};      // eject, stop, pause, previous, play, next
// Runs parallel to kSymbols: one index picks a button's symbol, its id and its place from left to
// right.
constexpr UWORD kButtonIds[6] = {GID_EJECT, GID_STOP, GID_PAUSE, GID_PREVIOUS, GID_PLAY, GID_NEXT};

// Needs pw->measure to be initialised and to have its font, so it cannot be used earlier in the
// opening than that.
WORD Width(PlayerWindow *pw, CONST_STRPTR text) {
    return gLib.graphics->TextLength(pw->measure, text, UWORD(strlen(text)));
}
// Measures a text with its arguments filled in. The layout passes 99 for the numbers, to reserve
// room for two digits each.
WORD FormattedWidth(PlayerWindow *pw, LONG message, ...) {
    char text[200];
    va_list args;
    va_start(args, message);
    discplayer_vformat(text, sizeof text, discplayer_get_string(message), args);
    va_end(args);
    return Width(pw, text);
}
WORD Odd(WORD v) { return WORD(v % 2 == 0 ? v + 1 : v); }
WORD Max(WORD a, WORD b) { return a > b ? a : b; }

// The shortcut a label marks with "_" (in lower case), or 0.
UBYTE ShortcutOf(CONST_STRPTR label) {
    const char *u = label ? strchr(label, '_') : nullptr;
    return u && u[1] ? UBYTE(tolower(UBYTE(u[1]))) : 0;
}

Gadget *Make(PlayerWindow *pw, ULONG kind, UWORD id, WORD left, WORD top, WORD width, WORD height, CONST_STRPTR label,
             ULONG flags, const TagItem *tags) {
    NewGadget ng{};
    ng.ng_LeftEdge = left;
    ng.ng_TopEdge = top;
    ng.ng_Width = width;
    ng.ng_Height = height;
    ng.ng_GadgetText = label;
    ng.ng_TextAttr = pw->screen->Font;
    ng.ng_GadgetID = id;
    ng.ng_Flags = flags;
    ng.ng_VisualInfo = pw->visual_info;
    // CreateGadgetA links the new gadget behind last_gadget, so the order of the calls is the
    // order of the list. On failure last_gadget and the id's slot keep their values, and the check
    // before the window opens finds the gap.
    Gadget *g = gLib.gadtools->CreateGadgetA(kind, pw->last_gadget, &ng, tags);
    if (!g) return nullptr;
    pw->last_gadget = g;
    pw->gadgets[id] = g;
    pw->shortcuts[id].kind = UBYTE(kind);
    pw->shortcuts[id].key = ShortcutOf(label);
    return g;
}

// A picture button: a generic gadget made a boolean one that shows its image, which draws
// its own selected and disabled looks.
Gadget *PictureButton(PlayerWindow *pw, UWORD id, APTR image, WORD left, WORD top, WORD width, WORD height) {
    TagItem none[] = {{TAG_DONE, 0}};
    Gadget *g = Make(pw, GENERIC_KIND, id, left, top, width, height, nullptr, 0, none);
    if (!g) return nullptr;
    g->GadgetType |= GTYP_BOOLGADGET;
    // Only eject starts enabled; the other picture buttons wait until a state is set for them.
    g->Flags = GFLG_GADGIMAGE | GFLG_GADGHIMAGE | GFLG_IMAGEDISABLE | (id == GID_EJECT ? 0 : GFLG_DISABLED);
    g->GadgetRender = g->SelectRender = image;
    // Pause stays down until pressed again and reports on the press; the others report when the
    // mouse button is released over them.
    g->Activation = id == GID_PAUSE ? GACT_TOGGLESELECT | GACT_IMMEDIATE : GACT_RELVERIFY;
    // A set UserData is how discplayer_set_gadget tells a picture button from a GadTools gadget.
    g->UserData = image;
    pw->shortcuts[id].kind = GENERIC_KIND;
    return g;
}

// Lets each step of the opening bail out in one line. The close frees what it finds set, so fields
// not reached yet must be null.
LONG Fail(PlayerWindow *pw, LONG code) {
    discplayer_window_close(pw);
    return code;
}

} // namespace

// Without the input interface the answer is no, and drawing goes ahead.
bool discplayer_rmb_held() { return gLib.input && (gLib.input->ReadQualifier() & 0x2000); }

// Returns 0 and sets *out on success; otherwise it returns an error code, *out stays null and what
// was acquired has been released.
LONG discplayer_window_open(CONST_STRPTR pubscreen, ULONG listSize, PlayerWindow **out) {
    *out = nullptr;
    auto *pw = static_cast<PlayerWindow *>(discplayer_pool_alloc(sizeof(PlayerWindow)));
    if (!pw) return DP_NO_MEMORY;
    // Has to come before the first Fail, because the close takes nodes off this list.
    IExec->NewList(&pw->messages);
    pw->current_track = -1;
    pw->track_length = -1;
    pw->last_status = AS_NONE;
    pw->new_program = 1;

    pw->menu_description = static_cast<NewMenu *>(discplayer_pool_alloc(sizeof(NewMenu) * kMenuEntries));
    if (!pw->menu_description) return Fail(pw, DP_NO_MEMORY);
    for (size_t i = 0; i < kMenuEntries; i++) {
        NewMenu &m = pw->menu_description[i];
        m.nm_Type = gMenu[i].type;
        m.nm_Flags = gMenu[i].flags;
        m.nm_MutualExclude = LONG(gMenu[i].exclude);
        // Ties a menu entry to its template, so code handling a pick can get from one to the
        // other.
        m.nm_UserData = &gMenu[i];
        if (gMenu[i].type == NM_END) break;
        if (gMenu[i].message < 0) {
            m.nm_Label = NM_BARLABEL;
        } else {
            CONST_STRPTR text = discplayer_get_string(gMenu[i].message);
            // A menu text begins with its shortcut, or a space for none, and the label starts at
            // the third character.
            m.nm_Label = text + 2;
            if (text[0] != ' ') m.nm_CommKey = text;
        }
    }
    // The lock keeps the screen from closing until the window has been closed and everything made
    // for the screen is freed.
    pw->screen = gLib.intuition->LockPubScreen(pubscreen);
    if (!pw->screen) return Fail(pw, DP_ERR_NO_PUBSCREEN);
    pw->draw_info = gLib.intuition->GetScreenDrawInfo(pw->screen);
    if (!pw->draw_info) return Fail(pw, DP_ERR_NO_VISUALINFO);
    pw->font = gLib.graphics->OpenFont(pw->screen->Font);
    if (!pw->font) return Fail(pw, DP_ERR_NO_FONT);
    TagItem none[] = {{TAG_DONE, 0}};
    pw->visual_info = gLib.gadtools->GetVisualInfoA(pw->screen, none);
    if (!pw->visual_info) return Fail(pw, DP_ERR_NO_VISUALINFO);
    pw->gadget_list = nullptr;
    // GadTools needs this context as the first link of the gadget list; Make continues from it.
    pw->last_gadget = gLib.gadtools->CreateContext(&pw->gadget_list);
    if (!pw->last_gadget) return Fail(pw, DP_ERR_NO_CONTEXT);
    pw->menu_strip = gLib.gadtools->CreateMenusA(pw->menu_description, none);
    if (!pw->menu_strip) return Fail(pw, DP_ERR_NO_MENUS);
    TagItem layout[] = {{GTMN_NewLookMenus, TRUE}, {TAG_DONE, 0}};
    if (!gLib.gadtools->LayoutMenusA(pw->menu_strip, pw->visual_info, layout)) {
        gLib.gadtools->FreeMenus(pw->menu_strip);
        // Cleared because Fail runs the close, which would free the strip a second time.
        pw->menu_strip = nullptr;
        return Fail(pw, DP_ERR_NO_MENU_LAYOUT);
    }
    {
        LONG menu = -1, item = -1;
        for (size_t i = 0; i < kMenuEntries && gMenu[i].type != NM_END; i++) {
            if (gMenu[i].type == NM_TITLE) {
                menu++;
                item = -1;
                // Packs the number as Intuition does: menu in the low 5 bits, item in the next 6,
                // subitem in the top 5, with all ones for none. The first title gets 0xFFE0 and
                // its first item 0xF800.
                gMenu[i].number = UWORD(menu | 0x3F << 5 | 0x1F << 11);
            } else if (gMenu[i].type == NM_ITEM) {
                item++;
                gMenu[i].number = UWORD(menu | item << 5 | 0x1F << 11);
            }
        }
    }
    // The first port only measures and can work before there is a window. The other two become
    // copies of the window's port once it is open.
    pw->measure = static_cast<RastPort *>(discplayer_pool_alloc(sizeof(RastPort)));
    pw->text_rp = static_cast<RastPort *>(discplayer_pool_alloc(sizeof(RastPort)));
    pw->inverse_rp = static_cast<RastPort *>(discplayer_pool_alloc(sizeof(RastPort)));
    if (!pw->measure || !pw->text_rp || !pw->inverse_rp) return Fail(pw, DP_NO_MEMORY);
    gLib.graphics->InitRastPort(pw->measure);
    gLib.graphics->SetFont(pw->measure, pw->font);
    const WORD F = WORD(pw->font->tf_YSize);

    // The widest of the four texts with two-digit numbers, so that the display need not change its
    // width as they count.
    WORD S = Max(Max(FormattedWidth(pw, 110, 99, 99), FormattedWidth(pw, 111, 99, 99)),
                 Max(FormattedWidth(pw, 70, 99, 99), FormattedWidth(pw, 71, 99, 99)));
    WORD T = FormattedWidth(pw, 4, "", 99, 99);
    WORD H = Width(pw, "#");
    WORD U = Width(pw, discplayer_get_string(72));
    WORD C = WORD(Max(Max(Width(pw, discplayer_get_string(73)), Width(pw, discplayer_get_string(74))),
                      Width(pw, discplayer_get_string(75))) + 32);
    const WORD B = Odd(WORD(F + 6));
    // Buttons are about 1.618 times as wide as high, both odd. A font 8 high gives 14, so 15, for
    // the height, and 24, so 25, for the width.
    const WORD P = Odd(WORD(B * 1618 / 1000));
    for (int k = 0; k < 6; k++) {
        TagItem tags[] = {{IA_Left, 0}, {IA_Top, 0}, {IA_Width, ULONG(P)}, {IA_Height, ULONG(B)},
                          {kSymbolTag, kSymbols[k]}, {TAG_DONE, 0}};
        pw->images[k] = gLib.intuition->NewObjectA(gImageClass, nullptr, tags);
        if (!pw->images[k]) return Fail(pw, DP_NO_MEMORY);
    }
    // The track grid has eight columns and four rows with one pixel between cells, hence the 7 and
    // the 3. With "99" 16 wide and a font 8 high, a cell is 24 by 12 and the grid 199 by 51.
    const WORD N = WORD(Width(pw, "99") + 8), Q = WORD(F + 4), GW = WORD(8 * N + 7), GH = WORD(4 * Q + 3);
    const WORD M = WORD(Width(pw, "M") + 12);
    // A resolution of zero counts as 1 here and in the divisor below, which avoids a division by
    // zero.
    const WORD resX = pw->draw_info->dri_Resolution.X ? pw->draw_info->dri_Resolution.X : 1;
    const WORD A = WORD(B * resX / Max(pw->draw_info->dri_Resolution.Y, 1));
    const WORD R = WORD(A + 8 + Width(pw, discplayer_get_string(76)));
    Screen *s = pw->screen;
    pw->display_left = WORD(s->WBorLeft + 8);
    pw->display_top = WORD(s->WBorTop + s->Font->ta_YSize + 5);
    // The 40 guarantees 8 pixels between the six buttons, which are spread over this width: for P
    // = 25 the width is at least 190, the step 165 / 5 = 33, and the last button ends flush with
    // the display.
    pw->display_width = Max(WORD(6 * P + 40), WORD(Max(T, S) + 20 * H + 24));
    // Two lines with one pixel between them and six above and below: 29 for a font 8 high.
    // discplayer_draw_line relies on the same spacing.
    pw->display_height = WORD(2 * s->Font->ta_YSize + 13);
    const WORD L = pw->display_left, DT = pw->display_top, DW = pw->display_width, DH = pw->display_height;
    // The button row must clear both the display with the position bar under it and the track grid
    // beside them, so the lower of the two limits wins.
    const WORD Y = Max(WORD(DT + DH + 8 + B), WORD(DT + 4 + GH));

    {
        TagItem tags[] = {{GA_Disabled, TRUE}, {GTSC_Arrows, ULONG(B)}, {PGA_Freedom, kHorizontal},
                          {GA_Immediate, TRUE}, {GA_RelVerify, TRUE}, {GTSC_Total, 1}, {GTSC_Visible, 1},
                          {TAG_DONE, 0}};
        // Centres the bar between display and buttons. With DH = 29, B = 15 and Y = DT + 55, 11
        // pixels are spare, so it starts at DT + 34.
        Make(pw, SCROLLER_KIND, GID_POSITION, L, WORD(DT + DH + (Y - DT - DH - B) / 2), DW, B, nullptr, 0, tags);
    }
    for (int k = 0; k < 6; k++)
        PictureButton(pw, kButtonIds[k], pw->images[k], WORD(L + k * (DW - P) / 5), Y, P, B);
    WORD shuffleWidth = WORD(U + 12), cycleWidth = C;
    // Spare width is shared out so that both gadgets end flush with the track grid: a surplus of
    // 39 adds 19 to shuffle and 20 to the cycle gadget. Without a surplus they keep the width
    // their labels need.
    if (WORD surplus = WORD(GW - 8 - (U + 12) - C); surplus > 0) {
        shuffleWidth = WORD(shuffleWidth + surplus / 2);
        cycleWidth = WORD(cycleWidth + surplus - surplus / 2);
    }
    const WORD shuffleLeft = WORD(L + DW + 8);
    {
        TagItem tags[] = {{GA_Disabled, TRUE}, {GT_Underscore, '_'}, {TAG_DONE, 0}};
        Make(pw, BUTTON_KIND, GID_SHUFFLE, shuffleLeft, Y, shuffleWidth, B, discplayer_get_string(72), PLACETEXT_IN, tags);
    }
    // The cycle gadget refers to this array instead of copying it, so it lives in pw and ends with
    // a null.
    pw->mode_labels[0] = discplayer_get_string(73);
    pw->mode_labels[1] = discplayer_get_string(74);
    pw->mode_labels[2] = discplayer_get_string(75);
    pw->mode_labels[3] = nullptr;
    const WORD cycleLeft = WORD(shuffleLeft + shuffleWidth + 8);
    {
        TagItem tags[] = {{GTCY_Labels, ULONG(uintptr_t(pw->mode_labels))}, {GTCY_Active, 0}, {TAG_DONE, 0}};
        Make(pw, CYCLE_KIND, GID_MODE, cycleLeft, Y, cycleWidth, B, nullptr, 0, tags);
    }
    for (int k = 0; k < 32; k++) {
        // The label needs storage that lasts as long as its gadget, so each track has its own in
        // pw. Four bytes hold the two digits and the zero. For k = 9 the label is 10, in the
        // second column of the second row.
        discplayer_format(pw->track_labels[k], 4, "%ld", LONG(k + 1));
        TagItem tags[] = {{GA_Disabled, TRUE}, {GT_Underscore, '_'}, {TAG_DONE, 0}};
        Make(pw, BUTTON_KIND, UWORD(GID_TRACK1 + k), WORD(L + DW + 8 + (k % 8) * (N + 1)), WORD(DT + (k / 8) * (Q + 1)),
             N, Q, pw->track_labels[k], PLACETEXT_IN, tags);
    }
    const WORD X0 = WORD(L + DW + 8 + GW + 8);
    // The column at the right is as wide as the wider of the volume label and the checkbox with
    // its label; the narrower parts are centred in it.
    const WORD V = Max(Width(pw, discplayer_get_string(112)), R);
    {
        TagItem tags[] = {{GTSL_Min, 0},           {GTSL_Max, 255},       {GTSL_Level, 255},
                          {PGA_Freedom, kVertical}, {GA_Immediate, TRUE}, {GA_RelVerify, TRUE},
                          {GT_Underscore, '_'},    {TAG_DONE, 0}};
        // The slider stops F + 4 pixels above the grid's lower edge, leaving room for the label
        // below it.
        Make(pw, SLIDER_KIND, GID_VOLUME, WORD(X0 + (V - M) / 2), DT, M, WORD(GH - F - 4), discplayer_get_string(112),
             PLACETEXT_BELOW, tags);
    }
    // The label stands to the left of the box, so the box takes the right end of the pair. For V =
    // 60, R = 50 and A = 15 it starts at X0 + 40, with 5 pixels free on either side of the pair.
    const WORD boxLeft = WORD(X0 + (V - R) / 2 + R - A);
    {
        TagItem tags[] = {{GTCB_Scaled, TRUE}, {GTCB_Checked, FALSE}, {GT_Underscore, '_'}, {TAG_DONE, 0}};
        Make(pw, CHECKBOX_KIND, GID_REPEAT, boxLeft, WORD(DT + 4 + GH), A, B, discplayer_get_string(76), PLACETEXT_LEFT,
             tags);
    }
    const WORD listTop = WORD(Y + B + 4);
    // The rightmost edge of the checkbox, the cycle gadget and the volume label sets the width of
    // the message list and of the window.
    const WORD right = Max(Max(WORD(boxLeft + A), WORD(cycleLeft + cycleWidth)), WORD(X0 + Width(pw, discplayer_get_string(112))));
    const WORD listHeight = WORD(listSize * s->Font->ta_YSize + 4);
    {
        // From here on the listview reads pw->messages itself, so discplayer_log detaches it
        // before changing the list.
        TagItem tags[] = {{GTLV_ReadOnly, TRUE}, {GTLV_Labels, ULONG(uintptr_t(&pw->messages))}, {TAG_DONE, 0}};
        Make(pw, LISTVIEW_KIND, GID_MESSAGES, L, listTop, WORD(right - L), listHeight, nullptr, 0, tags);
    }
    // Intuition keeps the pointer to the title, so the text is stored in pw and not in a local
    // buffer.
    discplayer_format(pw->title, sizeof pw->title, "%s V%ld.%ld", kProgramName, DP_VERSION, DP_REVISION);
    bool allGadgets = pw->last_gadget != nullptr;
    // The results of Make were not tested one by one; an empty slot shows up here, before a window
    // is opened.
    for (int id = GID_POSITION; id < GID_COUNT - 1; id++) allGadgets = allGadgets && pw->gadgets[id];
    // With WA_RMBTrap the right button arrives as a mouse button message and does not start the
    // menus. With simple refresh, covered parts have to be redrawn when a refresh message comes.
    TagItem wtags[] = {{WA_Left, 0},
                       {WA_Top, 0},
                       {WA_Width, ULONG(s->WBorRight + 8 + right)},
                       {WA_Height, ULONG(listTop + listHeight + 4 + s->WBorBottom)},
                       {WA_CloseGadget, TRUE},
                       {WA_DragBar, TRUE},
                       {WA_DepthGadget, TRUE},
                       {WA_Title, ULONG(uintptr_t(pw->title))},
                       {WA_Activate, TRUE},
                       {WA_SimpleRefresh, TRUE},
                       {WA_Gadgets, ULONG(uintptr_t(pw->gadget_list))},
                       {WA_NewLookMenus, TRUE},
                       {WA_RMBTrap, TRUE},
                       {WA_PubScreen, ULONG(uintptr_t(s))},
                       {WA_IDCMP, IDCMP_REFRESHWINDOW | IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE | IDCMP_GADGETDOWN |
                                      IDCMP_GADGETUP | IDCMP_MENUPICK | IDCMP_CLOSEWINDOW | IDCMP_RAWKEY |
                                      IDCMP_INTUITICKS},
                       {TAG_DONE, 0}};
    if (!allGadgets) return Fail(pw, DP_ERR_NO_GADGETS);
    pw->window = gLib.intuition->OpenWindowTagList(nullptr, wtags);
    if (!pw->window) return Fail(pw, DP_ERR_NO_WINDOW);
    gLib.intuition->SetMenuStrip(pw->window, pw->menu_strip);
    *pw->text_rp = *pw->window->RPort;
    *pw->inverse_rp = *pw->window->RPort;
    const UWORD *pens = pw->draw_info->dri_Pens;
    // The ports are copies, so their fonts and pens can be set without touching the port that the
    // gadgets and the bevel box are drawn in.
    gLib.graphics->SetFont(pw->text_rp, pw->font);
    gLib.graphics->SetFont(pw->inverse_rp, pw->font);
    gLib.graphics->SetPensAndMode(pw->text_rp, pens[TEXTPEN], pens[BACKGROUNDPEN], JAM2);
    gLib.graphics->SetPensAndMode(pw->inverse_rp, pens[BACKGROUNDPEN], pens[TEXTPEN], JAM2);
    // GadTools gadgets need this once after the window opens to be drawn completely.
    gLib.gadtools->GT_RefreshWindow(pw->window, nullptr);
    discplayer_draw_display(pw);
    *out = pw;
    return 0;
}

// Needs an open window, since it uses its RastPort without a test.
void discplayer_draw_display(PlayerWindow *pw) {
    TagItem bevel[] = {{GT_VisualInfo, ULONG(uintptr_t(pw->visual_info))},
                       {GTBB_Recessed, TRUE},
                       {GTBB_FrameType, BBFT_RIDGE},
                       {TAG_DONE, 0}};
    gLib.gadtools->DrawBevelBoxA(pw->window->RPort, pw->display_left, pw->display_top, pw->display_width,
                                 pw->display_height, bevel);
    discplayer_draw_line(pw, 0);
    discplayer_draw_line(pw, 1);
}

// Accepts null and a window that was only partly built. The order matters: users go before what
// they use, and pw itself goes last.
void discplayer_window_close(PlayerWindow *pw) {
    if (!pw) return;
    if (pw->window) {
        // The strip must be off the window before the window closes, and it is freed only after
        // that.
        gLib.intuition->ClearMenuStrip(pw->window);
        gLib.intuition->CloseWindow(pw->window);
    }
    // Safe only after the window is closed, as an open window still refers to its gadgets. The
    // visual info outlives both gadgets and menus, which were made with it.
    if (pw->gadget_list) gLib.gadtools->FreeGadgets(pw->gadget_list);
    if (pw->menu_strip) gLib.gadtools->FreeMenus(pw->menu_strip);
    discplayer_pool_free(pw->menu_description);
    if (pw->visual_info) gLib.gadtools->FreeVisualInfo(pw->visual_info);
    if (pw->font) gLib.graphics->CloseFont(pw->font);
    if (pw->draw_info) gLib.intuition->FreeScreenDrawInfo(pw->screen, pw->draw_info);
    // The picture buttons point at these images, so they go after the gadgets.
    for (APTR image : pw->images)
        if (image) gLib.intuition->DisposeObject(image);
    if (pw->screen) gLib.intuition->UnlockPubScreen(nullptr, pw->screen);
    while (Node *n = IExec->RemHead(&pw->messages)) discplayer_pool_free(n);
    // Both fields may hold the same list, which must be freed only once.
    if (pw->play_list != pw->disc_list) discplayer_list_free(pw->play_list);
    discplayer_list_free(pw->disc_list);
    discplayer_free_disc_info(pw->disc_info);
    discplayer_pool_free(pw->measure);
    discplayer_pool_free(pw->text_rp);
    discplayer_pool_free(pw->inverse_rp);
    discplayer_pool_free(pw);
}

// The text is stored even when it cannot be drawn at the moment, so a later discplayer_draw_line
// still shows it.
void discplayer_set_line(PlayerWindow *pw, ULONG line, CONST_STRPTR format, ...) {
    if (line > 1) return;
    va_list args;
    va_start(args, format);
    discplayer_vformat(pw->lines[line], sizeof pw->lines[line], format, args);
    va_end(args);
    discplayer_draw_line(pw, line);
}

// Draws the stored text centred and cut to what fits. Only the strips beside the text are cleared,
// as JAM2 paints the background behind the letters.
void discplayer_draw_line(PlayerWindow *pw, ULONG line) {
    if (line > 1 || !pw->window || discplayer_rmb_held()) return;
    RastPort *rp = pw->text_rp;
    const char *text = pw->lines[line];
    const WORD room = WORD(pw->display_width - 24);
    TextExtent extent{};
    ULONG fits = gLib.graphics->FitText(rp, text, UWORD(strlen(text)), &extent, nullptr, 1, UWORD(room),
                                        UWORD(pw->font->tf_YSize + 1));
    WORD width = gLib.graphics->TextLength(rp, text, UWORD(fits));
    const WORD left = WORD(pw->display_left + 12), top = WORD(pw->display_top + 6 + line * (pw->font->tf_YSize + 1));
    // With 200 pixels of room and a text 81 wide, the text starts 59 in; the fills then cover 0 to
    // 58 and 140 to 199. An empty text makes the two fills meet and clears the line.
    const WORD start = WORD(left + (room - width) / 2);
    const UWORD background = pw->draw_info->dri_Pens[BACKGROUNDPEN];
    // A copy of the port, so that the fill's pen does not replace the text pen in text_rp.
    RastPort fill = *rp;
    gLib.graphics->SetAPen(&fill, background);
    const WORD bottom = WORD(top + pw->font->tf_YSize - 1);
    if (start > left) gLib.graphics->FillRastRect(&fill, left, top, WORD(start - 1), bottom);
    if (start + width < left + room) gLib.graphics->FillRastRect(&fill, WORD(start + width), top, WORD(left + room - 1), bottom);
    gLib.graphics->Move(rp, start, WORD(top + pw->font->tf_Baseline));
    if (fits) gLib.graphics->Text(rp, text, UWORD(fits));
}

// Adds a message at the end of the list, cut to 511 characters, and scrolls to it. When memory
// runs out the message is dropped, but the listview is still attached again.
void discplayer_log(PlayerWindow *pw, CONST_STRPTR format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    discplayer_vformat(text, sizeof text, format, args);
    va_end(args);
    Gadget *list = pw->gadgets[GID_MESSAGES];
    TagItem detach[] = {{GTLV_Labels, ~0UL}, {TAG_DONE, 0}};
    // The listview must not walk the list while nodes are removed and added; ~0 detaches it.
    if (list && pw->window) gLib.gadtools->GT_SetGadgetAttrsA(list, pw->window, nullptr, detach);
    // At 20 messages the oldest makes way, so the list never holds more.
    if (pw->message_count >= 20) {
        discplayer_pool_free(IExec->RemHead(&pw->messages));
        pw->message_count--;
    }
    const size_t n = strlen(text);
    // The text starts right behind the node, so the size is the node, the characters and the
    // closing zero.
    auto *e = static_cast<LogEntry *>(discplayer_pool_alloc(ULONG(sizeof(Node) + n + 1)));
    if (e) {
        memcpy(e->text, text, n + 1);
        e->node.ln_Name = e->text;
        IExec->AddTail(&pw->messages, &e->node);
        pw->message_count++;
    }
    TagItem attach[] = {{GTLV_Labels, ULONG(uintptr_t(&pw->messages))},
                        {GTLV_MakeVisible, pw->message_count ? pw->message_count - 1 : 0},
                        {TAG_DONE, 0}};
    if (list && pw->window) gLib.gadtools->GT_SetGadgetAttrsA(list, pw->window, nullptr, attach);
}

void discplayer_log_error(PlayerWindow *pw, LONG code, CONST_STRPTR format, ...) {
    char message[256], error[256];
    va_list args;
    va_start(args, format);
    discplayer_vformat(message, sizeof message, format, args);
    va_end(args);
    discplayer_error_text(code, nullptr, error, sizeof error);
    // The message goes in as an argument and not as the format, so a percent sign in it is not
    // read as a conversion.
    discplayer_log(pw, "%s (%s)", message, error);
}

void discplayer_set_gadget(PlayerWindow *pw, ULONG id, const TagItem *tags) {
    // A change that arrives while the button is held is not kept for later; the caller has to send
    // it again.
    if (id >= GID_COUNT || discplayer_rmb_held()) return;
    Gadget *g = pw->gadgets[id];
    if (!g || !pw->window) return;
    if (g->UserData) {
        // A picture button: its flags hold its state.
        UWORD flags = g->Flags;
        // Only GA_Disabled and GA_Selected have an effect on picture buttons; other tags are
        // passed over.
        for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; t++) {
            if (t->ti_Tag == GA_Disabled) flags = UWORD(t->ti_Data ? flags | GFLG_DISABLED : flags & ~GFLG_DISABLED);
            if (t->ti_Tag == GA_Selected) flags = UWORD(t->ti_Data ? flags | GFLG_SELECTED : flags & ~GFLG_SELECTED);
        }
        // Drawing only on a real change lets callers send the full state often without flicker.
        if (flags != g->Flags) {
            g->Flags = flags;
            gLib.intuition->RefreshGList(g, pw->window, nullptr, 1);
        }
        return;
    }
    gLib.gadtools->GT_SetGadgetAttrsA(g, pw->window, nullptr, tags);
}

void discplayer_set_gadget_tags(PlayerWindow *pw, ULONG id, ULONG tag1, ...) {
    TagItem tags[8];
    va_list args;
    va_start(args, tag1);
    size_t n = 0;
    // Takes seven pairs at most, as the eighth slot is for the closing TAG_DONE. The caller must
    // end its list with TAG_DONE, or the loop reads arguments that were not passed.
    for (ULONG tag = tag1; tag != TAG_DONE && n < 7; tag = va_arg(args, ULONG)) {
        tags[n].ti_Tag = tag;
        tags[n++].ti_Data = va_arg(args, ULONG);
    }
    va_end(args);
    tags[n] = {TAG_DONE, 0};
    discplayer_set_gadget(pw, id, tags);
}

void discplayer_update_buttons(PlayerWindow *pw, ULONG status) {
    ULONG count = 0;
    discplayer_list_count(pw->play_list, &count);
    const bool list = count > 0, active = status == AS_PLAYING || status == AS_PAUSED;
    // Play needs only a list, while pause and stop also need a disc that is playing or paused.
    // With three tracks and AS_PAUSED all three are enabled, and pause is shown pressed; with no
    // tracks all three are disabled.
    const bool pauseOn = list && active, playOn = list, stopOn = list && active;
    discplayer_set_gadget_tags(pw, GID_PAUSE, GA_Disabled, !pauseOn, GA_Selected, status == AS_PAUSED, TAG_DONE);
    discplayer_set_gadget_tags(pw, GID_PLAY, GA_Disabled, !playOn, GA_Selected, status == AS_PLAYING, TAG_DONE);
    discplayer_set_gadget_tags(pw, GID_SHUFFLE, GA_Disabled, !list, TAG_DONE);
    discplayer_set_gadget_tags(pw, GID_POSITION, GA_Disabled, !list, TAG_DONE);
    discplayer_set_gadget_tags(pw, GID_STOP, GA_Disabled, !stopOn, TAG_DONE);
}

// Writes over the buffer the window's title already points to, so pw->title must not be among the
// arguments.
void discplayer_set_title(PlayerWindow *pw, CONST_STRPTR format, ...) {
    va_list args;
    va_start(args, format);
    discplayer_vformat(pw->title, sizeof pw->title, format, args);
    va_end(args);
    // The ~0 leaves the screen's title as it is.
    if (pw->window) gLib.intuition->SetWindowTitles(pw->window, pw->title, reinterpret_cast<CONST_STRPTR>(~0UL));
}
