// RexxSend PORT COMMAND...: sends the command as a REXX message to a public port, waits
// for the reply, prints the result string and returns the return code. The command is
// the rest of the line after the port name, exactly as the shell handed it over (quotes,
// escapes and blanks included), for the program to read by its own rules. Waiting ends
// with the reply, with Ctrl-C, or after a time-out.
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <devices/timer.h>
#include <proto/dos.h>
#include <proto/rexxsyslib.h>
#include <string>

struct DOSIFace *IDOS = nullptr;
struct RexxSysIFace *IRexxSys = nullptr;

namespace {

constexpr ULONG kReplySeconds = 30;      // a program that has not answered by then is given up
constexpr size_t kMaxCommand = 0xFFFF;   // what an argument string holds
constexpr LONG kMaxPortName = 256;

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The port name (quoted or not) and the rest of the argument line after it.
bool SplitLine(STRPTR args, LONG length, std::string &port, std::string &command) {
    if (!args || length <= 0) return false;
    char name[kMaxPortName];
    CSource src{reinterpret_cast<UBYTE *>(args), length, 0};
    LONG item = IDOS->ReadItem(name, sizeof name, &src);
    if (item != ITEM_UNQUOTED && item != ITEM_QUOTED) return false;
    port = name;
    LONG at = src.CS_CurChr < 0 ? 0 : src.CS_CurChr > length ? length : src.CS_CurChr;
    while (at < length && Blank(args[at])) at++;
    LONG end = length;
    while (end > at && (args[end - 1] == '\n' || args[end - 1] == '\r' || Blank(args[end - 1]))) end--;
    command.assign(args + at, size_t(end - at));
    return !command.empty();
}

// A one-shot timer request for the time-out.
struct Alarm {
    MsgPort *port = nullptr;
    TimeRequest *request = nullptr;
    bool open = false, pending = false;

    bool Start(ULONG seconds) {
        port = IExec->CreateMsgPort();
        request = port ? reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port, sizeof(TimeRequest))) : nullptr;
        open = request && IExec->OpenDevice(TIMERNAME, UNIT_VBLANK, &request->Request, 0) == 0;
        if (!open) return false;
        request->Request.io_Command = TR_ADDREQUEST;
        request->Time.Seconds = seconds;
        request->Time.Microseconds = 0;
        IExec->SendIO(&request->Request);
        pending = true;
        return true;
    }
    ULONG Mask() const { return port ? 1UL << port->mp_SigBit : 0; }
    bool Rang() const { return pending && IExec->CheckIO(&request->Request); }
    ~Alarm() {
        if (pending) {
            if (!IExec->CheckIO(&request->Request)) IExec->AbortIO(&request->Request);
            IExec->WaitIO(&request->Request);
        }
        if (open) IExec->CloseDevice(&request->Request);
        if (request) IExec->DeleteIORequest(&request->Request);
        IExec->DeleteMsgPort(port);
    }
};

enum class Left { TakenBack, Answered, WithProgram };

// Given up on: a message still queued at the port is taken back. One the program has
// taken stays with it; its reply then only queues at a port that no longer signals, and
// both are left to it (freeing them would let its reply write into freed memory).
Left TakeBack(const char *portName, MsgPort *port, Message *msg, MsgPort *reply) {
    bool taken = false, answered = false;
    IExec->Forbid();
    if (IExec->FindPort(portName) == port) {
        IExec->Disable();
        for (Node *n = port->mp_MsgList.lh_Head; n->ln_Succ; n = n->ln_Succ) {
            if (n == &msg->mn_Node) {
                IExec->Remove(n);
                taken = true;
                break;
            }
        }
        IExec->Enable();
    }
    if (!taken) {
        IExec->Disable();
        answered = IExec->GetMsg(reply) == msg; // after all, just now
        if (!answered) reply->mp_Flags = UBYTE((reply->mp_Flags & ~PF_ACTION) | PA_IGNORE);
        IExec->Enable();
    }
    IExec->Permit();
    return taken ? Left::TakenBack : answered ? Left::Answered : Left::WithProgram;
}

enum class Outcome { Replied, Break, TimedOut };

Outcome AwaitReply(MsgPort *reply, Alarm &alarm) {
    for (;;) {
        ULONG got = IExec->Wait((1UL << reply->mp_SigBit) | alarm.Mask() | SIGBREAKF_CTRL_C);
        if (IExec->GetMsg(reply)) return Outcome::Replied;
        if (got & SIGBREAKF_CTRL_C) return Outcome::Break;
        if (alarm.Rang()) return Outcome::TimedOut;
    }
}

