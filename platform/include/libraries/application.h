#ifndef LIBRARIES_APPLICATION_H
#define LIBRARIES_APPLICATION_H
// The application library: programs register with it, get a port for the messages the
// system sends them (quit, show, open the settings) and show notifications.
#include <exec/types.h>
#include <exec/ports.h>
#include <utility/tagitem.h>

// Registration tags.
#define APPREG_FileName 0x16    // text: the program file ("PROGDIR:name")
#define APPREG_Identifier 0x17  // text: a world-unique identifier (a web domain)
#define APPREG_Icon 0x18        // struct ApplicationIconInfo *
#define APPREG_Notify 0x1E      // BOOL: the application shows notifications
#define APPREG_Unique 0x1F      // BOOL: refuse a second registration under the same name
#define APPREG_Description 0x32 // text

// Attribute tags of GetApplicationAttrsA: each takes the address of a word to fill.
#define APPATTR_Port 0x40       // struct MsgPort *
#define APPATTR_Name 0x41       // CONST_STRPTR, the registered name

// Notification tags.
#define APPNOTIFY_Title 0x80000001
#define APPNOTIFY_PubScreenName 0x80000004 // "FRONT": the front screen
#define APPNOTIFY_CloseOnDC 0x80000007     // BOOL
#define APPNOTIFY_Text 0x80000008

// ApplicationIconInfo.iconType
#define APPICONT_None 0
#define APPICONT_CustomIcon 1
#define APPICONT_DiskObject 2 // info: a struct DiskObject *

TAVRO_PACK_BEGIN
struct ApplicationIconInfo {
    ULONG iconType; // +0 APPICONT_*
    APTR info;      // +4
};

// What the system sends to a registered application's port; replied by the application.
struct ApplicationMsg {
    struct Message msg; // +0
    ULONG type;         // +20 APPLIBMT_*
    ULONG appID;        // +24 the registration it is for
};
TAVRO_PACK_END
TAVRO_LAYOUT(ApplicationIconInfo, 8);
TAVRO_LAYOUT(ApplicationMsg, 28);
TAVRO_OFFSET(ApplicationMsg, type, 20);
TAVRO_OFFSET(ApplicationMsg, appID, 24);

// ApplicationMsg.type
#define APPLIBMT_Quit 100
#define APPLIBMT_ForceQuit 101
#define APPLIBMT_Hide 102
#define APPLIBMT_Unhide 103
#define APPLIBMT_ToFront 104
#define APPLIBMT_OpenPrefs 200

#endif
