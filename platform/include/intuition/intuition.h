#ifndef INTUITION_INTUITION_H
#define INTUITION_INTUITION_H
// The window system's records: gadgets, images, borders, texts, requesters, menus,
// windows and their messages, with the classic field positions programs read directly.
#include <exec/ports.h>
#include <graphics/gfx.h>
#include <graphics/rastport.h>
#include <graphics/clip.h>
#include <graphics/text.h>
#include <devices/inputevent.h>
#include <utility/tagitem.h>
#include <utility/hooks.h>

struct Screen;
struct Window;
struct StringExtend;

TAVRO_PACK_BEGIN
// A box: left, top, width, height.
struct IBox {
    WORD Left, Top, Width, Height;
};

struct IntuiText {
    UBYTE FrontPen, BackPen;     // +0
    UBYTE DrawMode;              // +2 JAM1/JAM2/COMPLEMENT
    WORD LeftEdge, TopEdge;      // +4 relative to the position drawn at
    struct TextAttr *ITextFont;  // +8 NULL: the rastport's font
    UBYTE *IText;                // +12
    struct IntuiText *NextText;  // +16
};

struct Border {
    WORD LeftEdge, TopEdge;      // +0
    UBYTE FrontPen, BackPen;     // +4
    UBYTE DrawMode;              // +6
    BYTE Count;                  // +7 pairs in XY
    WORD *XY;                    // +8
    struct Border *NextBorder;   // +12
};

// An old-style image: planar data, or the record at the start of every image object.
struct Image {
    WORD LeftEdge, TopEdge;      // +0
    WORD Width, Height;          // +4
    WORD Depth;                  // +8 CUSTOMIMAGEDEPTH marks an image object
    UWORD *ImageData;            // +10 plane after plane, rows of whole words
    UBYTE PlanePick, PlaneOnOff; // +14
    struct Image *NextImage;     // +16
};

struct Gadget {
    struct Gadget *NextGadget;   // +0
    WORD LeftEdge, TopEdge;      // +4 relative to the right/bottom with GFLG_REL*
    WORD Width, Height;          // +8
    UWORD Flags;                 // +12 GFLG_*
    UWORD Activation;            // +14 GACT_*
    UWORD GadgetType;            // +16 GTYP_*
    APTR GadgetRender;           // +18 Image or Border
    APTR SelectRender;           // +22
    struct IntuiText *GadgetText;// +26
    LONG MutualExclude;          // +30
    APTR SpecialInfo;            // +34 PropInfo or StringInfo
    UWORD GadgetID;              // +38
    APTR UserData;               // +40
};
struct ExtGadget {
    struct ExtGadget *NextGadget;
    WORD LeftEdge, TopEdge;
    WORD Width, Height;
    UWORD Flags;
    UWORD Activation;
    UWORD GadgetType;
    APTR GadgetRender;
    APTR SelectRender;
    struct IntuiText *GadgetText;
    LONG MutualExclude;
    APTR SpecialInfo;
    UWORD GadgetID;
    APTR UserData;
    ULONG MoreFlags;             // +44 GMORE_*
    WORD BoundsLeftEdge, BoundsTopEdge; // +48 GMORE_BOUNDS
    WORD BoundsWidth, BoundsHeight;     // +52
};

// A proportional gadget's state; pots and bodies are 16-bit fractions of MAXPOT/MAXBODY.
struct PropInfo {
    UWORD Flags;                 // +0 PROPF_* (AUTOKNOB, FREEHORIZ ...)
    UWORD HorizPot, VertPot;     // +2 knob position
    UWORD HorizBody, VertBody;   // +6 knob size
    UWORD CWidth, CHeight;       // +10 container size (kept by the window system)
    UWORD HPotRes, VPotRes;      // +14
    UWORD LeftBorder, TopBorder; // +18
};

// A string gadget's text and cursor.
struct StringInfo {
    STRPTR Buffer;               // +0 the text, NUL terminated
    STRPTR UndoBuffer;           // +4 the text as it was when editing began
    WORD BufferPos;              // +8 cursor
    WORD MaxChars;               // +10 buffer size, including the NUL
    WORD DispPos;                // +12 first character shown
    WORD UndoPos;                // +14
    WORD NumChars;               // +16
    WORD DispCount;              // +18 characters shown
    WORD CLeft, CTop;            // +20
    struct StringExtend *Extension; // +24 GFLG_STRINGEXTEND
    LONG LongInt;                // +28 GACT_LONGINT
    struct KeyMap *AltKeyMap;    // +32
};

