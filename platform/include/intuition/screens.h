#ifndef INTUITION_SCREENS_H
#define INTUITION_SCREENS_H
// Screens, draw info, public screens and screen notification.
#include <exec/ports.h>
#include <exec/tasks.h>
#include <graphics/gfx.h>
#include <graphics/view.h>
#include <graphics/rastport.h>
#include <graphics/clip.h>
#include <graphics/text.h>
#include <utility/tagitem.h>

struct Window;
struct Gadget;

TAVRO_PACK_BEGIN
// The pens and look a screen's windows draw with (GetScreenDrawInfo).
struct DrawInfo {
    UWORD dri_Version;           // +0 DRI_VERSION
    UWORD dri_NumPens;           // +2 entries of dri_Pens before the ~0 end
    UWORD *dri_Pens;             // +4 pen numbers by *PEN index
    struct TextFont *dri_Font;   // +8 the screen's font
    UWORD dri_Depth;             // +12
    struct {
        UWORD X;
        UWORD Y;
    } dri_Resolution;            // +14 aspect of a pixel
    ULONG dri_Flags;             // +18 DRIF_*
    struct Image *dri_CheckMark; // +22
    struct Image *dri_CommandKey;// +26 the command-key symbol of menus
    ULONG dri_Reserved[5];       // +30
};

// A screen. The public part keeps its classic field positions; the window system keeps
// its own records behind it.
struct Screen {
    struct Screen *NextScreen;   // +0 the screen list, front to back
    struct Window *FirstWindow;  // +4
    WORD LeftEdge, TopEdge;      // +8
    WORD Width, Height;          // +12
    WORD MouseY, MouseX;         // +16 pointer position relative to the screen
    UWORD Flags;                 // +20 type (SCREENTYPE) and *SCREEN flags
    UBYTE *Title;                // +22
    UBYTE *DefaultTitle;         // +26
    BYTE BarHeight;              // +30 title bar height less one
    BYTE BarVBorder, BarHBorder; // +31
    BYTE MenuVBorder, MenuHBorder; // +33
    BYTE WBorTop, WBorLeft, WBorRight, WBorBottom; // +35 window border sizes
    BYTE KludgeFill00;           // +39
    struct TextAttr *Font;       // +40
    struct ViewPort ViewPort;    // +44
    struct RastPort RastPort;    // +84 (its RP_User at +150 is free for the screen's owner)
    struct BitMap BitMap;        // +184 a copy of the screen bitmap's header
    struct Layer_Info LayerInfo; // +224
    struct Gadget *FirstGadget;  // +330
    UBYTE DetailPen, BlockPen;   // +334
    UWORD SaveColor0;            // +336
    struct Layer *BarLayer;      // +338
    UBYTE *ExtData;              // +342
    UBYTE *UserData;             // +346
    UBYTE ScreenPrivate[84];     // +350 the window system's own
    WORD SpriteXFactor;          // +434 pointer sprite resolution relative to the screen
    WORD SpriteYFactor;          // +436
    UWORD ScreenPad;             // +438
};

// OpenScreenPlain's record, and the extended form that carries tags.
struct NewScreen {
    WORD LeftEdge, TopEdge, Width, Height, Depth; // +0
    UBYTE DetailPen, BlockPen;   // +10
    UWORD ViewModes;             // +12
    UWORD Type;                  // +14 screen type; NS_EXTENDED: ExtNewScreen
    struct TextAttr *Font;       // +16
    UBYTE *DefaultTitle;         // +20
    struct Gadget *Gadgets;      // +24
    struct BitMap *CustomBitMap; // +28
};
struct ExtNewScreen {
    WORD LeftEdge, TopEdge, Width, Height, Depth;
    UBYTE DetailPen, BlockPen;
    UWORD ViewModes;
    UWORD Type;
    struct TextAttr *Font;
    UBYTE *DefaultTitle;
    struct Gadget *Gadgets;
    struct BitMap *CustomBitMap;
    struct TagItem *Extension;   // +32
};

// A node of the public-screen list (LockPubScreenList).
struct PubScreenNode {
    struct Node psn_Node;        // +0 ln_Name is the public name
    struct Screen *psn_Screen;   // +14
    UWORD psn_Flags;             // +18 PSNF_*
    WORD psn_Size;               // +20
    WORD psn_VisitorCount;       // +22 windows open on it by name
    struct Task *psn_SigTask;    // +24 told when the last visitor leaves
    UBYTE psn_SigBit;            // +28
};

