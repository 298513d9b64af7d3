#ifndef DESKTOP_STARTUP_H
#define DESKTOP_STARTUP_H
// The message a program started from the desktop finds at its process port before it
// runs, and replies when it ends: the tool's icon first, then the project icons opened
// with it.
#include <exec/ports.h>
#include <desktop/desktop.h>

TAVRO_PACK_BEGIN
struct DesktopStartup {
    struct Message sm_Message;   // +0
    struct MsgPort *sm_Process;  // +20 the program's process port
    BPTR sm_Segment;             // +24
    LONG sm_NumArgs;             // +28 entries of sm_ArgList
    STRPTR sm_ToolWindow;        // +32
    struct WBArg *sm_ArgList;    // +36
};
TAVRO_PACK_END

TAVRO_LAYOUT(DesktopStartup, 40);
TAVRO_OFFSET(DesktopStartup, sm_NumArgs, 28);
TAVRO_OFFSET(DesktopStartup, sm_ArgList, 36);

#endif
