#ifndef INTUITION_GADGETCLASS_H
#define INTUITION_GADGETCLASS_H
// Gadget classes: attributes, methods and their messages.
#include <intuition/intuition.h>
#include <intuition/icclass.h>

// gadgetclass attributes
#define GA_Dummy (TAG_USER + 0x30000)
#define GA_Left (GA_Dummy + 0x0001)
#define GA_RelRight (GA_Dummy + 0x0002)
#define GA_Top (GA_Dummy + 0x0003)
#define GA_RelBottom (GA_Dummy + 0x0004)
#define GA_Width (GA_Dummy + 0x0005)
#define GA_RelWidth (GA_Dummy + 0x0006)
#define GA_Height (GA_Dummy + 0x0007)
#define GA_RelHeight (GA_Dummy + 0x0008)
#define GA_Text (GA_Dummy + 0x0009)
#define GA_Image (GA_Dummy + 0x000A)
#define GA_Border (GA_Dummy + 0x000B)
#define GA_SelectRender (GA_Dummy + 0x000C)
#define GA_Highlight (GA_Dummy + 0x000D)
#define GA_Disabled (GA_Dummy + 0x000E)
#define GA_GZZGadget (GA_Dummy + 0x000F)
#define GA_ID (GA_Dummy + 0x0010)
#define GA_UserData (GA_Dummy + 0x0011)
#define GA_SpecialInfo (GA_Dummy + 0x0012)
#define GA_Selected (GA_Dummy + 0x0013)
#define GA_EndGadget (GA_Dummy + 0x0014)
#define GA_Immediate (GA_Dummy + 0x0015)
#define GA_RelVerify (GA_Dummy + 0x0016)
#define GA_FollowMouse (GA_Dummy + 0x0017)
#define GA_RightBorder (GA_Dummy + 0x0018)
#define GA_LeftBorder (GA_Dummy + 0x0019)
#define GA_TopBorder (GA_Dummy + 0x001A)
#define GA_BottomBorder (GA_Dummy + 0x001B)
#define GA_ToggleSelect (GA_Dummy + 0x001C)
#define GA_SysGadget (GA_Dummy + 0x001D)
#define GA_SysGType (GA_Dummy + 0x001E)
#define GA_Previous (GA_Dummy + 0x001F) // the gadget this one is chained behind
#define GA_Next (GA_Dummy + 0x0020)
#define GA_DrawInfo (GA_Dummy + 0x0021)
#define GA_IntuiText (GA_Dummy + 0x0022)
#define GA_LabelImage (GA_Dummy + 0x0023)
#define GA_TabCycle (GA_Dummy + 0x0024)
#define GA_GadgetHelp (GA_Dummy + 0x0025)
#define GA_Bounds (GA_Dummy + 0x0026)
#define GA_RelSpecial (GA_Dummy + 0x0027)
#define GA_TextAttr (GA_Dummy + 0x0028)
#define GA_ReadOnly (GA_Dummy + 0x0029)
#define GA_Underscore (GA_Dummy + 0x002A)
#define GA_ActivateKey (GA_Dummy + 0x002B)
#define GA_BackFill (GA_Dummy + 0x002C)
#define GA_GadgetHelpText (GA_Dummy + 0x002D)
#define GA_UserInput (GA_Dummy + 0x002E)
#define GA_Titlebar (GA_Dummy + 0x0030) // placed in the window's title bar (GMORE_TITLEBARGADGET)

// propgclass attributes
#define PGA_Dummy (TAG_USER + 0x31000)
#define PGA_Freedom (PGA_Dummy + 0x0001) // FREEHORIZ or FREEVERT
#define PGA_Borderless (PGA_Dummy + 0x0002)
#define PGA_HorizPot (PGA_Dummy + 0x0003)
#define PGA_HorizBody (PGA_Dummy + 0x0004)
#define PGA_VertPot (PGA_Dummy + 0x0005)
#define PGA_VertBody (PGA_Dummy + 0x0006)
#define PGA_Total (PGA_Dummy + 0x0007)   // 16-bit
#define PGA_Visible (PGA_Dummy + 0x0008) // 16-bit
#define PGA_Top (PGA_Dummy + 0x0009)     // 16-bit, sent as it changes
#define PGA_NewLook (PGA_Dummy + 0x000A)

