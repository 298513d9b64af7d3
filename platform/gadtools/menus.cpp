// Menus from NewMenu tables: a Menu for each title, a MenuItem for each item and sub-item,
// each record followed by the entry's user data (GTMENU_USERDATA, GTMENUITEM_USERDATA).
// LayoutMenus places titles in the screen bar and items in boxes below them, sized by the
// screen's font, with room for check marks and command keys.
#include "gadtools_private.h"
#include "../core/tagwalk.h"
#include "../exec/kernel.h"
#include <cstdarg>
#include <cstring>

namespace tavro::gadtools {
namespace {

// Builds, frees and lays out menu strips. Creation walks the table once and hangs each new record
// on the tail pointer of its level, so a strip is complete enough to be freed at every moment.
// Layout is a separate, later pass that measures text in one font and writes positions, sizes and
// pens into the same records; it can be run again with another font. Labels, images and the font
// description are referenced and not copied, so they must outlive the menus.
constexpr int kMaxMenus = 31;   // NOMENU is the menu number that means none
constexpr int kMaxItems = 63;
constexpr int kMaxSubs = 31;
constexpr WORD kBarItemHeight = 6;
// Marks records allocated here; the free functions release a record only when it carries this
// value.
constexpr ULONG kMenuMagic = 0x47544D4E; // "GTMN"
constexpr WORD kBarMaxWidth = 1024;
// A separator is a picture of no planes of its own: every pixel takes its pen.
const UWORD kBarData[2 * (kBarMaxWidth / 16)] = {};

// Packing keeps padding out between the system structure and the user data, because the user data
// macros read the pointer directly behind the structure. The assertions below hold this in place.
TAVRO_PACK_BEGIN
struct MenuRecord {
    Menu menu;
    APTR userData; // right behind the record
    ULONG magic;
};
// One allocation holds the item and whatever its ItemFill may point to inside the record, so a
// single FreeVec releases the item, its text and its separator.
struct ItemRecord {
    MenuItem item;
    APTR userData; // right behind the record
    ULONG magic;
    IntuiText text;
    Image bar;     // a separator line
};
TAVRO_PACK_END
static_assert(offsetof(MenuRecord, userData) == sizeof(Menu), "user data behind the menu");
static_assert(offsetof(ItemRecord, userData) == sizeof(MenuItem), "user data behind the item");

MenuRecord *MenuRecordOf(Menu *m) { return reinterpret_cast<MenuRecord *>(m); }
// Valid because the item is the first member, so both have the same address. It suits only items
// that NewItem made.
ItemRecord *ItemRecordOf(MenuItem *i) { return reinterpret_cast<ItemRecord *>(i); }

// Frees a whole list, going into each item's sub-items before the item itself. A null list ends at
// once, which also ends the recursion.
void FreeItems(MenuItem *item) {
    while (item) {
        // Read before the record is freed, since the link lies inside it.
        MenuItem *next = item->NextItem;
        FreeItems(item->SubItem);
        ItemRecord *rec = ItemRecordOf(item);
        if (rec->magic == kMenuMagic) {
            rec->magic = 0;
            gIExec->FreeVec(rec);
        }
        item = next;
    }
}

// Makes one unlinked item from a table entry, or returns null when memory runs out. The cleared
// allocation leaves links, position and size at zero until the caller and the layout fill them.
ItemRecord *NewItem(const NewMenu *nm, UBYTE frontPen) {
    auto *rec = static_cast<ItemRecord *>(gIExec->AllocVec(sizeof(ItemRecord), MEMF_SHARED | MEMF_CLEAR));
    if (!rec) return nullptr;
    rec->magic = kMenuMagic;
    rec->userData = nm->nm_UserData;
    MenuItem *item = &rec->item;
    const UWORD flags = nm->nm_Flags;
    item->MutualExclude = nm->nm_MutualExclude;
    item->NextSelect = MENUNULL;
    // Tested before anything else uses the label: NM_BARLABEL is a marker value and not an address
    // that could be read as text or an image.
    if (nm->nm_Label == NM_BARLABEL) {
        // A separator: drawn, never picked.
        item->Flags = HIGHNONE;
        rec->bar.PlaneOnOff = frontPen;
        rec->bar.Height = 2;
        rec->bar.ImageData = const_cast<UWORD *>(kBarData);
        item->ItemFill = &rec->bar;
        return rec;
    }
    // The table says disabled where the item says enabled, so that bit is masked out here and set
    // the other way round on the next line.
    item->Flags = UWORD((flags & NM_FLAGMASK & ~NM_ITEMDISABLED) | HIGHCOMP);
    if (!(flags & NM_ITEMDISABLED)) item->Flags |= ITEMENABLED;
    if (nm->nm_Type == IM_ITEM || nm->nm_Type == IM_SUB) {
        // For the image types the label field holds an Image pointer. ITEMTEXT stays clear, and
        // layout relies on that to tell the two apart.
        item->ItemFill = const_cast<char *>(nm->nm_Label);
    } else {
        item->Flags |= ITEMTEXT;
        rec->text.FrontPen = frontPen;
        rec->text.BackPen = 0;
        rec->text.DrawMode = JAM1;
        rec->text.TopEdge = 1;
        rec->text.IText = reinterpret_cast<UBYTE *>(const_cast<char *>(nm->nm_Label ? nm->nm_Label : ""));
        item->ItemFill = &rec->text;
    }
    // With NM_COMMANDSTRING the entry gets no COMMSEQ; otherwise just the first character becomes
    // the command key.
    if (nm->nm_CommKey && nm->nm_CommKey[0] && !(flags & NM_COMMANDSTRING)) {
        item->Flags |= COMMSEQ;
        item->Command = BYTE(nm->nm_CommKey[0]);
    }
    return rec;
}

} // namespace

// Returns the strip, or null with everything built so far freed. A shortened strip is still
// returned, with GTMENU_TRIMMED in the secondary error, so a code there does not by itself mean
// failure.
Menu *CreateMenusA(GadToolsIFace *self, const NewMenu *table, const TagItem *tags) {
    ULONG *error = reinterpret_cast<ULONG *>(GetTag(GTMN_SecondaryError, 0, tags));
    const bool full = GetTag(GTMN_FullMenu, FALSE, tags) != 0;
    const UBYTE frontPen = UBYTE(GetTag(GTMN_FrontPen, 0, tags));
    if (error) *error = 0;
    if (!table) {
        if (error) *error = GTMENU_INVALID;
        return nullptr;
    }
    Menu *strip = nullptr;
    Menu **menuTail = &strip;
    Menu *menu = nullptr;
    MenuItem **itemTail = nullptr;
    MenuItem *item = nullptr;
    MenuItem **subTail = nullptr;
    int menus = 0, items = 0, subs = 0;
    bool trimmed = false;
    // Works at any point of the walk because each record is linked into the strip right after it
    // is made; a null strip is fine too.
    auto fail = [&](ULONG code) -> Menu * {
        self->FreeMenus(strip);
        if (error) *error = code;
        return nullptr;
    };
    for (const NewMenu *nm = table; nm->nm_Type != NM_END; nm++) {
        // Skipped entries count towards no limit and do not change the current menu or item.
        if (nm->nm_Type & NM_IGNORE) continue;
        switch (nm->nm_Type) {
        case NM_TITLE: {
            // The 32nd title is the first one dropped. Clearing menu makes the items that follow
            // it get skipped instead of landing in the 31st menu.
            if (++menus > kMaxMenus) {
                trimmed = true;
                menu = nullptr;
                item = nullptr;
                break;
            }
            auto *rec = static_cast<MenuRecord *>(gIExec->AllocVec(sizeof(MenuRecord), MEMF_SHARED | MEMF_CLEAR));
            if (!rec) return fail(GTMENU_NOMEM);
            rec->magic = kMenuMagic;
            rec->userData = nm->nm_UserData;
            menu = &rec->menu;
            menu->MenuName = reinterpret_cast<BYTE *>(const_cast<char *>(nm->nm_Label ? nm->nm_Label : ""));
            menu->Flags = (nm->nm_Flags & NM_MENUDISABLED) ? 0 : MENUENABLED;
            *menuTail = menu;
            menuTail = &menu->NextMenu;
            itemTail = &menu->FirstItem;
            item = nullptr;
            // Item numbers start again in each menu, so the limit of 63 applies per menu.
            items = 0;
            break;
        }
        case NM_ITEM:
        case IM_ITEM: {
            if (!itemTail) {
                if (menus > kMaxMenus) break;
                return fail(GTMENU_INVALID); // an item before any title
            }
            if (!menu) break;
            if (++items > kMaxItems) {
                trimmed = true;
                // Clearing item drops the sub-items of a dropped item; otherwise they would join
                // the last item that was kept.
                item = nullptr;
                break;
            }
            ItemRecord *rec = NewItem(nm, frontPen);
            if (!rec) return fail(GTMENU_NOMEM);
            item = &rec->item;
            *itemTail = item;
            itemTail = &item->NextItem;
            subTail = &item->SubItem;
            subs = 0;
            break;
        }
        case NM_SUB:
        case IM_SUB: {
            if (!subTail) {
                if (menus > kMaxMenus || items > kMaxItems) break;
                return fail(GTMENU_INVALID); // a sub-item before any item
            }
            if (!item) break;
            if (++subs > kMaxSubs) {
                trimmed = true;
                break;
            }
            ItemRecord *rec = NewItem(nm, frontPen);
            if (!rec) return fail(GTMENU_NOMEM);
            *subTail = &rec->item;
            subTail = &rec->item.NextItem;
            break;
        }
        default: return fail(GTMENU_INVALID);
        }
    }
    // Without GTMN_FullMenu a table that has no titles gives null with the error left at 0.
    if (full && !strip) return fail(GTMENU_INVALID);
    if (trimmed && error) *error = GTMENU_TRIMMED;
    return strip;
}

Menu *CreateMenus(GadToolsIFace *self, const NewMenu *table, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, table);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    // Goes through the interface, so the call takes the same route as a direct CreateMenusA.
    return self->CreateMenusA(table, tags.items);
}

