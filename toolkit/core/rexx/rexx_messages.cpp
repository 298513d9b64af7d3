// The REXX port's messages: opening and closing the port, fetching and answering
// commands, and sending commands to the REXX host.
#include "rexx_port.h"
#include <kel/application.h>
#include <proto/exec.h>
#include <interfaces/rexxsyslib.h>
#include <exec/sysobjects.h>
#include <string.h>
#include <stdio.h>

namespace {

// A reply taken back: its argument string and the message go.
void CleanUpReply(KEL_RexxPort *rp, struct RexxMsg *msg) {
    // Both go back to the library that made them in KELR_SendTRexxMsg, so a caller that still
    // needs the return code has to copy it first.
    rp->iface->DeleteArgstring(ARG0(msg));
    rp->iface->DeleteRexxMsg(msg);
    rp->outstanding--;
}

// Every queued message while closing: replies are cleaned up, late commands refused.
void DrainClosing(KEL_RexxPort *rp) {
    while (auto *msg = reinterpret_cast<struct RexxMsg *>(IExec->GetMsg(rp->port))) {
        // ReplyMsg marks a message as NT_REPLYMSG, so the node type tells our own message coming
        // back from a command that another program sent.
        if (msg->rm_Node.mn_Node.ln_Type == NT_REPLYMSG) {
            CleanUpReply(rp, msg);
            continue;
        }
        // The variable is set before ReplyMsg, because after the reply the message belongs to its
        // sender again.
        if (rp->iface->IsRexxMsg(msg)) KELR_SetTRexxLastError(rp, msg, "99: Port Closed!");
        msg->rm_Result1 = KEL_RC_CLOSING;
        msg->rm_Result2 = 0;
        IExec->ReplyMsg(&msg->rm_Node);
    }
}

} // namespace

KEL_RexxPort *KELR_InitTRexx(CONST_STRPTR portName, CONST_STRPTR extension) {
    auto *rp = static_cast<KEL_RexxPort *>(IExec->AllocVec(sizeof(KEL_RexxPort), MEMF_SHARED | MEMF_CLEAR));
    if (!rp) return nullptr;
    rp->library = IExec->OpenLibrary("rexxsyslib.library", 0);
    if (rp->library) rp->iface = reinterpret_cast<RexxSysIFace *>(IExec->GetInterface(rp->library, "main", 1, nullptr));
    // At most 7 characters go into the zeroed 8-byte field, so it stays terminated.
    strncpy(rp->extension, extension ? extension : "rexx", 7);
    rp->hostName = portName;
    snprintf(rp->errorVariable, sizeof rp->errorVariable, "%s.LASTERROR", portName);
    // Announced under its name so that the REXX host and other programs find it.
    if (rp->iface)
        rp->port = static_cast<MsgPort *>(
            IExec->AllocSysObjectTags(ASOT_PORT, ASOPORT_Name, portName, ASOPORT_Public, TRUE, TAG_DONE));
    // The port is also null when the library or its interface was not obtained, so one test covers
    // the three failures. The cleared allocation lets KELR_FreeTRexx skip what was not opened.
    if (!rp->port) {
        KELR_FreeTRexx(rp);
        return nullptr;
    }
    return rp;
}

void KELR_FreeTRexx(KEL_RexxPort *rp) {
    if (!rp) return;
    if (rp->port) {
        // WaitPort leaves the message in the queue, so DrainClosing has to take it and lower the
        // count. Leaving sooner would free the port that a reply is still addressed to.
        while (rp->outstanding > 0) {
            IExec->WaitPort(rp->port);
            DrainClosing(rp);
        }
        DrainClosing(rp);
        IExec->FreeSysObject(ASOT_PORT, rp->port);
    }
    if (rp->iface) IExec->DropInterface(reinterpret_cast<Interface *>(rp->iface));
    if (rp->library) IExec->CloseLibrary(rp->library);
    IExec->FreeVec(rp);
}

ULONG KELR_TRexxSignal(KEL_RexxPort *rp) {
    // The result is a 32-bit signal mask: bit 5 gives 0x20, while a number from 32 up has no place
    // in it and gives 0.
    if (!rp || rp->port->mp_SigBit >= 32) return 0;
    return 1UL << rp->port->mp_SigBit;
}

struct RexxMsg *KELR_GetTRexxMsg(KEL_RexxPort *rp) {
    auto *msg = reinterpret_cast<struct RexxMsg *>(IExec->GetMsg(rp->port));
    if (!msg || msg->rm_Node.mn_Node.ln_Type != NT_REPLYMSG) return msg;
    LONG rc = msg->rm_Result1;
    CleanUpReply(rp, msg);
    return rc == 0 ? nullptr : kRexxReplyFailed;
}

void KELR_ReplyTRexxMsg(KEL_RexxPort *rp, struct RexxMsg *msg, CONST_STRPTR result, LONG rc) {
    if (!rp || !msg || msg == kRexxReplyFailed) return;
    msg->rm_Result1 = rc;
    msg->rm_Result2 = 0;
    // The string travels in rm_Result2 and the receiver has to delete it, so it is made only for a
    // sender that set RXFF_RESULT.
    if (rc == 0 && (msg->rm_Action & RXFF_RESULT) && result)
        msg->rm_Result2 = LONG(reinterpret_cast<ULONG>(rp->iface->CreateArgstring(result, strlen(result))));
    IExec->ReplyMsg(&msg->rm_Node);
}

ULONG KELR_SetTRexxLastError(KEL_RexxPort *rp, struct RexxMsg *msg, CONST_STRPTR text) {
    if (!rp || !msg || !text || !rp->iface->IsRexxMsg(msg)) return 0;
    return rp->iface->SetRexxVarFromMsg(rp->errorVariable, text, msg) == 0 ? 1 : 0;
}

ULONG KELR_SendTRexxMsg(KEL_RexxPort *rp, CONST_STRPTR command, BOOL isString) {
    if (!rp || !command) return 0;
    struct RexxMsg *msg = rp->iface->CreateRexxMsg(rp->port, rp->extension, rp->hostName);
    if (!msg) return 0;
    msg->rm_Action = RXCOMM | (isString ? RXFF_STRING : 0);
    ARG0(msg) = rp->iface->CreateArgstring(command, strlen(command));
    if (!ARG0(msg)) {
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
    // After Permit the pointer serves just as a yes or no, since the port behind it may already be
    // gone.
    if (host) return 1;
    rp->iface->DeleteArgstring(ARG0(msg));
    rp->iface->DeleteRexxMsg(msg);
    return 0;
}

