// tavroguide.library, the hypertext help viewer. Every viewer is a process of its own
// ("TavroGuide") with the public REXX port "TAVROGUIDE.<n>"; headless, it shows nothing
// and logs what it was asked (the requester log, kind "helpviewer"). It reports to its
// opener through a port made in the opener's task, whose signal is the viewer's signal.
#include <tavro/frame.h>
#include <tavro/requesters.h>
#include <tavro/library_interface.h>
#include <tavro/service_process.h>
#include <tavro/tagwalk.h>
#include <interfaces/tavroguide.h>
#include <interfaces/rexxsyslib.h>
#include <dos/dos.h>
#include <rexx/errors.h>
#include <rexx/storage.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <strings.h>
#include <string>
#include <vector>

// Opens, drives and closes viewers, each a process sharing one Viewer record with its opener.
// Opening passes the record through gStarting under gLock; the new process makes its two ports,
// reports Ready and loops in Show. Commands reach Run as text, through the private port or as REXX
// messages, and news goes back as messages on the client port. The opener fetches these with
// GetTavroGuideMsg and hands them to ReplyTavroGuideMsg. The list gViewers decides which handles
// count, and CloseTavroGuide must stop the process before it frees what both sides use.
struct DOSIFace *IDOS = nullptr;

namespace {

constexpr ULONG kViewerMagic = 0x54475649; // "TGVI"
// Compared by address in ReplyTavroGuideMsg, so a message with an equal name stored elsewhere does
// not pass as a viewer's.
const char kMessageMark[] = "TavroGuide";

struct Viewer {
    ULONG magic = kViewerMagic;
    ULONG number = 0;
    std::string file, node, portName;
    MsgPort *client = nullptr;   // the opener's
    MsgPort *commands = nullptr; // the viewer's, for SendTavroGuideCmd
    // Set by the viewer's process. It keeps shutdown from being reported twice, but does not end
    // the process.
    bool closed = false;
    tavro::ServiceProcess process;
};

// Carries no reply port: the viewer frees the block itself, and the answer travels as a separate
// TGMT_CmdReply.
struct Command {
    Message msg;
    // The text runs on past the struct; this one char already pays for its final NUL.
    char text[1];
};

SignalSemaphore gLock; // one viewer starts at a time; guards the viewer list
std::vector<Viewer *> *gViewers = nullptr;
// The entry ignores its arguments, so this is how a new process finds its record. Set and cleared
// under gLock.
Viewer *gStarting = nullptr;
ULONG gNextNumber = 1;

// Looks the address up without reading through it, so a stale or foreign handle gives null. The
// lock is gone on return: the caller must not use a handle while another task closes it.
Viewer *ViewerOf(APTR handle) {
    auto *v = static_cast<Viewer *>(handle);
    IExec->ObtainSemaphore(&gLock);
    bool known = v && std::find(gViewers->begin(), gViewers->end(), v) != gViewers->end();
    IExec->ReleaseSemaphore(&gLock);
    return known ? v : nullptr;
}

void Record(const Viewer &v, const std::string &what) { tavro::RecordShownMessage("helpviewer", v.file, what); }

// Text is copied behind the struct in the same block, because Show frees the command right after
// reporting it. One FreeVec therefore releases both, and tgm_Data dies with its message.
void Report(Viewer &v, ULONG type, ULONG result, const char *text) {
    size_t length = text ? strlen(text) + 1 : 0;
    auto *m = static_cast<TavroGuideMsg *>(IExec->AllocVec(sizeof(TavroGuideMsg) + length, MEMF_CLEAR | MEMF_SHARED));
    if (!m) return;
    m->tgm_Msg.mn_Node.ln_Type = NT_MESSAGE;
    m->tgm_Msg.mn_Node.ln_Name = const_cast<char *>(kMessageMark);
    m->tgm_Msg.mn_Length = sizeof(TavroGuideMsg);
    m->tgm_Type = type;
    m->tgm_Pri_Ret = result;
    if (text) {
        m->tgm_Data = m + 1;
        m->tgm_DSize = ULONG(length);
        memcpy(m + 1, text, length);
    }
    IExec->PutMsg(v.client, &m->tgm_Msg);
}

void Close(Viewer &v) {
    // A second QUIT still answers RC_OK, but logs no other "closed" and sends no other shutdown.
    if (v.closed) return;
    v.closed = true;
    Record(v, "closed");
    Report(v, TGMT_Shutdown, 0, nullptr);
}

std::string Unquoted(std::string s) {
    while (!s.empty() && isspace(UBYTE(s.back()))) s.pop_back();
    size_t start = s.find_first_not_of(" \t");
    s = start == std::string::npos ? "" : s.substr(start);
    // Strips one pair of quotes only: ' "Window" ' becomes 'Window', and a lone quote mark stays,
    // being shorter than two characters.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

// The viewer's commands, from its opener or its REXX port: LINK shows a node, QUIT closes
// the viewer (as its person would). Each is logged as asked.
LONG Run(Viewer &v, const char *text) {
    std::string line = text;
    Record(v, line);
    // Without a blank, find_first_of gives npos and the word is the whole line. So a bare "LINK"
    // fails the size test below and ends in RC_ERROR.
    std::string word = line.substr(0, line.find_first_of(" \t"));
    if (strcasecmp(word.c_str(), "LINK") == 0 && word.size() < line.size()) {
        if (v.closed) return RC_WARN;
        v.node = Unquoted(line.substr(word.size()));
        return RC_OK;
    }
    if (strcasecmp(word.c_str(), "QUIT") == 0) {
        Close(v);
        return RC_OK;
    }
    return RC_ERROR;
}

void ServeRexx(Viewer &v, RexxSysIFace *rexx, Message *m) {
    auto *rm = reinterpret_cast<RexxMsg *>(m);
    LONG rc = RC_FATAL;
    // The length is checked before any REXX field is read, since anyone can post to a public port.
    // A shorter message is replied to with nothing written into it; other refused ones get
    // RC_FATAL.
    if (rexx && m->mn_Length >= sizeof(RexxMsg) && rexx->IsRexxMsg(rm) && (rm->rm_Action & RXCODEMASK) == RXCOMM &&
        ARG0(rm)) {
        std::string text(ARG0(rm), rexx->LengthArgstring(ARG0(rm)));
        rc = Run(v, text.c_str());
        rm->rm_Result2 = 0;
    } else if (m->mn_Length >= sizeof(RexxMsg)) {
        rm->rm_Result2 = ERR10_010;
    }
    if (m->mn_Length >= sizeof(RexxMsg)) rm->rm_Result1 = rc;
    // Every message is replied to, refused or not, as its sender may be waiting for it.
    IExec->ReplyMsg(m);
}

// Shows the document (headless: says whether it can) and serves both ports until Ctrl-C.
void Show(Viewer &v, MsgPort *rexxPort) {
    tavro::LibraryInterface<RexxSysIFace> rexxLibrary("rexxsyslib.library", 36); // only its port needs it
    RexxSysIFace *rexx = rexxLibrary.get();
    // The lock only proves that the file can be found and is dropped at once.
    BPTR lock = IDOS->Lock(v.file.c_str(), SHARED_LOCK);
    if (lock) {
        IDOS->UnLock(lock);
        Record(v, "open at \"" + v.node + "\"");
        Report(v, TGMT_Startup, 0, nullptr);
    } else {
        LONG error = IDOS->IoErr();
        Record(v, "cannot open (" + std::to_string(error) + ")");
        // Set here rather than through Close, so the shutdown message can carry the DOS error and
        // no "closed" line follows. The loop still runs: a later LINK gets RC_WARN.
        v.closed = true;
        Report(v, TGMT_Shutdown, ULONG(error), nullptr);
    }
    for (;;) {
        // Several messages can arrive under one signal, so both ports are emptied on each wake-up,
        // whichever bit came.
        ULONG got = IExec->Wait((1UL << v.commands->mp_SigBit) | (1UL << rexxPort->mp_SigBit) | SIGBREAKF_CTRL_C);
        while (auto *c = reinterpret_cast<Command *>(IExec->GetMsg(v.commands))) {
            LONG rc = Run(v, c->text);
            Report(v, TGMT_CmdReply, ULONG(rc), c->text);
            IExec->FreeVec(c);
        }
        while (Message *m = IExec->GetMsg(rexxPort)) ServeRexx(v, rexx, m);
        // Tested after the ports are emptied, so commands already queued are still carried out and
        // answered.
        if (got & SIGBREAKF_CTRL_C) break;
    }
    // Once the port is off the public list no one can find it by name; the messages already queued
    // are then answered, or their senders would wait on.
    IExec->RemPort(rexxPort);
    while (Message *m = IExec->GetMsg(rexxPort)) ServeRexx(v, rexx, m);
}

LONG ViewerEntry(STRPTR, LONG, ExecBase *) {
    Viewer &v = *gStarting;
    // Made here, not by the opener, because a port signals the task that created it.
    v.commands = IExec->CreateMsgPort();
    MsgPort *rexxPort = IExec->CreateMsgPort();
    if (!v.commands || !rexxPort) {
        IExec->DeleteMsgPort(v.commands);
        IExec->DeleteMsgPort(rexxPort);
        v.commands = nullptr;
        v.process.Ready(false); // the opener frees the record: nothing may touch it after
        return RETURN_FAIL;
    }
    // The port borrows the string inside the record, so the record must outlive the port's time on
    // the public list.
    rexxPort->mp_Node.ln_Name = const_cast<char *>(v.portName.c_str());
    IExec->AddPort(rexxPort);
    v.process.Ready(true);
    Show(v, rexxPort);
    IExec->DeleteMsgPort(rexxPort);
    while (Message *m = IExec->GetMsg(v.commands)) IExec->FreeVec(m);
    IExec->DeleteMsgPort(v.commands);
    v.commands = nullptr;
    // The last use of the record on this side; CloseTavroGuide destroys it once Stop returns.
    v.process.Ended();
    return RETURN_OK;
}

// Succeeds even if the document does not exist: the viewer looks for it later and reports a
// shutdown. A missing or empty node becomes "main".
APTR OpenTavroGuideAsyncA(TavroGuideIFace *, const NewTavroGuide *ntg, const TagItem *) {
    if (!ntg || !ntg->ntg_Name || !*ntg->ntg_Name) return nullptr;
    void *memory = IExec->AllocVec(sizeof(Viewer), MEMF_CLEAR);
    if (!memory) return nullptr;
    // Built in place in AllocVec memory, so it needs an explicit destructor call and FreeVec,
    // never delete.
    auto *v = new (memory) Viewer();
    v->file = ntg->ntg_Name;
    v->node = ntg->ntg_Node && *ntg->ntg_Node ? ntg->ntg_Node : "main";
    v->client = IExec->CreateMsgPort();
    IExec->ObtainSemaphore(&gLock);
    v->number = gNextNumber++;
    v->portName = "TAVROGUIDE." + std::to_string(v->number);
    gStarting = v;
    // Without a client port the process is not started. A failed start still uses up its number.
    bool started = v->client && v->process.Start(IDOS, "TavroGuide", ViewerEntry);
    gStarting = nullptr;
    if (started) gViewers->push_back(v);
    IExec->ReleaseSemaphore(&gLock);
    if (started) return v;
    IExec->DeleteMsgPort(v->client);
    v->~Viewer();
    IExec->FreeVec(v);
    return nullptr;
}

APTR OpenTavroGuideAsync(TavroGuideIFace *self, const NewTavroGuide *ntg, ...) {
    TAVRO_COLLECT_TAGS(ntg, items);
    return items ? OpenTavroGuideAsyncA(self, ntg, items) : nullptr;
}

void ReplyTavroGuideMsg(TavroGuideIFace *, TavroGuideMsg *m) {
    // Nothing goes back to the viewer: replying here means freeing.
    if (m && m->tgm_Msg.mn_Node.ln_Name == kMessageMark) IExec->FreeVec(m);
    else if (m) IExec->DebugPrintF("tavroguide.library: %p is no message of a viewer\n", static_cast<void *>(m));
}

// Call it from the opener's task, which owns the client port's signal. A null, unknown or already
// closed handle does nothing.
void CloseTavroGuide(TavroGuideIFace *self, APTR handle) {
    Viewer *v = ViewerOf(handle);
    if (!v) return;
    // Must come first: until the process has stopped it can still post to the client port and use
    // the record.
    v->process.Stop();
    if (!v->closed) Record(*v, "closed");
    while (auto *m = reinterpret_cast<TavroGuideMsg *>(IExec->GetMsg(v->client))) ReplyTavroGuideMsg(self, m);
    IExec->DeleteMsgPort(v->client);
    IExec->ObtainSemaphore(&gLock);
    gViewers->erase(std::find(gViewers->begin(), gViewers->end(), v));
    IExec->ReleaseSemaphore(&gLock);
    v->magic = 0;
    v->~Viewer();
    IExec->FreeVec(v);
}

ULONG TavroGuideSignal(TavroGuideIFace *, APTR handle) {
    Viewer *v = ViewerOf(handle);
    // A mask for Wait, not a bit number: bit 17 gives 131072. An unknown handle gives 0.
    return v ? 1UL << v->client->mp_SigBit : 0;
}

TavroGuideMsg *GetTavroGuideMsg(TavroGuideIFace *, APTR handle) {
    Viewer *v = ViewerOf(handle);
    // Call until it returns null, since one signal can stand for several messages.
    return v ? reinterpret_cast<TavroGuideMsg *>(IExec->GetMsg(v->client)) : nullptr;
}

// The command is carried out by the viewer; its TGMT_CmdReply tells how it went.
BOOL SendTavroGuideCmdA(TavroGuideIFace *, APTR handle, CONST_STRPTR text, const TagItem *) {
    Viewer *v = ViewerOf(handle);
    if (!v || !text) return FALSE;
    size_t length = strlen(text);
    // For "QUIT" this adds 4 bytes to the struct, and 5 are copied with the NUL. The caller's
    // buffer is free again on return.
    auto *c = static_cast<Command *>(IExec->AllocVec(sizeof(Command) + length, MEMF_CLEAR | MEMF_SHARED));
    if (!c) return FALSE;
    c->msg.mn_Node.ln_Type = NT_MESSAGE;
    // The field holds 16 bits, so longer commands are capped here; the viewer goes by the NUL
    // instead.
    c->msg.mn_Length = UWORD(std::min<size_t>(sizeof(Command) + length, 0xFFFF));
    memcpy(c->text, text, length + 1);
    IExec->PutMsg(v->commands, &c->msg);
    // Means queued, not carried out.
    return TRUE;
}

BOOL SendTavroGuideCmd(TavroGuideIFace *self, APTR handle, CONST_STRPTR text, ...) {
    TAVRO_COLLECT_TAGS(text, items);
    return items ? SendTavroGuideCmdA(self, handle, text, items) : FALSE;
}

BOOL GuideInit(FrameBase *) {
    // Must precede any open, as every handle lookup takes this lock.
    IExec->InitSemaphore(&gLock);
    gViewers = new std::vector<Viewer *>();
    return TRUE;
}

// Viewers are their openers' to close; one left open ends with the library.
void GuideExpunge(FrameBase *) {
    for (Viewer *v : *gViewers) {
        IExec->DebugPrintF("tavroguide.library: viewer %lu was never closed\n", (unsigned long)v->number);
        // The processes run ViewerEntry from this library's own code, so they have to end before
        // it goes.
        v->process.Stop();
    }
    delete gViewers;
    gViewers = nullptr;
}

// The empty entry ends the list. rexxsyslib.library is left out because Show opens it itself and
// runs on without it.
const FrameDependency kNeeds[] = {
    {.name = "dos.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS}, {}};

constexpr char kName[] = "tavroguide.library";

const APTR *const kMain = tavro::frame::MainVector<
    TavroGuideIFace, TAVRO_TAVROGUIDE_SLOTS, kName, tavro::frame::Counting::None,
    TAVRO_SLOT(TavroGuideIFace, OpenTavroGuideAsyncA, OpenTavroGuideAsyncA),
    TAVRO_SLOT(TavroGuideIFace, OpenTavroGuideAsync, OpenTavroGuideAsync),
    TAVRO_SLOT(TavroGuideIFace, CloseTavroGuide, CloseTavroGuide),
    TAVRO_SLOT(TavroGuideIFace, TavroGuideSignal, TavroGuideSignal),
    TAVRO_SLOT(TavroGuideIFace, GetTavroGuideMsg, GetTavroGuideMsg),
    TAVRO_SLOT(TavroGuideIFace, ReplyTavroGuideMsg, ReplyTavroGuideMsg),
    TAVRO_SLOT(TavroGuideIFace, SendTavroGuideCmdA, SendTavroGuideCmdA),
    TAVRO_SLOT(TavroGuideIFace, SendTavroGuideCmd, SendTavroGuideCmd)>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: tavroguide.library 53.1 (27.12.2026)",
    .version = 53,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
    .init = GuideInit,
    .expunge = GuideExpunge,
};

} // namespace

TAVRO_MODULE(kSpec);
