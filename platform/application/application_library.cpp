// The application library: registrations of running programs, each with a message port
// of its own for what the system asks of it (quit, show, open the settings), and the
// notifications they show. Headless, a notification goes to the requester log.
#include <tavro/frame.h>
#include <tavro/requesters.h>
#include <tavro/tagwalk.h>
#include <interfaces/application.h>
#include <stdarg.h>
#include <strings.h>
#include <string>
#include <vector>

namespace {

// Keeps a list of running programs under one semaphore, hands out an id and a message port for
// each, and lets others find a program, queue a message on its port or record a notification in
// its name. Calls that touch the list take gLock first, and the varargs calls collect their tags
// and pass them to the tag-list versions. A message goes out through the program's port, returns
// to gReplies when replied, and is freed by a later send, an unregister or the expunge.
// ApplicationInit has to run before any call, because it makes the list, the semaphore and the
// reply port.
struct Registration {
    ULONG id;
    std::string name, identifier, description, fileName;
    bool unique = false, notify = false;
    ApplicationIconInfo icon = {APPICONT_None, nullptr};
    MsgPort *port = nullptr;
};

// Messages the library sent come back here; nobody waits on it, they only queue until
// the library frees them.
MsgPort gReplies;
// Guards gApps and gNextID. It is also held while a message is put on a program's port, so an
// unregister cannot delete that port in between.
SignalSemaphore gLock;
// Made in ApplicationInit and deleted in ApplicationExpunge; the calls between them use it without
// a null test.
std::vector<Registration> *gApps = nullptr;
// Starts at 1 because 0 is the failure answer of registering and finding.
ULONG gNextID = 1;

// Holds gLock for the enclosing scope, so every early return in the calls below releases it too.
struct Locked {
    Locked() { IExec->ObtainSemaphore(&gLock); }
    ~Locked() { IExec->ReleaseSemaphore(&gLock); }
};

// A tag with null data reads as an empty string, since std::string must not be built from a null
// pointer.
std::string Text(const TagItem *t) { return t->ti_Data ? reinterpret_cast<const char *>(t->ti_Data) : ""; }

// The caller must hold gLock and drop the pointer with it: it points into the vector, where adding
// or erasing a registration can move the elements.
Registration *Find(ULONG id) {
    for (Registration &r : *gApps)
        if (r.id == id) return &r;
    return nullptr;
}

// Takes messages until the port is empty. Nothing wakes the library when a reply arrives, so a
// replied message stays allocated until one of the callers of this function runs.
void FreeReplies() {
    while (Message *m = IExec->GetMsg(&gReplies)) IExec->FreeVec(m);
}

// Fills a registration from the tags first and takes the lock only for the name check and the
// insertion. Returns the new id, or 0 for an empty name, a name clash or a port that could not be
// made.
ULONG RegisterApplicationA(ApplicationIFace *, CONST_STRPTR name, const TagItem *tags) {
    if (!name || !*name) return 0;
    Registration r;
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case APPREG_FileName: r.fileName = Text(t); break;
        case APPREG_Identifier: r.identifier = Text(t); break;
        case APPREG_Description: r.description = Text(t); break;
        case APPREG_Notify: r.notify = t->ti_Data; break;
        case APPREG_Unique: r.unique = t->ti_Data; break;
        case APPREG_Icon:
            // Copies the struct itself; what its pointer refers to is not copied.
            if (t->ti_Data) r.icon = *reinterpret_cast<const ApplicationIconInfo *>(t->ti_Data);
            break;
        default: break;
        }
    }
    Locked g;
    // One side asking for uniqueness is enough, and case is ignored: with "Solo" registered as
    // unique, a plain "SOLO" is refused, while two plain "emulaunch" both get in.
    for (const Registration &other : *gApps)
        if (strcasecmp(other.name.c_str(), name) == 0 && (other.unique || r.unique)) {
            IExec->DebugPrintF("application.library: \"%s\" is registered already\n", name);
            return 0;
        }
    // Made after the name check, so a refused registration has no port to give back.
    r.port = IExec->CreateMsgPort(); // signals the registering task
    if (!r.port) return 0;
    r.name = name;
    r.id = gNextID++;
    gApps->push_back(r);
    return r.id;
}

