// How a handle reaches its file and its memory: the library's I/O hooks (a DOS file, an
// image in memory, nothing) and its memory hook (the kernel allocator), or the caller's.
#include "elf_private.h"
#include <algorithm>
#include <cstring>

namespace elf {
namespace {

// The memory attributes the kernel allocator is asked for.
constexpr ULONG kPlainMemory = MEMF_SHARED | MEMF_CLEAR;                           // 0x11000
// Code memory is the read-only set plus MEMF_EXECUTABLE (0x111000 and 0x10), and the assertion
// below pins all three values.
constexpr ULONG kCodeMemory = MEMF_SHARED | MEMF_CLEAR | MEMF_HWALIGNED | MEMF_EXECUTABLE; // 0x111010
constexpr ULONG kReadOnlyMemory = MEMF_SHARED | MEMF_CLEAR | MEMF_HWALIGNED;       // 0x111000
static_assert(kPlainMemory == 0x11000 && kCodeMemory == 0x111010 && kReadOnlyMemory == 0x111000);

// Remembered in place of a handle's own memory hook. It is static, so memory can still be freed
// through it once the handle and its hook record are gone.
struct Hook gKernelMemory = {{nullptr, nullptr}, memFunc, nullptr, nullptr};

// Without a hook a seek answers -1 and every other command 0, so ReadAt fails and MemAlloc returns
// null with no check in the callers. The message lives on the stack and is valid only during the
// call.
ULONG CallHook(struct Hook *hook, ElfHandle *h, ULONG command, ULONG a1 = 0, ULONG a2 = 0, ULONG a3 = 0) {
    if (!hook) return command == ELFIO_SEEK ? ULONG(-1) : 0;
    ElfIOMessage msg = {command, a1, a2, a3};
    return IUtility->CallHookPkt(hook, h, &msg);
}

} // namespace

ULONG memFunc(struct Hook *, APTR object, APTR message) {
    auto *h = static_cast<ElfHandle *>(object);
    auto *msg = static_cast<ElfIOMessage *>(message);
    switch (msg->Command) {
    case ELFMEM_ALLOC: {
        ULONG sectionFlags = msg->Arg3;
        ULONG flags;
        // With attributes on, execute is tested before write: flags 0x7 give code memory, 0x3
        // plain and 0x2 read-only memory. A null handle takes the other branch.
        if (h && (h->eh_Flags & EHF_SECTIONATTRS))
            flags = (sectionFlags & SHF_EXECINSTR) ? kCodeMemory : (sectionFlags & SHF_WRITE) ? kPlainMemory : kReadOnlyMemory;
        else
            // Code has to be executable here even without per-section attributes.
            flags = kPlainMemory | ((sectionFlags & SHF_EXECINSTR) ? MEMF_EXECUTABLE : 0);
        return reinterpret_cast<ULONG>(IExec->AllocVec(msg->Arg1, flags));
    }
    case ELFMEM_FREE: IExec->FreeVec(reinterpret_cast<APTR>(msg->Arg1)); return 0;
    default: return 0;
    }
}

ULONG dosFuncDOS(struct Hook *, APTR object, APTR message) {
    auto *h = static_cast<ElfHandle *>(object);
    auto *msg = static_cast<ElfIOMessage *>(message);
    BPTR file = BPTR(reinterpret_cast<ULONG>(h->eh_File));
    switch (msg->Command) {
    case ELFIO_READ: {
        // DOS takes signed lengths, so anything from 0x80000000 up is refused here. A failed read
        // becomes 0 bytes, which ReadAt sees as a short read.
        if (!file || LONG(msg->Arg2) < 0) return 0;
        LONG n = IDOS->Read(file, reinterpret_cast<APTR>(msg->Arg1), LONG(msg->Arg2));
        return n < 0 ? 0 : ULONG(n);
    }
    case ELFIO_SEEK:
        if (!file || LONG(msg->Arg1) < 0) return ULONG(-1);
        return ULONG(IDOS->Seek(file, LONG(msg->Arg1), OFFSET_BEGINNING));
    case ELFIO_CLOSE:
        if (file) IDOS->Close(file);
        // Clearing the file makes a second close do nothing.
        h->eh_File = nullptr;
        return 0;
    default: return 0;
    }
}

ULONG dosFuncMem(struct Hook *hook, APTR object, APTR message) {
    auto *h = static_cast<ElfHandle *>(object);
    auto *msg = static_cast<ElfIOMessage *>(message);
    // This cast holds because the hook is the first member of HookRecord, so the entry may only be
    // installed in records made by NewHook.
    auto *rec = reinterpret_cast<HookRecord *>(hook);
    switch (msg->Command) {
    case ELFIO_READ: {
        if (!h->eh_File) return 0;
        ULONG length = msg->Arg2;
        // With limit 1000, position 990 and length 52, 10 bytes are copied and the next read gives
        // 0. A limit of 0 means the size is unknown and the length stays as asked.
        if (rec->limit) length = rec->position >= rec->limit ? 0 : std::min(length, rec->limit - rec->position);
        memcpy(reinterpret_cast<APTR>(msg->Arg1), static_cast<UBYTE *>(h->eh_File) + rec->position, length);
        rec->position += length;
        return length;
    }
    case ELFIO_SEEK: {
        // Seeking exactly to the limit is allowed, and a read there returns 0 bytes.
        if (!h->eh_File || (rec->limit && msg->Arg1 > rec->limit)) return ULONG(-1);
        ULONG old = rec->position;
        rec->position = msg->Arg1;
        return old;
    }
    case ELFIO_CLOSE: h->eh_File = nullptr; return 0;
    default: return 0;
    }
}

// Seeks appear to succeed at position 0 while reads deliver nothing, so ReadAt fails for any
// length but 0.
ULONG dosFuncDummy(struct Hook *, APTR, APTR) { return 0; }

HookRecord *NewHook(HOOKFUNC entry) {
    auto *rec = static_cast<HookRecord *>(IExec->AllocVec(sizeof(HookRecord), MEMF_SHARED | MEMF_CLEAR));
    if (rec) rec->hook.h_Entry = entry;
    return rec;
}

void FreeHook(struct Hook *hook) { IExec->FreeVec(hook); }

bool IsLibraryHook(const struct Hook *hook, HOOKFUNC entry) { return hook && hook->h_Entry == entry; }

LONG IORead(ElfHandle *h, APTR buffer, ULONG length) {
    return LONG(CallHook(h->eh_IOHook, h, ELFIO_READ, reinterpret_cast<ULONG>(buffer), length));
}

LONG IOSeek(ElfHandle *h, ULONG position) { return LONG(CallHook(h->eh_IOHook, h, ELFIO_SEEK, position)); }

void IOClose(ElfHandle *h) { CallHook(h->eh_IOHook, h, ELFIO_CLOSE); }

bool ReadAt(ElfHandle *h, ULONG offset, APTR buffer, ULONG length) {
    // The bound keeps the length positive as a LONG, which the comparison with the hook's answer
    // needs. A length of 0 tests the seek alone.
    if (length > kLargest) return false;
    if (IOSeek(h, offset) == -1) return false;
    return length == 0 || IORead(h, buffer, length) == LONG(length);
}

ULONG FileSize(ElfHandle *h) {
    if (IsLibraryHook(h->eh_IOHook, dosFuncDOS) && h->eh_File) {
        QUAD size = IDOS->GetFileSize(BPTR(reinterpret_cast<ULONG>(h->eh_File)));
        // An error or an empty file gives 0, the value for an unknown size, and sizes beyond 32
        // bits are clamped.
        return size <= 0 ? 0 : size > QUAD(0xFFFFFFFFUL) ? 0xFFFFFFFFUL : ULONG(size);
    }
    if (IsLibraryHook(h->eh_IOHook, dosFuncMem)) return reinterpret_cast<HookRecord *>(h->eh_IOHook)->limit;
    return 0;
}

APTR MemAlloc(ElfHandle *h, ULONG size, CONST_STRPTR name, ULONG sectionFlags) {
    if (size > kLargest) return nullptr;
    return reinterpret_cast<APTR>(CallHook(h->eh_MemoryHook, h, ELFMEM_ALLOC, size, reinterpret_cast<ULONG>(name), sectionFlags));
}

void MemFree(ElfHandle *h, struct Hook *hook, APTR raw, CONST_STRPTR name, ULONG sectionFlags) {
    if (!raw) return;
    // A null hook falls back to the handle's current memory hook.
    CallHook(hook ? hook : h->eh_MemoryHook, h, ELFMEM_FREE, reinterpret_cast<ULONG>(raw),
             reinterpret_cast<ULONG>(name), sectionFlags);
}

// Memory from the library's own memory hook goes back to the kernel allocator whichever
// record handed it out, so it outlives that record (a copy handle frees its hooks early).
struct Hook *AllocatingHook(ElfHandle *h) {
    return IsLibraryHook(h->eh_MemoryHook, memFunc) ? &gKernelMemory : h->eh_MemoryHook;
}

bool LazyBindingWanted() {
    char value[30] = {};
    // An unset variable counts as no. Case does not matter, so "YES" enables lazy binding, while
    // "true" does not.
    if (!IDOS || IDOS->GetVar("ELF.LazyBinding", value, sizeof value, 0) < 0) return false;
    return !IUtility->Stricmp(value, "yes") || !IUtility->Stricmp(value, "on") || !IUtility->Stricmp(value, "1");
}

} // namespace elf
