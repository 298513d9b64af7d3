#ifndef KEL_PANEL_H
#define KEL_PANEL_H
// Panel.kel's request record: what the caller of KELM_Panel_Operate fills, and what the
// run writes back (the panel while open, the window's last box).
#include <exec/types.h>

struct Hook;
struct List;
struct SignalSemaphore;
struct Window;
struct Screen;

typedef ULONG (*KEL_PanelHookFunc)(ULONG type, APTR object, APTR requester);

TAVRO_PACK_BEGIN
struct KEL_PanelRequest {
    ULONG pr_Node[4];                    // +0 links the record into pr_RequestList
    struct List *pr_RequestList;         // +16
    struct SignalSemaphore *pr_RequestLock; // +20
    APTR pr_PanelObject;                 // +24 out: the panel while it runs
    struct Window *pr_ParentWindow;      // +28
    struct Screen *pr_Screen;            // +32
    CONST_STRPTR pr_PublicScreenName;    // +36
    ULONG pr_Caller1;                    // +40
    struct Hook *pr_IntuiMsgHook;        // +44
    ULONG pr_Caller2[5];                 // +48
    CONST_STRPTR pr_Title;               // +68
    CONST_STRPTR pr_PositiveText;        // +72 NULL: "OK"
    CONST_STRPTR pr_NegativeText;        // +76 NULL: "Cancel"
    LONG pr_Left, pr_Top;                // +80 negative: centred; in and out
    LONG pr_Width;                       // +88 at least 400; in and out
    LONG pr_Height;                      // +92 0: a 40 percent height; in and out
    KEL_PanelHookFunc pr_HookFunc;       // +96
    ULONG pr_Flags;                      // +100 KEL_PANELF_*
    ULONG pr_Caller3;                    // +104
    APTR pr_Requester;                   // +108 the object the hooks receive
};
TAVRO_PACK_END
TAVRO_LAYOUT(KEL_PanelRequest, 112);

#define KEL_PANELF_INTUIFUNC 0x40 // pr_HookFunc sees the parent window's messages

#endif
