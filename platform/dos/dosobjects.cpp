// dos objects made for callers (AllocDosObject) and given back (FreeDosObject).
#include "files/filesystem.h"
#include "../core/tagwalk.h"
#include "../exec/kernel.h"
#include <cstdarg>
#include <cstring>

namespace tavro::dos {
namespace {

// The memory comes from AllocVec, which is why FreeDosObject can release it without knowing its
// size.
APTR Cleared(ULONG size) { return gIExec->AllocVec(size, MEMF_CLEAR | MEMF_SHARED); }

// Rounds up to a multiple of 4, for example 257 to 260. A BPTR holds an address divided by 4, so
// strings reached through one must start on such a boundary.
ULONG Align4(ULONG n) { return (n + 3) & ~3UL; }

// A shell context with its texts as length-prefixed strings (a NUL behind each).
APTR MakeCli(const TagItem *tags) {
    const ULONG lens[4] = {ULONG(GetTag(ADO_DirLen, 255, tags)), ULONG(GetTag(ADO_CommNameLen, 255, tags)),
                           ULONG(GetTag(ADO_CommFileLen, 255, tags)), ULONG(GetTag(ADO_PromptLen, 80, tags))};
    ULONG size = sizeof(CommandLineInterface);
    // Two bytes go on top of the text, for the length byte and the NUL. The cap of 255 is the most
    // a length byte can hold. With the default lengths this adds three times 260 and once 84
    // bytes. The loop below must step by the same amounts, or the last strings would run past the
    // block.
    for (ULONG len : lens) size += Align4(std::min<ULONG>(len, 255) + 2);
    auto *cli = static_cast<CommandLineInterface *>(Cleared(size));
    if (!cli) return nullptr;
    auto *text = reinterpret_cast<UBYTE *>(cli + 1);
    BSTR *fields[4] = {&cli->cli_SetName, &cli->cli_CommandName, &cli->cli_CommandFile, &cli->cli_Prompt};
    for (int k = 0; k < 4; k++) {
        *fields[k] = MKBADDR(text);
        text += Align4(std::min<ULONG>(lens[k], 255) + 2);
    }
    auto *prompt = static_cast<UBYTE *>(BADDR(cli->cli_Prompt));
    const char kPrompt[] = "%N> ";
    // The prompt is cut to the room asked for: a length of 2 leaves "%N". Its NUL is already
    // there, because the block was cleared.
    prompt[0] = UBYTE(std::min<size_t>(strlen(kPrompt), lens[3]));
    memcpy(prompt + 1, kPrompt, prompt[0]);
    cli->cli_FailLevel = RETURN_ERROR;
    // The field counts longwords, so 1024 stands for 4096 bytes.
    cli->cli_DefaultStack = 4096 / 4;
    return cli;
}

// The name is copied into the same block behind the request, so the caller's string need not
// outlive the call and one FreeVec releases both. Without a name nr_Name stays null.
APTR MakeNotifyRequest(const TagItem *tags) {
    const char *name = reinterpret_cast<const char *>(GetTag(ADO_NotifyName, 0, tags));
    size_t len = name ? strlen(name) : 0;
    auto *nr = static_cast<NotifyRequest *>(Cleared(ULONG(sizeof(NotifyRequest) + len + 1)));
    if (!nr) return nullptr;
    if (name) {
        auto *copy = reinterpret_cast<UBYTE *>(nr + 1);
        memcpy(copy, name, len + 1);
        nr->nr_Name = copy;
    }
    nr->nr_UserData = ULONG(GetTag(ADO_NotifyUserData, 0, tags));
    ULONG method = ULONG(GetTag(ADO_NotifyMethod, NRF_SEND_MESSAGE, tags));
    nr->nr_Flags = method & (NRF_SEND_MESSAGE | NRF_SEND_SIGNAL);
    // nr_stuff is a union, so one kind of target can be stored: a signal when NRF_SEND_SIGNAL is
    // set, otherwise a message port.
    if (method & NRF_SEND_SIGNAL) {
        nr->nr_stuff.nr_Signal.nr_Task = reinterpret_cast<Task *>(GetTag(ADO_NotifyTask, 0, tags));
        nr->nr_stuff.nr_Signal.nr_SignalNum = UBYTE(GetTag(ADO_NotifySignalNumber, 0, tags));
    } else {
        nr->nr_stuff.nr_Msg.nr_Port = reinterpret_cast<MsgPort *>(GetTag(ADO_NotifyPort, 0, tags));
    }
    if (GetTag(ADO_NotifyInitial, FALSE, tags)) nr->nr_Flags |= NRF_NOTIFY_INITIAL;
    if (GetTag(ADO_NotifyWaitReply, FALSE, tags)) nr->nr_Flags |= NRF_WAIT_REPLY;
    return nr;
}

// Sizes and fills the object by type; a few types need more than cleared memory, such as links or
// a size field.
APTR AllocDosObject(DOSIFace *self, ULONG type, const TagItem *tags) {
    APTR obj = nullptr;
    switch (type) {
    case DOS_FILEHANDLE: obj = Cleared(sizeof(FileHandle)); break;
    case DOS_EXALLCONTROL: obj = Cleared(sizeof(ExAllControl)); break;
    case DOS_FIB: obj = Cleared(sizeof(FileInfoBlock)); break;
    case DOS_STDPKT: {
        auto *sp = static_cast<StandardPacket *>(Cleared(sizeof(StandardPacket)));
        if (sp) {
            // The message carries the packet through its name field.
            sp->sp_Msg.mn_Node.ln_Name = reinterpret_cast<char *>(&sp->sp_Pkt);
            sp->sp_Msg.mn_Length = sizeof(StandardPacket);
            sp->sp_Pkt.dp_Link = &sp->sp_Msg;
        }
        obj = sp;
        break;
    }
    case DOS_CLI: obj = MakeCli(tags); break;
    case DOS_RDARGS: obj = Cleared(sizeof(RDArgs)); break;
    case DOS_ANCHORPATH: obj = Cleared(sizeof(AnchorPath)); break;
    case DOS_INFODATA: obj = Cleared(sizeof(InfoData)); break;
    case DOS_NOTIFYREQUEST: obj = MakeNotifyRequest(tags); break;
    case DOS_LOCK: obj = Cleared(sizeof(FileLock)); break;
    // This type comes from MakeDosEntry and not from Cleared, so FreeDosObject has to hand it to
    // FreeDosEntry.
    case DOS_DOSLIST: obj = self->MakeDosEntry("", DLT_PRIVATE); break;
    case DOS_EXAMINEDATA: {
        auto *d = static_cast<ExamineData *>(Cleared(sizeof(ExamineData)));
        if (d) d->StructSize = sizeof(ExamineData);
        obj = d;
        break;
    }
    case DOS_DOSENVEC: {
        auto *env = static_cast<DosEnvec *>(Cleared(sizeof(DosEnvec)));
        if (env) env->de_TableSize = DE_BOOTBLOCKS;
        obj = env;
        break;
    }
    // Returns at once, so that the out-of-memory error below does not replace ERROR_BAD_NUMBER.
    default: return Fail(ERROR_BAD_NUMBER), nullptr;
    }
    if (!obj) Fail(ERROR_NO_FREE_STORE);
    return obj;
}

APTR AllocDosObjectTags(DOSIFace *self, ULONG type, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, type);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    // Calls through the interface, so a replaced AllocDosObject serves this form too. The
    // collected tags live in this frame and last for the duration of the call.
    return self->AllocDosObject(type, tags.items);
}

// type must be the one the object was allocated with, since it picks the way to free it. A null
// object is ignored.
void FreeDosObject(DOSIFace *self, ULONG type, APTR obj) {
    if (!obj) return;
    switch (type) {
    // The scan is forgotten while the control block still exists; its memory is released after the
    // switch.
    case DOS_EXALLCONTROL: ForgetExAllScan(static_cast<ExAllControl *>(obj)); break;
    // Returns without reaching FreeVec, because FreeDosEntry already disposes of the entry.
    case DOS_DOSLIST: self->FreeDosEntry(static_cast<DosList *>(obj)); return;
    default: break;
    }
    gIExec->FreeVec(obj);
}

} // namespace

void InstallDosObjectMethods(DOSIFace *i) {
    i->AllocDosObject.fn = AllocDosObject;
    i->AllocDosObjectTags.fn = AllocDosObjectTags;
    i->FreeDosObject.fn = FreeDosObject;
}

} // namespace tavro::dos
