// Typewise, the default-icon identifier: a program that serves the REXX port "TYPEWISE"
// (and "typewise", whose presence tells that it runs) until Ctrl-C.
//   Identify PATH  result: the name of the default icon the object gets ("text" for
//                  ENV:Sys/def_text.info); a kind without a stored default icon falls back
//                  to the built-in one of its class (disk, drawer, tool, project)
//   Flush          forgets which default icons are stored (after one was saved)
#include "identify.h"
#include <tavro/arg_text.h>
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <proto/dos.h>
#include <proto/rexxsyslib.h>
#include <dos/rdargs.h>
#include <map>
#include <string>
#include <strings.h>

struct DOSIFace *IDOS = nullptr;
struct RexxSysIFace *IRexxSys = nullptr;

namespace {

using tavro::typewise::Identify;

std::map<std::string, bool> gStored; // type name -> has ENV:Sys/def_<type>.info

bool Stored(const std::string &type) {
    auto it = gStored.find(type);
    if (it != gStored.end()) return it->second;
    std::string name = "ENV:Sys/def_" + type + ".info";
    BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
    IDOS->UnLock(lock);
    return gStored[type] = lock != 0;
}

// The built-in default icon for a kind without a stored one.
std::string Fallback(const std::string &type) {
    static const char *const kBuiltIn[] = {"disk", "drawer", "tool", "project"};
    for (const char *b : kBuiltIn)
        if (type == b) return type;
    return "project";
}

struct Answer {
    LONG rc = RC_OK;
    LONG error = 0;
    std::string result;
};

Answer IdentifyCommand(const char *path) {
    if (!path || !*path) return {RC_ERROR, ERROR_REQUIRED_ARG_MISSING, {}};
    std::string type;
    if (!Identify(path, type)) return {RC_ERROR, IDOS->IoErr(), {}};
    return {RC_OK, 0, Stored(type) ? type : Fallback(type)};
}

Answer FlushCommand(const char *) {
    gStored.clear();
    return {};
}

struct Command {
    const char *name;
    Answer (*run)(const char *argument);
};
const Command kCommands[] = {{"Identify", IdentifyCommand}, {"Flush", FlushCommand}};

// The line is read as the shell reads a command's arguments, quotes and escapes included.
Answer Run(const std::string &line) {
    std::string text = line + "\n";
    auto *rda = static_cast<RDArgs *>(IDOS->AllocDosObject(DOS_RDARGS, nullptr));
    if (!rda) return {RC_ERROR, ERROR_NO_FREE_STORE, {}};
    rda->RDA_Source.CS_Buffer = reinterpret_cast<UBYTE *>(text.data());
    rda->RDA_Source.CS_Length = LONG(text.size());
    LONG args[2] = {0, 0};
    Answer a{RC_ERROR, 0, {}};
    if (IDOS->ReadArgs("COMMAND/A,ARGUMENT", args, rda)) {
        a.error = ERR10_001;
        for (const Command &c : kCommands)
            if (strcasecmp(c.name, tavro::ArgText(args[0])) == 0) a = c.run(tavro::ArgText(args[1]));
        IDOS->FreeArgs(rda);
    } else {
        a.error = IDOS->IoErr();
    }
    IDOS->FreeDosObject(DOS_RDARGS, rda);
    return a;
}

// Anything that is not a REXX command message of the library is refused, never followed.
void Serve(Message *m) {
    if (m->mn_Length < sizeof(RexxMsg)) {
        IExec->ReplyMsg(m);
        return;
    }
    auto *rm = reinterpret_cast<RexxMsg *>(m);
    Answer a{RC_FATAL, ERR10_010, {}};
    if (IRexxSys->IsRexxMsg(rm) && (rm->rm_Action & RXCODEMASK) == RXCOMM && ARG0(rm))
        a = Run(std::string(ARG0(rm), IRexxSys->LengthArgstring(ARG0(rm))));
    rm->rm_Result1 = a.rc;
    rm->rm_Result2 = a.error;
    if (a.rc == RC_OK && (rm->rm_Action & RXFF_RESULT)) {
        STRPTR result = IRexxSys->CreateArgstring(a.result.c_str(), ULONG(a.result.size()));
        if (result) rm->rm_Result2 = LONG(result);
        else rm->rm_Result1 = RC_ERROR, rm->rm_Result2 = ERR10_003;
    }
    IExec->ReplyMsg(m);
}

MsgPort *PublicPort(const char *name) {
    MsgPort *port = IExec->CreateMsgPort();
    if (!port) return nullptr;
    port->mp_Node.ln_Name = const_cast<char *>(name);
    IExec->AddPort(port);
    return port;
}

void ClosePort(MsgPort *port) {
    if (!port) return;
    IExec->RemPort(port);
    while (Message *m = IExec->GetMsg(port)) Serve(m);
    IExec->DeleteMsgPort(port);
}

LONG Serve() {
    IExec->Forbid();
    bool running = IExec->FindPort("TYPEWISE") != nullptr;
    MsgPort *commands = running ? nullptr : PublicPort("TYPEWISE");
    MsgPort *presence = running ? nullptr : PublicPort("typewise");
    IExec->Permit();
    if (running) {
        IDOS->PutStr("Typewise: already running\n");
        return RETURN_WARN;
    }
    if (!commands || !presence) {
        ClosePort(commands);
        ClosePort(presence);
        IDOS->PrintFault(ERROR_NO_FREE_STORE, "Typewise");
        return RETURN_FAIL;
    }
    for (;;) {
        ULONG got = IExec->Wait((1UL << commands->mp_SigBit) | (1UL << presence->mp_SigBit) | SIGBREAKF_CTRL_C);
        for (MsgPort *port : {commands, presence})
            while (Message *m = IExec->GetMsg(port)) Serve(m);
        if (got & SIGBREAKF_CTRL_C) break;
    }
    ClosePort(presence);
    ClosePort(commands);
    return RETURN_OK;
}

LONG Typewise(STRPTR, LONG) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 36);
    if (!(IDOS = dos.get())) return RETURN_FAIL;
    tavro::LibraryInterface<RexxSysIFace> rexx("rexxsyslib.library", 0);
    if (!(IRexxSys = rexx.get())) {
        IDOS->PutStr("Typewise: failed to open rexxsyslib.library\n");
        return RETURN_FAIL;
    }
    LONG rc = Serve();
    gStored.clear();
    return rc;
}

} // namespace

TAVRO_PROGRAM(Typewise)
