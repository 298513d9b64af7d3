// An application's REXX port: opening and closing it, fetching, answering and sending
// REXX messages, and running command lines against the standard commands, the
// application's own table and its fallback hook.
#include "classes/application.h"
#include "render.h"
#include <interfaces/rexxsyslib.h>
#include <exec/sysobjects.h>
#include <dos/dos.h>
#include <string.h>
#include <stdio.h>

// Carries REXX messages between an application and the REXX host, and runs command lines for it.
// KELR_InitTRexx builds this record and makes the port public; KELR_FreeTRexx is its counterpart
// and also cleans up after a failed start. A queued message is either a command to be answered
// with KELR_ReplyTRexxMsg or the reply to one sent earlier, which lowers the outstanding count.
// KELR_HandleRexxCommand works on plain text and the application's data without this record, so
// commands can also be run without a message. Standard commands and application entries share one
// table format and hand result strings back through the application's RexxString.
struct KEL_RexxPort {
    struct MsgPort *port;
    struct Library *library;
    struct RexxSysIFace *iface;
    // Raised when a message has been put to the host and lowered when its reply is cleaned up.
    // Closing waits until it is 0, so a missed change would hang it or free the port too soon.
    LONG outstanding;
    // The caller's pointer is kept, so the name must stay valid as long as messages are created
    // with it.
    CONST_STRPTR hostName;
    // ".LASTERROR" takes 10 places and the terminator one, which leaves 17 for the port name
    // before the text is cut.
    char errorVariable[28];
    char extension[8];
};