// The strip must no longer be attached to a window, as Intuition keeps using it until it is
// cleared there.
void FreeMenus(GadToolsIFace *, Menu *strip) {
    while (strip) {
        Menu *next = strip->NextMenu;
        FreeItems(strip->FirstItem);
        MenuRecord *rec = MenuRecordOf(strip);
        if (rec->magic == kMenuMagic) {
            rec->magic = 0;
            gIExec->FreeVec(rec);
        }
        strip = next;
    }
}

namespace {

// A rastport set to measure text in a font.
struct Measure {
    RastPort rp;
    TextFont *font = nullptr;
    // Font stays null when there is no description or the font does not open. Callers must test it
    // before measuring.
    explicit Measure(const TextAttr *ta) {
        Gfx()->InitRastPort(&rp);
        if (ta) font = Gfx()->OpenFont(ta);
        if (font) Gfx()->SetFont(&rp, font);
    }
    // Closes the font once per object, so a Measure is passed by reference and not copied.
    ~Measure() {
        if (font) Gfx()->CloseFont(font);
    }
    LONG Width(const char *s) { return s ? Gfx()->TextLength(&rp, reinterpret_cast<CONST_STRPTR>(s), UWORD(strlen(s))) : 0; }
    LONG Height() const { return rp.TxHeight; }
};

// Lays out a list of items (or sub-items) one below the other, all as wide as the widest.
// left is where the box starts relative to its menu (or item); returns the box width.
LONG LayoutItemList(MenuItem *first, Measure &m, const TextAttr *ta, UBYTE pen, LONG left, LONG top, LONG screenRoom) {
    // One checkable item reserves check mark room for the whole list, which keeps the labels in
    // line.
    bool checks = false;
    for (MenuItem *i = first; i; i = i->NextItem) checks = checks || (i->Flags & CHECKIT);
    const LONG checkRoom = checks ? CHECKWIDTH : 0;
    LONG widest = 0;
    for (MenuItem *i = first; i; i = i->NextItem) {
        LONG w = 0;
        if (i->Flags & ITEMTEXT) w = m.Width(reinterpret_cast<const char *>(static_cast<IntuiText *>(i->ItemFill)->IText));
        else if (i->ItemFill && i->ItemFill != &ItemRecordOf(i)->bar) w = static_cast<Image *>(i->ItemFill)->Width;
        // The width of "M" stands in for the key's own letter, whatever that is.
        if (i->Flags & COMMSEQ) w += COMMWIDTH + m.Width("M");
        if (i->SubItem) w += m.Width(">") + 4;
        if (w > widest) widest = w;
    }
    // The 8 is a margin of 4 on each side: with no check marks and a widest entry of 80 the box is
    // 88 wide and text starts at 4.
    const LONG width = checkRoom + widest + 8;
    // A box that would run off the screen's right edge moves left.
    if (screenRoom > 0 && left + width > screenRoom) left = screenRoom - width;
    LONG y = top;
    for (MenuItem *i = first; i; i = i->NextItem) {
        i->LeftEdge = WORD(left);
        i->TopEdge = WORD(y);
        i->Width = WORD(width);
        ItemRecord *rec = ItemRecordOf(i);
        // Has to come before the image branch, because a separator also lacks ITEMTEXT and would
        // get its height from the line picture.
        if (i->ItemFill == &rec->bar) {
            i->Height = kBarItemHeight;
            rec->bar.LeftEdge = 2;
            // Gives 2, so the line of height 2 has two rows free above and below it in the 6.
            rec->bar.TopEdge = (kBarItemHeight - 2) / 2;
            // Capped at the width kBarData was sized for.
            rec->bar.Width = WORD(width - 4 > kBarMaxWidth ? kBarMaxWidth : width - 4);
            rec->bar.PlaneOnOff = pen;
        } else if (i->Flags & ITEMTEXT) {
            i->Height = WORD(m.Height() + 2);
            auto *it = static_cast<IntuiText *>(i->ItemFill);
            it->LeftEdge = WORD(checkRoom + 4);
            it->TopEdge = 1;
            it->FrontPen = pen;
            // Stores the pointer itself, so the caller's TextAttr has to stay valid as long as the
            // items are in use.
            it->ITextFont = const_cast<TextAttr *>(ta);
        } else {
            i->Height = WORD(i->ItemFill ? static_cast<Image *>(i->ItemFill)->Height + 2 : m.Height() + 2);
        }
        // With a font 8 high, a text item, a separator and another text item start at 0, 10 and
        // 16.
        y += i->Height;
    }
    return width;
}

// Places the items first and their sub-items second, since a sub-item box is positioned from its
// item's final left edge and width. The menu's LeftEdge must already be set; without a menu it
// counts as 0.
bool LayoutItemsOf(Menu *menu, MenuItem *first, VisualInfoRecord *vi, const TextAttr *ta) {
    const Screen *s = vi->vi.vi_Screen;
    // Replaces the pen that the items were created with.
    const UBYTE pen = UBYTE(vi->vi.vi_DrawInfo->dri_Pens[BARDETAILPEN]);
    Measure m(ta);
    if (!m.font) return false;
    const LONG menuLeft = menu ? menu->LeftEdge : 0;
    LayoutItemList(first, m, ta, pen, 0, 0, s->Width - menuLeft);
    for (MenuItem *i = first; i; i = i->NextItem) {
        if (!i->SubItem) continue;
        // Sub-items open to the right of their item, overlapping it a little.
        const LONG room = s->Width - (menuLeft + i->LeftEdge);
        LayoutItemList(i->SubItem, m, ta, pen, i->Width - 8, 0, room);
    }
    return true;
}

// A font given by tag wins over the one in the visual info.
const TextAttr *FontFor(VisualInfoRecord *vi, const TagItem *tags) {
    const auto *ta = reinterpret_cast<const TextAttr *>(GetTag(GTMN_TextAttr, 0, tags));
    return ta ? ta : vi->vi.vi_TextAttr;
}

} // namespace

