#ifndef CLASSES_WINDOW_H
#define CLASSES_WINDOW_H
// "window.class": a window built from a layout. WA_ tags given to the object go to the
// window when it opens.
#include <classes/rivet.h>
#include <intuition/intuition.h>

#define WINDOW_Dummy (TAG_USER + 0x05025000)
#define WINDOW_Window (WINDOW_Dummy + 0x0001)        // (get) the open window, or NULL
#define WINDOW_SigMask (WINDOW_Dummy + 0x0002)       // (get) the signals to wait for
#define WINDOW_MenuStrip (WINDOW_Dummy + 0x0003)     // struct Menu *
#define WINDOW_Layout (WINDOW_Dummy + 0x0005)        // the root layout (disposed with the window object)
#define WINDOW_UserData (WINDOW_Dummy + 0x0006)
#define WINDOW_IconifyGadget (WINDOW_Dummy + 0x000A) // BOOL
#define WINDOW_Icon (WINDOW_Dummy + 0x000B)          // struct DiskObject * shown while iconified
#define WINDOW_IconTitle (WINDOW_Dummy + 0x000C)
#define WINDOW_AppPort (WINDOW_Dummy + 0x000D)       // drops and icon clicks go there
#define WINDOW_Position (WINDOW_Dummy + 0x000E)      // WPOS_*
#define WINDOW_IDCMPHook (WINDOW_Dummy + 0x000F)     // called (hook, window object, IntuiMessage *)
#define WINDOW_IDCMPHookBits (WINDOW_Dummy + 0x0010) // the IDCMP classes the hook sees
#define WINDOW_AppWindow (WINDOW_Dummy + 0x0011)     // BOOL: register with the desktop; get: the registration while open
#define WINDOW_HintInfo (WINDOW_Dummy + 0x0012)      // struct HintInfo[], ended by hi_GadgetID -1
#define WINDOW_GadgetHelp (WINDOW_Dummy + 0x0013)    // BOOL: hints shown
#define WINDOW_Iconified (WINDOW_Dummy + 0x0014)     // (get)
#define WINDOW_HintText (WINDOW_Dummy + 0x0015)      // (get) the hint shown now, or NULL
#define WINDOW_InputHook (WINDOW_Dummy + 0x0016)     // called (hook, window object, IntuiMessage *) for every message
#define WINDOW_CharSet (WINDOW_Dummy + 0x0017)       // code set of the texts
#define WINDOW_BackFillName (WINDOW_Dummy + 0x001A)  // a picture file tiled behind the layout
#define WINDOW_AppIcon (WINDOW_Dummy + 0x001C)       // (get) the desktop's app icon while iconified
#define WINDOW_Rethink (WINDOW_Dummy + 0x001B)       // (set) think the layout again at the next event handling

#define WPOS_CENTERSCREEN 1
#define WPOS_CENTERMOUSE 2
#define WPOS_TOPLEFT 3
#define WPOS_CENTERWINDOW 4 // over WINDOW_RefWindow's window, else the screen
#define WPOS_FULLSCREEN 5

struct HintInfo {
    WORD hi_GadgetID;
    WORD hi_Code;       // -1: any
    const char *hi_Text;
    ULONG hi_Flags;
};

// Methods
#define WM_HANDLEINPUT 0x570001 // answers the next event, WMHI_LASTMSG when none is left
#define WM_OPEN 0x570002        // answers the window
#define WM_CLOSE 0x570003
#define WM_NEWPREFS 0x570004
#define WM_ICONIFY 0x570005
#define WM_RETHINK 0x570006     // the layout changed: sizes are asked again
#define WM_REMOVEGADGETS 0x570007 // the layout's gadgets leave the window until the next rethink

struct wmHandle {
    ULONG MethodID;
    WORD *wmh_Code;
};

// Events: the class in the upper half, the code (gadget ID, key, menu number) below.
#define WMHI_LASTMSG 0
#define WMHI_IGNORE 0xFFFFFFFF
#define WMHI_CLASSMASK 0xFFFF0000
#define WMHI_GADGETMASK 0x0000FFFF
#define WMHI_MENUMASK 0x0000FFFF
#define WMHI_KEYMASK 0x000000FF
#define WMHI_CLOSEWINDOW (1 << 16)
#define WMHI_GADGETUP (2 << 16)
#define WMHI_INACTIVE (3 << 16)
#define WMHI_ACTIVE (4 << 16)
#define WMHI_NEWSIZE (5 << 16)
#define WMHI_MENUPICK (6 << 16)
#define WMHI_MENUHELP (7 << 16)
#define WMHI_GADGETHELP (8 << 16)
#define WMHI_ICONIFY (9 << 16)
#define WMHI_UNICONIFY (10 << 16)
#define WMHI_RAWKEY (11 << 16)
#define WMHI_VANILLAKEY (12 << 16)
#define WMHI_CHANGEWINDOW (13 << 16)
#define WMHI_INTUITICK (14 << 16)
#define WMHI_MOUSEMOVE (15 << 16)
#define WMHI_MOUSEBUTTONS (16 << 16)
#define WMHI_DISPOSEDWINDOW (17 << 16)

#endif