ULONG RegisterApplication(ApplicationIFace *self, CONST_STRPTR name, ...) {
    TAVRO_COLLECT_TAGS(name, items);
    // When no tag list could be collected, the answer is the same 0 as for a refused registration.
    return items ? RegisterApplicationA(self, name, items) : 0;
}

// Frees what is still queued, then the port, then the entry. The order matters: messages left on a
// deleted port could no longer be reached. A second call with the same id finds nothing and
// returns FALSE.
BOOL UnregisterApplicationA(ApplicationIFace *, ULONG id, const TagItem *) {
    Locked g;
    for (auto it = gApps->begin(); it != gApps->end(); ++it) {
        if (it->id != id) continue;
        // What the application did not take is taken back unanswered.
        IExec->Forbid();
        while (Message *m = IExec->GetMsg(it->port)) IExec->FreeVec(m);
        IExec->Permit();
        IExec->DeleteMsgPort(it->port);
        // Erasing invalidates the iterator, which is why the function returns from inside the
        // loop.
        gApps->erase(it);
        FreeReplies();
        return TRUE;
    }
    return FALSE;
}

BOOL UnregisterApplication(ApplicationIFace *self, ULONG id, ...) {
    TAVRO_COLLECT_TAGS(id, items);
    return items ? UnregisterApplicationA(self, id, items) : FALSE;
}

// Each tag's data is the address to write to. The result counts the attributes written, so an
// unknown tag or a null address adds nothing, and an unknown id gives 0 with nothing written.
ULONG GetApplicationAttrsA(ApplicationIFace *, ULONG id, const TagItem *tags) {
    Locked g;
    Registration *r = Find(id);
    if (!r) return 0;
    ULONG filled = 0;
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        if (!t->ti_Data) continue;
        if (t->ti_Tag == APPATTR_Port) *reinterpret_cast<MsgPort **>(t->ti_Data) = r->port;
        else if (t->ti_Tag == APPATTR_Name) *reinterpret_cast<CONST_STRPTR *>(t->ti_Data) = r->name.c_str();
        else continue;
        filled++;
    }
    return filled;
}

ULONG GetApplicationAttrs(ApplicationIFace *self, ULONG id, ...) {
    TAVRO_COLLECT_TAGS(id, items);
    return items ? GetApplicationAttrsA(self, id, items) : 0;
}

// Ignores case. Where several programs share a name, the one registered earliest is returned,
// since new entries go to the end.
ULONG FindApplication(ApplicationIFace *, CONST_STRPTR name) {
    if (!name) return 0;
    Locked g;
    for (const Registration &r : *gApps)
        if (strcasecmp(r.name.c_str(), name) == 0) return r.id;
    return 0;
}

// The list of message types a program can be sent; a type added to the interface has to be added
// here too, or SendApplicationMsg refuses it.
bool KnownType(ULONG type) {
    static const ULONG kTypes[] = {APPLIBMT_Quit,    APPLIBMT_ForceQuit, APPLIBMT_Hide,
                                   APPLIBMT_Unhide, APPLIBMT_ToFront,   APPLIBMT_OpenPrefs};
    for (ULONG t : kTypes)
        if (t == type) return true;
    return false;
}

// How the system (the desktop, a tool listing the running programs) asks an application
// something: the message is queued on its port, and the library frees it once replied.
BOOL SendApplicationMsg(ApplicationIFace *, ULONG id, ULONG type) {
    if (!KnownType(type)) return FALSE;
    Locked g;
    Registration *r = Find(id);
    if (!r) return FALSE;
    // Clears earlier replies before allocating, so sending regularly does not pile up answered
    // messages.
    FreeReplies();
    auto *m = static_cast<ApplicationMsg *>(IExec->AllocVec(sizeof(ApplicationMsg), MEMF_CLEAR | MEMF_SHARED));
    if (!m) return FALSE;
    m->msg.mn_Node.ln_Type = NT_MESSAGE;
    m->msg.mn_Length = sizeof(ApplicationMsg);
    // Brings the message back here on ReplyMsg, so the receiver replies to it and must not free
    // it.
    m->msg.mn_ReplyPort = &gReplies;
    m->type = type;
    m->appID = id;
    IExec->PutMsg(r->port, &m->msg);
    return TRUE;
}

