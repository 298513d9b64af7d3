#ifndef DESKTOP_DESKTOP_H
#define DESKTOP_DESKTOP_H
// Disk objects (the records of ".info" files) and the desktop's argument records.
#include <exec/types.h>
#include <exec/ports.h>
#include <intuition/intuition.h>
#include <dos/dos.h>

// do_Type
#define WBDISK 1
#define WBDRAWER 2
#define WBTOOL 3
#define WBPROJECT 4
#define WBGARBAGE 5
#define WBDEVICE 6
#define WBKICK 7
#define WBAPPICON 8

#define WB_DISKMAGIC 0xE310
#define WB_DISKVERSION 1
#define NO_ICON_POSITION ((LONG)0x80000000)

// dd_Flags and dd_ViewModes
#define DDFLAGS_SHOWDEFAULT 0
#define DDFLAGS_SHOWICONS 1
#define DDFLAGS_SHOWALL 2
#define DDVM_BYDEFAULT 0
#define DDVM_BYICON 1
#define DDVM_BYNAME 2
#define DDVM_BYDATE 3
#define DDVM_BYSIZE 4
#define DDVM_BYTYPE 5

TAVRO_PACK_BEGIN
struct DrawerData {
    struct NewWindow dd_NewWindow; // +0 the drawer window's box
    LONG dd_CurrentX;              // +48 scroll position of the view
    LONG dd_CurrentY;              // +52
    ULONG dd_Flags;                // +56 DDFLAGS_*
    UWORD dd_ViewModes;            // +60 DDVM_*
};

struct DiskObject {
    UWORD do_Magic;                // +0 WB_DISKMAGIC
    UWORD do_Version;              // +2
    struct Gadget do_Gadget;       // +4 size, flags; GadgetRender/SelectRender hold the images
    UBYTE do_Type;                 // +48 WB*
    UBYTE do_Pad;
    STRPTR do_DefaultTool;         // +50
    STRPTR *do_ToolTypes;          // +54 "NAME=value" texts, NULL-terminated
    LONG do_CurrentX;              // +58 NO_ICON_POSITION when the desktop places it
    LONG do_CurrentY;              // +62
    struct DrawerData *do_DrawerData; // +66 disks, drawers and garbage only
    STRPTR do_ToolWindow;          // +70
    LONG do_StackSize;             // +74
};

// One object handed to a program by the desktop: its drawer and its name in it.
struct WBArg {
    BPTR wa_Lock;                  // +0
    STRPTR wa_Name;                // +4
};
TAVRO_PACK_END

TAVRO_LAYOUT(DrawerData, 62);
TAVRO_OFFSET(DrawerData, dd_CurrentX, 48);
TAVRO_OFFSET(DrawerData, dd_Flags, 56);
TAVRO_OFFSET(DrawerData, dd_ViewModes, 60);
TAVRO_LAYOUT(DiskObject, 78);
TAVRO_OFFSET(DiskObject, do_Gadget, 4);
TAVRO_OFFSET(DiskObject, do_Type, 48);
TAVRO_OFFSET(DiskObject, do_DefaultTool, 50);
TAVRO_OFFSET(DiskObject, do_ToolTypes, 54);
TAVRO_OFFSET(DiskObject, do_CurrentX, 58);
TAVRO_OFFSET(DiskObject, do_DrawerData, 66);
TAVRO_OFFSET(DiskObject, do_StackSize, 74);
TAVRO_LAYOUT(WBArg, 8);

// What the desktop sends to the port of an app window, app icon or app menu item.
#define AMTYPE_APPWINDOW 7   // objects dropped on an app window (or one of its drop zones)
#define AMTYPE_APPICON 8     // objects dropped on an app icon, or none: a double click
#define AMTYPE_APPMENUITEM 9 // the item picked, with the objects selected then

#define AM_VERSION 1

TAVRO_PACK_BEGIN
struct AppMessage {
    struct Message am_Message; // +0
    UWORD am_Type;             // +20 AMTYPE_*
    ULONG am_UserData;         // +22 as registered
    ULONG am_ID;               // +26 as registered
    LONG am_NumArgs;           // +30 objects in am_ArgList
    struct WBArg *am_ArgList;  // +34 each a lock on its drawer and its name there
    UWORD am_Version;          // +38 AM_VERSION
    UWORD am_Class;            // +40 0
    WORD am_MouseX;            // +42 the drop's place in the window (app windows)
    WORD am_MouseY;            // +44
    ULONG am_Seconds;          // +46 when it happened
    ULONG am_Micros;           // +50
    ULONG am_DropZoneID;       // +54 the drop zone hit (app windows with zones), else 0
    ULONG am_DropZoneUserData; // +58
    ULONG am_Reserved[6];      // +62
};
TAVRO_PACK_END
TAVRO_LAYOUT(AppMessage, 86);
TAVRO_OFFSET(AppMessage, am_Type, 20);
TAVRO_OFFSET(AppMessage, am_ID, 26);
TAVRO_OFFSET(AppMessage, am_NumArgs, 30);
TAVRO_OFFSET(AppMessage, am_ArgList, 34);
TAVRO_OFFSET(AppMessage, am_MouseX, 42);
TAVRO_OFFSET(AppMessage, am_DropZoneID, 54);

// Handles of the registrations; their records are the desktop's own.
struct AppWindow;
struct AppIcon;
struct AppMenuItem;
struct AppWindowDropZone;

#endif