// Screen notification: what a registered port receives (StartScreenNotifyTagList).
struct ScreenNotifyMessage {
    struct Message snm_Message;  // +0
    ULONG snm_Class;             // +20 SNOTIFY_*
    ULONG snm_Code;              // +24
    struct Screen *snm_Object;   // +28 the screen
    APTR snm_UserData;           // +32
    APTR snm_Request;            // +36 the registration
    ULONG snm_Reserved[5];       // +40
};
TAVRO_PACK_END
TAVRO_LAYOUT(DrawInfo, 50);
TAVRO_OFFSET(DrawInfo, dri_Pens, 4);
TAVRO_OFFSET(DrawInfo, dri_Font, 8);
TAVRO_OFFSET(DrawInfo, dri_Depth, 12);
TAVRO_OFFSET(DrawInfo, dri_Flags, 18);
TAVRO_OFFSET(Screen, LeftEdge, 8);
TAVRO_OFFSET(Screen, Width, 12);
TAVRO_OFFSET(Screen, MouseY, 16);
TAVRO_OFFSET(Screen, MouseX, 18);
TAVRO_OFFSET(Screen, Flags, 20);
TAVRO_OFFSET(Screen, Title, 22);
TAVRO_OFFSET(Screen, BarHeight, 30);
TAVRO_OFFSET(Screen, WBorTop, 35);
TAVRO_OFFSET(Screen, WBorLeft, 36);
TAVRO_OFFSET(Screen, WBorRight, 37);
TAVRO_OFFSET(Screen, WBorBottom, 38);
TAVRO_OFFSET(Screen, Font, 40);
TAVRO_OFFSET(Screen, ViewPort, 44);
TAVRO_OFFSET(Screen, RastPort, 84);
TAVRO_OFFSET(Screen, RastPort.RP_User, 150);
TAVRO_OFFSET(Screen, BitMap, 184);
TAVRO_OFFSET(Screen, LayerInfo, 224);
TAVRO_OFFSET(Screen, FirstGadget, 330);
TAVRO_OFFSET(Screen, UserData, 346);
TAVRO_OFFSET(Screen, SpriteXFactor, 434);
TAVRO_OFFSET(Screen, SpriteYFactor, 436);
TAVRO_LAYOUT(Screen, 440);
TAVRO_OFFSET(NewScreen, Depth, 8);
TAVRO_OFFSET(NewScreen, ViewModes, 12);
TAVRO_OFFSET(NewScreen, Type, 14);
TAVRO_LAYOUT(NewScreen, 32);
TAVRO_OFFSET(ExtNewScreen, Extension, 32);
TAVRO_LAYOUT(ExtNewScreen, 36);
TAVRO_LAYOUT(PubScreenNode, 30);
TAVRO_LAYOUT(ScreenNotifyMessage, 60);

// Draw info
#define DRI_VERSION 3
#define DRIF_NEWLOOK 0x00000001
#define DRIF_DIRECTCOLOR 0x00000002 // the screen is deeper than 8 planes
// Indexes into dri_Pens
#define DETAILPEN 0
#define BLOCKPEN 1
#define TEXTPEN 2
#define SHINEPEN 3
#define SHADOWPEN 4
#define FILLPEN 5
#define FILLTEXTPEN 6
#define BACKGROUNDPEN 7
#define HIGHLIGHTTEXTPEN 8
#define BARDETAILPEN 9
#define BARBLOCKPEN 10
#define BARTRIMPEN 11
// Pens 12-41 exist from DRI_VERSION 3 on; these are the ones given a meaning.
#define SELECTPEN 30     // marks a selection
#define HALFSHINEPEN 40  // between shine and background
#define HALFSHADOWPEN 41 // between shadow and background
#define NUMDRIPENS 42

// Screen types (low four bits of Screen.Flags and NewScreen.Type)
#define DESKTOPSCREEN 0x0001
#define PUBLICSCREEN 0x0002
#define CUSTOMSCREEN 0x000F
#define SCREENTYPE 0x000F
// Screen flags
#define SHOWTITLE 0x0010
#define BEEPING 0x0020
#define CUSTOMBITMAP 0x0040
#define SCREENBEHIND 0x0080
#define SCREENQUIET 0x0100
#define SCREENHIRES 0x0200
#define PENSHARED 0x0400
#define NS_EXTENDED 0x1000
#define AUTOSCROLL 0x4000

// The default desktop screen's public name.
#define DESKTOP_SCREEN_NAME "Quarn"

// Public screen node flags and PubScreenStatus
#define PSNF_PRIVATE 0x0001
#define MAXPUBSCREENNAME 139

