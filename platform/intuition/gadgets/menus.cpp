// Menus: a window's menu strip shown in its screen's title bar, in front of every window,
// while the menu button is held. Moving over a title opens its menu, moving over an item
// opens its sub-items; a select click over an item picks it and keeps the menus up,
// releasing the menu button over an item picks it and ends. The picks go to the window as
// one MENUPICK whose code is the first item's number; each picked item's NextSelect holds
// the next number, MENUNULL at the end. Checkmark items take their check (and clear their
// mutual excludes) as they are picked.
#include "../windows/window_system.h"
#include "../../core/charcase.h"
#include "../../exec/kernel.h"
#include <cstring>

namespace tavro::intuition {
namespace {

// Runs the menu session of one window at a time and turns picks into IDCMP_MENUPICK messages.
// MenuInput starts the session on a menu button press, then feeds each event's pointer position to
// Track, which opens and closes panels and updates the one shared MenuSession, gMenus. Pick reads
// the highlighted entry from there and links it into a chain running through the NextSelect fields
// of the items themselves. EndSession copies what it needs, clears the state and then sends the
// head of the chain. MenuCommandKey bypasses the session and sends a chain of one. The interface
// methods change or look up strips, and cancel a session before replacing or removing the strip it
// points into.
struct MenuSession {
    bool shown = false;
    Window *window = nullptr;
    Menu *menu = nullptr;          // the open menu
    // Positions in the lists count from 0 and go into the menu number; -1 means none.
    LONG menuNum = -1;
    MenuItem *item = nullptr;      // the item under the pointer
    LONG itemNum = -1;
    MenuItem *sub = nullptr;       // the sub-item under the pointer
    LONG subNum = -1;
    // Can stay set while item is null, as when the pointer goes back up to the title bar with a
    // sub-item panel open.
    MenuItem *subsOf = nullptr;    // the item whose sub-items are shown
    // Null when the menu has no items or the layer could not be made; menu can be set all the
    // same.
    Layer *panel = nullptr;
    // In screen coordinates, edges inclusive, like the item boxes.
    Rectangle panelBox{};
    Layer *subPanel = nullptr;
    Rectangle subBox{};
    UWORD first = MENUNULL;        // the chain of picks
    // The tail of the chain, so that Pick can append without walking it.
    MenuItem *lastPicked = nullptr;
};
MenuSession gMenus;

// Null outside a session. It is derived from gMenus.window, so it has to be read before that field
// is cleared.
ScreenExtra *SessionScreen() { return gMenus.window ? ExtraOf(gMenus.window->WScreen) : nullptr; }

// The first row below the bar. With a BarHeight of 10 the bar fills rows 0 to 9, its trim line is
// row 10 and items count from row 11.
LONG BarBottom(const Screen *s) { return s->BarHeight + 1; }

// An item's box on the screen; sub-items count from their item's box.
Rectangle ItemBox(const Screen *s, const Menu *m, const MenuItem *item) {
    const LONG x = m->LeftEdge + item->LeftEdge, y = BarBottom(s) + item->TopEdge;
    return {WORD(x), WORD(y), WORD(x + item->Width - 1), WORD(y + item->Height - 1)};
}
// Offsets are from the parent's top left corner, not its right edge: a parent at x 20 and a
// sub-item LeftEdge of 60 give x 80.
Rectangle SubBox(const Rectangle &itemBox, const MenuItem *sub) {
    const LONG x = itemBox.MinX + sub->LeftEdge, y = itemBox.MinY + sub->TopEdge;
    return {WORD(x), WORD(y), WORD(x + sub->Width - 1), WORD(y + sub->Height - 1)};
}
bool In(const Rectangle &r, LONG x, LONG y) { return x >= r.MinX && x <= r.MaxX && y >= r.MinY && y <= r.MaxY; }

// The box around a list of items, with a margin, on the screen.
Rectangle PanelAround(const Screen *s, const MenuItem *items, const Menu *m, const Rectangle *parent) {
    // Starts inside out so that the first item replaces all four edges. For an empty list the box
    // stays inverted, even after the margin and the clamping, and OpenPanel then makes no layer.
    Rectangle box{32767, 32767, -32768, -32768};
    for (const MenuItem *i = items; i; i = i->NextItem) {
        const Rectangle r = parent ? SubBox(*parent, i) : ItemBox(s, m, i);
        if (r.MinX < box.MinX) box.MinX = r.MinX;
        if (r.MinY < box.MinY) box.MinY = r.MinY;
        if (r.MaxX > box.MaxX) box.MaxX = r.MaxX;
        if (r.MaxY > box.MaxY) box.MaxY = r.MaxY;
    }
    // Two pixels on each side leave room for the frame: items spanning 10 to 89 give a panel from
    // 8 to 91.
    box.MinX = WORD(box.MinX - 2);
    box.MinY = WORD(box.MinY - 2);
    box.MaxX = WORD(box.MaxX + 2);
    box.MaxY = WORD(box.MaxY + 2);
    // The panel is cut at the screen edges, not moved, so the item boxes keep matching what
    // ItemBox and SubBox compute for hit tests.
    if (box.MinX < 0) box.MinX = 0;
    if (box.MinY < 0) box.MinY = 0;
    if (box.MaxX > s->Width - 1) box.MaxX = WORD(s->Width - 1);
    if (box.MaxY > s->Height - 1) box.MaxY = WORD(s->Height - 1);
    return box;
}

// The menu and the item must be enabled even when a sub-item is meant. An item that has sub-items
// cannot be picked itself; it only leads to them.
bool Selectable(const Menu *m, const MenuItem *item, const MenuItem *sub) {
    if (!(m->Flags & MENUENABLED) || !(item->Flags & ITEMENABLED)) return false;
    if (sub) return (sub->Flags & ITEMENABLED) != 0;
    return item->SubItem == nullptr;
}

void DrawItem(RastPort *rp, const Rectangle &panel, const Rectangle &box, MenuItem *item, bool highlighted, const UWORD *pens) {
    // Drawing in a layer counts from the layer's own corner, so the panel's screen position is
    // taken off: an item at x 10 in a panel at x 8 draws at 2.
    const LONG x = box.MinX - panel.MinX, y = box.MinY - panel.MinY;
    if (item->Flags & ITEMTEXT) {
        if (item->ItemFill) Self()->PrintIText(rp, static_cast<IntuiText *>(item->ItemFill), x, y);
    } else if (item->ItemFill) {
        Self()->DrawImage(rp, static_cast<Image *>(item->ItemFill), x, y);
    }
    if ((item->Flags & CHECKIT) && (item->Flags & CHECKED)) {
        // A small tick at the left of the item.
        Gfx()->SetAPen(rp, pens[BARDETAILPEN]);
        const LONG cy = y + item->Height / 2;
        Gfx()->Move(rp, WORD(x + 2), WORD(cy));
        Gfx()->Draw(rp, WORD(x + 4), WORD(cy + 2));
        Gfx()->Draw(rp, WORD(x + 9), WORD(cy - 3));
    }
    if ((item->Flags & COMMSEQ) && item->Command) {
        const char key = char(item->Command);
        Gfx()->SetAPen(rp, pens[BARDETAILPEN]);
        // Right-aligned, two pixels in: in an item 100 wide an 8 pixel letter starts at x + 89.
        Gfx()->Move(rp, WORD(x + item->Width - 1 - Gfx()->TextLength(rp, reinterpret_cast<CONST_STRPTR>(&key), 1) - 2),
                    WORD(y + rp->TxBaseline + 1));
        Gfx()->Text(rp, reinterpret_cast<CONST_STRPTR>(&key), 1);
    }
    // COMPLEMENT flips the pixels already drawn, so the highlight must come after the text, tick
    // and key. Highlight modes other than HIGHBOX and HIGHNONE flip the whole box.
    if (highlighted && (item->Flags & HIGHFLAGS) != HIGHNONE) {
        Gfx()->SetDrMd(rp, COMPLEMENT);
        if ((item->Flags & HIGHFLAGS) == HIGHBOX) {
            Gfx()->Move(rp, WORD(x), WORD(y));
            Gfx()->Draw(rp, WORD(x + item->Width - 1), WORD(y));
            Gfx()->Draw(rp, WORD(x + item->Width - 1), WORD(y + item->Height - 1));
            Gfx()->Draw(rp, WORD(x), WORD(y + item->Height - 1));
            // Stops one row short of the starting corner, which the first line has flipped
            // already; flipping it again would undo it.
            Gfx()->Draw(rp, WORD(x), WORD(y + 1));
        } else {
            Gfx()->FillRastRect(rp, WORD(x), WORD(y), WORD(x + item->Width - 1), WORD(y + item->Height - 1));
        }
        // The next item is drawn through the same RastPort and would otherwise inherit COMPLEMENT.
        Gfx()->SetDrMd(rp, JAM1);
    }
}

// Repaints the whole panel, which also wipes the previous highlight. A parent box means the list
// holds sub-items. Needs a running session, as the pens come from its screen.
void DrawPanel(Layer *panel, const Rectangle &box, MenuItem *items, const Menu *m, const Rectangle *parent, MenuItem *highlight) {
    if (!panel) return;
    ScreenExtra *se = SessionScreen();
    RastPort *rp = panel->rp;
    const UWORD *pens = se->pens;
    Gfx()->SetDrMd(rp, JAM1);
    Gfx()->SetAPen(rp, pens[BARBLOCKPEN]);
    Gfx()->FillRastRect(rp, 0, 0, WORD(box.MaxX - box.MinX), WORD(box.MaxY - box.MinY));
    Gfx()->SetAPen(rp, pens[BARDETAILPEN]);
    Gfx()->Move(rp, 0, 0);
    Gfx()->Draw(rp, WORD(box.MaxX - box.MinX), 0);
    Gfx()->Draw(rp, WORD(box.MaxX - box.MinX), WORD(box.MaxY - box.MinY));
    Gfx()->Draw(rp, 0, WORD(box.MaxY - box.MinY));
    Gfx()->Draw(rp, 0, 0);
    for (MenuItem *i = items; i; i = i->NextItem) {
        const Rectangle r = parent ? SubBox(*parent, i) : ItemBox(&se->screen, m, i);
        DrawItem(rp, box, r, i, i == highlight, pens);
    }
}

Layer *OpenPanel(const Rectangle &box) {
    ScreenExtra *se = SessionScreen();
    // An inverted box comes from PanelAround with no items. Callers keep the null result, which
    // DrawPanel and ClosePanel accept.
    if (box.MaxX < box.MinX || box.MaxY < box.MinY) return nullptr;
    // The layer stays on top, and a smart layer keeps what it covers, so closing the panel can
    // bring that back.
    Layer *l = Layers()->CreateLayerTags(&se->screen.LayerInfo, LAYA_BitMap, reinterpret_cast<ULONG>(se->bitmap), LAYA_Bounds,
                                         reinterpret_cast<ULONG>(&box), LAYA_Flags, ULONG(LAYERSMART), LAYA_StayTop, TRUE, TAG_END);
    if (l) Gfx()->SetFont(l->rp, se->font);
    return l;
}

// Takes the address of the pointer so that it is nulled with the layer; closing twice does
// nothing.
void ClosePanel(Layer **panel) {
    if (!*panel) return;
    Layers()->DeleteLayer(0, *panel);
    *panel = nullptr;
}

void CloseSubs() {
    ClosePanel(&gMenus.subPanel);
    gMenus.subsOf = nullptr;
    gMenus.sub = nullptr;
    gMenus.subNum = -1;
}

// Sub-items go first, since their state depends on the open menu. The pick chain is left alone, so
// picks made in one menu survive a move to another.
void CloseMenu() {
    CloseSubs();
    ClosePanel(&gMenus.panel);
    gMenus.menu = nullptr;
    gMenus.menuNum = -1;
    gMenus.item = nullptr;
    gMenus.itemNum = -1;
}

void Redraw() {
    ScreenExtra *se = SessionScreen();
    if (!se) return;
    RenderScreenBar(se);
    if (gMenus.menu) DrawPanel(gMenus.panel, gMenus.panelBox, gMenus.menu->FirstItem, gMenus.menu, nullptr, gMenus.item);
    if (gMenus.subsOf) {
        // The parent's box is computed afresh from the item, and SubBox places each sub-item
        // relative to it.
        const Rectangle ib = ItemBox(&se->screen, gMenus.menu, gMenus.subsOf);
        DrawPanel(gMenus.subPanel, gMenus.subBox, gMenus.subsOf->SubItem, gMenus.menu, &ib, gMenus.sub);
    }
}

// Follows the pointer over titles, items and sub-items.
void Track(LONG x, LONG y) {
    ScreenExtra *se = SessionScreen();
    Screen *s = &se->screen;
    Window *w = gMenus.window;
    // The rows of the bar, trim line included. A hit here never reaches the item tests below.
    if (y >= 0 && y < BarBottom(s)) {
        LONG n = 0;
        for (Menu *m = w->MenuStrip; m; m = m->NextMenu, n++) {
            if (x < m->LeftEdge || x >= m->LeftEdge + m->Width) continue;
            // Moving along the title of the open menu keeps its panels; only a different title
            // closes and reopens.
            if (m != gMenus.menu) {
                CloseMenu();
                gMenus.menu = m;
                gMenus.menuNum = n;
                if (m->FirstItem) {
                    gMenus.panelBox = PanelAround(s, m->FirstItem, m, nullptr);
                    gMenus.panel = OpenPanel(gMenus.panelBox);
                }
            }
            break;
        }
        // Nothing is highlighted while the pointer is in the bar, so a release there picks
        // nothing. The open menu stays open, even between titles.
        gMenus.item = nullptr;
        gMenus.itemNum = -1;
        gMenus.sub = nullptr;
        gMenus.subNum = -1;
        Redraw();
        return;
    }
    if (!gMenus.menu) return;
    // Sub-items first: their panel lies over the menu.
    if (gMenus.subsOf && In(gMenus.subBox, x, y)) {
        const Rectangle ib = ItemBox(s, gMenus.menu, gMenus.subsOf);
        gMenus.sub = nullptr;
        gMenus.subNum = -1;
        LONG n = 0;
        for (MenuItem *i = gMenus.subsOf->SubItem; i; i = i->NextItem, n++) {
            if (In(SubBox(ib, i), x, y)) {
                gMenus.sub = i;
                gMenus.subNum = n;
                break;
            }
        }
        Redraw();
        return;
    }
    MenuItem *hit = nullptr;
    LONG hitNum = -1, n = 0;
    for (MenuItem *i = gMenus.menu->FirstItem; i; i = i->NextItem, n++) {
        if (In(ItemBox(s, gMenus.menu, i), x, y)) {
            hit = i;
            hitNum = n;
            break;
        }
    }
    // Panels change only when the pointer enters another item, not on each move within one.
    if (hit != gMenus.item) {
        if (gMenus.subsOf && gMenus.subsOf != hit) CloseSubs();
        gMenus.item = hit;
        gMenus.itemNum = hitNum;
        // Coming back from the bar, item is null but this item's sub-items may still be shown.
        // Opening them again would overwrite subPanel and lose the old layer.
        if (hit && hit->SubItem && gMenus.subsOf != hit) {
            const Rectangle ib = ItemBox(s, gMenus.menu, hit);
            gMenus.subsOf = hit;
            gMenus.subBox = PanelAround(s, hit->SubItem, gMenus.menu, &ib);
            gMenus.subPanel = OpenPanel(gMenus.subBox);
        }
    }
    gMenus.sub = nullptr;
    gMenus.subNum = -1;
    Redraw();
}

// Follows the numbers from first through each item's NextSelect, looking every one up in the
// strip, until MENUNULL or a number that leads to no item.
bool InChain(UWORD number) {
    if (!gMenus.window) return false;
    for (UWORD n = gMenus.first; n != MENUNULL;) {
        if (n == number) return true;
        MenuItem *i = Self()->ItemAddress(gMenus.window->MenuStrip, n);
        if (!i) break;
        n = i->NextSelect;
    }
    return false;
}

// The check of a picked item and the items it excludes (siblings by position).
void ApplyCheck(MenuItem *list, MenuItem *picked) {
    if (!(picked->Flags & CHECKIT)) return;
    // A MENUTOGGLE item goes on and off by turns; others can be switched on here but not off. An
    // item that has just gone off excludes nothing.
    if (picked->Flags & MENUTOGGLE) picked->Flags ^= CHECKED;
    else picked->Flags |= CHECKED;
    if (!(picked->Flags & CHECKED)) return;
    LONG n = 0;
    // MutualExclude has 32 bits, so siblings from position 32 on are not affected.
    for (MenuItem *i = list; i && n < 32; i = i->NextItem, n++)
        if (i != picked && (picked->MutualExclude & (1L << n))) i->Flags &= ~CHECKED;
}

void Pick(Menu *m, LONG menuNum, MenuItem *item, LONG itemNum, MenuItem *sub, LONG subNum) {
    if (!Selectable(m, item, sub)) return;
    // Menu 1, item 2 without a sub-item gives 1 + (2 << 5) + (31 << 11) = 63553, the 31 being
    // NOSUB.
    const UWORD number = UWORD(FULLMENUNUM(menuNum, itemNum, sub ? subNum : NOSUB));
    // Must come before the check and the link are touched. A second pick of the same item would
    // toggle its check back, and resetting its NextSelect would cut off the picks after it.
    if (InChain(number)) return;
    MenuItem *picked = sub ? sub : item;
    ApplyCheck(sub ? item->SubItem : m->FirstItem, picked);
    // The field may still hold a link from an earlier session; the newest pick has to end the
    // chain.
    picked->NextSelect = MENUNULL;
    if (gMenus.lastPicked) gMenus.lastPicked->NextSelect = number;
    else gMenus.first = number;
    gMenus.lastPicked = picked;
}

void PickHighlighted() {
    if (gMenus.menu && gMenus.item) Pick(gMenus.menu, gMenus.menuNum, gMenus.item, gMenus.itemNum, gMenus.sub, gMenus.subNum);
}

// Ends the session; with report the window gets the MENUPICK of what was picked.
void EndSession(bool report) {
    // Window, screen and chain head are copied first, because the clearing below wipes the fields
    // they come from.
    Window *w = gMenus.window;
    ScreenExtra *se = SessionScreen();
    const UWORD first = gMenus.first;
    CloseMenu();
    // The session is over before the bar is redrawn and the message sent, so MenusShown already
    // answers false by then.
    gMenus.shown = false;
    gMenus.window = nullptr;
    gMenus.first = MENUNULL;
    gMenus.lastPicked = nullptr;
    if (!se) return;
    if (OpenWindowRecord(w)) w->Flags &= ~WFLG_MENUSTATE;
    KeepBarBehind(se);
    RenderScreenBar(se);
    ReportDamage(se);
    // With nothing picked the window still gets a MENUPICK, its code being MENUNULL.
    if (report && OpenWindowRecord(w)) SendIDCMP(w, IDCMP_MENUPICK, first, CurrentQualifier(), nullptr);
}

// Null when the list is shorter than n + 1 entries; n of 0 gives the head.
MenuItem *Nth(MenuItem *list, LONG n) {
    while (list && n-- > 0) list = list->NextItem;
    return list;
}

// ---- methods ---------------------------------------------------------------------------

BOOL SetMenuStrip(IntuitionIFace *, Window *w, Menu *menu) {
    WindowSystemLock lock;
    if (!OpenWindowRecord(w)) return FALSE;
    // The session points into the old strip, so it must end before the strip is replaced. Its
    // picks are dropped without a message.
    CancelMenus(w);
    w->MenuStrip = menu;
    return TRUE;
}

BOOL ResetMenuStrip(IntuitionIFace *, Window *w, Menu *menu) {
    WindowSystemLock lock;
    if (!OpenWindowRecord(w)) return FALSE;
    w->MenuStrip = menu;
    return TRUE;
}

void ClearMenuStrip(IntuitionIFace *, Window *w) {
    WindowSystemLock lock;
    if (!OpenWindowRecord(w)) return;
    CancelMenus(w);
    w->MenuStrip = nullptr;
}

// Null for MENUNULL, a number that names only a menu, or a position past the end of a list. With
// NOSUB the item itself is returned, even when it has sub-items.
MenuItem *ItemAddress(IntuitionIFace *, const Menu *strip, ULONG number) {
    if (number == MENUNULL || !strip) return nullptr;
    const Menu *m = strip;
    for (ULONG n = MENUNUM(number); m && n; n--) m = m->NextMenu;
    if (!m || ITEMNUM(number) == NOITEM) return nullptr;
    MenuItem *item = Nth(m->FirstItem, LONG(ITEMNUM(number)));
    if (!item || SUBNUM(number) == NOSUB) return item;
    return Nth(item->SubItem, LONG(SUBNUM(number)));
}

// A number with NOITEM switches the whole menu; otherwise it switches one item or sub-item.
// Numbers that lead nowhere change nothing. The callers here hold the WindowSystemLock.
void EnableMenu(Window *w, ULONG number, bool on) {
    if (!OpenWindowRecord(w) || !w->MenuStrip) return;
    Menu *m = w->MenuStrip;
    for (ULONG n = MENUNUM(number); m && n; n--) m = m->NextMenu;
    if (!m) return;
    if (ITEMNUM(number) == NOITEM) {
        if (on) m->Flags |= MENUENABLED;
        else m->Flags &= ~MENUENABLED;
    } else if (MenuItem *item = Self()->ItemAddress(w->MenuStrip, number)) {
        if (on) item->Flags |= ITEMENABLED;
        else item->Flags &= ~ITEMENABLED;
    }
    if (gMenus.shown && gMenus.window == w) Redraw();
}

void OnMenu(IntuitionIFace *, Window *w, ULONG number) {
    WindowSystemLock lock;
    EnableMenu(w, number, true);
}

void OffMenu(IntuitionIFace *, Window *w, ULONG number) {
    WindowSystemLock lock;
    EnableMenu(w, number, false);
}

} // namespace

bool MenusShown() { return gMenus.shown; }

void CancelMenus(Window *w) {
    if (gMenus.shown && gMenus.window == w) EndSession(false);
}

// True means the event was used up by the menus. The passed window matters only for starting;
// after that the session's own window counts.
bool MenuInput(InputEvent *ie, Window *w, WORD x, WORD y) {
    if (!gMenus.shown) {
        if (!w || !w->MenuStrip || ie->ie_Class != IECLASS_RAWMOUSE || ie->ie_Code != IECODE_RBUTTON) return false;
        // These fields must be set before Track, which uses the session's screen and window
        // without testing them.
        gMenus.shown = true;
        gMenus.window = w;
        gMenus.first = MENUNULL;
        gMenus.lastPicked = nullptr;
        w->Flags |= WFLG_MENUSTATE;
        // The bar, which shows the strip, comes in front of the windows while menus are up.
        if (Layer *bar = w->WScreen->BarLayer) Layers()->UpfrontLayer(0, bar);
        // Opens the menu at once if the press came over a title.
        Track(x, y);
        return true;
    }
    if (!OpenWindowRecord(gMenus.window)) {
        EndSession(false);
        return true;
    }
    if (ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == IECODE_LBUTTON) {
        // Brings the highlight up to the pointer before picking, as this event may carry a new
        // position.
        Track(x, y);
        PickHighlighted();
        Redraw();
        return true;
    }
    // Order matters: Pick needs the highlight that Track sets and EndSession clears. An item
    // clicked with the select button and then released over is in the chain already, so it is
    // reported once.
    if (ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == (IECODE_RBUTTON | IECODE_UP_PREFIX)) {
        Track(x, y);
        PickHighlighted();
        EndSession(true);
        return true;
    }
    // Other events, keys and the select button's release included, are swallowed too while menus
    // are up.
    Track(x, y);
    return true;
}

void RenderMenuStrip(ScreenExtra *se) {
    Screen *s = &se->screen;
    Layer *bar = s->BarLayer;
    Window *w = gMenus.window;
    // Without a session window there is no strip to show, and the bar is left untouched.
    if (!bar || !w) return;
    RastPort *rp = bar->rp;
    const UWORD *pens = se->pens;
    Gfx()->SetDrMd(rp, JAM1);
    Gfx()->SetAPen(rp, pens[BARBLOCKPEN]);
    Gfx()->FillRastRect(rp, 0, 0, WORD(s->Width - 1), WORD(s->BarHeight - 1));
    Gfx()->SetAPen(rp, pens[BARTRIMPEN]);
    Gfx()->Move(rp, 0, s->BarHeight);
    Gfx()->Draw(rp, WORD(s->Width - 1), s->BarHeight);
    for (Menu *m = w->MenuStrip; m; m = m->NextMenu) {
        if (!m->MenuName) continue;
        const char *name = reinterpret_cast<const char *>(m->MenuName);
        Gfx()->SetAPen(rp, pens[BARDETAILPEN]);
        Gfx()->Move(rp, WORD(m->LeftEdge + s->MenuHBorder), WORD(s->BarVBorder + rp->TxBaseline));
        Gfx()->Text(rp, reinterpret_cast<CONST_STRPTR>(name), UWORD(strlen(name)));
        if (m == gMenus.menu) {
            Gfx()->SetDrMd(rp, COMPLEMENT);
            // Flips the open menu's title over its full width, the range Track tests, and leaves
            // the trim line alone.
            Gfx()->FillRastRect(rp, m->LeftEdge, 0, WORD(m->LeftEdge + m->Width - 1), WORD(s->BarHeight - 1));
            Gfx()->SetDrMd(rp, JAM1);
        }
    }
}

// Case does not matter, and the first match in strip order decides. w must be a valid window, as
// its strip is read straight away.
bool MenuCommandKey(Window *w, UBYTE key, UWORD qualifier) {
    (void)qualifier;
    const UBYTE wanted = Latin1Upper(key);
    LONG menuNum = 0;
    for (Menu *m = w->MenuStrip; m; m = m->NextMenu, menuNum++) {
        LONG itemNum = 0;
        for (MenuItem *item = m->FirstItem; item; item = item->NextItem, itemNum++) {
            MenuItem *target = nullptr;
            LONG subNum = -1, n = 0;
            // An item with sub-items cannot be picked, so its own key is ignored and the search
            // goes on among its sub-items.
            if ((item->Flags & COMMSEQ) && Latin1Upper(UBYTE(item->Command)) == wanted && !item->SubItem) target = item;
            for (MenuItem *sub = item->SubItem; sub && !target; sub = sub->NextItem, n++) {
                if ((sub->Flags & COMMSEQ) && Latin1Upper(UBYTE(sub->Command)) == wanted) {
                    target = sub;
                    subNum = n;
                }
            }
            if (!target) continue;
            // A disabled match ends the search; a later entry with the same key is not tried.
            if (!Selectable(m, item, target == item ? nullptr : target)) return false;
            const UWORD number = UWORD(FULLMENUNUM(menuNum, itemNum, subNum >= 0 ? subNum : NOSUB));
            ApplyCheck(target == item ? m->FirstItem : item->SubItem, target);
            // A chain of one: the window reads MENUNULL after this pick instead of an old link.
            target->NextSelect = MENUNULL;
            SendIDCMP(w, IDCMP_MENUPICK, number, CurrentQualifier(), nullptr);
            return true;
        }
    }
    return false;
}

// The functions are local to this file, so callers elsewhere reach them through these slots.
void InstallMenuMethods(IntuitionIFace *i) {
    i->SetMenuStrip.fn = SetMenuStrip;
    i->ResetMenuStrip.fn = ResetMenuStrip;
    i->ClearMenuStrip.fn = ClearMenuStrip;
    i->ItemAddress.fn = ItemAddress;
    i->OnMenu.fn = OnMenu;
    i->OffMenu.fn = OffMenu;
}

} // namespace tavro::intuition
