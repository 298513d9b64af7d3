// rexxsyslib.library: REXX messages and argument strings, variables set from messages,
// the base lock over the clip list; its "TRexx" host runs while the library is loaded.
#include "rexx_private.h"
#include <proto/dos.h>
#include <cstring>

// Wraps the argument-string, message and clip code as library calls and adds variables stored by
// name. RexxInit sets gBase, prepares the lists and lock and starts the host; RexxExpunge undoes
// this with the host first. Message calls test their message with IsRexxMessage, while clips and
// variables share the one semaphore rl_Lock.
struct DOSIFace *IDOS = nullptr;

namespace tavro::rexx {

RxsLib *gBase = nullptr;

namespace {

// IsRexxMessage compares this text, not its address, together with the message length and library
// base.
constexpr char kRexxMark[] = "REXX";

// The extension and host strings are stored as pointers, not copied, so they must outlive the
// message's use of them.
RexxMsg *CreateRexxMsg(RexxSysIFace *, MsgPort *reply, CONST_STRPTR extension, CONST_STRPTR host) {
    auto *msg = static_cast<RexxMsg *>(IExec->AllocVec(sizeof(RexxMsg), MEMF_PUBLIC | MEMF_CLEAR));
    if (!msg) return nullptr;
    msg->rm_Node.mn_Node.ln_Type = NT_MESSAGE;
    msg->rm_Node.mn_Node.ln_Name = const_cast<char *>(kRexxMark);
    msg->rm_Node.mn_ReplyPort = reply;
    msg->rm_Node.mn_Length = sizeof(RexxMsg);
    msg->rm_LibBase = gBase;
    msg->rm_FileExt = const_cast<STRPTR>(extension);
    msg->rm_CommAddr = const_cast<STRPTR>(host);
    return msg;
}

// Frees only the message itself. Argument strings in its slots stay allocated, so the caller frees
// them, for example with ClearRexxMsg beforehand.
void DeleteRexxMsg(RexxSysIFace *, RexxMsg *msg) {
    if (!msg) return;
    if (!IsRexxMessage(msg)) {
        IExec->DebugPrintF("rexxsyslib.library: %p is not a REXX message, not freed\n", msg);
        return;
    }
    msg->rm_Node.mn_Node.ln_Name = nullptr;
    IExec->FreeVec(msg);
}

STRPTR CreateArgstring(RexxSysIFace *, CONST_STRPTR text, ULONG length) { return NewArgstring(text, length); }
void DeleteArgstring(RexxSysIFace *, STRPTR text) { FreeArgstring(text); }
ULONG LengthArgstring(RexxSysIFace *, CONST_STRPTR text) { return ArgstringLength(text); }
BOOL IsRexxMsg(RexxSysIFace *, const RexxMsg *msg) { return IsRexxMessage(msg) ? TRUE : FALSE; }

// Frees the first `count` arguments and clears their slots.
void ClearRexxMsg(RexxSysIFace *, RexxMsg *msg, ULONG count) {
    if (!IsRexxMessage(msg)) return;
    // A count above the number of slots stops after slot MAXRMARG, and a count of 0 changes
    // nothing.
    for (ULONG i = 0; i < count && i <= MAXRMARG; i++) {
        // A slot holding something other than a live argument string is only set to null; its
        // memory stays with whoever owns it.
        if (IsArgstring(msg->rm_Args[i])) FreeArgstring(msg->rm_Args[i]);
        msg->rm_Args[i] = nullptr;
    }
}

// There is no interpreter whose variables a message could reach: variables set from a
// message are kept in the base, by name, for GetRexxVarFromMsg.
struct Variable {
    // Must stay the first member: FindVariable and FreeVariables cast between the node and the
    // whole Variable.
    Node node;
    STRPTR value;
};

Variable *FindVariable(CONST_STRPTR name) {
    return reinterpret_cast<Variable *>(IExec->FindName(&gBase->rl_VarList, name));
}

// Accepts 1 to 255 characters without blanks, control characters or '=': "A.1" passes, "A B" and
// "A=B" do not.
bool ValidVariableName(CONST_STRPTR name) {
    if (!name || !*name || strlen(name) > 255) return false;
    for (const char *p = name; *p; p++)
        if (*p <= ' ' || *p == '=') return false;
    return true;
}

// The message only has to be valid; the variable is not tied to it and can be read later through
// another message.
LONG SetRexxVarFromMsg(RexxSysIFace *, CONST_STRPTR name, CONST_STRPTR value, RexxMsg *msg) {
    if (!IsRexxMessage(msg)) return ERR10_010;
    if (!ValidVariableName(name) || !value) return ERR10_040;
    // Copied before the lock and before the old value is freed, so a failure here keeps the old
    // value.
    STRPTR text = NewArgstring(value, ULONG(strlen(value)));
    if (!text) return ERR10_003;
    LONG result = 0;
    IExec->ObtainSemaphore(&gBase->rl_Lock);
    Variable *v = FindVariable(name);
    if (!v) {
        size_t length = strlen(name) + 1;
        v = static_cast<Variable *>(IExec->AllocVec(ULONG(sizeof(Variable) + length), MEMF_CLEAR));
        if (v) {
            v->node.ln_Name = reinterpret_cast<char *>(v + 1);
            memcpy(v->node.ln_Name, name, length);
            IExec->AddTail(&gBase->rl_VarList, &v->node);
        }
    } else {
        FreeArgstring(v->value);
    }
    // v is null only if the new node could not be allocated; the copied text then has no owner and
    // is freed.
    if (v) v->value = text;
    else result = ERR10_003, FreeArgstring(text);
    IExec->ReleaseSemaphore(&gBase->rl_Lock);
    return result;
}

// Copies the value (cut to the buffer, always ended) into buffer.
LONG GetRexxVarFromMsg(RexxSysIFace *, CONST_STRPTR name, STRPTR buffer, ULONG size, RexxMsg *msg) {
    if (!IsRexxMessage(msg)) return ERR10_010;
    if (!ValidVariableName(name) || !buffer || !size) return ERR10_040;
    // The copy is made under the lock because a concurrent set frees the old value.
    IExec->ObtainSemaphoreShared(&gBase->rl_Lock);
    Variable *v = FindVariable(name);
    const char *value = v ? v->value : "";
    strncpy(buffer, value, size - 1);
    buffer[size - 1] = 0;
    IExec->ReleaseSemaphore(&gBase->rl_Lock);
    return v ? 0 : ERR10_040;
}

// Takes the lock exclusively, and the same task must release it. The host's clip commands need
// this lock too, so a holder must not wait for the answer to one.
void LockRexxBase(RexxSysIFace *, ULONG) { IExec->ObtainSemaphore(&gBase->rl_Lock); }
void UnlockRexxBase(RexxSysIFace *, ULONG) { IExec->ReleaseSemaphore(&gBase->rl_Lock); }

void FreeVariables() {
    while (Node *n = IExec->RemHead(&gBase->rl_VarList)) {
        FreeArgstring(reinterpret_cast<Variable *>(n)->value);
        IExec->FreeVec(n);
    }
}

BOOL RexxInit(FrameBase *base) {
    // The base, lists and lock must be ready before StartHost, because the host can receive a clip
    // command as soon as its port is public.
    gBase = reinterpret_cast<RxsLib *>(base);
    IExec->NewList(&gBase->rl_ClipList);
    IExec->NewList(&gBase->rl_VarList);
    IExec->InitSemaphore(&gBase->rl_Lock);
    return StartHost() ? TRUE : FALSE;
}

void RexxExpunge(FrameBase *) {
    // The host goes first: while stopping it still answers queued messages, which may use the clip
    // list. FreeVariables takes no lock and relies on nobody else using the base by then.
    StopHost();
    ClearClips();
    FreeVariables();
}

// StartHost calls through IDOS during init, so this interface must be filled in before RexxInit
// runs.
const FrameDependency kNeeds[] = {
    {.name = "dos.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS}, {}};

constexpr char kName[] = "rexxsyslib.library";

const APTR *const kMain = tavro::frame::MainVector<
    RexxSysIFace, TAVRO_REXXSYS_SLOTS, kName, tavro::frame::Counting::None,
    TAVRO_SLOT(RexxSysIFace, CreateRexxMsg, CreateRexxMsg), TAVRO_SLOT(RexxSysIFace, DeleteRexxMsg, DeleteRexxMsg),
    TAVRO_SLOT(RexxSysIFace, CreateArgstring, CreateArgstring),
    TAVRO_SLOT(RexxSysIFace, DeleteArgstring, DeleteArgstring),
    TAVRO_SLOT(RexxSysIFace, LengthArgstring, LengthArgstring), TAVRO_SLOT(RexxSysIFace, IsRexxMsg, IsRexxMsg),
    TAVRO_SLOT(RexxSysIFace, ClearRexxMsg, ClearRexxMsg),
    TAVRO_SLOT(RexxSysIFace, SetRexxVarFromMsg, SetRexxVarFromMsg),
    TAVRO_SLOT(RexxSysIFace, GetRexxVarFromMsg, GetRexxVarFromMsg),
    TAVRO_SLOT(RexxSysIFace, LockRexxBase, LockRexxBase), TAVRO_SLOT(RexxSysIFace, UnlockRexxBase, UnlockRexxBase)>;

// baseSize must cover the whole RxsLib, since RexxInit casts the frame's base to it and sets up
// the lists and lock inside.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: rexxsyslib.library 45.1 (27.12.2026)",
    .version = 45,
    .revision = 1,
    .baseSize = sizeof(RxsLib),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
    .init = RexxInit,
    .expunge = RexxExpunge,
};

} // namespace
} // namespace tavro::rexx

TAVRO_MODULE(tavro::rexx::kSpec);
