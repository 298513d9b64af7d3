// Brokers: the named heads of each program's objects, in the broker list by priority,
// and the command messages they get at their port.
#include "cx_methods.h"
#include "cx_private.h"
#include "../core/charcase.h"
#include "../exec/kernel.h"
#include <tavro/commodities_host.h>
#include <cstring>
#include <new>

namespace tavro::cx {
namespace {

// The room counts the terminating NUL and must be at least 1: with room 4, "Editor" becomes "Edi".
// A null text gives an empty string, and no byte past room - 1 is read.
std::string Bounded(CONST_STRPTR text, size_t room) {
    if (!text) return {};
    size_t n = strnlen(text, room - 1);
    return std::string(text, n);
}

// Names are kept to CBD_NAMELEN - 1 characters and compared that far, ignoring case.
Object *FindBroker(CONST_STRPTR name) {
    // Cut the same way as the names MakeBroker stores, so an overlong name still finds its broker.
    // The caller holds Lock() for the walk and for as long as it uses the result.
    std::string wanted = Bounded(name, CBD_NAMELEN);
    for (Node *n = Brokers().lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto *b = reinterpret_cast<Object *>(n);
        if (Latin1Compare(b->name.c_str(), wanted.c_str(), CBD_NAMELEN) == 0) return b;
    }
    return nullptr;
}

void SetError(LONG *error, LONG value) {
    if (error) *error = value;
}

} // namespace

// The message is on loan to whoever receives it and ends in FreeReplies once replied. Returns null
// when memory is short.
Msg *NewSentMsg(ULONG type, LONG id) {
    void *mem = gIExec->AllocVec(sizeof(Msg), MEMF_CLEAR | MEMF_PUBLIC);
    if (!mem) return nullptr;
    auto *m = new (mem) Msg();
    m->type = type;
    m->id = id;
    m->sent = true;
    m->msg.mn_Node.ln_Type = NT_MESSAGE;
    m->msg.mn_Length = sizeof(Msg);
    return m;
}

void SendCommand(Object *broker, LONG command) {
    if (!broker->brokerPort) return;
    if (Msg *m = NewSentMsg(CXM_COMMAND, command)) PutSent(broker->brokerPort, m);
}

// Called with Lock() held, so that the search for a duplicate and the entry into the list are one
// step; otherwise two programs could both find a name free.
Object *MakeBroker(const struct NewBroker *nb, LONG *error) {
    if (!nb || !nb->nb_Name || !*nb->nb_Name) {
        SetError(error, CBERR_SYSERR);
        return nullptr;
    }
    if (nb->nb_Version != NB_VERSION) {
        SetError(error, CBERR_VERSION);
        return nullptr;
    }
    std::string name = Bounded(nb->nb_Name, CBD_NAMELEN);
    // Only the newcomer's flags decide here. Without NBU_UNIQUE a second broker of the same name
    // is let in, and FindBroker then returns whichever stands first in the list.
    if (nb->nb_Unique & NBU_UNIQUE) {
        if (Object *holder = FindBroker(nb->nb_Name)) {
            if (nb->nb_Unique & NBU_NOTIFY) SendCommand(holder, CXCMD_UNIQUE);
            SetError(error, CBERR_DUP);
            return nullptr;
        }
    }
    Object *b = NewObject(CX_BROKER);
    if (!b) {
        SetError(error, CBERR_SYSERR);
        return nullptr;
    }
    b->name = name;
    b->title = Bounded(nb->nb_Title, CBD_TITLELEN);
    b->description = Bounded(nb->nb_Descr, CBD_DESCRLEN);
    // Points into the object's own string, so it is set after the name, which must not change
    // while the node is in use.
    b->node.ln_Name = const_cast<char *>(b->name.c_str());
    b->node.ln_Pri = nb->nb_Pri;
    b->unique = nb->nb_Unique;
    b->flags = nb->nb_Flags;
    b->brokerPort = nb->nb_Port;
    b->active = false; // the program switches its broker on when it is ready
    gIExec->Enqueue(&Brokers(), &b->node);
    // A broker has no parent, so this flag is what tells Detach that the node is linked and must
    // be removed before the object is freed.
    b->inBrokerList = true;
    SetError(error, CBERR_OK);
    return b;
}

CxObj *CxBroker(CommoditiesIFace *, const struct NewBroker *nb, LONG *error) {
    gIExec->ObtainSemaphore(&Lock());
    Object *b = MakeBroker(nb, error);
    gIExec->ReleaseSemaphore(&Lock());
    return b ? Handle(b) : nullptr;
}

// The broker is found and its port used under one hold of the lock, so it cannot be deleted in
// between. False means no such broker, or one without a port.
bool SendBrokerCommand(CONST_STRPTR name, LONG command) {
    if (!name) return false;
    gIExec->ObtainSemaphore(&Lock());
    Object *b = FindBroker(name);
    bool sent = b && b->brokerPort;
    if (sent) SendCommand(b, command);
    gIExec->ReleaseSemaphore(&Lock());
    return sent;
}

} // namespace tavro::cx

namespace tavro {

bool BrokerCommand(const char *name, LONG command) {
    // The library must be there for a broker to exist at all.
    if (!cx::Self()) return false;
    return cx::SendBrokerCommand(name, command);
}

// Copies, in list order with the highest priority first, so the caller can use them after the lock
// is released. Empty when the library was never made, as the semaphore is not initialised before
// that.
std::vector<std::string> BrokerNames() {
    std::vector<std::string> names;
    if (!cx::Self()) return names;
    gIExec->ObtainSemaphore(&cx::Lock());
    for (Node *n = cx::Brokers().lh_Head; n->ln_Succ; n = n->ln_Succ)
        names.push_back(reinterpret_cast<cx::Object *>(n)->name);
    gIExec->ReleaseSemaphore(&cx::Lock());
    return names;
}

// An empty result can mean an unknown broker as well as one without a title.
std::string BrokerTitle(const char *name) {
    std::string title;
    if (!cx::Self() || !name) return title;
    gIExec->ObtainSemaphore(&cx::Lock());
    if (cx::Object *b = cx::FindBroker(name)) title = b->title;
    gIExec->ReleaseSemaphore(&cx::Lock());
    return title;
}

} // namespace tavro
