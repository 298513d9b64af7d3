// commodities.library: made on its first open. It puts its handler into the input chain
// just above the window system's, so brokers see every event first.
#include "cx_methods.h"
#include "cx_private.h"
#include <tavro/vectors.h>
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include "../input/input_client.h"
#include <devices/input.h>

namespace tavro {
namespace cx {
namespace {

const char kCommoditiesName[] = "commodities.library";
const char kCommoditiesId[] = "commodities 53.3 (21.12.2026)";
constexpr BYTE kHandlerPriority = 51; // the window system's handler runs at 50

// Stays null until the library has been made, which happens after the semaphore and the broker
// list are initialised. BrokerCommand, BrokerNames and BrokerTitle therefore test it before they
// touch either.
CommoditiesIFace *gSelf = nullptr;
SignalSemaphore gLock;
List gBrokers;
Interrupt gHandler;
MsgPort *gReplyPort = nullptr; // where the copies the library sent come back
Interrupt gReplyInterrupt;

// Fits HandleEvents to the signature an input handler is called with. What it returns is the event
// chain that the handlers below this one get, so events left out of it go no further.
InputEvent *CommoditiesHandler(InputEvent *events, APTR) { return HandleEvents(events); }

// Replied copies are freed as they arrive.
ULONG FreeReplies(ExceptionContext *, ExecBase *, APTR) {
    // Several replies can arrive before the interrupt code runs once, so the port is emptied each
    // time.
    while (Message *m = gIExec->GetMsg(gReplyPort)) {
        // The cast back from Message to Msg holds only while msg is the first member of Msg.
        auto *copy = reinterpret_cast<Msg *>(m);
        // NewSentMsg builds the copy in AllocVec memory with placement new, so the destructor has
        // to be called by hand before the memory goes back.
        copy->~Msg();
        gIExec->FreeVec(copy);
    }
    return 0;
}

// The port is filled in by hand because it belongs to no task: with PA_SOFTINT an arriving message
// causes the interrupt in mp_SigTask instead of signalling a task. Replies are thus freed without
// any process waiting for them. Returns false only when there is no memory for the port.
bool MakeReplyPort() {
    gReplyPort = static_cast<MsgPort *>(KernelAlloc(sizeof(MsgPort), MEMF_CLEAR | MEMF_SHARED));
    if (!gReplyPort) return false;
    gReplyInterrupt.is_Node.ln_Type = NT_EXTINTERRUPT;
    gReplyInterrupt.is_Node.ln_Name = const_cast<char *>(kCommoditiesName);
    gReplyInterrupt.is_Code = reinterpret_cast<APTR>(FreeReplies);
    gReplyPort->mp_Node.ln_Type = NT_MSGPORT;
    gReplyPort->mp_Flags = PA_SOFTINT;
    gReplyPort->mp_SigTask = &gReplyInterrupt;
    gIExec->NewList(&gReplyPort->mp_MsgList);
    return true;
}

constexpr char kCommoditiesLog[] = "commodities";

const APTR *MainVector() {
    static const APTR *const vector =
        frame::MainVector<CommoditiesIFace, TAVRO_COMMODITIES_SLOTS, kCommoditiesLog, frame::Counting::Kernel,
        TAVRO_SLOT(CommoditiesIFace, CreateCxObj, cx::CreateCxObj),
        TAVRO_SLOT(CommoditiesIFace, CxBroker, cx::CxBroker),
        TAVRO_SLOT(CommoditiesIFace, ActivateCxObj, cx::ActivateCxObj),
        TAVRO_SLOT(CommoditiesIFace, DeleteCxObj, cx::DeleteCxObj),
        TAVRO_SLOT(CommoditiesIFace, DeleteCxObjAll, cx::DeleteCxObjAll),
        TAVRO_SLOT(CommoditiesIFace, CxObjType, cx::CxObjType),
        TAVRO_SLOT(CommoditiesIFace, CxObjError, cx::CxObjError),
        TAVRO_SLOT(CommoditiesIFace, ClearCxObjError, cx::ClearCxObjError),
        TAVRO_SLOT(CommoditiesIFace, SetCxObjPri, cx::SetCxObjPri),
        TAVRO_SLOT(CommoditiesIFace, AttachCxObj, cx::AttachCxObj),
        TAVRO_SLOT(CommoditiesIFace, EnqueueCxObj, cx::EnqueueCxObj),
        TAVRO_SLOT(CommoditiesIFace, InsertCxObj, cx::InsertCxObj),
        TAVRO_SLOT(CommoditiesIFace, RemoveCxObj, cx::RemoveCxObj),
        TAVRO_SLOT(CommoditiesIFace, SetTranslate, cx::SetTranslate),
        TAVRO_SLOT(CommoditiesIFace, SetFilter, cx::SetFilter),
        TAVRO_SLOT(CommoditiesIFace, SetFilterIX, cx::SetFilterIX),
        TAVRO_SLOT(CommoditiesIFace, ParseIX, cx::ParseIX),
        TAVRO_SLOT(CommoditiesIFace, CxMsgType, cx::CxMsgType),
        TAVRO_SLOT(CommoditiesIFace, CxMsgData, cx::CxMsgData),
        TAVRO_SLOT(CommoditiesIFace, CxMsgID, cx::CxMsgID),
        TAVRO_SLOT(CommoditiesIFace, DivertCxMsg, cx::DivertCxMsg),
        TAVRO_SLOT(CommoditiesIFace, RouteCxMsg, cx::RouteCxMsg),
        TAVRO_SLOT(CommoditiesIFace, DisposeCxMsg, cx::DisposeCxMsg),
        TAVRO_SLOT(CommoditiesIFace, InvertKeyMap, cx::InvertKeyMap),
        TAVRO_SLOT(CommoditiesIFace, AddIEvents, cx::AddIEvents),
        TAVRO_SLOT(CommoditiesIFace, MatchIX, cx::MatchIX)>;
    return vector;
}

// The order matters: events can reach the handler as soon as it is installed, so the semaphore,
// the broker list and the reply port must be ready before that. Without a port or a handler no
// library is made and gSelf stays null.
Library *CreateCommoditiesLibrary() {
    gIExec->InitSemaphore(&gLock);
    gIExec->NewList(&gBrokers);
    gBrokers.lh_Type = NT_UNKNOWN;
    if (!MakeReplyPort() || !InstallHandler()) {
        KernelLog("commodities: no input handler; the library is not made\n");
        return nullptr;
    }
    PlatformLibrarySpec spec{};
    spec.name = kCommoditiesName;
    spec.version = 53;
    spec.revision = 3;
    spec.idString = kCommoditiesId;
    spec.baseSize = sizeof(Library);
    spec.nodeType = NT_LIBRARY;
    spec.mainVector = MainVector();
    Library *lib = MakePlatformLibrary(spec);
    if (lib) gSelf = reinterpret_cast<CommoditiesIFace *>(MainInterfaceOf(lib));
    return lib;
}

} // namespace

// Guards the broker list and the object trees; it is held while either is walked or relinked.
SignalSemaphore &Lock() { return gLock; }
List &Brokers() { return gBrokers; }
CommoditiesIFace *Self() { return gSelf; }

// The reply port is set before PutMsg because the receiver may reply at once. From then on the
// message is the receiver's until it replies, and FreeReplies frees it, so the sender must not
// touch it again.
void PutSent(MsgPort *port, Msg *m) {
    m->msg.mn_ReplyPort = gReplyPort;
    gIExec->PutMsg(port, &m->msg);
}

// Adding the same Interrupt node to the chain twice would corrupt the list, so success is
// remembered and later calls return at once. After a failure the flag stays false and the next
// call tries again. The node is a global because the chain keeps pointing at it.
bool InstallHandler() {
    static bool installed = false;
    if (installed) return true;
    gHandler.is_Node.ln_Pri = kHandlerPriority;
    gHandler.is_Node.ln_Name = const_cast<char *>(kCommoditiesName);
    gHandler.is_Code = reinterpret_cast<APTR>(CommoditiesHandler);
    installed = DoInputRequest(IND_ADDHANDLER, &gHandler, 0);
    return installed;
}

} // namespace cx

void RegisterCommoditiesLibrary() { RegisterBuiltinLibrary(cx::kCommoditiesName, cx::CreateCommoditiesLibrary); }

} // namespace tavro
