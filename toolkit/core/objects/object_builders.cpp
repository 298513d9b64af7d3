// KEL_MakeObjectA: the standard small objects every application needs, each one object
// with a fixed tag list, so that all applications share their look and shortcut rules.
// The menu-strip builder turns a platform menu table into a Menustrip tree.
#include "../classes/window/window.h"
#include <libraries/gadtools.h>
#include <proto/utility.h>
#include <string.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/image.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>

namespace {

using Params = const ULONG *;
using Builder = Object *(*)(Params p);

// A label with a button or string frame option gets the same frame number as the objects of
// MakeButton and MakeString.
constexpr ULONG kFrameButton = 1, kFrameImageButton = 2, kFrameString = 4, kFrameGroup = 9;
constexpr ULONG kInputRelVerify = 1, kInputToggle = 3;
constexpr ULONG kBackgroundButton = 2, kBackgroundPopButton = 128;
constexpr LONG kButtonFont = -7, kTinyFont = -3;
constexpr ULONG kCheckmarkImage = 15;
// This value stands in the place of a label pointer, so it must be tested before the word is read
// as text; KeyOf and MakeCycle both do so.
constexpr ULONG kPlainCycle = 0xffffffff;
constexpr ULONG kStripNoKeyAsMinusOne = 1;
constexpr ULONG kAddMember = 0x109;

// Parameters arrive as plain words, and a string is passed as its address in one of them.
CONST_STRPTR Text(ULONG word) { return reinterpret_cast<CONST_STRPTR>(word); }

// The control key of a label: the character after its "_", lower-cased; 0 for none.
ULONG KeyOf(ULONG labelWord) {
    CONST_STRPTR label = Text(labelWord);
    if (!label || labelWord == kPlainCycle) return 0;
    // The first underscore counts: "Save _As" gives 'a'. A label that ends in its underscore gives
    // 0, because the character after it is the closing zero.
    const char *mark = strchr(label, '_');
    return mark ? UBYTE(IUtility->ToLower(UBYTE(mark[1]))) : 0;
}

// Takes the text and a flag word. The tag list is built step by step because most tags depend on a
// flag.
Object *MakeLabel(Params p) {
    // The low eight bits of the flag word are the shortcut key, so 0x73 there means 's'; the
    // option flags have to lie above them.
    const ULONG flags = p[1], key = flags & 0xff;
    // The add helper does not check the bound. Six tags are fixed and at most nine more can
    // follow, so with TAG_DONE 16 of the 24 places are used; count again when adding options.
    TagItem tags[24];
    int n = 0;
    auto add = [&](ULONG tag, ULONG value) { tags[n++] = {tag, value}; };
    add(KELA_Text_Contents, p[0]);
    add(KELA_Area_Weight, 0);
    add(KELA_Area_InnerLeft, 0);
    add(KELA_Area_InnerRight, 0);
    add(KELA_Area_NoHorizFrame, TRUE);
    add(KELA_Text_Shortcut, key);
    if (flags & KELO_Label_ButtonFrame) add(KELA_Area_Frame, kFrameButton);
    if (flags & KELO_Label_StringFrame) add(KELA_Area_Frame, kFrameString);
    if (flags & KELO_Label_FreeHeight) add(KELA_Text_LimitHeight, FALSE);
    if (flags & KELO_Label_Tiny) add(KELA_Area_Font, ULONG(kTinyFont));
    if (flags & KELO_Label_NoVCenter) add(KELA_Text_VCenter, FALSE);
    // Labels are right-aligned unless told otherwise. A centred label without the left flag gets
    // both tags, so the centring one must stay the later of the two.
    if (!(flags & KELO_Label_Left)) add(KELA_Text_PreParse, reinterpret_cast<ULONG>("\33r"));
    if (flags & KELO_Label_Centered) add(KELA_Text_PreParse, reinterpret_cast<ULONG>("\33c"));
    if (flags & KELO_Label_NoUnderline) {
        add(KELA_Text_Copy, FALSE);
    } else {
        // A key from the flag word is given as the character itself. The "_" in the text is named
        // as marker only when there is no such key.
        add(KELA_Text_ShortcutChar, key);
        if (!key) add(KELA_Text_ShortcutMarker, '_');
    }
    tags[n] = {TAG_DONE, 0};
    return KEL_NewObjectA("Text.kel", tags);
}

Object *MakeButton(Params p) {
    // The label serves twice: the Text object gets "_" as its shortcut marker, and KeyOf takes the
    // control key from the same mark, so both agree.
    return KEL_NewObject("Text.kel", KELA_Area_Frame, kFrameButton, KELA_Text_Contents, p[0], KELA_Text_PreParse,
                         "\33c", KELA_Text_ShortcutMarker, '_', KELA_Area_ControlChar, KeyOf(p[0]),
                         KELA_Area_InputMode, kInputRelVerify, KELA_Area_Background, kBackgroundButton, KELA_Area_Font,
                         kButtonFont, TAG_DONE);
}

Object *MakeCheckmark(Params p) {
    // The label is read for its control key only; its text is not shown by this object, so the
    // caller needs a separate label.
    return KEL_NewObject("Image.kel", KELA_Area_Frame, kFrameImageButton, KELA_Area_InputMode, kInputToggle,
                         KELA_Image_Spec, kCheckmarkImage, KELA_Image_GrowHeight, TRUE, KELA_Area_Background,
                         kBackgroundButton, KELA_Area_SelectedFrame, FALSE, KELA_Area_ControlChar, KeyOf(p[0]), TAG_DONE);
}

Object *MakeCycle(Params p) {
    // The plain form has no control key and leaves the font alone. A null label takes the other
    // path, with the button font and key 0.
    if (p[0] == kPlainCycle) return KEL_NewObject("Cycle.kel", KELA_Cycle_Entries, p[1], KELA_Cycle_ArrowStyle, TRUE, TAG_DONE);
    return KEL_NewObject("Cycle.kel", KELA_Cycle_Entries, p[1], KELA_Area_ControlChar, KeyOf(p[0]), KELA_Area_Font,
                         kButtonFont, TAG_DONE);
}

Object *MakeRadio(Params p) {
    // Without a title there is neither frame nor key. With one, the same string is the frame title
    // and the source of the key.
    if (!p[0]) return KEL_NewObject("Radio.kel", KELA_Radio_Entries, p[1], KELA_Area_ControlChar, 0, TAG_DONE);
    return KEL_NewObject("Radio.kel", KELA_Radio_Entries, p[1], KELA_Area_ControlChar, KeyOf(p[0]), KELA_Area_Frame,
                         kFrameGroup, KELA_Area_FrameTitle, p[0], TAG_DONE);
}

Object *MakeSlider(Params p) {
    // Takes the label, the minimum and the maximum, in this order; the label gives only the key.
    return KEL_NewObject("Slider.kel", KELA_Numeric_Min, p[1], KELA_Numeric_Max, p[2], KELA_Area_ControlChar, KeyOf(p[0]),
                         TAG_DONE);
}

Object *MakeString(Params p) {
    return KEL_NewObject("String.kel", KELA_Area_Frame, kFrameString, KELA_Area_ControlChar, KeyOf(p[0]),
                         KELA_String_MaxLen, p[1], TAG_DONE);
}

Object *MakePopButton(Params p) {
    return KEL_NewObject("Image.kel", KELA_Area_Frame, kFrameImageButton, KELA_Image_Spec, p[0],
                         KELA_Image_ScaleToFontWidth, TRUE, KELA_Image_GrowHeight, TRUE, KELA_Area_InputMode,
                         kInputRelVerify, KELA_Area_Background, kBackgroundPopButton, TAG_DONE);
}

// A space stretches along its own direction only: 0 freely, a positive size fixed, a
// negative one with that weight.
Object *MakeHSpace(Params p) {
    // The word is read as signed: 0xfffffffb is -5 and becomes a horizontal weight of 5, while 5
    // becomes a fixed width of 5.
    const LONG s = LONG(p[0]);
    if (s > 0) return KEL_NewObject("Rectangle.kel", KELA_Area_FixWidth, s, KELA_Area_VertWeight, 0, TAG_DONE);
    if (s < 0) return KEL_NewObject("Rectangle.kel", KELA_Area_HorizWeight, -s, KELA_Area_VertWeight, 0, TAG_DONE);
    return KEL_NewObject("Rectangle.kel", KELA_Area_VertWeight, 0, TAG_DONE);
}

Object *MakeVSpace(Params p) {
    const LONG s = LONG(p[0]);
    if (s > 0) return KEL_NewObject("Rectangle.kel", KELA_Area_FixHeight, s, KELA_Area_HorizWeight, 0, TAG_DONE);
    if (s < 0) return KEL_NewObject("Rectangle.kel", KELA_Area_HorizWeight, 0, KELA_Area_VertWeight, -s, TAG_DONE);
    return KEL_NewObject("Rectangle.kel", KELA_Area_HorizWeight, 0, TAG_DONE);
}

Object *MakeHBar(Params p) {
    // The parameter is the height of the bar's object; MakeVBar takes a width in the same way.
    return KEL_NewObject("Rectangle.kel", KELA_Rectangle_HBar, TRUE, KELA_Area_FixHeight, p[0], TAG_DONE);
}

Object *MakeVBar(Params p) {
    return KEL_NewObject("Rectangle.kel", KELA_Rectangle_VBar, TRUE, KELA_Area_FixWidth, p[0], TAG_DONE);
}

Object *MakeBarTitle(Params p) {
    return KEL_NewObject("Rectangle.kel", KELA_Rectangle_HBar, TRUE, KELA_Rectangle_BarTitle, p[0], KELA_Area_VertWeight,
                         0, TAG_DONE);
}

// {title, shortcut, menu flags, user data}: the flags are the platform's menu-table flags.
Object *MakeMenuitem(Params p) {
    // Bit 30 asks for the strings to be copied. It lies above the 16 bits of a menu table entry's
    // flags, so it cannot clash with them.
    const ULONG flags = p[2];
    return KEL_NewObject("Menuitem.kel", KELA_Menuitem_CopyStrings, (flags >> 30) & 1, KELA_Menuitem_Title, p[0],
                         KELA_Menuitem_Shortcut, p[1], KELA_Menuitem_Enabled, !(flags & NM_ITEMDISABLED),
                         KELA_Menuitem_CommandString, (flags & NM_COMMANDSTRING) != 0, KELA_Menuitem_Checkit,
                         (flags & CHECKIT) != 0, KELA_Menuitem_Checked, (flags & CHECKED) != 0, KELA_Menuitem_Toggle,
                         (flags & MENUTOGGLE) != 0, KELA_Notify_UserData, p[3], TAG_DONE);
}

// Dialvalue is not in the table of built-in classes, so creation goes through the plug-in loader
// and gives null when no such library can be opened.
Object *MakeDialvalue(Params p) {
    return KEL_NewObject("Dialvalue.kel", KELA_Area_Frame, kFrameButton, KELA_Area_Background, kBackgroundButton,
                         KELA_Area_ControlChar, KeyOf(p[0]), KELA_Numeric_Min, p[1], KELA_Numeric_Max, p[2],
                         KELA_Numeric_Format, p[3], TAG_DONE);
}

// ---- menu strips from a platform menu table ----

ULONG KeyWord(const NewMenu *e, ULONG flags) {
    // An entry without a shortcut gives 0, or all bits set if the strip's flags ask for that.
    if (!e->nm_CommKey && (flags & kStripNoKeyAsMinusOne)) return 0xffffffff;
    return reinterpret_cast<ULONG>(e->nm_CommKey);
}

Object *MenuOf(const NewMenu *e, ULONG flags) {
    // A menu and an item are disabled by different bits of the same flag field, which is why
    // MenuOf and ItemOf test different ones.
    return KEL_NewObject("Menu.kel", KELA_Menu_Title, e->nm_Label, KELA_Notify_UserData, e->nm_UserData,
                         KELA_Menu_Enabled, !(e->nm_Flags & NM_MENUDISABLED), KELA_Menuitem_Shortcut, KeyWord(e, flags),
                         TAG_DONE);
}

// Serves items and sub-items alike; only the object it is added to makes the difference.
Object *ItemOf(const NewMenu *e, ULONG flags) {
    const UWORD f = e->nm_Flags;
    return KEL_NewObject("Menuitem.kel", KELA_Menuitem_Title, e->nm_Label, KELA_Menuitem_Shortcut, KeyWord(e, flags),
                         KELA_Menuitem_Exclude, e->nm_MutualExclude, KELA_Notify_UserData, e->nm_UserData,
                         KELA_Menuitem_Enabled, !(f & NM_ITEMDISABLED), KELA_Menuitem_Checkit, (f & CHECKIT) != 0,
                         KELA_Menuitem_Checked, (f & CHECKED) != 0, KELA_Menuitem_Toggle, (f & MENUTOGGLE) != 0,
                         KELA_Menuitem_CommandString, (f & NM_COMMANDSTRING) != 0, TAG_DONE);
}

bool HasTitle(const NewMenu *e) {
    // The walk stops at NM_END alone, so a table without that entry would be read past its end.
    for (; e->nm_Type != NM_END; e++)
        if (e->nm_Type == NM_TITLE) return true;
    return false;
}

// {menu table, flags}. A sub-item before any item, or an item before any title, has
// nowhere to go and is disposed of at once. Table entries of other types are skipped.
Object *MakeMenustripNM(Params p) {
    const auto *entries = reinterpret_cast<const NewMenu *>(p[0]);
    const ULONG flags = p[1];
    if (!entries || entries->nm_Type == NM_END) return nullptr;
    Object *strip = nullptr;
    // A table with a title gives a whole strip. One without gives a single item with its
    // sub-items, and then strip stays null.
    if (HasTitle(entries) && !(strip = KEL_NewObject("Menustrip.kel", TAG_DONE))) return nullptr;
    // Whatever was made is in the strip, or is the current item with its sub-items.
    Object *menu = nullptr, *item = nullptr;
    auto fail = [&]() -> Object * {
        KEL_DisposeObject(strip ? strip : item);
        return nullptr;
    };
    for (const NewMenu *e = entries; e->nm_Type != NM_END; e++) {
        switch (e->nm_Type) {
        case NM_TITLE:
            if (!(menu = MenuOf(e, flags))) return fail();
            kel::DoMethod(strip, kAddMember, menu);
            // Otherwise a sub-item straight after this title would join the last item of the
            // previous menu.
            item = nullptr;
            break;
        case NM_ITEM: {
            Object *made = ItemOf(e, flags);
            if (!made) return fail();
            // Under a strip but before its first title, the item is dropped and item becomes null,
            // so its sub-items are dropped too. Without a strip only one object can be returned,
            // so a later item replaces the earlier one.
            if (menu) kel::DoMethod(menu, kAddMember, made);
            else if (strip) KEL_DisposeObject(made), made = nullptr;
            else if (item) KEL_DisposeObject(item);
            item = made;
            break;
        }
        case NM_SUB: {
            Object *made = ItemOf(e, flags);
            if (!made) return fail();
            if (item) kel::DoMethod(item, kAddMember, made);
            else KEL_DisposeObject(made);
            break;
        }
        }
    }
    // Null when the table held neither a title nor an item.
    return strip ? strip : item;
}

// The position is the type number callers pass: 1 is a label, 13 a menu strip, 16 a dial value.
// New builders belong at the end, or existing numbers would change their meaning.
constexpr Builder kMakeTable[] = {nullptr,         MakeLabel,  MakeButton, MakeCheckmark, MakeCycle,
                                  MakeRadio,       MakeSlider, MakeString, MakePopButton, MakeHSpace,
                                  MakeVSpace,      MakeHBar,   MakeVBar,   MakeMenustripNM, MakeMenuitem,
                                  MakeBarTitle,    MakeDialvalue};

} // namespace

Object *KEL_MakeObjectA(LONG type, const ULONG *params) {
    // Type 0 has a null entry and must not be called. The number of parameters is not known here,
    // so the caller has to supply as many words as the builder reads, up to four.
    if (type <= 0 || type >= LONG(sizeof kMakeTable / sizeof kMakeTable[0]) || !params) return nullptr;
    return kMakeTable[type](params);
}
