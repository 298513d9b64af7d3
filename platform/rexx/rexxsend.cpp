// RexxSend PORT COMMAND...: sends the command as a REXX message to a public port, waits
// for the reply, prints the result string and returns the return code.
#include <tavro/program.h>
#include <proto/dos.h>
#include <proto/rexxsyslib.h>
#include <string>

struct DOSIFace *IDOS = nullptr;
struct RexxSysIFace *IRexxSys = nullptr;

namespace {

// Sends and waits; the return code and, for 0, the result string.
LONG Send(CONST_STRPTR portName, const std::string &command) {
    MsgPort *reply = IExec->CreateMsgPort();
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
    LONG rc;
    if (!port) {
        IDOS->Printf("RexxSend: no public port \"%s\"\n", portName);
        rc = RETURN_ERROR;
    } else {
        IExec->WaitPort(reply);
        IExec->GetMsg(reply);
        rc = msg->rm_Result1;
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
    IRexxSys->DeleteArgstring(arg);
    IRexxSys->DeleteRexxMsg(msg);
    IExec->DeleteMsgPort(reply);
    return rc;
}

LONG RexxSend(STRPTR, LONG) {
    Library *dos = IExec->OpenLibrary("dos.library", 36);
    IDOS = dos ? reinterpret_cast<DOSIFace *>(IExec->GetInterface(dos, "main", 1, nullptr)) : nullptr;
    if (!IDOS) return RETURN_FAIL;
    LONG rc = RETURN_FAIL;
    Library *rexx = IExec->OpenLibrary("rexxsyslib.library", 0);
    IRexxSys = rexx ? reinterpret_cast<RexxSysIFace *>(IExec->GetInterface(rexx, "main", 1, nullptr)) : nullptr;
    LONG args[2] = {0, 0};
    RDArgs *rda = IRexxSys ? IDOS->ReadArgs("PORT/A,COMMAND/A/M", args, nullptr) : nullptr;
    if (!IRexxSys) {
        IDOS->PutStr("RexxSend: failed to open rexxsyslib.library\n");
    } else if (!rda) {
        IDOS->PrintFault(IDOS->IoErr(), "RexxSend");
    } else {
        std::string command;
        for (auto words = reinterpret_cast<STRPTR *>(args[1]); *words; words++) command += (command.empty() ? "" : " ") + std::string(*words);
        rc = Send(reinterpret_cast<CONST_STRPTR>(args[0]), command);
        IDOS->FreeArgs(rda);
    }
    if (IRexxSys) IExec->DropInterface(reinterpret_cast<Interface *>(IRexxSys));
    if (rexx) IExec->CloseLibrary(rexx);
    IExec->DropInterface(reinterpret_cast<Interface *>(IDOS));
    IExec->CloseLibrary(dos);
    return rc;
}

} // namespace

TAVRO_PROGRAM(RexxSend)