namespace {

// The standard commands' hooks are called as hook(application, argument slots).
ULONG CallHook(struct Hook *hook, Object *app, APTR arg) {
    return reinterpret_cast<ULONG (*)(struct Hook *, Object *, APTR)>(hook->h_Entry)(hook, app, arg);
}

ULONG rx_Quit(struct Hook *, Object *app, LONG *args) {
    // Storing FALSE as well as TRUE means a plain "quit" withdraws a force set earlier.
    IIntuition->SetAttrs(app, KELA_Application_ForceQuit, args && args[0] ? TRUE : FALSE, TAG_DONE);
    kel::DoMethod(app, KELM_Application_ReturnID, KELV_Application_ReturnID_Quit);
    return 0;
}
ULONG rx_Hide(struct Hook *, Object *app, LONG *) {
    // The change is queued through AppPushSet, so the command can be answered before the
    // application has been iconified.
    AppPushSet(AppData(app), app, KELA_Application_Iconified, TRUE);
    return 0;
}
ULONG rx_Show(struct Hook *, Object *app, LONG *) {
    AppPushSet(AppData(app), app, KELA_Application_Iconified, FALSE);
    return 0;
}

// "info" items and the attribute that answers each.
const struct {
    const char *item;
    ULONG attr;
} kInfoItems[] = {
    {"base", KELA_Application_Base},           {"title", KELA_Application_Title},
    {"author", KELA_Application_Author},       {"copyright", KELA_Application_Copyright},
    {"description", KELA_Application_Description}, {"version", KELA_Application_Version},
    {"screen", KELA_Application_PubScreenName},
};

ULONG rx_Info(struct Hook *, Object *app, LONG *args) {
    // ITEM/A makes the argument required: without it parsing fails and this hook is not called, so
    // the slot can be read without a test.
    CONST_STRPTR item = reinterpret_cast<CONST_STRPTR>(args[0]);
    for (const auto &i : kInfoItems) {
        if (IUtility->Stricmp(item, i.item) != 0) continue;
        ULONG text = 0;
        IIntuition->GetAttr(i.attr, app, &text);
        IIntuition->SetAttrs(app, KELA_Application_RexxString, text, TAG_DONE);
        return 0;
    }
    // The negative code passes through the unsigned hook result and becomes a LONG again in
    // KELR_HandleRexxCommand.
    return ULONG(KEL_RC_BADARGS);
}

void WriteCommands(BPTR file, const KEL_Command *table) {
    for (const KEL_Command *c = table; c && c->kc_Name; c++) {
        const char *tmpl = c->kc_Template && c->kc_Template != KEL_COMMAND_RETURNID ? c->kc_Template : "";
        char line[160];
        snprintf(line, sizeof line, "%-12s %s\n", c->kc_Name, tmpl);
        IDOS->Write(file, line, LONG(strlen(line)));
    }
}
void WriteText(BPTR file, const char *text) { IDOS->Write(file, text, LONG(strlen(text))); }

ULONG rx_Help(struct Hook *, Object *app, LONG *args) {
    ApplicationData *d = nullptr;
    // The instance data is fetched for the title and the application's own command table, which
    // follow the standard list.
    IIntuition->GetAttr(KELA_Application_Instance, app, reinterpret_cast<ULONG *>(&d));
    BPTR file = IDOS->Open(reinterpret_cast<CONST_STRPTR>(args[0]), MODE_NEWFILE);
    // Nothing has been written or opened at this point, so the failure can return directly.
    if (!file) return KEL_RC_NOFILE;
    static const char kHeader[] = "Command      Template\n-------      --------\n";
    WriteText(file, "Standard-Commands:\n\n");
    WriteText(file, kHeader);
    WriteCommands(file, KELR_GetStdCommands());
    char title[200];
    snprintf(title, sizeof title, "\n\nCommands for application \"%s\":\n\n", d->title);
    WriteText(file, title);
    WriteText(file, kHeader);
    WriteCommands(file, d->commands);
    IDOS->Close(file);
    return 0;
}

// Wraps a plain function in a static Hook, so that standard commands are called in the same way as
// hooks supplied by an application.
template <auto F> struct StaticHook {
    static ULONG Entry(struct Hook *h, Object *app, LONG *args) { return F(h, app, args); }
    static struct Hook hook;
};
template <auto F> struct Hook StaticHook<F>::hook = {{nullptr, nullptr}, reinterpret_cast<HOOKFUNC>(&StaticHook<F>::Entry), nullptr, nullptr};

// Two pairs of names share a hook: deactivate hides and activate shows. New entries belong before
// the null one, and their place matters because the first name that fits an abbreviation wins.
const KEL_Command kStandardCommands[] = {
    {"quit", "FORCE/S", 1, &StaticHook<rx_Quit>::hook, {}},
    {"hide", nullptr, 0, &StaticHook<rx_Hide>::hook, {}},
    {"deactivate", nullptr, 0, &StaticHook<rx_Hide>::hook, {}},
    {"show", nullptr, 0, &StaticHook<rx_Show>::hook, {}},
    {"activate", nullptr, 0, &StaticHook<rx_Show>::hook, {}},
    {"info", "ITEM/A", 1, &StaticHook<rx_Info>::hook, {}},
    {"help", "FILE/A", 1, &StaticHook<rx_Help>::hook, {}},
    {nullptr, nullptr, 0, nullptr, {}},
};

// The first entry whose name starts with the word, ignoring case.
const KEL_Command *Match(const KEL_Command *table, const char *word, size_t length) {
    // The length test keeps a word longer than the name from matching: "quits" has 5 letters and
    // quit 4, so it is passed over, while "QU" is accepted. A null table counts as empty.
    for (const KEL_Command *c = table; c && c->kc_Name; c++)
        if (strlen(c->kc_Name) >= length && IUtility->Strnicmp(c->kc_Name, word, LONG(length)) == 0) return c;
    return nullptr;
}

// A reply taken back: its argument string and the message go.
void CleanUpReply(KEL_RexxPort *rp, struct RexxMsg *msg) {
    rp->iface->DeleteArgstring(ARG0(msg));
    rp->iface->DeleteRexxMsg(msg);
    rp->outstanding--;
}

// Every queued message while closing: replies are cleaned up, late commands refused.
void DrainClosing(KEL_RexxPort *rp) {
    // The queue is emptied without waiting; KELR_FreeTRexx does the waiting between passes.
    while (auto *msg = reinterpret_cast<struct RexxMsg *>(IExec->GetMsg(rp->port))) {
        if (msg->rm_Node.mn_Node.ln_Type == NT_REPLYMSG) {
            CleanUpReply(rp, msg);
            continue;
        }
        if (rp->iface->IsRexxMsg(msg)) KELR_SetTRexxLastError(rp, msg, "99: Port Closed!");
        // The command is answered and not dropped, because its sender may be waiting for the reply
        // and owns the message.
        msg->rm_Result1 = KEL_RC_CLOSING;
        msg->rm_Result2 = 0;
        IExec->ReplyMsg(&msg->rm_Node);
    }
}

} // namespace