struct Requester {
    struct Requester *OlderRequest; // +0
    WORD LeftEdge, TopEdge;      // +4
    WORD Width, Height;          // +8
    WORD RelLeft, RelTop;        // +12 POINTREL
    struct Gadget *ReqGadget;    // +16
    struct Border *ReqBorder;    // +20
    struct IntuiText *ReqText;   // +24
    UWORD Flags;                 // +28
    UBYTE BackFill;              // +30
    UBYTE ReqPad0;               // +31
    struct Layer *ReqLayer;      // +32
    UBYTE ReqPad1[32];           // +36
    struct BitMap *ImageBMap;    // +68 PREDRAWN
    struct Window *RWindow;      // +72
    struct Image *ReqImage;      // +76 USEREQIMAGE
    UBYTE ReqPad2[32];           // +80
};

struct MenuItem {
    struct MenuItem *NextItem;   // +0
    WORD LeftEdge, TopEdge;      // +4
    WORD Width, Height;          // +8
    UWORD Flags;                 // +12 CHECKIT, ITEMTEXT ...
    LONG MutualExclude;          // +14
    APTR ItemFill;               // +18 IntuiText or Image
    APTR SelectFill;             // +22
    BYTE Command;                // +26 command-key shortcut
    BYTE MenuItemPad;            // +27
    struct MenuItem *SubItem;    // +28
    UWORD NextSelect;            // +32 menu number of the next item picked, MENUNULL ends
};
struct Menu {
    struct Menu *NextMenu;       // +0
    WORD LeftEdge, TopEdge;      // +4
    WORD Width, Height;          // +8
    UWORD Flags;                 // +12 MENUENABLED, MIDRAWN
    BYTE *MenuName;              // +14
    struct MenuItem *FirstItem;  // +18
    WORD JazzX, JazzY, BeatX, BeatY; // +22
};

struct Window {
    struct Window *NextWindow;   // +0 the screen's windows
    WORD LeftEdge, TopEdge;      // +4 on the screen
    WORD Width, Height;          // +8
    WORD MouseY, MouseX;         // +12 pointer, relative to the window
    WORD MinWidth, MinHeight;    // +16
    UWORD MaxWidth, MaxHeight;   // +20
    ULONG Flags;                 // +24 WFLG_*
    struct Menu *MenuStrip;      // +28
    UBYTE *Title;                // +32
    struct Requester *FirstRequest; // +36
    struct Requester *DMRequest; // +40
    WORD ReqCount;               // +44
    struct Screen *WScreen;      // +46
    struct RastPort *RPort;      // +50
    BYTE BorderLeft, BorderTop, BorderRight, BorderBottom; // +54
    struct RastPort *BorderRPort;// +58
    struct Gadget *FirstGadget;  // +62
    struct Window *Parent, *Descendant; // +66
    UWORD *Pointer;              // +74
    BYTE PtrHeight, PtrWidth;    // +78
    BYTE XOffset, YOffset;       // +80
    ULONG IDCMPFlags;            // +82
    struct MsgPort *UserPort;    // +86 may be shared by several windows
    struct MsgPort *WindowPort;  // +90 replies come back here
    struct IntuiMessage *MessageKey; // +94
    UBYTE DetailPen, BlockPen;   // +98
    struct Image *CheckMark;     // +100
    UBYTE *ScreenTitle;          // +104
    WORD GZZMouseX, GZZMouseY;   // +108
    WORD GZZWidth, GZZHeight;    // +112
    UBYTE *ExtData;              // +116
    BYTE *UserData;              // +120
    struct Layer *WLayer;        // +124
    struct TextFont *IFont;      // +128
    ULONG MoreFlags;             // +132
};

