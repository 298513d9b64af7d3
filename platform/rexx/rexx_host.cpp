// "TRexx", the REXX host: a process with the public port "REXX" that keeps the clip list
// and answers the commands sent to it. There is no interpreter: a command naming a macro
// is answered "program not found".
#include "rexx_private.h"
#include <proto/dos.h>
#include <cctype>
#include <cstring>
#include <string>

namespace tavro::rexx {
namespace {

// Runs a process that takes messages from its port, turns each into an Answer and replies.
// StartHost and StopHost each borrow a signal of the calling task and wait on it for HostEntry,
// once when the port is up or has failed and once when the process is ending. The four variables
// here carry that handshake. Clip commands go through the shared clip list and its lock.
Task *gHost = nullptr;
Task *gStarter = nullptr;
BYTE gStarterSignal = -1;
bool gHostReady = false;

struct Answer {
    LONG rc = RC_OK;
    LONG error = 0;
    std::string result;
};

// The command line's words: the first, and the rest after it with its blanks kept.
struct Line {
    std::string word, rest;
};

// "SETCLIP name  some text" gives the word "SETCLIP" and the rest "name  some text". Splitting
// that rest again, as SetClipCommand does, gives "name" and "some text".
Line Split(const char *text) {
    while (*text == ' ' || *text == '\t') text++;
    const char *end = text;
    while (*end && *end != ' ' && *end != '\t') end++;
    Line line{std::string(text, end), {}};
    while (*end == ' ' || *end == '\t') end++;
    line.rest = end;
    while (!line.rest.empty() && (line.rest.back() == ' ' || line.rest.back() == '\n')) line.rest.pop_back();
    return line;
}

Answer SetClipCommand(const Line &args) {
    Line parts = Split(args.rest.c_str());
    if (parts.word.empty()) return {RC_ERROR, ERR10_017, {}};
    // A name with nothing after it is accepted and stores an empty value.
    if (!SetClip(parts.word.c_str(), parts.rest.c_str(), ULONG(parts.rest.size()))) return {RC_ERROR, ERR10_003, {}};
    return {};
}

Answer GetClipCommand(const Line &args) {
    // The whole rest is the name, so a clip whose name holds blanks, as RXADDCON can make, is
    // still found.
    if (args.rest.empty()) return {RC_ERROR, ERR10_017, {}};
    Answer a;
    IExec->ObtainSemaphoreShared(&gBase->rl_Lock);
    if (Node *n = IExec->FindName(&gBase->rl_ClipList, args.rest.c_str())) {
        auto *clip = reinterpret_cast<RexxRsrc *>(n);
        // Copied while the lock is held, because replacing or removing the clip frees this string.
        // A clip that does not exist answers RC_OK with an empty result.
        a.result.assign(reinterpret_cast<const char *>(clip->rr_Arg1), ArgstringLength(reinterpret_cast<CONST_STRPTR>(clip->rr_Arg1)));
    }
    IExec->ReleaseSemaphore(&gBase->rl_Lock);
    return a;
}

Answer RemClipCommand(const Line &args) {
    if (args.rest.empty()) return {RC_ERROR, ERR10_017, {}};
    return RemoveClip(args.rest.c_str()) ? Answer{} : Answer{RC_WARN, 0, {}};
}

Answer ListClipsCommand(const Line &) {
    Answer a;
    IExec->ObtainSemaphoreShared(&gBase->rl_Lock);
    for (Node *n = gBase->rl_ClipList.lh_Head; n->ln_Succ; n = n->ln_Succ) a.result += (a.result.empty() ? "" : " ") + std::string(n->ln_Name);
    IExec->ReleaseSemaphore(&gBase->rl_Lock);
    return a;
}

struct HostCommand {
    const char *name;
    Answer (*run)(const Line &);
};
const HostCommand kCommands[] = {
    {"SETCLIP", SetClipCommand},
    {"GETCLIP", GetClipCommand},
    {"REMCLIP", RemClipCommand},
    {"LISTCLIPS", ListClipsCommand},
};

// Command words match in either case. An empty line has an empty word, matches no entry and gets
// the same error as an unknown command.
Answer RunCommand(CONST_STRPTR text) {
    Line line = Split(text);
    for (const HostCommand &c : kCommands)
        if (strcasecmp(c.name, line.word.c_str()) == 0) return c.run(line);
    return {RC_ERROR, ERR10_001, {}};
}

// Answers one message; anything malformed is refused with a return code, never followed.
void Serve(RexxMsg *msg) {
    Answer a;
    // rm_Action also carries modifier flags such as RXFF_RESULT, so the command code is masked out
    // first.
    LONG code = msg->rm_Action & RXCODEMASK;
    if (!IsRexxMessage(msg)) {
        a = {RC_FATAL, ERR10_010, {}};
    } else if (code == RXCOMM && IsArgstring(ARG0(msg))) {
        a = RunCommand(ARG0(msg));
    } else if (code == RXADDCON && IsArgstring(ARG0(msg)) && IsArgstring(msg->rm_Args[1])) {
        if (!SetClip(ARG0(msg), msg->rm_Args[1], ArgstringLength(msg->rm_Args[1]))) a = {RC_ERROR, ERR10_003, {}};
    } else if (code == RXREMCON && IsArgstring(ARG0(msg))) {
        if (!RemoveClip(ARG0(msg))) a = {RC_WARN, 0, {}};
    } else {
        a = {RC_FATAL, ERR10_010, {}};
    }
    msg->rm_Result1 = a.rc;
    msg->rm_Result2 = a.error;
    // A result string is made only for a successful RXCOMM that asked for one, and then belongs to
    // the sender, who must free it. An empty result still yields a string, not a null.
    if (a.rc == RC_OK && IsRexxMessage(msg) && (msg->rm_Action & RXFF_RESULT) && code == RXCOMM) {
        STRPTR result = NewArgstring(a.result.c_str(), ULONG(a.result.size()));
        if (result) msg->rm_Result2 = LONG(result);
        else msg->rm_Result1 = RC_ERROR, msg->rm_Result2 = ERR10_003;
    }
    if (a.rc != RC_OK) IExec->DebugPrintF("TRexx: refused a message (rc %ld, error %ld)\n", long(a.rc), long(a.error));
}

void Reply(Message *m) {
    // The length is checked before the cast, because Serve reads and writes fields beyond a plain
    // Message. A shorter message is still replied to, so its sender does not wait for ever.
    if (m->mn_Length < sizeof(RexxMsg)) {
        IExec->DebugPrintF("TRexx: a message of %u bytes is no REXX message\n", unsigned(m->mn_Length));
    } else {
        Serve(reinterpret_cast<RexxMsg *>(m));
    }
    if (m->mn_ReplyPort) IExec->ReplyMsg(m);
}

LONG HostEntry(STRPTR, LONG, ExecBase *) {
    // Created by the host process itself, since a port's signal bit belongs to the task that
    // creates it.
    MsgPort *port = IExec->CreateMsgPort();
    if (port) {
        port->mp_Node.ln_Name = const_cast<char *>("REXX");
        IExec->AddPort(port);
        gHostReady = true;
    }
    // Sent on failure as well, or StartHost would wait for ever. gHostReady, set before this,
    // tells it which case it was.
    IExec->Signal(gStarter, 1UL << gStarterSignal);
    if (!port) return RETURN_FAIL;
    for (;;) {
        // One signal can stand for several messages, so the port is emptied after each wake-up,
        // also when Ctrl-C came with it.
        ULONG got = IExec->Wait((1UL << port->mp_SigBit) | SIGBREAKF_CTRL_C);
        while (Message *m = IExec->GetMsg(port)) Reply(m);
        if (got & SIGBREAKF_CTRL_C) break;
    }
    // Taken off the public list first, so that no new sender can find the port. What is already
    // queued is then answered before the port is deleted.
    IExec->RemPort(port);
    while (Message *m = IExec->GetMsg(port)) Reply(m);
    IExec->DeleteMsgPort(port);
    // Ends inside Forbid, so the process is gone before the library's code goes.
    IExec->Forbid();
    IExec->Signal(gStarter, 1UL << gStarterSignal);
    return RETURN_OK;
}

} // namespace

bool StartHost() {
    gStarter = IExec->FindTask(nullptr);
    gStarterSignal = IExec->AllocSignal(-1);
    if (gStarterSignal < 0) return false;
    gHostReady = false;
    gHost = reinterpret_cast<Task *>(IDOS->CreateNewProcTags(NP_Entry, reinterpret_cast<ULONG>(HostEntry), NP_Name,
                                                             reinterpret_cast<ULONG>("TRexx"), NP_Priority, 1,
                                                             NP_StackSize, 32768, TAG_DONE));
    // Waits only if a process was made; otherwise nobody would send the signal.
    if (gHost) IExec->Wait(1UL << gStarterSignal);
    IExec->FreeSignal(gStarterSignal);
    gStarterSignal = -1;
    if (gHost && !gHostReady) gHost = nullptr; // it could not make its port and has ended
    return gHost != nullptr;
}

void StopHost() {
    if (!gHost) return;
    // Expunge may run in another task than the one that started the host, so task and signal are
    // taken afresh.
    gStarter = IExec->FindTask(nullptr);
    gStarterSignal = IExec->AllocSignal(-1);
    // Clears a leftover signal, so that the Wait below ends only with the host's own.
    IExec->SetSignal(0, 1UL << gStarterSignal);
    IExec->Signal(gHost, SIGBREAKF_CTRL_C);
    IExec->Wait(1UL << gStarterSignal);
    IExec->FreeSignal(gStarterSignal);
    gHost = nullptr;
}

} // namespace tavro::rexx