BOOL LayoutMenuItemsA(GadToolsIFace *, MenuItem *first, APTR vi, const TagItem *tags) {
    VisualInfoRecord *rec = VisualInfoOf(vi);
    if (!rec || !first) return FALSE;
    return LayoutItemsOf(reinterpret_cast<Menu *>(GetTag(GTMN_Menu, 0, tags)), first, rec, FontFor(rec, tags)) ? TRUE : FALSE;
}

BOOL LayoutMenuItems(GadToolsIFace *self, MenuItem *first, APTR vi, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, vi);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->LayoutMenuItemsA(first, vi, tags.items);
}

// Places titles from left to right and lays out each menu's items on the way. When it returns
// FALSE part way through, the menus before that point keep their new layout.
BOOL LayoutMenusA(GadToolsIFace *, Menu *strip, APTR vi, const TagItem *tags) {
    VisualInfoRecord *rec = VisualInfoOf(vi);
    if (!rec || !strip) return FALSE;
    const Screen *s = rec->vi.vi_Screen;
    const TextAttr *ta = FontFor(rec, tags);
    Measure m(ta);
    if (!m.font) return FALSE;
    LONG x = s->BarHBorder;
    for (Menu *menu = strip; menu; menu = menu->NextMenu) {
        // Set before LayoutItemsOf runs, which works out the room left on the screen from it.
        menu->LeftEdge = WORD(x);
        menu->TopEdge = 0;
        // With MenuHBorder 4 and a title 40 wide the menu is 48 wide; starting at 5, the next one
        // begins at 53.
        menu->Width = WORD(m.Width(reinterpret_cast<const char *>(menu->MenuName)) + 2 * s->MenuHBorder);
        menu->Height = WORD(s->BarHeight);
        x += menu->Width;
        if (menu->FirstItem && !LayoutItemsOf(menu, menu->FirstItem, rec, ta)) return FALSE;
    }
    return TRUE;
}

BOOL LayoutMenus(GadToolsIFace *self, Menu *strip, APTR vi, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, vi);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->LayoutMenusA(strip, vi, tags.items);
}

} // namespace tavro::gadtools