void PrintResult(CONST_STRPTR portName, RexxMsg *msg) {
    LONG rc = msg->rm_Result1;
    if (rc == RC_OK && msg->rm_Result2) {
        auto result = reinterpret_cast<STRPTR>(msg->rm_Result2);
        IDOS->WriteChars(result, IRexxSys->LengthArgstring(result));
        IDOS->PutStr("\n");
        IRexxSys->DeleteArgstring(result);
    } else if (rc != RC_OK) {
        IDOS->Printf("RexxSend: \"%s\" answered return code %ld (error %ld)\n", portName, long(rc),
                     long(msg->rm_Result2));
    }
}

// Sends and waits; the return code and, for 0, the result string.
LONG Send(CONST_STRPTR portName, const std::string &command) {
    if (command.size() > kMaxCommand) {
        IDOS->Printf("RexxSend: the command is too long (%lu characters, at most %lu)\n",
                     static_cast<unsigned long>(command.size()), static_cast<unsigned long>(kMaxCommand));
        IDOS->SetIoErr(ERROR_LINE_TOO_LONG);
        return RETURN_ERROR;
    }
    Alarm alarm;
    MsgPort *reply = alarm.Start(kReplySeconds) ? IExec->CreateMsgPort() : nullptr;
    RexxMsg *msg = reply ? IRexxSys->CreateRexxMsg(reply, "REXX", portName) : nullptr;
    STRPTR arg = msg ? IRexxSys->CreateArgstring(command.c_str(), ULONG(command.size())) : nullptr;
    if (!arg) {
        IDOS->PrintFault(ERROR_NO_FREE_STORE, "RexxSend");
        if (msg) IRexxSys->DeleteRexxMsg(msg);
        if (reply) IExec->DeleteMsgPort(reply);
        return RETURN_FAIL;
    }
    msg->rm_Action = RXCOMM | RXFF_RESULT;
    ARG0(msg) = arg;
    IExec->Forbid();
    MsgPort *port = IExec->FindPort(portName);
    if (port) IExec->PutMsg(port, &msg->rm_Node);
    IExec->Permit();
    LONG rc = RETURN_ERROR;
    Outcome outcome = Outcome::Replied;
    if (!port) {
        IDOS->Printf("RexxSend: no public port \"%s\"\n", portName);
    } else if ((outcome = AwaitReply(reply, alarm)) == Outcome::Replied) {
        rc = msg->rm_Result1;
        PrintResult(portName, msg);
    } else if (outcome == Outcome::Break) {
        IDOS->PrintFault(ERROR_BREAK, "RexxSend");
        IDOS->SetIoErr(ERROR_BREAK);
    } else {
        IDOS->Printf("RexxSend: \"%s\" did not answer within %lu seconds\n", portName,
                     static_cast<unsigned long>(kReplySeconds));
    }
    if (outcome != Outcome::Replied) {
        Left left = TakeBack(portName, port, &msg->rm_Node, reply);
        if (left == Left::WithProgram) return rc;
        if (left == Left::Answered && msg->rm_Result1 == RC_OK && msg->rm_Result2)
            IRexxSys->DeleteArgstring(reinterpret_cast<STRPTR>(msg->rm_Result2));
    }
    IRexxSys->DeleteArgstring(arg);
    IRexxSys->DeleteRexxMsg(msg);
    IExec->DeleteMsgPort(reply);
    return rc;
}

LONG RexxSend(STRPTR args, LONG length) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 36);
    if (!(IDOS = dos.get())) return RETURN_FAIL;
    std::string port, command;
    if (!SplitLine(args, length, port, command)) {
        IDOS->PrintFault(ERROR_REQUIRED_ARG_MISSING, "RexxSend");
        IDOS->SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return RETURN_FAIL;
    }
    tavro::LibraryInterface<RexxSysIFace> rexx("rexxsyslib.library", 0);
    if (!(IRexxSys = rexx.get())) {
        IDOS->PutStr("RexxSend: failed to open rexxsyslib.library\n");
        return RETURN_FAIL;
    }
    return Send(port.c_str(), command);
}

} // namespace

TAVRO_PROGRAM(RexxSend)