const KEL_Command *KELR_GetStdCommands() { return kStandardCommands; }

KEL_RexxPort *KELR_InitTRexx(CONST_STRPTR portName, CONST_STRPTR extension) {
    auto *rp = static_cast<KEL_RexxPort *>(IExec->AllocVec(sizeof(KEL_RexxPort), MEMF_SHARED | MEMF_CLEAR));
    if (!rp) return nullptr;
    rp->library = IExec->OpenLibrary("rexxsyslib.library", 0);
    // The interface is requested just when the library opened; if either step fails, iface stays
    // null and the port is not created.
    if (rp->library) rp->iface = reinterpret_cast<RexxSysIFace *>(IExec->GetInterface(rp->library, "main", 1, nullptr));
    strncpy(rp->extension, extension ? extension : "rexx", 7);
    rp->hostName = portName;
    snprintf(rp->errorVariable, sizeof rp->errorVariable, "%s.LASTERROR", portName);
    // Announced under its name so that the REXX host and other programs find it.
    if (rp->iface)
        rp->port = static_cast<MsgPort *>(
            IExec->AllocSysObjectTags(ASOT_PORT, ASOPORT_Name, portName, ASOPORT_Public, TRUE, TAG_DONE));
    if (!rp->port) {
        // The closing function checks the port, interface and library one by one, so it can take a
        // half-built record.
        KELR_FreeTRexx(rp);
        return nullptr;
    }
    return rp;
}

void KELR_FreeTRexx(KEL_RexxPort *rp) {
    if (!rp) return;
    if (rp->port) {
        while (rp->outstanding > 0) {
            IExec->WaitPort(rp->port);
            DrainClosing(rp);
        }
        // With nothing outstanding the loop above is skipped, so this pass answers the commands
        // already queued before the port goes.
        DrainClosing(rp);
        IExec->FreeSysObject(ASOT_PORT, rp->port);
    }
    // The interface belongs to the library and is dropped before it. Both come after the draining,
    // which still deletes messages through the interface.
    if (rp->iface) IExec->DropInterface(reinterpret_cast<Interface *>(rp->iface));
    if (rp->library) IExec->CloseLibrary(rp->library);
    IExec->FreeVec(rp);
}

ULONG KELR_TRexxSignal(KEL_RexxPort *rp) {
    if (!rp || rp->port->mp_SigBit >= 32) return 0;
    return 1UL << rp->port->mp_SigBit;
}

struct RexxMsg *KELR_GetTRexxMsg(KEL_RexxPort *rp) {
    auto *msg = reinterpret_cast<struct RexxMsg *>(IExec->GetMsg(rp->port));
    if (!msg || msg->rm_Node.mn_Node.ln_Type != NT_REPLYMSG) return msg;
    // The code is copied out because CleanUpReply deletes the message that holds it.
    LONG rc = msg->rm_Result1;
    CleanUpReply(rp, msg);
    return rc == 0 ? nullptr : kRexxReplyFailed;
}

void KELR_ReplyTRexxMsg(KEL_RexxPort *rp, struct RexxMsg *msg, CONST_STRPTR result, LONG rc) {
    // kRexxReplyFailed is a marker and not a message, so a caller may pass on whatever
    // KELR_GetTRexxMsg returned.
    if (!rp || !msg || msg == kRexxReplyFailed) return;
    msg->rm_Result1 = rc;
    // Zero is the answer for a failure, for a sender that wants no result and for a null result. A
    // string replaces it only when the code is 0.
    msg->rm_Result2 = 0;
    if (rc == 0 && (msg->rm_Action & RXFF_RESULT) && result)
        msg->rm_Result2 = LONG(reinterpret_cast<ULONG>(rp->iface->CreateArgstring(result, strlen(result))));
    IExec->ReplyMsg(&msg->rm_Node);
}

ULONG KELR_SetTRexxLastError(KEL_RexxPort *rp, struct RexxMsg *msg, CONST_STRPTR text) {
    if (!rp || !msg || !text || !rp->iface->IsRexxMsg(msg)) return 0;
    // The library call reports success as 0, which is turned round here: 1 means that the variable
    // was set.
    return rp->iface->SetRexxVarFromMsg(rp->errorVariable, text, msg) == 0 ? 1 : 0;
}