// Screen tags (OpenScreenWithTags)
#define SA_Dummy (TAG_USER + 32)
#define SA_Left (SA_Dummy + 0x0001)
#define SA_Top (SA_Dummy + 0x0002)
#define SA_Width (SA_Dummy + 0x0003)
#define SA_Height (SA_Dummy + 0x0004)
#define SA_Depth (SA_Dummy + 0x0005)
#define SA_DetailPen (SA_Dummy + 0x0006)
#define SA_BlockPen (SA_Dummy + 0x0007)
#define SA_Title (SA_Dummy + 0x0008)
#define SA_Colors (SA_Dummy + 0x0009)       // ColorSpec array ended by index -1
#define SA_ErrorCode (SA_Dummy + 0x000A)    // ULONG *: OSERR_*
#define SA_Font (SA_Dummy + 0x000B)
#define SA_SysFont (SA_Dummy + 0x000C)      // 0: fixed system font, 1: preferred font
#define SA_Type (SA_Dummy + 0x000D)
#define SA_BitMap (SA_Dummy + 0x000E)
#define SA_PubName (SA_Dummy + 0x000F)
#define SA_PubSig (SA_Dummy + 0x0010)
#define SA_PubTask (SA_Dummy + 0x0011)
#define SA_DisplayID (SA_Dummy + 0x0012)
#define SA_DClip (SA_Dummy + 0x0013)
#define SA_Overscan (SA_Dummy + 0x0014)
#define SA_ShowTitle (SA_Dummy + 0x0016)
#define SA_Behind (SA_Dummy + 0x0017)
#define SA_Quiet (SA_Dummy + 0x0018)
#define SA_AutoScroll (SA_Dummy + 0x0019)
#define SA_Pens (SA_Dummy + 0x001A)         // UWORD array ended by ~0
#define SA_FullPalette (SA_Dummy + 0x001B)
#define SA_ColorMapEntries (SA_Dummy + 0x001C)
#define SA_Parent (SA_Dummy + 0x001D)
#define SA_Draggable (SA_Dummy + 0x001E)
#define SA_Exclusive (SA_Dummy + 0x001F)
#define SA_SharePens (SA_Dummy + 0x0020)
#define SA_BackFill (SA_Dummy + 0x0021)
#define SA_Interleaved (SA_Dummy + 0x0022)
#define SA_Colors32 (SA_Dummy + 0x0023)
#define SA_VideoControl (SA_Dummy + 0x0024)
#define SA_FrontChild (SA_Dummy + 0x0025)
#define SA_BackChild (SA_Dummy + 0x0026)
#define SA_LikeDesktop (SA_Dummy + 0x0027)  // size, depth, mode and pens of the desktop screen
#define SA_MinimizeISG (SA_Dummy + 0x0029)
#define SA_Compositing (SA_Dummy + 0x002F)  // GetScreenAttr: the screen is composited

// OSERR_* results through SA_ErrorCode
#define OSERR_NOMONITOR 1
#define OSERR_NOCHIPS 2
#define OSERR_NOMEM 3
#define OSERR_NOCHIPMEM 4
#define OSERR_PUBNOTUNIQUE 5
#define OSERR_UNKNOWNMODE 6
#define OSERR_TOODEEP 7
#define OSERR_ATTACHFAIL 8
#define OSERR_NOTAVAILABLE 9

// SA_Overscan values
#define OSCAN_TEXT 1
#define OSCAN_STANDARD 2
#define OSCAN_MAX 3
#define OSCAN_VIDEO 4

// Screen notification classes (snm_Class; or-ed together as SNA_Notify), and the
// StartScreenNotifyTagList tags. For the desktop screen's closing, snm_Code says whether it
// closed (0: it did not).
#define SNOTIFY_AFTER_OPENDESKTOP 0x00000004
#define SNOTIFY_BEFORE_CLOSEDESKTOP 0x00000008
#define SNOTIFY_AFTER_OPENSCREEN 0x00000010
#define SNOTIFY_BEFORE_CLOSESCREEN 0x00000020
#define SNOTIFY_AFTER_CLOSESCREEN 0x00000040
#define SNOTIFY_PUBSCREENSTATE 0x00000080
#define SNOTIFY_AFTER_CLOSEDESKTOP 0x00004000
#define SNOTIFY_WAIT_REPLY 0x00008000 // the event waits for every registered port's reply
#define SNA_Dummy (TAG_USER + 0x56000)
#define SNA_PubName (SNA_Dummy + 0x01)  // a screen by name; NULL means all screens
#define SNA_Notify (SNA_Dummy + 0x02)   // SNOTIFY_* classes wanted
#define SNA_UserData (SNA_Dummy + 0x03)
#define SNA_SigTask (SNA_Dummy + 0x04)
#define SNA_SigBit (SNA_Dummy + 0x05)
#define SNA_MsgPort (SNA_Dummy + 0x06)
#define SNA_Priority (SNA_Dummy + 0x07)
#define SNA_Hook (SNA_Dummy + 0x08)

// SA_Colors entries
struct ColorSpec {
    WORD ColorIndex; // -1 ends the array
    UWORD Red, Green, Blue;
};
TAVRO_LAYOUT(ColorSpec, 8);

#endif
