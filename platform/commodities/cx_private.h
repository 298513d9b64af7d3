#ifndef TAVRO_COMMODITIES_CX_PRIVATE_H
#define TAVRO_COMMODITIES_CX_PRIVATE_H
// What the parts of commodities.library share: the object and message records behind
// the CxObj and CxMsg handles, the broker list and the lock that guards them.
#include "input_description.h"
#include <libraries/commodities.h>
#include <exec/semaphores.h>
#include <string>
#include <vector>

struct CommoditiesIFace;

namespace tavro::cx {

constexpr ULONG kObjectMagic = 0x43784F62; // "CxOb"
constexpr int kRouteDepth = 32;            // nesting of lists a message can be inside

using CustomFunction = void (*)(CxMsg *msg, CxObj *object);

struct Object {
    Node node{};                // ln_Pri: priority; in the parent's list or the broker list
    ULONG magic = kObjectMagic;
    UBYTE type = CX_INVALID;
    bool active = true;
    LONG error = 0;
    Object *parent = nullptr;   // the object whose list this one is in
    bool inBrokerList = false;
    List children{};            // attached objects

    Expression ix{};            // filter
    bool hasIX = false;
    MsgPort *port = nullptr;    // sender
    LONG id = 0;                // sender, custom
    Task *task = nullptr;       // signal
    ULONG signalBit = 0;
    ULONG typeMask = 0;         // type filter
    std::vector<InputEvent> events; // translator: what replaces each event
    CustomFunction function = nullptr;

    std::string name, title, description; // broker
    WORD unique = 0, flags = 0;
    MsgPort *brokerPort = nullptr;
};

struct Msg {
    Message msg{};            // for copies sent to a port
    ULONG type = CXM_IEVENT;
    LONG id = 0;
    InputEvent event{};         // CXM_IEVENT: CxMsgData points here
    APTR data = nullptr;        // CXM_COMMAND
    // Routing on the input task: the object it goes to next and where to go on when
    // the list it is in ends.
    Object *next = nullptr;
    Object *returnTo[kRouteDepth] = {};
    int depth = 0;
    bool disposed = false;
    bool sent = false;          // a copy living at some port, freed when replied
};

// The lock over objects, brokers and routing. Custom functions run while the input
// task holds it, so they may call the library themselves.
SignalSemaphore &Lock();
List &Brokers();
CommoditiesIFace *Self();

Object *ObjectOf(const CxObj *handle);
Msg *MsgOf(const CxMsg *handle);
inline CxObj *Handle(Object *o) { return reinterpret_cast<CxObj *>(o); }
inline CxMsg *Handle(Msg *m) { return reinterpret_cast<CxMsg *>(m); }

Object *NewObject(UBYTE type);
void FreeObject(Object *o);
// Takes o out of whatever list it is in; messages in flight that pointed at it go on
// with the object after it.
void Detach(Object *o);
Object *Successor(const Object *o);

// The broker record; error receives the CBERR_* result.
Object *MakeBroker(const struct NewBroker *nb, LONG *error);
// Sends a command message (CXCMD_*) to the named broker's port; false when there is
// no such broker or it has no port.
bool SendBrokerCommand(CONST_STRPTR name, LONG command);
void SendCommand(Object *broker, LONG command);

// Routing: the input handler and what custom functions may do with a message.
struct InputEvent *HandleEvents(struct InputEvent *events);
void ForgetInFlight(Object *o);
void Route(Msg *m, Object *to);
void Divert(Msg *m, Object *head, Object *returnTo);
void Dispose(Msg *m);

// A message copy for a port, freed by the library when it comes back.
Msg *NewSentMsg(ULONG type, LONG id);
void PutSent(MsgPort *port, Msg *m);

// Installs the commodities handler in the input chain (once).
bool InstallHandler();

} // namespace tavro::cx

#endif