struct NewWindow {
    WORD LeftEdge, TopEdge;      // +0
    WORD Width, Height;          // +4
    UBYTE DetailPen, BlockPen;   // +8
    ULONG IDCMPFlags;            // +10
    ULONG Flags;                 // +14
    struct Gadget *FirstGadget;  // +18
    struct Image *CheckMark;     // +22
    UBYTE *Title;                // +26
    struct Screen *Screen;       // +30
    struct BitMap *BitMap;       // +34
    WORD MinWidth, MinHeight;    // +38
    UWORD MaxWidth, MaxHeight;   // +42
    UWORD Type;                  // +46
};
struct ExtNewWindow {
    WORD LeftEdge, TopEdge;
    WORD Width, Height;
    UBYTE DetailPen, BlockPen;
    ULONG IDCMPFlags;
    ULONG Flags;
    struct Gadget *FirstGadget;
    struct Image *CheckMark;
    UBYTE *Title;
    struct Screen *Screen;
    struct BitMap *BitMap;
    WORD MinWidth, MinHeight;
    UWORD MaxWidth, MaxHeight;
    UWORD Type;
    struct TagItem *Extension;   // +48 WFLG_NW_EXTENDED
};

// What a window's port receives; programs copy its first 52 bytes.
struct IntuiMessage {
    struct Message ExecMessage;  // +0
    ULONG Class;                 // +20 IDCMP_*
    UWORD Code;                  // +24
    UWORD Qualifier;             // +26 IEQUALIFIER_*
    APTR IAddress;               // +28 gadget, previous-key data, wheel data, tag list ...
    WORD MouseX, MouseY;         // +32 relative to the window
    ULONG Seconds, Micros;       // +36
    struct Window *IDCMPWindow;  // +44
    struct IntuiMessage *SpecialLink; // +48
};
struct ExtIntuiMessage {
    struct IntuiMessage eim_IntuiMessage;
    APTR eim_TabletData;         // +52
};

// IDCMP_EXTENDEDMOUSE: Code has IMSGCODE_INTUIWHEELDATA, IAddress points at this.
struct IntuiWheelData {
    UWORD Version;               // +0 INTUIWHEELDATA_VERSION
    UWORD Reserved;              // +2
    WORD WheelX;                 // +4 steps right (positive) or left
    WORD WheelY;                 // +6 steps down (positive) or up
};

// One block allocated under a remember key: AllocRemember links it in front of the key's
// chain, FreeRemember frees the chain's blocks (or forgets only the records).
struct RememberRecord {
    struct RememberRecord *NextRemember; // +0
    ULONG RememberSize;            // +4
    UBYTE *Memory;                 // +8
};
TAVRO_LAYOUT(RememberRecord, 12);

// EasyRequestArgs' description of a requester.
struct EasyStruct {
    ULONG es_StructSize;         // +0 sizeof(struct EasyStruct)
    ULONG es_Flags;              // +4
    CONST_STRPTR es_Title;       // +8 NULL: the window's or a default title
    CONST_STRPTR es_TextFormat;  // +12 formatted like RawDoFmt with the arguments
    CONST_STRPTR es_GadgetFormat;// +16 buttons separated by '|'
    struct Screen *es_Screen;    // +20 when there is no window
    struct TagItem *es_TagList;  // +24
};
TAVRO_PACK_END