// strgclass attributes
#define STRINGA_Dummy (TAG_USER + 0x32000)
#define STRINGA_MaxChars (STRINGA_Dummy + 0x0001)
#define STRINGA_Buffer (STRINGA_Dummy + 0x0002)
#define STRINGA_UndoBuffer (STRINGA_Dummy + 0x0003)
#define STRINGA_WorkBuffer (STRINGA_Dummy + 0x0004)
#define STRINGA_BufferPos (STRINGA_Dummy + 0x0005)
#define STRINGA_DispPos (STRINGA_Dummy + 0x0006)
#define STRINGA_AltKeyMap (STRINGA_Dummy + 0x0007)
#define STRINGA_Font (STRINGA_Dummy + 0x0008)
#define STRINGA_Pens (STRINGA_Dummy + 0x0009)       // normal pens: fore | back << 8
#define STRINGA_ActivePens (STRINGA_Dummy + 0x000A) // pens while active
#define STRINGA_EditHook (STRINGA_Dummy + 0x000B)
#define STRINGA_EditModes (STRINGA_Dummy + 0x000C)
#define STRINGA_ReplaceMode (STRINGA_Dummy + 0x000D)
#define STRINGA_FixedFieldMode (STRINGA_Dummy + 0x000E)
#define STRINGA_NoFilterMode (STRINGA_Dummy + 0x000F)
#define STRINGA_Justification (STRINGA_Dummy + 0x0010) // GACT_STRINGLEFT/CENTER/RIGHT
#define STRINGA_LongVal (STRINGA_Dummy + 0x0011)
#define STRINGA_TextVal (STRINGA_Dummy + 0x0012)
#define STRINGA_ExitHelp (STRINGA_Dummy + 0x0013)
#define SG_DEFAULTMAXCHARS 128

// Gadget methods
#define GM_Dummy (-1)
#define GM_HITTEST 0
#define GM_RENDER 1
#define GM_GOACTIVE 2
#define GM_HANDLEINPUT 3
#define GM_GOINACTIVE 4
#define GM_HELPTEST 5
#define GM_LAYOUT 6
#define GM_DOMAIN 7

TAVRO_PACK_BEGIN
// GM_HITTEST and GM_HELPTEST; the mouse is relative to the gadget's box.
struct gpHitTest {
    ULONG MethodID;
    struct GadgetInfo *gpht_GInfo;
    struct {
        WORD X;
        WORD Y;
    } gpht_Mouse;
};
// GM_RENDER
struct gpRender {
    ULONG MethodID;
    struct GadgetInfo *gpr_GInfo;
    struct RastPort *gpr_RPort;
    LONG gpr_Redraw; // GREDRAW_*
};
// GM_GOACTIVE and GM_HANDLEINPUT; the mouse is relative to the gadget's box.
struct gpInput {
    ULONG MethodID;
    struct GadgetInfo *gpi_GInfo;
    struct InputEvent *gpi_IEvent;   // NULL when activated by ActivateGadget
    LONG *gpi_Termination;           // the Code of the GADGETUP sent on GMR_VERIFY
    struct {
        WORD X;
        WORD Y;
    } gpi_Mouse;
    APTR gpi_TabletData;
};
// GM_GOINACTIVE
struct gpGoInactive {
    ULONG MethodID;
    struct GadgetInfo *gpgi_GInfo;
    ULONG gpgi_Abort; // 1: the window system ended it, not the gadget
};
// GM_LAYOUT
struct gpLayout {
    ULONG MethodID;
    struct GadgetInfo *gpl_GInfo;
    ULONG gpl_Initial; // 1 when the gadget has just been added
};
// GM_DOMAIN
struct gpDomain {
    ULONG MethodID;
    struct GadgetInfo *gpd_GInfo;
    struct RastPort *gpd_RPort;
    LONG gpd_Which; // GDOMAIN_*
    struct IBox gpd_Domain;
    struct TagItem *gpd_Attrs;
};
TAVRO_PACK_END
TAVRO_LAYOUT(gpHitTest, 12);
TAVRO_LAYOUT(gpRender, 16);
TAVRO_LAYOUT(gpInput, 24);
TAVRO_OFFSET(gpInput, gpi_Termination, 12);
TAVRO_OFFSET(gpInput, gpi_Mouse, 16);
TAVRO_LAYOUT(gpGoInactive, 12);
TAVRO_LAYOUT(gpLayout, 12);
TAVRO_LAYOUT(gpDomain, 28);

// GM_HITTEST results
#define GMR_GADGETHIT 0x00000004
#define GMR_NOHIT 0x00000000
// GM_GOACTIVE and GM_HANDLEINPUT results
#define GMR_MEACTIVE 0x00000000 // stay active
#define GMR_NOREUSE 0x00000002  // done; the event is used up
#define GMR_REUSE 0x00000004    // done; the event goes on to the window
#define GMR_VERIFY 0x00000008   // done; send GADGETUP with *gpi_Termination
#define GMR_NEXTACTIVE 0x00000010
#define GMR_PREVACTIVE 0x00000020
// GM_RENDER kinds
#define GREDRAW_UPDATE 2 // only what changed
#define GREDRAW_REDRAW 1 // all of it
#define GREDRAW_TOGGLE 0 // the selected state flipped
// GM_DOMAIN kinds
#define GDOMAIN_MINIMUM 0
#define GDOMAIN_NOMINAL 1
#define GDOMAIN_MAXIMUM 2

#endif
