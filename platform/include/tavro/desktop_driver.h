#ifndef TAVRO_DESKTOP_DRIVER_H
#define TAVRO_DESKTOP_DRIVER_H
// The headless desktop's driver: while quarn.library is loaded its task "Quarn" serves the
// public port "QUARN.DRIVER", where a test (or a demo) does what a person would do on the
// desktop. The reply comes once the desktop has acted: an AppMessage queued at its target
// port (replied later, which the desktop logs), a hook called, an information shown. Each
// action goes to the requester log with kind "desktop".
#include <exec/ports.h>
#include <exec/memory.h>
#include <proto/exec.h>

#define QUARN_DRIVER_PORT "QUARN.DRIVER"

enum DesktopAction : ULONG {
    DDA_DropOnWindow = 1,  // target: AppWindow; paths; x, y in the window
    DDA_DropOnIcon = 2,    // target: AppIcon; paths
    DDA_DoubleClickIcon = 3, // target: AppIcon
    DDA_PickMenuItem = 4,  // target: AppMenuItem; paths: the objects selected then
    DDA_Information = 5,   // paths[0]: the object; through the information method
    DDA_Copy = 6,          // paths: the objects; text: the destination drawer; x, y its icon place
    DDA_Delete = 7,        // paths: the objects; operation: the delete messages' flags (bit 0: do not
                           // ask); a drawer (or a link to one) goes as its contents, then itself
    DDA_TextInput = 8,     // operation: TIACTION_*; text: the name the requester starts with;
                           // paths[0], if any: the drawer that is current for the hook
    DDA_OpenIcon = 9,      // target: AppIcon; the desktop's Open command with the icon selected
};

// Answers in dd_Result.
#define DDR_OK 0
#define DDR_NO_TARGET 1   // no such registration
#define DDR_BAD_OBJECT 2  // a path that does not lock
#define DDR_NO_MEMORY 3
#define DDR_NO_HOOK 4     // nothing installed to do it headless
#define DDR_BAD_ACTION 5
#define DDR_NOT_OFFERED 6 // the command is switched off for the target

struct DesktopDriverMsg {
    struct Message dd_Message;
    ULONG dd_Action;          // DesktopAction
    APTR dd_Target;
    WORD dd_X, dd_Y;
    ULONG dd_Count;           // entries of dd_Paths
    const char *const *dd_Paths;
    const char *dd_Text;
    LONG dd_Operation;
    LONG dd_Result;           // DDR_*, or the hook's / information method's answer in dd_Answer
    LONG dd_Answer;
};

namespace tavro {

// Sends one action to the desktop and waits until it has acted; DDR_NO_TARGET when the
// desktop is not running.
inline LONG DriveDesktop(DesktopDriverMsg &m) {
    MsgPort *reply = IExec->CreateMsgPort();
    if (!reply) return DDR_NO_MEMORY;
    m.dd_Message.mn_Node.ln_Type = NT_MESSAGE;
    m.dd_Message.mn_Length = sizeof m;
    m.dd_Message.mn_ReplyPort = reply;
    m.dd_Result = DDR_NO_TARGET;
    IExec->Forbid();
    MsgPort *desktop = IExec->FindPort(QUARN_DRIVER_PORT);
    if (desktop) IExec->PutMsg(desktop, &m.dd_Message);
    IExec->Permit();
    if (desktop) {
        IExec->WaitPort(reply);
        IExec->GetMsg(reply);
    }
    IExec->DeleteMsgPort(reply);
    return m.dd_Result;
}

} // namespace tavro

#endif