TAVRO_LAYOUT(IBox, 8);
TAVRO_LAYOUT(IntuiText, 20);
TAVRO_OFFSET(IntuiText, LeftEdge, 4);
TAVRO_OFFSET(IntuiText, IText, 12);
TAVRO_LAYOUT(Border, 16);
TAVRO_LAYOUT(Image, 20);
TAVRO_OFFSET(Image, ImageData, 10);
TAVRO_OFFSET(Image, NextImage, 16);
TAVRO_LAYOUT(Gadget, 44);
TAVRO_OFFSET(Gadget, LeftEdge, 4);
TAVRO_OFFSET(Gadget, Flags, 12);
TAVRO_OFFSET(Gadget, Activation, 14);
TAVRO_OFFSET(Gadget, GadgetType, 16);
TAVRO_OFFSET(Gadget, SpecialInfo, 34);
TAVRO_OFFSET(Gadget, GadgetID, 38);
TAVRO_OFFSET(Gadget, UserData, 40);
TAVRO_LAYOUT(ExtGadget, 56);
TAVRO_OFFSET(ExtGadget, MoreFlags, 44);
TAVRO_LAYOUT(PropInfo, 22);
TAVRO_LAYOUT(StringInfo, 36);
TAVRO_OFFSET(StringInfo, BufferPos, 8);
TAVRO_OFFSET(StringInfo, DispPos, 12);
TAVRO_OFFSET(StringInfo, Extension, 24);
TAVRO_LAYOUT(Requester, 112);
TAVRO_OFFSET(Requester, ReqLayer, 32);
TAVRO_OFFSET(Requester, RWindow, 72);
TAVRO_LAYOUT(MenuItem, 34);
TAVRO_OFFSET(MenuItem, Flags, 12);
TAVRO_OFFSET(MenuItem, Command, 26);
TAVRO_OFFSET(MenuItem, NextSelect, 32);
TAVRO_LAYOUT(Menu, 30);
TAVRO_OFFSET(Window, MouseY, 12);
TAVRO_OFFSET(Window, Flags, 24);
TAVRO_OFFSET(Window, WScreen, 46);
TAVRO_OFFSET(Window, RPort, 50);
TAVRO_OFFSET(Window, BorderLeft, 54);
TAVRO_OFFSET(Window, FirstGadget, 62);
TAVRO_OFFSET(Window, IDCMPFlags, 82);
TAVRO_OFFSET(Window, UserPort, 86);
TAVRO_OFFSET(Window, WLayer, 124);
TAVRO_LAYOUT(Window, 136);
TAVRO_LAYOUT(NewWindow, 48);
TAVRO_LAYOUT(ExtNewWindow, 52);
TAVRO_LAYOUT(IntuiMessage, 52);
TAVRO_OFFSET(IntuiMessage, Class, 20);
TAVRO_OFFSET(IntuiMessage, Code, 24);
TAVRO_OFFSET(IntuiMessage, Qualifier, 26);
TAVRO_OFFSET(IntuiMessage, IAddress, 28);
TAVRO_OFFSET(IntuiMessage, MouseX, 32);
TAVRO_OFFSET(IntuiMessage, Seconds, 36);
TAVRO_OFFSET(IntuiMessage, IDCMPWindow, 44);
TAVRO_LAYOUT(ExtIntuiMessage, 56);
TAVRO_LAYOUT(IntuiWheelData, 8);
TAVRO_LAYOUT(EasyStruct, 28);

// Gadget.Flags
#define GFLG_GADGHIGHBITS 0x0003
#define GFLG_GADGHCOMP 0x0000  // selected: complemented
#define GFLG_GADGHBOX 0x0001
#define GFLG_GADGHIMAGE 0x0002 // selected: SelectRender
#define GFLG_GADGHNONE 0x0003  // no highlighting
#define GFLG_GADGIMAGE 0x0004  // GadgetRender is an Image (else a Border)
#define GFLG_RELBOTTOM 0x0008
#define GFLG_RELRIGHT 0x0010
#define GFLG_RELWIDTH 0x0020
#define GFLG_RELHEIGHT 0x0040
#define GFLG_SELECTED 0x0080
#define GFLG_DISABLED 0x0100
#define GFLG_TABCYCLE 0x0200
#define GFLG_STRINGEXTEND 0x0400
#define GFLG_IMAGEDISABLE 0x0800
#define GFLG_LABELMASK 0x3000
#define GFLG_LABELITEXT 0x0000
#define GFLG_LABELSTRING 0x1000
#define GFLG_LABELIMAGE 0x2000
#define GFLG_RELSPECIAL 0x4000 // the gadget places itself (GM_LAYOUT)
#define GFLG_EXTENDED 0x8000   // an ExtGadget
// Gadget.Activation
#define GACT_RELVERIFY 0x0001  // report the release inside the gadget
#define GACT_IMMEDIATE 0x0002  // report the press
#define GACT_ENDGADGET 0x0004
#define GACT_FOLLOWMOUSE 0x0008
#define GACT_RIGHTBORDER 0x0010
#define GACT_LEFTBORDER 0x0020
#define GACT_TOPBORDER 0x0040
#define GACT_BOTTOMBORDER 0x0080
#define GACT_BORDERSNIFF 0x8000
#define GACT_TOGGLESELECT 0x0100
#define GACT_BOOLEXTEND 0x2000
#define GACT_STRINGLEFT 0x0000
#define GACT_STRINGCENTER 0x0200
#define GACT_STRINGRIGHT 0x0400
#define GACT_LONGINT 0x0800
#define GACT_ALTKEYMAP 0x1000
#define GACT_STRINGEXTEND 0x2000
#define GACT_ACTIVEGADGET 0x4000
// Gadget.GadgetType
#define GTYP_GADGETTYPE 0xFC00
#define GTYP_SCRGADGET 0x4000
#define GTYP_GZZGADGET 0x2000
#define GTYP_REQGADGET 0x1000
#define GTYP_SYSGADGET 0x8000
#define GTYP_SYSTYPEMASK 0x00F0
#define GTYP_SIZING 0x0010
#define GTYP_WDRAGGING 0x0020
#define GTYP_SDRAGGING 0x0030
#define GTYP_WDEPTH 0x0040
#define GTYP_SDEPTH 0x0050
#define GTYP_WZOOM 0x0060
#define GTYP_CLOSE 0x0080
#define GTYP_GTYPEMASK 0x0007
#define GTYP_BOOLGADGET 0x0001
#define GTYP_PROPGADGET 0x0003
#define GTYP_STRGADGET 0x0004
#define GTYP_CUSTOMGADGET 0x0005 // an object of a gadget class
// ExtGadget.MoreFlags
#define GMORE_BOUNDS 0x00000001
#define GMORE_GADGETHELP 0x00000002
#define GMORE_SCROLLRASTER 0x00000004
#define GMORE_TITLEBARGADGET 0x00000008 // placed in the title bar by the window system