ULONG KELR_SendTRexxMsg(KEL_RexxPort *rp, CONST_STRPTR command, BOOL isString) {
    if (!rp || !command) return 0;
    struct RexxMsg *msg = rp->iface->CreateRexxMsg(rp->port, rp->extension, rp->hostName);
    if (!msg) return 0;
    msg->rm_Action = RXCOMM | (isString ? RXFF_STRING : 0);
    ARG0(msg) = rp->iface->CreateArgstring(command, strlen(command));
    if (!ARG0(msg)) {
        // Without its argument string the message cannot be sent, so it is deleted here, before it
        // counts as outstanding.
        rp->iface->DeleteRexxMsg(msg);
        return 0;
    }
    // The host's port cannot go between finding it and putting the message.
    IExec->Forbid();
    struct MsgPort *host = IExec->FindPort("REXX");
    if (host) {
        IExec->PutMsg(host, &msg->rm_Node);
        rp->outstanding++;
    }
    IExec->Permit();
    if (host) return 1;
    // With no host port the message was not put and is still ours; after a successful put it must
    // stay untouched until the reply.
    rp->iface->DeleteArgstring(ARG0(msg));
    rp->iface->DeleteRexxMsg(msg);
    return 0;
}

// The three outputs are cleared first, so an early return leaves code 0, no string and no return
// ID. For "info title" the word length is 4 and the arguments are "title"; ITEM/A puts that into
// slot 0, the hook stores the title in RexxString, and the text comes back in result.
ULONG KELR_HandleRexxCommand(KELP_Class *, Object *app, CONST_STRPTR line, LONG *rc, STRPTR *result, LONG *returnID,
                             struct RexxMsg *msg) {
    *rc = 0;
    *result = nullptr;
    *returnID = 0;
    if (!line) return 0;
    const char *space = strchr(line, ' ');
    size_t wordLength = space ? size_t(space - line) : strlen(line);
    const char *args = "";
    if (space) {
        args = space;
        while (*args == ' ' || *args == '\t') args++;
    }
    // A zero length would fit the first name in the table, so such a line is treated as no
    // command.
    if (wordLength == 0) return 0;
    ApplicationData *d = AppData(app);
    const KEL_Command *c = Match(d->stdCommands ? d->stdCommands : kStandardCommands, line, wordLength);
    if (!c) c = Match(d->commands, line, wordLength);
    auto run = [&](APTR slots) {
        IIntuition->SetAttrs(app, KELA_Application_RexxString, 0, TAG_DONE);
        // The message is reachable through the application's data just while the hook runs; it is
        // cleared afterwards so that no pointer to an answered message remains.
        d->rexxMsg = msg;
        *rc = LONG(CallHook(c->kc_Hook, app, slots));
        *result = d->rexxString;
        d->rexxMsg = nullptr;
    };
    // The fallback hook receives the whole message, not slots, since there is no template to parse
    // the line with.
    if (!c) {
        if (!d->rexxHook) {
            *rc = KEL_RC_UNKNOWN;
            return 0;
        }
        *rc = LONG(CallHook(d->rexxHook, app, msg));
        *result = d->rexxString;
        return 0;
    }
    if (c->kc_Template == KEL_COMMAND_RETURNID) {
        *returnID = c->kc_Parameters;
        return 1;
    }
    if (!c->kc_Hook) {
        *rc = KEL_RC_NOHOOK;
        return 0;
    }
    // Without a template or parameters the hook gets null for its slots, so a hook for such an
    // entry must not read them.
    if (!c->kc_Template || c->kc_Parameters <= 0) {
        run(nullptr);
        return 0;
    }
    auto *slots = static_cast<LONG *>(
        IExec->AllocVec(ULONG(c->kc_Parameters) * 4, MEMF_SHARED | MEMF_CLEAR));
    if (!slots) {
        *rc = KEL_RC_NOMEMORY;
        return 0;
    }
    // Failed parsing skips the hook and leaves no parsed arguments to free; the slots are freed
    // below on both paths.
    if (struct RDArgs *parsed = KELP_ReadArgsString(args, c->kc_Template, slots)) {
        run(slots);
        KELP_FreeArgs(parsed);
    } else {
        *rc = KEL_RC_BADARGS;
    }
    IExec->FreeVec(slots);
    return 0;
}
