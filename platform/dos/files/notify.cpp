// Notification of changed files and variables. A change made through dos (a file closed
// after writing, a delete, a rename, SetVar ...) reaches ObjectChanged and is told at once.
// A change made on the host behind dos's back is found by comparing each watched file
// with what was last seen; that comparison runs whenever a process calls Delay.
//
// Messages are replied to a port of dos's own that frees them as they come back (a
// software interrupt), so a watcher never has to give them back to anything else.
#include "../processes/process_private.h"
#include "../../core/charcase.h"
#include "../../core/paths.h"
#include "../../exec/kernel.h"
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tavro::dos {
namespace {

struct FileState {
    bool exists = false;
    long long size = 0;
    long long modified = 0; // nanoseconds
    unsigned long long inode = 0;
    bool operator==(const FileState &o) const {
        return exists == o.exists && size == o.size && modified == o.modified && inode == o.inode;
    }
};

FileState StateOf(const std::string &hostPath) {
    FileState s;
    struct stat st;
    if (hostPath.empty() || stat(hostPath.c_str(), &st) != 0) return s;
    s.exists = true;
    s.size = st.st_size;
    s.modified = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    return s;
}

// One watched name. It outlives EndNotify while messages sent for it are still out.
struct Watch {
    NotifyRequest *nr;
    std::string hostPath;
    FileState seen;
    bool alive = true;
    ULONG outstanding = 0;
    // What sending needs, copied at the start so that a request freed after EndNotify is
    // never read again.
    ULONG flags;
    MsgPort *port;
    Task *task;
    UBYTE signalNum;
};

// Every list below is changed with task switching and interrupts held off: the reply
// interrupt reads them too.
std::vector<Watch *> gWatches;  // alive
std::vector<Watch *> gRetired;  // ended, waiting for their last messages

Interrupt gReplyInterrupt;
MsgPort gReplyPort;
bool gPortReady = false;

struct Held {
    Held() {
        gIExec->Forbid();
        gIExec->Disable();
    }
    ~Held() {
        gIExec->Enable();
        gIExec->Permit();
    }
};

void Retire(Watch *w) {
    if (w->outstanding == 0) {
        delete w;
        return;
    }
    gRetired.push_back(w);
}

// A notification message came back: count it and free it.
void TakeBack(NotifyMessage *msg) {
    auto *w = reinterpret_cast<Watch *>(msg->nm_DoNotTouch);
    gIExec->FreeVec(msg);
    if (!w) return;
    if (w->outstanding) w->outstanding--;
    if (w->alive) {
        if (w->nr->nr_MsgCount) w->nr->nr_MsgCount--;
        return;
    }
    if (w->outstanding == 0) {
        for (size_t i = 0; i < gRetired.size(); i++)
            if (gRetired[i] == w) {
                gRetired.erase(gRetired.begin() + long(i));
                break;
            }
        delete w;
    }
}

ULONG ReplyArrived(APTR, ExecBase *, APTR) {
    while (Message *m = gIExec->GetMsg(&gReplyPort)) TakeBack(reinterpret_cast<NotifyMessage *>(m));
    return 0;
}

void ReadyPort() {
    if (gPortReady) return;
    gReplyInterrupt.is_Node.ln_Type = NT_EXTINTERRUPT;
    gReplyInterrupt.is_Node.ln_Name = const_cast<char *>("dos notification replies");
    gReplyInterrupt.is_Code = reinterpret_cast<APTR>(ReplyArrived);
    gReplyPort.mp_Node.ln_Type = NT_MSGPORT;
    gReplyPort.mp_Flags = PA_SOFTINT;
    gReplyPort.mp_SigTask = &gReplyInterrupt;
    gIExec->NewList(&gReplyPort.mp_MsgList);
    gPortReady = true;
}

// Tells the watcher; called held.
void Tell(Watch *w) {
    if (!w->alive) return;
    if (w->flags & NRF_SEND_SIGNAL) {
        if (w->task) gIExec->Signal(w->task, 1UL << w->signalNum);
        return;
    }
    if (!(w->flags & NRF_SEND_MESSAGE) || !w->port) return;
    if ((w->flags & NRF_WAIT_REPLY) && w->outstanding) return;
    auto *msg = static_cast<NotifyMessage *>(gIExec->AllocVec(sizeof(NotifyMessage), MEMF_PUBLIC | MEMF_CLEAR));
    if (!msg) return;
    msg->nm_ExecMessage.mn_ReplyPort = &gReplyPort;
    msg->nm_ExecMessage.mn_Length = sizeof(NotifyMessage);
    msg->nm_Class = NOTIFY_CLASS;
    msg->nm_Code = NOTIFY_CODE;
    msg->nm_NReq = w->nr;
    msg->nm_DoNotTouch = reinterpret_cast<ULONG>(w);
    w->outstanding++;
    w->nr->nr_MsgCount++;
    gIExec->PutMsg(w->port, &msg->nm_ExecMessage);
}

std::string Trimmed(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool SamePath(const std::string &a, const std::string &b) {
    return a.size() == b.size() && Latin1Compare(a.c_str(), b.c_str(), LONG(a.size())) == 0;
}

std::string ParentOf(const std::string &path) {
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos || cut == 0 ? std::string() : path.substr(0, cut);
}

// The host path behind a name, for objects that do not exist yet as well.
std::string WatchedPath(CONST_STRPTR name, LONG *error) {
    std::string path = HostPathOfName(name, error);
    if (path.empty()) path = ResolvePath(name);
    return Trimmed(path);
}

// The name as dos writes it in full: the folder's full name and the last part.
STRPTR FullNameOf(CONST_STRPTR name) {
    std::string full = name;
    const char *file = gIDOS->FilePart(name);
    std::string folder(name, size_t(gIDOS->PathPart(name) - name));
    if (BPTR lock = gIDOS->Lock(folder.c_str(), SHARED_LOCK)) {
        char buf[1024];
        if (gIDOS->NameFromLock(lock, buf, sizeof buf) && gIDOS->AddPart(buf, file, sizeof buf)) full = buf;
        gIDOS->UnLock(lock);
    }
    auto *copy = static_cast<STRPTR>(gIExec->AllocVec(ULONG(full.size() + 1), MEMF_CLEAR));
    if (copy) memcpy(copy, full.c_str(), full.size() + 1);
    return copy;
}

LONG StartNotify(DOSIFace *, NotifyRequest *nr) {
    if (!nr || !nr->nr_Name || !*nr->nr_Name) {
        gIDOS->SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return DOSFALSE;
    }
    ULONG method = nr->nr_Flags & (NRF_SEND_MESSAGE | NRF_SEND_SIGNAL);
    if (method != NRF_SEND_MESSAGE && method != NRF_SEND_SIGNAL) {
        gIDOS->SetIoErr(ERROR_BAD_NUMBER);
        return DOSFALSE;
    }
    if ((method == NRF_SEND_MESSAGE && !nr->nr_stuff.nr_Msg.nr_Port) ||
        (method == NRF_SEND_SIGNAL && !nr->nr_stuff.nr_Signal.nr_Task)) {
        gIDOS->SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return DOSFALSE;
    }
    CONST_STRPTR name = reinterpret_cast<CONST_STRPTR>(nr->nr_Name);
    LONG error = 0;
    std::string hostPath = WatchedPath(name, &error);
    if (hostPath.empty()) {
        gIDOS->SetIoErr(error ? error : ERROR_DEVICE_NOT_MOUNTED);
        return DOSFALSE;
    }
    STRPTR full = FullNameOf(name);
    if (!full) {
        gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
        return DOSFALSE;
    }
    auto *w = new Watch();
    w->nr = nr;
    w->hostPath = hostPath;
    w->seen = StateOf(hostPath);
    w->flags = nr->nr_Flags;
    w->port = method == NRF_SEND_MESSAGE ? nr->nr_stuff.nr_Msg.nr_Port : nullptr;
    w->task = method == NRF_SEND_SIGNAL ? nr->nr_stuff.nr_Signal.nr_Task : nullptr;
    w->signalNum = nr->nr_stuff.nr_Signal.nr_SignalNum;
    nr->nr_FullName = reinterpret_cast<UBYTE *>(full);
    nr->nr_MsgCount = 0;
    {
        Held held;
        ReadyPort();
        nr->nr_Handler = &gReplyPort;
        gWatches.push_back(w);
        if (nr->nr_Flags & NRF_NOTIFY_INITIAL) Tell(w);
    }
    return DOSTRUE;
}

void EndNotify(DOSIFace *, NotifyRequest *nr) {
    if (!nr) return;
    STRPTR full = nullptr;
    {
        Held held;
        for (size_t i = 0; i < gWatches.size(); i++) {
            Watch *w = gWatches[i];
            if (w->nr != nr) continue;
            gWatches.erase(gWatches.begin() + long(i));
            w->alive = false;
            // Messages the watcher has not taken yet are withdrawn.
            if (w->port) {
                List *queue = &w->port->mp_MsgList;
                for (Node *n = queue->lh_Head; n->ln_Succ;) {
                    Node *next = n->ln_Succ;
                    auto *m = reinterpret_cast<NotifyMessage *>(n);
                    if (m->nm_ExecMessage.mn_ReplyPort == &gReplyPort && m->nm_DoNotTouch == reinterpret_cast<ULONG>(w)) {
                        gIExec->Remove(n);
                        gIExec->FreeVec(m);
                        w->outstanding--;
                    }
                    n = next;
                }
            }
            nr->nr_MsgCount = w->outstanding;
            full = reinterpret_cast<STRPTR>(nr->nr_FullName);
            nr->nr_FullName = nullptr;
            Retire(w);
            break;
        }
    }
    gIExec->FreeVec(full);
}

} // namespace

void ObjectChanged(const std::string &hostPath) {
    std::string path = Trimmed(hostPath);
    std::string parent = ParentOf(path);
    Held held;
    for (Watch *w : gWatches) {
        if (!SamePath(w->hostPath, path) && !SamePath(w->hostPath, parent)) continue;
        w->seen = StateOf(w->hostPath);
        Tell(w);
    }
}

void PollHostChanges() {
    Held held;
    for (Watch *w : gWatches) {
        FileState now = StateOf(w->hostPath);
        if (now == w->seen) continue;
        w->seen = now;
        Tell(w);
    }
}

void InstallNotifyMethods(DOSIFace *i) {
    i->StartNotify.fn = StartNotify;
    i->EndNotify.fn = EndNotify;
}

} // namespace tavro::dos
