// A packet handler for the dos tests. An opened file reads back what the open was given:
// "<mode> <name> <id of the opening process>"; writes are counted; "DEV:missing" fails
// with 205. An end packet (5) ends it.
#include <tavro/program.h>
#include <proto/exec.h>
#include <dos/dosextens.h>
#include <cstdio>
#include <cstring>

namespace {

// Serves dos packets from a process of its own until it is told to end. The first message is the
// start-up packet, whose device node receives the port that later packets arrive on. An open
// builds its text in an OpenFile and stores the address in the file handle's fh_Arg1. That address
// comes back as dp_Arg1 of read and end packets, and the end packet frees it.
struct OpenFile {
    char text[300];
    LONG size, pos;
};

LONG Handler(STRPTR, LONG) {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    IExec->WaitPort(&me->pr_MsgPort);
    Message *m = IExec->GetMsg(&me->pr_MsgPort);
    auto *start = reinterpret_cast<DosPacket *>(m->mn_Node.ln_Name);
    auto *node = static_cast<DeviceNode *>(BADDR(start->dp_Arg3));
    MsgPort *port = IExec->CreateMsgPort();
    // Set before the reply, so that the port is in place when the starter goes on.
    node->dn_Task = port;
    start->dp_Res1 = port ? DOSTRUE : DOSFALSE;
    IExec->ReplyMsg(m);
    for (bool running = port != nullptr; running;) {
        IExec->WaitPort(port);
        while (Message *msg = IExec->GetMsg(port)) {
            auto *p = reinterpret_cast<DosPacket *>(msg->mn_Node.ln_Name);
            p->dp_Res2 = 0;
            // Only the open packets carry a file handle here; for the others this value goes
            // unused.
            auto *fh = static_cast<FileHandle *>(BADDR(p->dp_Arg1));
            switch (p->dp_Type) {
            case ACTION_FINDINPUT:
            case ACTION_FINDOUTPUT:
            case ACTION_FINDUPDATE: {
                auto *b = static_cast<const char *>(BADDR(p->dp_Arg3));
                char name[280];
                // The name starts after a length byte. When dp_Arg5 repeats dp_Arg3 it is read up
                // to its zero byte, otherwise the length byte limits it: 7 before "DEV:abc" takes
                // seven characters.
                if (p->dp_Arg5 == p->dp_Arg3) snprintf(name, sizeof name, "%s", b + 1);
                else snprintf(name, sizeof name, "%.*s", int(UBYTE(b[0])), b + 1);
                if (strstr(name, ":missing")) {
                    p->dp_Res1 = DOSFALSE;
                    p->dp_Res2 = ERROR_OBJECT_NOT_FOUND;
                    break;
                }
                auto *f = static_cast<OpenFile *>(IExec->AllocVec(sizeof(OpenFile), MEMF_CLEAR));
                // A name of at most 279 characters plus the two numbers fits in 300 bytes, so size
                // never runs past the text.
                f->size = snprintf(f->text, sizeof f->text, "%ld %s %lu", long(p->dp_Type), name,
                                   (unsigned long)fh->fh_Arg2);
                fh->fh_Arg1 = LONG(reinterpret_cast<intptr_t>(f));
                p->dp_Res1 = DOSTRUE;
                break;
            }
            case ACTION_READ: {
                auto *f = reinterpret_cast<OpenFile *>(p->dp_Arg1);
                // Gives what is left if that is less than asked: size 20, pos 15 and a request for
                // 10 give 5, and the next read gives 0, the end of the file.
                LONG n = f->size - f->pos < p->dp_Arg3 ? f->size - f->pos : p->dp_Arg3;
                memcpy(reinterpret_cast<void *>(p->dp_Arg2), f->text + f->pos, size_t(n));
                f->pos += n;
                p->dp_Res1 = n;
                break;
            }
            // Claims the whole length as written but keeps none of the bytes.
            case ACTION_WRITE: p->dp_Res1 = p->dp_Arg3; break;
            case ACTION_END: IExec->FreeVec(reinterpret_cast<OpenFile *>(p->dp_Arg1)); p->dp_Res1 = DOSTRUE; break;
            // The inner loop still answers the packets already waiting before the handler ends.
            case ACTION_DIE: p->dp_Res1 = DOSTRUE; running = false; break;
            default: p->dp_Res1 = DOSFALSE; p->dp_Res2 = ERROR_ACTION_NOT_KNOWN; break;
            }
            IExec->ReplyMsg(msg);
        }
    }
    // Taken out of the node before the port is deleted, so that the node never names a deleted
    // port.
    node->dn_Task = nullptr;
    if (port) IExec->DeleteMsgPort(port);
    return 0;
}

} // namespace

TAVRO_PROGRAM(Handler)
