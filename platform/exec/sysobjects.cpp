// AllocSysObject: the one way to make the kernel's records (IO requests, ports,
// messages, semaphores, hooks, interrupts, lists, nodes, tag lists, pools, mutexes)
// with their fields set up and their resources (signals, public-list entries, name
// copies) taken; FreeSysObject gives all of it back. Every object is registered, so a
// free of something that is not one, or with the wrong kind, is reported.
#include "kernel.h"
#include "memory/memory_private.h"
#include "../core/tagwalk.h"
#include <cstdarg>
#include <cstring>
#include <map>

namespace tavro {
namespace {

using memory::Owner;

struct ObjectInfo {
    ULONG type;
    ULONG size;
    bool ownsMemory;    // false when the caller gave the memory (ASO_MemoryOvr)
    bool signalAllocated = false;
    BYTE signal = -1;
    Task *signalOwner = nullptr;
    bool isPublic = false;
    char *nameCopy = nullptr;
};

std::mutex gObjectsLock;
std::map<APTR, ObjectInfo> &Objects() {
    static auto *objects = new std::map<APTR, ObjectInfo>;
    return *objects;
}

const char *KindName(ULONG type) {
    static const char *const names[] = {"IO request", "hook",      "interrupt", "list",      "DMA entry array",
                                        "node",       "port",      "message",   "semaphore", "tag list",
                                        "memory pool", "item pool", "resource map", "mutex", "extended memory"};
    return type < sizeof names / sizeof names[0] ? names[type] : "unknown kind";
}

// The record's size: the kind's own size unless a larger one is asked for.
ULONG SizeOf(ULONG sizeTag, ULONG minimum, const TagItem *tags, ULONG type) {
    ULONG size = GetTag(sizeTag, minimum, tags);
    if (size < minimum) {
        KernelLog("AllocSysObject: a %s needs at least %lu bytes, not %lu\n", KindName(type), (unsigned long)minimum,
                  (unsigned long)size);
        return 0;
    }
    return size;
}

// A new object: cleared memory, the caller's own (ASO_MemoryOvr) or the kernel's.
APTR NewObject(ULONG type, ULONG size, const TagItem *tags, ObjectInfo &info) {
    info.type = type;
    info.size = size;
    if (!size) return nullptr;
    if (const TagItem *ovr = FindTag(ASO_MemoryOvr, tags); ovr && ovr->ti_Data) {
        info.ownsMemory = false;
        memset(reinterpret_cast<APTR>(ovr->ti_Data), 0, size);
        return reinterpret_cast<APTR>(ovr->ti_Data);
    }
    info.ownsMemory = true;
    return memory::Allocate(size, MEMF_SHARED | MEMF_CLEAR, Owner::SysObject);
}

void DropMemory(APTR obj, const ObjectInfo &info) {
    KernelFree(info.nameCopy);
    if (info.ownsMemory) memory::Release(obj, Owner::SysObject, "FreeSysObject");
}

char *NameFor(ULONG nameTag, ULONG copyTag, const TagItem *tags, ObjectInfo &info) {
    char *name = reinterpret_cast<char *>(GetTag(nameTag, 0, tags));
    if (name && copyTag && GetTag(copyTag, FALSE, tags)) name = info.nameCopy = KernelStrDup(name);
    return name;
}

APTR MakeIORequest(const TagItem *tags, ObjectInfo &info) {
    auto *source = reinterpret_cast<IORequest *>(GetTag(ASOIOR_Duplicate, 0, tags));
    ULONG sourceSize = 0, copyLen = 0;
    if (source) {
        {
            std::lock_guard<std::mutex> g(gObjectsLock);
            auto it = Objects().find(source);
            sourceSize = it != Objects().end() && it->second.type == ASOT_IOREQUEST ? it->second.size
                                                                                     : source->io_Message.mn_Length;
        }
        if (sourceSize < sizeof(IORequest)) sourceSize = sizeof(IORequest);
        // A request of unknown make is copied no further than the memory it lies in.
        ULONG span = memory::BlockSpan(source);
        copyLen = span && span < sourceSize ? span : sourceSize;
    }
    ULONG size = SizeOf(ASOIOR_Size, source ? sourceSize : sizeof(IORequest), tags, ASOT_IOREQUEST);
    auto *io = static_cast<IORequest *>(NewObject(ASOT_IOREQUEST, size, tags, info));
    if (!io) return nullptr;
    if (source) {
        memcpy(io, source, copyLen);
        // The copy is a request of its own, not a second entry of whatever list the source is on.
        io->io_Message.mn_Node.ln_Succ = io->io_Message.mn_Node.ln_Pred = nullptr;
    }
    // A request that was never sent counts as done, so WaitIO and CheckIO return at once.
    io->io_Message.mn_Node.ln_Type = NT_REPLYMSG;
    if (const TagItem *port = FindTag(ASOIOR_ReplyPort, tags))
        io->io_Message.mn_ReplyPort = reinterpret_cast<MsgPort *>(port->ti_Data);
    io->io_Message.mn_Length = UWORD(size > 0xFFFF ? 0xFFFF : size);
    if (const TagItem *flags = FindTag(ASOIOR_Flags, tags)) io->io_Flags = UBYTE(flags->ti_Data);
    return io;
}

APTR MakeHook(const TagItem *tags, ObjectInfo &info) {
    auto *hook = static_cast<Hook *>(NewObject(ASOT_HOOK, SizeOf(ASOHOOK_Size, sizeof(Hook), tags, ASOT_HOOK), tags, info));
    if (!hook) return nullptr;
    hook->h_Entry = reinterpret_cast<HOOKFUNC>(GetTag(ASOHOOK_Entry, 0, tags));
    hook->h_SubEntry = reinterpret_cast<APTR>(GetTag(ASOHOOK_Subentry, 0, tags));
    hook->h_Data = reinterpret_cast<APTR>(GetTag(ASOHOOK_Data, 0, tags));
    return hook;
}

APTR MakeInterrupt(const TagItem *tags, ObjectInfo &info) {
    auto *is = static_cast<Interrupt *>(
        NewObject(ASOT_INTERRUPT, SizeOf(ASOINTR_Size, sizeof(Interrupt), tags, ASOT_INTERRUPT), tags, info));
    if (!is) return nullptr;
    // Interrupt code made here is native code.
    is->is_Node.ln_Type = GetTag(ASOINTR_SoftInt, FALSE, tags) ? NT_EXTSOFTINT : NT_EXTINTERRUPT;
    is->is_Code = reinterpret_cast<APTR>(GetTag(ASOINTR_Code, 0, tags));
    is->is_Data = reinterpret_cast<APTR>(GetTag(ASOINTR_Data, 0, tags));
    return is;
}

APTR MakeList(const TagItem *tags, ObjectInfo &info) {
    bool minimal = GetTag(ASOLIST_Min, FALSE, tags);
    ULONG size = SizeOf(ASOLIST_Size, minimal ? sizeof(MinList) : sizeof(List), tags, ASOT_LIST);
    auto *list = static_cast<List *>(NewObject(ASOT_LIST, size, tags, info));
    if (!list) return nullptr;
    // A MinList is a List without the type byte: the same three words.
    gIExec->NewList(list);
    if (!minimal) list->lh_Type = UBYTE(GetTag(ASOLIST_Type, NT_UNKNOWN, tags));
    return list;
}

APTR MakeNode(const TagItem *tags, ObjectInfo &info) {
    bool minimal = GetTag(ASONODE_Min, FALSE, tags);
    ULONG size = SizeOf(ASONODE_Size, minimal ? sizeof(MinNode) : sizeof(Node), tags, ASOT_NODE);
    auto *node = static_cast<Node *>(NewObject(ASOT_NODE, size, tags, info));
    if (!node || minimal) return node;
    node->ln_Type = UBYTE(GetTag(ASONODE_Type, NT_UNKNOWN, tags));
    node->ln_Pri = BYTE(GetTag(ASONODE_Pri, 0, tags));
    node->ln_Name = reinterpret_cast<char *>(GetTag(ASONODE_Name, 0, tags));
    return node;
}

APTR MakePort(const TagItem *tags, ObjectInfo &info) {
    ULONG action = GetTag(ASOPORT_Action, PA_SIGNAL, tags);
    if (action > PA_IGNORE) {
        KernelLog("AllocSysObject: port action %lu is none of PA_SIGNAL, PA_SOFTINT, PA_IGNORE\n",
                  (unsigned long)action);
        return nullptr;
    }
    bool isPublic = GetTag(ASOPORT_Public, FALSE, tags);
    if (isPublic && !GetTag(ASOPORT_Name, 0, tags)) {
        KernelLog("AllocSysObject: a public port needs a name\n");
        return nullptr;
    }
    Task *self = gIExec->FindTask(nullptr);
    APTR target = reinterpret_cast<APTR>(GetTag(ASOPORT_Target, action == PA_SIGNAL ? ULONG(uintptr_t(self)) : 0, tags));
    if (action == PA_SOFTINT && !target) {
        KernelLog("AllocSysObject: a soft-interrupt port needs its interrupt (ASOPORT_Target)\n");
        return nullptr;
    }
    // A given signal bit is used as it is unless the caller also asks to allocate it.
    const TagItem *signalTag = FindTag(ASOPORT_Signal, tags);
    bool allocSig = action == PA_SIGNAL && GetTag(ASOPORT_AllocSig, signalTag ? FALSE : TRUE, tags);
    if (allocSig && target != self) {
        KernelLog("AllocSysObject: signals are allocated for the calling task only; a port for another task "
                  "takes ASOPORT_Signal with ASOPORT_AllocSig FALSE\n");
        return nullptr;
    }
    auto *port = static_cast<MsgPort *>(
        NewObject(ASOT_PORT, SizeOf(ASOPORT_Size, sizeof(MsgPort), tags, ASOT_PORT), tags, info));
    if (!port) return nullptr;
    BYTE bit = signalTag ? BYTE(signalTag->ti_Data) : SIGB_SINGLE;
    if (allocSig) {
        bit = gIExec->AllocSignal(signalTag ? LONG(signalTag->ti_Data) : -1);
        if (bit < 0) {
            KernelLog("AllocSysObject: no free signal for a port\n");
            DropMemory(port, info);
            return nullptr;
        }
        info.signalAllocated = true;
        info.signal = bit;
        info.signalOwner = self;
    }
    port->mp_Node.ln_Type = NT_MSGPORT;
    port->mp_Node.ln_Pri = BYTE(GetTag(ASOPORT_Pri, 0, tags));
    port->mp_Node.ln_Name = NameFor(ASOPORT_Name, ASOPORT_CopyName, tags, info);
    port->mp_Flags = UBYTE(action);
    port->mp_SigBit = UBYTE(bit);
    port->mp_SigTask = target;
    gIExec->NewList(&port->mp_MsgList);
    port->mp_MsgList.lh_Type = NT_MESSAGE;
    if (isPublic) {
        gIExec->AddPort(port);
        info.isPublic = true;
    }
    return port;
}

APTR MakeMessage(const TagItem *tags, ObjectInfo &info) {
    ULONG size = SizeOf(ASOMSG_Size, sizeof(Message), tags, ASOT_MESSAGE);
    auto *msg = static_cast<Message *>(NewObject(ASOT_MESSAGE, size, tags, info));
    if (!msg) return nullptr;
    msg->mn_Node.ln_Type = NT_FREEMSG;
    msg->mn_Node.ln_Name = reinterpret_cast<char *>(GetTag(ASOMSG_Name, 0, tags));
    msg->mn_ReplyPort = reinterpret_cast<MsgPort *>(GetTag(ASOMSG_ReplyPort, 0, tags));
    ULONG length = GetTag(ASOMSG_Length, size, tags);
    msg->mn_Length = UWORD(length > 0xFFFF ? 0xFFFF : length);
    return msg;
}

APTR MakeSemaphore(const TagItem *tags, ObjectInfo &info) {
    bool isPublic = GetTag(ASOSEM_Public, FALSE, tags);
    if (isPublic && !GetTag(ASOSEM_Name, 0, tags)) {
        KernelLog("AllocSysObject: a public semaphore needs a name\n");
        return nullptr;
    }
    auto *sem = static_cast<SignalSemaphore *>(
        NewObject(ASOT_SEMAPHORE, SizeOf(ASOSEM_Size, sizeof(SignalSemaphore), tags, ASOT_SEMAPHORE), tags, info));
    if (!sem) return nullptr;
    gIExec->InitSemaphore(sem);
    sem->ss_Link.ln_Name = NameFor(ASOSEM_Name, ASOSEM_CopyName, tags, info);
    sem->ss_Link.ln_Pri = BYTE(GetTag(ASOSEM_Pri, 0, tags));
    if (isPublic) {
        gIExec->AddSemaphore(sem);
        info.isPublic = true;
    }
    return sem;
}

APTR MakeArray(ULONG type, ULONG sizeTag, ULONG countTag, ULONG entrySize, const TagItem *tags, ObjectInfo &info) {
    ULONG size = 0;
    if (const TagItem *count = FindTag(countTag, tags)) {
        if (count->ti_Data && count->ti_Data <= 0x1000000u) size = count->ti_Data * entrySize;
    } else {
        size = GetTag(sizeTag, 0, tags);
        if (size < entrySize) size = 0;
    }
    if (!size) {
        KernelLog("AllocSysObject: a %s needs a number of entries (1 to 16777216) or a size of one entry at least\n",
                  KindName(type));
        return nullptr;
    }
    // Cleared: a tag list of TAG_DONE items, DMA entries of nothing.
    return NewObject(type, size, tags, info);
}

APTR MakeMutex(const TagItem *tags, ObjectInfo &info) {
    if (FindTag(ASO_MemoryOvr, tags)) {
        KernelLog("AllocSysObject: a mutex cannot live in the caller's memory\n");
        return nullptr;
    }
    info.type = ASOT_MUTEX;
    info.ownsMemory = false; // the mutex code owns its record
    return NewMutexObject(GetTag(ASOMUTEX_Recursive, FALSE, tags) != 0);
}

APTR AllocSysObject(ExecIFace *, ULONG type, const TagItem *tags) {
    switch (type) {
    case ASOT_MEMPOOL: {
        if (FindTag(ASO_MemoryOvr, tags)) break;
        ULONG puddle = GetTag(ASOPOOL_Puddle, 8192, tags);
        return memory::NewPool(GetTag(ASOPOOL_MFlags, MEMF_ANY, tags), puddle,
                               GetTag(ASOPOOL_Threshold, puddle / 2, tags),
                               reinterpret_cast<CONST_STRPTR>(GetTag(ASOPOOL_Name, 0, tags)),
                               GetTag(ASOPOOL_Protected, FALSE, tags));
    }
    case ASOT_ITEMPOOL:
        if (FindTag(ASO_MemoryOvr, tags)) break;
        return memory::NewItemPool(tags);
    default: break;
    }
    if (type == ASOT_MEMPOOL || type == ASOT_ITEMPOOL) {
        KernelLog("AllocSysObject: a %s cannot live in the caller's memory\n", KindName(type));
        return nullptr;
    }
    ObjectInfo info{};
    APTR obj = nullptr;
    switch (type) {
    case ASOT_IOREQUEST: obj = MakeIORequest(tags, info); break;
    case ASOT_HOOK: obj = MakeHook(tags, info); break;
    case ASOT_INTERRUPT: obj = MakeInterrupt(tags, info); break;
    case ASOT_LIST: obj = MakeList(tags, info); break;
    case ASOT_DMAENTRY:
        obj = MakeArray(ASOT_DMAENTRY, ASODMAE_Size, ASODMAE_NumEntries, sizeof(DMAEntry), tags, info);
        break;
    case ASOT_NODE: obj = MakeNode(tags, info); break;
    case ASOT_PORT: obj = MakePort(tags, info); break;
    case ASOT_MESSAGE: obj = MakeMessage(tags, info); break;
    case ASOT_SEMAPHORE: obj = MakeSemaphore(tags, info); break;
    case ASOT_TAGLIST:
        obj = MakeArray(ASOT_TAGLIST, ASOTAGS_Size, ASOTAGS_NumEntries, sizeof(TagItem), tags, info);
        break;
    case ASOT_MUTEX: obj = MakeMutex(tags, info); break;
    default:
        KernelLog("AllocSysObject: objects of kind %lu (%s) are not made by this kernel\n", (unsigned long)type,
                  KindName(type));
        return nullptr;
    }
    if (!obj) {
        KernelFree(info.nameCopy);
        return nullptr;
    }
    std::lock_guard<std::mutex> g(gObjectsLock);
    Objects()[obj] = info;
    return obj;
}

APTR AllocSysObjectTags(ExecIFace *self, ULONG type, ...) {
    VarTags<64> tags;
    va_list ap;
    va_start(ap, type);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return AllocSysObject(self, type, tags.items);
}

void FreeSysObject(ExecIFace *, ULONG type, APTR obj) {
    if (!obj) return;
    if (type == ASOT_MEMPOOL) return memory::DeletePoolObject(obj);
    if (type == ASOT_ITEMPOOL) return memory::DeleteItemPool(obj);
    ObjectInfo info;
    {
        std::lock_guard<std::mutex> g(gObjectsLock);
        auto it = Objects().find(obj);
        if (it == Objects().end()) {
            ReportMemoryError("FreeSysObject(%s, 0x%08lx): not a system object", KindName(type),
                              (unsigned long)reinterpret_cast<uintptr_t>(obj));
            return;
        }
        info = it->second;
        if (info.type != type) {
            // Freed as what it is: undoing it as another kind would do more harm.
            ReportMemoryError("FreeSysObject(%s, 0x%08lx): the object is a %s", KindName(type),
                              (unsigned long)reinterpret_cast<uintptr_t>(obj), KindName(info.type));
        }
        Objects().erase(it);
    }
    switch (info.type) {
    case ASOT_PORT: {
        auto *port = static_cast<MsgPort *>(obj);
        if (info.isPublic) gIExec->RemPort(port);
        if (info.signalAllocated) {
            if (gIExec->FindTask(nullptr) == info.signalOwner) gIExec->FreeSignal(info.signal);
            else KernelLog("FreeSysObject: port 0x%08lx freed by another task than its own; its signal stays allocated\n",
                           (unsigned long)reinterpret_cast<uintptr_t>(obj));
        }
        break;
    }
    case ASOT_SEMAPHORE:
        if (info.isPublic) gIExec->RemSemaphore(static_cast<SignalSemaphore *>(obj));
        break;
    case ASOT_MUTEX: DeleteMutexObject(obj); break;
    default: break;
    }
    DropMemory(obj, info);
}

} // namespace

void InstallSysObjectMethods(ExecIFace *i) {
    i->AllocSysObject.fn = AllocSysObject;
    i->AllocSysObjectTags.fn = AllocSysObjectTags;
    i->FreeSysObject.fn = FreeSysObject;
}

} // namespace tavro