// PropInfo.Flags
#define AUTOKNOB 0x0001
#define FREEHORIZ 0x0002
#define FREEVERT 0x0004
#define PROPBORDERLESS 0x0008
#define PROPNEWLOOK 0x0010
#define KNOBHIT 0x0100
#define KNOBHMIN 6
#define KNOBVMIN 4
#define MAXBODY 0xFFFF
#define MAXPOT 0xFFFF

// Image.Depth of an image object
#define CUSTOMIMAGEDEPTH (-1)

// Requester.Flags
#define POINTREL 0x0001
#define PREDRAWN 0x0002
#define NOISYREQ 0x0004
#define SIMPLEREQ 0x0010
#define USEREQIMAGE 0x0020
#define NOREQBACKFILL 0x0040
#define REQOFFWINDOW 0x1000
#define REQACTIVE 0x2000
#define SYSREQUEST 0x4000
#define DEFERREFRESH 0x8000

// Menu.Flags and MenuItem.Flags
#define MENUENABLED 0x0001
#define MIDRAWN 0x0100
#define CHECKIT 0x0001
#define ITEMTEXT 0x0002
#define COMMSEQ 0x0004
#define MENUTOGGLE 0x0008
#define ITEMENABLED 0x0010
#define HIGHFLAGS 0x00C0
#define HIGHIMAGE 0x0000
#define HIGHCOMP 0x0040
#define HIGHBOX 0x0080
#define HIGHNONE 0x00C0
#define CHECKED 0x0100
#define ISDRAWN 0x1000
#define HIGHITEM 0x2000
#define MENUTOGGLED 0x4000
// Menu numbers: menu in bits 0-4, item in 5-10, sub-item in 11-15.
#define MENUNULL 0xFFFF
#define NOMENU 0x001F
#define NOITEM 0x003F
#define NOSUB 0x001F
#define MENUNUM(n) ((n) & 0x1F)
#define ITEMNUM(n) (((n) >> 5) & 0x003F)
#define SUBNUM(n) (((n) >> 11) & 0x001F)
#define SHIFTMENU(n) ((n) & 0x1F)
#define SHIFTITEM(n) (((n) & 0x3F) << 5)
#define SHIFTSUB(n) (((n) & 0x1F) << 11)
#define FULLMENUNUM(menu, item, sub) (SHIFTSUB(sub) | SHIFTITEM(item) | SHIFTMENU(menu))
#define CHECKWIDTH 19
#define COMMWIDTH 27
#define LOWCHECKWIDTH 13
#define LOWCOMMWIDTH 16

