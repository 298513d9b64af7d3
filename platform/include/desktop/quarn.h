#ifndef DESKTOP_QUARN_H
#define DESKTOP_QUARN_H
// quarn.library, the desktop: control tags, the messages its replaceable hooks get, and
// drop-zone tags.
#include <desktop/desktop.h>
#include <utility/hooks.h>
#include <utility/tagitem.h>

// QuarnControlA tags; each takes the address of a variable (reading) or the value (setting).
#define QNCTRL_IsDrawerOpen 0x8000A012     // LONG *: is a window of the named drawer open
#define QNCTRL_GetDefaultStackSize 0x8000A015 // ULONG *
#define QNCTRL_GetCopyBufferSize 0x8000A028 // LONG *
#define QNCTRL_GetCopyHook 0x8000A045      // struct Hook **
#define QNCTRL_SetCopyHook 0x8000A046      // struct Hook *, NULL: the desktop's own
#define QNCTRL_GetDeleteHook 0x8000A047
#define QNCTRL_SetDeleteHook 0x8000A048
#define QNCTRL_GetTextInputHook 0x8000A049
#define QNCTRL_SetTextInputHook 0x8000A04A
#define QNCTRL_DuplicateSearchPath 0x8000A060 // BPTR *: a copy of the program path (PathNode chain)
#define QNCTRL_FreeSearchPath 0x8000A061      // BPTR: a copy to free

// OpenQuarnObjectA tags: a project to hand to the program opened, as a directory lock and
// a name inside it.
#define QNOPENA_ArgLock 0x8000A101 // BPTR
#define QNOPENA_ArgName 0x8000A102 // CONST_STRPTR

// AddAppIconA tags.
#define QNAPPICONA_SupportsOpen 0x8000A201 // BOOL, default TRUE: the desktop's Open command works on the icon

// Drop-zone tags of AddAppWindowDropZoneA: the box, relative to the window.
#define ADZM_Left 0x80000101
#define ADZM_Top 0x80000102
#define ADZM_Width 0x80000103
#define ADZM_Height 0x80000104
#define ADZM_Hook 0x80000105 // struct Hook *: told when the pointer enters or leaves the zone

// Hook messages. A hook answers 0 for success, else an error code.
#define CPACTION_Begin 0
#define CPACTION_Copy 1
#define CPACTION_End 2
#define DLACTION_BeginDiscard 0
#define DLACTION_BeginEmptyTrash 1
#define DLACTION_DeleteContents 3
#define DLACTION_DeleteObject 4
#define DLACTION_End 5
#define TIACTION_Rename 0
#define TIACTION_RelabelVolume 1
#define TIACTION_NewDrawer 2
#define TIACTION_Execute 3

TAVRO_PACK_BEGIN
struct CopyBeginMsg { // also the copy message itself: every action has this layout
    ULONG cbm_Length;      // +0 40 with the last two words, else 32
    LONG cbm_Action;       // +4 CPACTION_*
    BPTR cbm_SourceLock;   // +8
    STRPTR cbm_SourceName; // +12
    BPTR cbm_DestLock;     // +16
    STRPTR cbm_DestName;   // +20
    LONG cbm_DestX;        // +24
    LONG cbm_DestY;        // +28
    LONG *cbm_Error;       // +32 receives the error of a failed copy, or NULL
    LONG *cbm_Busy;        // +36 1 while the operation runs, 0 once ended, or NULL
};
struct DeleteBeginMsg {
    ULONG dbm_Length;    // +0 20 with the flags, else 16
    LONG dbm_Action;     // +4 DLACTION_*
    BPTR dbm_Lock;       // +8
    STRPTR dbm_Name;     // +12
    ULONG dbm_Flags;     // +16 bit 0: do not ask
};
struct TextInputMsg {
    ULONG tim_Length;    // +0
    LONG tim_Action;     // +4 TIACTION_*
    STRPTR tim_Prompt;   // +8 the name the requester starts with
};
// What a drop-zone hook gets (its object is the app window's handle).
struct AppWindowDropZoneMsg {
    struct RastPort *adzm_RastPort; // +0 the window's
    struct IBox adzm_DropZoneBox;   // +4
    ULONG adzm_ID;                  // +12
    ULONG adzm_UserData;            // +16
    LONG adzm_Action;               // +20 ADZMACTION_*
};
// What a selection hook of ChangeQuarnSelectionA gets for each icon of the drawer window;
// it answers ISMACTION_*.
struct IconSelectMsg {
    ULONG ism_Length;     // +0 sizeof(struct IconSelectMsg)
    BPTR ism_Drawer;      // +4 the drawer
    STRPTR ism_Name;      // +8 the icon's object
    UWORD ism_Type;       // +12 WBDRAWER or WBPROJECT
    BOOL ism_Selected;    // +14 as it is now
};
TAVRO_PACK_END
TAVRO_LAYOUT(IconSelectMsg, 16);
TAVRO_LAYOUT(CopyBeginMsg, 40);
TAVRO_LAYOUT(DeleteBeginMsg, 20);
TAVRO_LAYOUT(TextInputMsg, 12);
TAVRO_LAYOUT(AppWindowDropZoneMsg, 24);
#define ISMACTION_Unselect 0
#define ISMACTION_Select 1
#define ISMACTION_Ignore 2 // leave it as it is
#define ISMACTION_Stop 3   // end the walk
#define ADZMACTION_Enter 0
#define ADZMACTION_Leave 1

#endif
