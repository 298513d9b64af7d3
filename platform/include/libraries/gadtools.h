#ifndef LIBRARIES_GADTOOLS_H
#define LIBRARIES_GADTOOLS_H
// gadtools: menus built from NewMenu tables, ready-made gadget kinds and visual info.
#include <intuition/intuition.h>

TAVRO_PACK_BEGIN
// One entry of a menu table; the table ends with an NM_END entry.
struct NewMenu {
    UBYTE nm_Type;               // +0 NM_*
    UBYTE nm_Pad;                // +1
    CONST_STRPTR nm_Label;       // +2 NM_BARLABEL for a separator
    CONST_STRPTR nm_CommKey;     // +6 shortcut key (first character), or NULL
    UWORD nm_Flags;              // +10 CHECKIT, MENUTOGGLE, CHECKED, NM_*DISABLED
    LONG nm_MutualExclude;       // +12
    APTR nm_UserData;            // +16 kept right behind the made Menu/MenuItem record
};
// What GetVisualInfo answers: what gadgets and menus of a screen are drawn with.
struct VisualInfo {
    struct Screen *vi_Screen;     // +0
    struct DrawInfo *vi_DrawInfo; // +4
    struct TextAttr *vi_TextAttr; // +8 the screen's font
    ULONG vi_Reserved[4];         // +12
};
TAVRO_PACK_END
TAVRO_LAYOUT(NewMenu, 20);
TAVRO_OFFSET(NewMenu, nm_Label, 2);
TAVRO_OFFSET(NewMenu, nm_CommKey, 6);
TAVRO_OFFSET(NewMenu, nm_Flags, 10);
TAVRO_OFFSET(NewMenu, nm_MutualExclude, 12);
TAVRO_OFFSET(NewMenu, nm_UserData, 16);
TAVRO_LAYOUT(VisualInfo, 28);

// NewMenu.nm_Type
#define NM_END 0
#define NM_TITLE 1
#define NM_ITEM 2
#define NM_SUB 3
#define IM_ITEM 130 // nm_Label is an Image
#define IM_SUB 131
#define NM_IGNORE 64
#define NM_BARLABEL ((CONST_STRPTR)-1)
// NewMenu.nm_Flags
#define NM_MENUDISABLED MENUENABLED
#define NM_ITEMDISABLED ITEMENABLED
#define NM_COMMANDSTRING COMMSEQ // nm_CommKey is a whole string shown on the right
#define NM_FLAGMASK (~(COMMSEQ | ITEMTEXT | HIGHFLAGS))

// The user data of a menu or item made by CreateMenus.
#define GTMENU_USERDATA(menu) (*((APTR *)(((struct Menu *)(menu)) + 1)))
#define GTMENUITEM_USERDATA(item) (*((APTR *)(((struct MenuItem *)(item)) + 1)))

// Tags
#define GT_TagBase (TAG_USER + 0x80000)
#define GTCB_Checked (GT_TagBase + 4)
#define GTLV_Top (GT_TagBase + 5)
#define GTLV_Labels (GT_TagBase + 6)
#define GTLV_ReadOnly (GT_TagBase + 7)
#define GTLV_ScrollWidth (GT_TagBase + 8)
#define GTMX_Labels (GT_TagBase + 9)
#define GTMX_Active (GT_TagBase + 10)
#define GTTX_Text (GT_TagBase + 11)
#define GTTX_CopyText (GT_TagBase + 12)
#define GTNM_Number (GT_TagBase + 13)
#define GTCY_Labels (GT_TagBase + 14)
#define GTCY_Active (GT_TagBase + 15)
#define GTSC_Top (GT_TagBase + 21)
#define GTSC_Total (GT_TagBase + 22)
#define GTSC_Visible (GT_TagBase + 23)
#define GTSL_Min (GT_TagBase + 38)
#define GTSL_Max (GT_TagBase + 39)
#define GTSL_Level (GT_TagBase + 40)
#define GTSL_LevelFormat (GT_TagBase + 42)
#define GTSL_LevelPlace (GT_TagBase + 43)
#define GTST_String (GT_TagBase + 45)
#define GTST_MaxChars (GT_TagBase + 46)
#define GTIN_Number (GT_TagBase + 47)
#define GTIN_MaxChars (GT_TagBase + 48)
#define GTMN_TextAttr (GT_TagBase + 49)
#define GTMN_FrontPen (GT_TagBase + 50)
#define GTBB_Recessed (GT_TagBase + 51)
#define GT_VisualInfo (GT_TagBase + 52)
#define GTLV_ShowSelected (GT_TagBase + 53)
#define GTLV_Selected (GT_TagBase + 54)
#define GTST_EditHook (GT_TagBase + 55)
#define GTSC_Arrows (GT_TagBase + 59)
#define GTMN_Menu (GT_TagBase + 60)
#define GTMN_FullMenu (GT_TagBase + 62)
#define GTMN_SecondaryError (GT_TagBase + 63)
#define GT_Underscore (GT_TagBase + 64) // the character that marks a label's shortcut
#define GTMN_Checkmark (GT_TagBase + 65)
#define GTMN_CommandKey (GT_TagBase + 66)
#define GTMN_NewLookMenus (GT_TagBase + 67) // 0x80080043
#define GTCB_Scaled (GT_TagBase + 68)
#define GTLV_MakeVisible (GT_TagBase + 78)

// GTMN_SecondaryError
#define GTMENU_TRIMMED 0x00000001
#define GTMENU_INVALID 0x00000002
#define GTMENU_NOMEM 0x00000003

// Gadget kinds (CreateGadget)
#define GENERIC_KIND 0
#define BUTTON_KIND 1
#define CHECKBOX_KIND 2
#define INTEGER_KIND 3
#define LISTVIEW_KIND 4
#define MX_KIND 5
#define NUMBER_KIND 6
#define CYCLE_KIND 7
#define PALETTE_KIND 8
#define SCROLLER_KIND 9
#define SLIDER_KIND 11
#define STRING_KIND 12
#define TEXT_KIND 13
#define NUM_KINDS 14

// NewGadget.ng_Flags: where the label goes, and the shortcut mark
#define PLACETEXT_LEFT 0x0001
#define PLACETEXT_RIGHT 0x0002
#define PLACETEXT_ABOVE 0x0004
#define PLACETEXT_BELOW 0x0008
#define PLACETEXT_IN 0x0010
#define NG_HIGHLABEL 0x0020

TAVRO_PACK_BEGIN
struct NewGadget {
    WORD ng_LeftEdge, ng_TopEdge; // +0
    WORD ng_Width, ng_Height;     // +4
    CONST_STRPTR ng_GadgetText;   // +8
    struct TextAttr *ng_TextAttr; // +12
    UWORD ng_GadgetID;            // +16
    ULONG ng_Flags;               // +18 PLACETEXT_*
    APTR ng_VisualInfo;           // +22
    APTR ng_UserData;             // +26
};
TAVRO_PACK_END
TAVRO_LAYOUT(NewGadget, 30);

// Bevel boxes (DrawBevelBox)
#define GTBB_FrameType (GT_TagBase + 40)
#define BBFT_BUTTON 1
#define BBFT_RIDGE 2
#define BBFT_ICONDROPBOX 3

#endif