// Window.Flags
#define WFLG_SIZEGADGET 0x00000001
#define WFLG_DRAGBAR 0x00000002
#define WFLG_DEPTHGADGET 0x00000004
#define WFLG_CLOSEGADGET 0x00000008
#define WFLG_SIZEBRIGHT 0x00000010
#define WFLG_SIZEBBOTTOM 0x00000020
#define WFLG_REFRESHBITS 0x000000C0
#define WFLG_SMART_REFRESH 0x00000000
#define WFLG_SIMPLE_REFRESH 0x00000040
#define WFLG_SUPER_BITMAP 0x00000080
#define WFLG_OTHER_REFRESH 0x000000C0
#define WFLG_BACKDROP 0x00000100
#define WFLG_REPORTMOUSE 0x00000200
#define WFLG_GIMMEZEROZERO 0x00000400
#define WFLG_BORDERLESS 0x00000800
#define WFLG_ACTIVATE 0x00001000
#define WFLG_WINDOWACTIVE 0x00002000
#define WFLG_INREQUEST 0x00004000
#define WFLG_MENUSTATE 0x00008000
#define WFLG_RMBTRAP 0x00010000
#define WFLG_NOCAREREFRESH 0x00020000
#define WFLG_NW_EXTENDED 0x00040000
#define WFLG_NEWLOOKMENUS 0x00200000
#define WFLG_WINDOWREFRESH 0x01000000
#define WFLG_DESKTOPWINDOW 0x02000000
#define WFLG_WINDOWTICKED 0x04000000
#define WFLG_VISITOR 0x08000000
#define WFLG_ZOOMED 0x10000000
#define WFLG_HASZOOM 0x20000000

// IDCMP classes
#define IDCMP_SIZEVERIFY 0x00000001
#define IDCMP_NEWSIZE 0x00000002
#define IDCMP_REFRESHWINDOW 0x00000004
#define IDCMP_MOUSEBUTTONS 0x00000008
#define IDCMP_MOUSEMOVE 0x00000010
#define IDCMP_GADGETDOWN 0x00000020
#define IDCMP_GADGETUP 0x00000040
#define IDCMP_REQSET 0x00000080
#define IDCMP_MENUPICK 0x00000100
#define IDCMP_CLOSEWINDOW 0x00000200
#define IDCMP_RAWKEY 0x00000400
#define IDCMP_REQVERIFY 0x00000800
#define IDCMP_REQCLEAR 0x00001000
#define IDCMP_MENUVERIFY 0x00002000
#define IDCMP_NEWPREFS 0x00004000
#define IDCMP_DISKINSERTED 0x00008000
#define IDCMP_DISKREMOVED 0x00010000
#define IDCMP_DESKTOPMESSAGE 0x00020000
#define IDCMP_ACTIVEWINDOW 0x00040000
#define IDCMP_INACTIVEWINDOW 0x00080000
#define IDCMP_DELTAMOVE 0x00100000
#define IDCMP_VANILLAKEY 0x00200000
#define IDCMP_INTUITICKS 0x00400000
#define IDCMP_IDCMPUPDATE 0x00800000 // IAddress: the gadget's attribute tag list
#define IDCMP_MENUHELP 0x01000000
#define IDCMP_CHANGEWINDOW 0x02000000
#define IDCMP_GADGETHELP 0x04000000
#define IDCMP_EXTENDEDMOUSE 0x08000000
#define IDCMP_LONELYMESSAGE 0x80000000
// IDCMP_CHANGEWINDOW codes
#define CWCODE_MOVESIZE 0x0000
#define CWCODE_DEPTH 0x0001
// Mouse-button codes of IDCMP_MOUSEBUTTONS
#define SELECTDOWN (IECODE_LBUTTON)
#define SELECTUP (IECODE_LBUTTON | IECODE_UP_PREFIX)
#define MENUDOWN (IECODE_RBUTTON)
#define MENUUP (IECODE_RBUTTON | IECODE_UP_PREFIX)
#define MIDDLEDOWN (IECODE_MBUTTON)
#define MIDDLEUP (IECODE_MBUTTON | IECODE_UP_PREFIX)
// IDCMP_EXTENDEDMOUSE
#define IMSGCODE_INTUIWHEELDATA 0x8000
#define INTUIWHEELDATA_VERSION 1