// Returns 0 when recorded, 1 for an unknown id and 2 for a missing or empty text. The id is
// checked before the text, so an unknown program gets 1 even with nothing to show.
ULONG NotifyA(ApplicationIFace *, ULONG id, const TagItem *tags) {
    std::string title, text, screen = "FRONT";
    bool closeOnClick = false;
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case APPNOTIFY_Title: title = Text(t); break;
        case APPNOTIFY_Text: text = Text(t); break;
        case APPNOTIFY_PubScreenName: screen = Text(t); break;
        case APPNOTIFY_CloseOnDC: closeOnClick = t->ti_Data; break;
        default: break;
        }
    }
    std::string name;
    {
        // The name is copied out under the lock, so the recording below needs neither the lock nor
        // the registration.
        Locked g;
        Registration *r = Find(id);
        if (!r) return 1;
        name = r->name;
    }
    if (text.empty()) return 2; // nothing to show
    // Without a title the program's name stands in. The text "Screen mode not found" with the
    // default screen and close-on-click set becomes "Screen mode not found [screen=FRONT
    // closeonclick]".
    tavro::RecordShownMessage("notification", title.empty() ? name : title,
                              text + " [screen=" + screen + (closeOnClick ? " closeonclick" : "") + "]");
    return 0;
}

ULONG Notify(ApplicationIFace *self, ULONG id, ...) {
    TAVRO_COLLECT_TAGS(id, items);
    return items ? NotifyA(self, id, items) : 1;
}

// A named array because it is passed as a template argument below, where a string literal is not
// allowed.
constexpr char kName[] = "application.library";

const APTR *const kVector = tavro::frame::MainVector<
    ApplicationIFace, TAVRO_APPLICATION_SLOTS, kName, tavro::frame::Counting::None,
    TAVRO_SLOT(ApplicationIFace, RegisterApplicationA, RegisterApplicationA),
    TAVRO_SLOT(ApplicationIFace, RegisterApplication, RegisterApplication),
    TAVRO_SLOT(ApplicationIFace, UnregisterApplicationA, UnregisterApplicationA),
    TAVRO_SLOT(ApplicationIFace, UnregisterApplication, UnregisterApplication),
    TAVRO_SLOT(ApplicationIFace, GetApplicationAttrsA, GetApplicationAttrsA),
    TAVRO_SLOT(ApplicationIFace, GetApplicationAttrs, GetApplicationAttrs),
    TAVRO_SLOT(ApplicationIFace, FindApplication, FindApplication),
    TAVRO_SLOT(ApplicationIFace, SendApplicationMsg, SendApplicationMsg), TAVRO_SLOT(ApplicationIFace, NotifyA, NotifyA),
    TAVRO_SLOT(ApplicationIFace, Notify, Notify)>;

// The library's calls are its interface "application" (version 2), not "main".
BOOL ApplicationInit(FrameBase *base) {
    const TagItem tags[] = {{MIT_Name, reinterpret_cast<ULONG>("application")},
                            {MIT_VectorTable, reinterpret_cast<ULONG>(kVector)},
                            {MIT_Version, 2},
                            {TAG_DONE, 0}};
    Interface *iface = IExec->MakeInterface(&base->lib, tags);
    // Nothing has been allocated yet at this point, so failing here leaves nothing to undo.
    if (!iface) return FALSE;
    IExec->AddInterface(&base->lib, iface);
    gApps = new std::vector<Registration>();
    IExec->InitSemaphore(&gLock);
    gReplies.mp_Node.ln_Type = NT_MSGPORT;
    // Replies are queued without signalling a task, so the port needs no signal bit and can be a
    // plain static object set up by hand.
    gReplies.mp_Flags = PA_IGNORE;
    // An exec list header must be initialised before the first message is added or taken, even
    // when its memory is zero.
    IExec->NewList(&gReplies.mp_MsgList);
    return TRUE;
}

// Frees the messages already replied and those still queued for programs that never unregistered,
// then their ports and the list.
void ApplicationExpunge(FrameBase *) {
    FreeReplies();
    for (Registration &r : *gApps) {
        while (Message *m = IExec->GetMsg(r.port)) IExec->FreeVec(m);
        IExec->DeleteMsgPort(r.port);
    }
    delete gApps;
    gApps = nullptr;
}

// The main vector is null because ApplicationInit makes the library's interface itself from
// kVector.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: application.library 53.1 (27.12.2026)",
    .version = 53,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = nullptr,
    .dependencies = nullptr,
    .init = ApplicationInit,
    .expunge = ApplicationExpunge,
};

} // namespace

TAVRO_MODULE(kSpec);