// Window tags (OpenWindowTagList)
#define WA_Dummy (TAG_USER + 99)
#define WA_Left (WA_Dummy + 0x01)
#define WA_Top (WA_Dummy + 0x02)
#define WA_Width (WA_Dummy + 0x03)
#define WA_Height (WA_Dummy + 0x04)
#define WA_DetailPen (WA_Dummy + 0x05)
#define WA_BlockPen (WA_Dummy + 0x06)
#define WA_IDCMP (WA_Dummy + 0x07)
#define WA_Flags (WA_Dummy + 0x08)
#define WA_Gadgets (WA_Dummy + 0x09)
#define WA_Checkmark (WA_Dummy + 0x0A)
#define WA_Title (WA_Dummy + 0x0B)
#define WA_ScreenTitle (WA_Dummy + 0x0C)
#define WA_CustomScreen (WA_Dummy + 0x0D)
#define WA_SuperBitMap (WA_Dummy + 0x0E)
#define WA_MinWidth (WA_Dummy + 0x0F)
#define WA_MinHeight (WA_Dummy + 0x10)
#define WA_MaxWidth (WA_Dummy + 0x11)
#define WA_MaxHeight (WA_Dummy + 0x12)
#define WA_InnerWidth (WA_Dummy + 0x13)
#define WA_InnerHeight (WA_Dummy + 0x14)
#define WA_PubScreenName (WA_Dummy + 0x15)
#define WA_PubScreen (WA_Dummy + 0x16)
#define WA_PubScreenFallBack (WA_Dummy + 0x17)
#define WA_WindowName (WA_Dummy + 0x18)
#define WA_Colors (WA_Dummy + 0x19)
#define WA_Zoom (WA_Dummy + 0x1A)     // WORD[4]: the other left, top, width, height
#define WA_MouseQueue (WA_Dummy + 0x1B)
#define WA_BackFill (WA_Dummy + 0x1C)
#define WA_RptQueue (WA_Dummy + 0x1D)
#define WA_SizeGadget (WA_Dummy + 0x1E)
#define WA_DragBar (WA_Dummy + 0x1F)
#define WA_DepthGadget (WA_Dummy + 0x20)
#define WA_CloseGadget (WA_Dummy + 0x21)
#define WA_Backdrop (WA_Dummy + 0x22)
#define WA_ReportMouse (WA_Dummy + 0x23)
#define WA_NoCareRefresh (WA_Dummy + 0x24)
#define WA_Borderless (WA_Dummy + 0x25)
#define WA_Activate (WA_Dummy + 0x26)
#define WA_RMBTrap (WA_Dummy + 0x27)
#define WA_DesktopWindow (WA_Dummy + 0x28)
#define WA_SimpleRefresh (WA_Dummy + 0x29)
#define WA_SmartRefresh (WA_Dummy + 0x2A)
#define WA_SizeBRight (WA_Dummy + 0x2B)
#define WA_SizeBBottom (WA_Dummy + 0x2C)
#define WA_AutoAdjust (WA_Dummy + 0x2D)
#define WA_GimmeZeroZero (WA_Dummy + 0x2E)
#define WA_MenuHelp (WA_Dummy + 0x2F)
#define WA_NewLookMenus (WA_Dummy + 0x30)
#define WA_CommandKey (WA_Dummy + 0x31)
#define WA_NotifyDepth (WA_Dummy + 0x32)
#define WA_Pointer (WA_Dummy + 0x34)      // a pointer object, NULL for the default
#define WA_BusyPointer (WA_Dummy + 0x35)
#define WA_PointerDelay (WA_Dummy + 0x36) // show the busy pointer only after a moment
#define WA_TabletMessages (WA_Dummy + 0x37)
#define WA_HelpGroup (WA_Dummy + 0x38)
#define WA_HelpGroupWindow (WA_Dummy + 0x39)
#define WA_PopUp (WA_Dummy + 0x3D)        // 0x800000A0: takes no activation or input from its parent
#define WA_Opaqueness (WA_Dummy + 0x4B)   // 0x800000AE: 0 clear to 255 opaque
#define WA_StayTop (WA_Dummy + 0x4D)      // 0x800000B0: kept in front of other windows

// SetWindowTitles: leave a title as it is.
#define TITLE_UNCHANGED ((CONST_STRPTR)~0UL)

// DrawImageState states
#define IDS_NORMAL 0
#define IDS_SELECTED 1
#define IDS_DISABLED 2
#define IDS_BUSY 3
#define IDS_INDETERMINATE 4
#define IDS_INACTIVENORMAL 5
#define IDS_INACTIVESELECTED 6
#define IDS_INACTIVEDISABLED 7
#define IDS_SELECTEDDISABLED 8

// Alert kinds for ShowAlert/ShowTimedAlert
#define RECOVERY_ALERT 0x00000000
#define DEADEND_ALERT 0x80000000

#include <intuition/screens.h>

#endif
