// 68k libraries from hunk files, and the record of which memory holds 68k code.
#include "library68k.h"
#include "../exec/kernel.h"
#include "../exec/modules/library_private.h"
#include "../dos/dos_private.h"
#include <exec/emulation.h>
#include <exec/resident.h>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace tavro {
namespace {

// Makes libraries out of 68k hunk files and keeps the list of memory ranges that hold 68k code.
// Load68kModule yields a resident record and its segment list; Init68kResident builds the library
// from the record's table, attaches a Manager68k and runs the 68k initialisation. Later opens,
// closes and expunges reach the manager, which calls the library's own entries through the jump
// table at offsets -6, -12 and -18, and Leave takes the library down once its code agrees. The
// range list stands apart from this, with its own mutex.
struct CodeRange {
    ULONG start, end;
};
std::mutex gCodeLock;
std::vector<CodeRange> gCode;

ULONG ReadLong(const void *p) {
    ULONG v;
    memcpy(&v, p, 4);
    return v;
}

// The manager of a 68k library: its three entries through the jump table.
struct Manager68k {
    // Must stay the first member: Self68k casts the interface pointer straight to the whole
    // manager.
    LibraryManagerInterface iface;
    Library *lib;
    BPTR wrapped; // the kernel's segment record around dos's list
};
Manager68k *Self68k(LibraryManagerInterface *self) { return reinterpret_cast<Manager68k *>(self); }

ULONG Call(Library *lib, LONG offset, ULONG d0) {
    Regs68k regs = {};
    regs.d[0] = d0;
    return gIExec->Call68kFunction(lib, offset, &regs);
}

// The library goes when its code hands back its segment list.
APTR Leave(Manager68k *m, ULONG segList) {
    // Zero from the library's code means that it stays, so nothing is touched and the caller gets
    // null.
    if (!segList) return nullptr;
    // Both fields are read out first, because the manager is freed before they are used.
    Library *lib = m->lib;
    const BPTR wrapped = m->wrapped;
    gIExec->Forbid();
    gIExec->Remove(&lib->lib_Node);
    gIExec->Permit();
    LibManagerSlot(lib) = nullptr;
    KernelFree(m);
    gIExec->DeleteLibrary(lib);
    // The 68k code's answer counts only as yes or no; what goes back is the kernel's own record.
    return reinterpret_cast<APTR>(wrapped);
}

// The kernel opens and closes with task switching forbidden, but the JIT cannot translate
// 68k code then: the library's own entry runs with switching allowed.
ULONG CallSwitching(Library *lib, LONG offset, ULONG d0) {
    // Lifts the Forbid that the caller holds and takes it again afterwards. Forbid nests, so with
    // two of them held switching would stay off during the call.
    gIExec->Permit();
    const ULONG result = Call(lib, offset, d0);
    gIExec->Forbid();
    return result;
}

Library *Open68k(LibraryManagerInterface *self, ULONG version) {
    return reinterpret_cast<Library *>(CallSwitching(Self68k(self)->lib, -6, version));
}
APTR Close68k(LibraryManagerInterface *self) {
    return Leave(Self68k(self), CallSwitching(Self68k(self)->lib, -12, 0));
}
APTR Expunge68k(LibraryManagerInterface *self) { return Leave(Self68k(self), Call(Self68k(self)->lib, -18, 0)); }

// The resident record in a hunk: the match word, then a pointer to itself.
Resident *FindResidentIn(const UBYTE *memory, ULONG bytes) {
    // Steps by words and stops where a whole record no longer fits. The match word alone can turn
    // up in ordinary code or data, so the long after it must also hold the record's own address.
    for (ULONG at = 0; at + sizeof(Resident) <= bytes; at += 2)
        if (memory[at] == (RTC_MATCHWORD >> 8) && memory[at + 1] == (RTC_MATCHWORD & 0xFF) &&
            ReadLong(memory + at + 2) == reinterpret_cast<ULONG>(memory + at))
            return reinterpret_cast<Resident *>(const_cast<UBYTE *>(memory + at));
    return nullptr;
}

} // namespace

bool IsHunkFile(const std::string &hostPath) {
    FILE *f = fopen(hostPath.c_str(), "rb");
    if (!f) return false;
    UBYTE head[4] = {};
    const bool read = fread(head, 1, 4, f) == 4;
    fclose(f);
    // A file shorter than four bytes is no hunk file, whatever it starts with.
    return read && ReadLong(head) == 0x3F3;
}

Resident *Load68kModule(CONST_STRPTR platformName, BPTR *hunks) {
    *hunks = 0;
    if (!dos::gIDOS) return nullptr;
    const BPTR seg = dos::gIDOS->LoadSeg(platformName);
    if (!seg) return nullptr;
    for (BPTR link = seg; link;) {
        // The link is a BPTR to the block's second long; the long before it is the block's size,
        // which counts both of these. A size of 108 therefore leaves 100 bytes of hunk to search,
        // from block + 2 on.
        const ULONG *block = static_cast<const ULONG *>(BADDR(link)) - 1;
        if (Resident *res = FindResidentIn(reinterpret_cast<const UBYTE *>(block + 2), block[0] - 8)) {
            *hunks = seg;
            // The first record found wins, and the segment list stays loaded because the record
            // lies inside it.
            return res;
        }
        link = BPTR(block[1]);
    }
    KernelLog("exec: %s has no resident record\n", platformName);
    // Without a record the list is unloaded here and *hunks stays 0, so the caller has nothing to
    // release.
    dos::gIDOS->UnLoadSeg(seg);
    return nullptr;
}

Library *Init68kResident(Resident *res, BPTR segList, BPTR hunks) {
    // The automatic-initialisation table: data size, vectors (-1 ended), structure
    // initialisation (not taken here), initialisation routine.
    if (!(res->rt_Flags & RTF_AUTOINIT) || res->rt_Type != NT_LIBRARY || !res->rt_Init) return nullptr;
    const ULONG *table = static_cast<const ULONG *>(res->rt_Init);
    const ULONG dataSize = table[0];
    const APTR *vectors = reinterpret_cast<const APTR *>(table[1]);
    if (!vectors || table[2] || ReadLong(vectors) == 0xFFFFFFFF) {
        KernelLog("exec: 68k library %s: only a table of absolute vectors is taken\n", res->rt_Name);
        return nullptr;
    }
    const TagItem tags[] = {{CLT_DataSize, dataSize}, {CLT_Vector68K, reinterpret_cast<ULONG>(vectors)}, {TAG_DONE, 0}};
    Library *lib = CreateLibraryFromTags(tags, segList);
    if (!lib) return nullptr;
    lib->lib_ABIVersion = LIBABI_68K;
    lib->lib_Node.ln_Type = NT_LIBRARY;
    lib->lib_Node.ln_Name = res->rt_Name;
    lib->lib_Node.ln_Pri = res->rt_Pri;
    lib->lib_IdString = res->rt_IdString;
    lib->lib_Version = res->rt_Version;
    auto *m = static_cast<Manager68k *>(KernelAlloc(sizeof(Manager68k), MEMF_CLEAR));
    if (!m) {
        gIExec->DeleteLibrary(lib);
        return nullptr;
    }
    m->iface.Open = Open68k;
    m->iface.Close = Close68k;
    m->iface.LibExpunge = Expunge68k;
    m->lib = lib;
    m->wrapped = segList;
    // Set before the initialisation runs, so the library has its manager by the time its own code
    // sees it.
    LibManagerSlot(lib) = m;
    if (const APTR init = reinterpret_cast<APTR>(table[3])) {
        Regs68k regs = {};
        regs.d[0] = reinterpret_cast<ULONG>(lib);
        // A0 gets dos's list of hunks, while the manager keeps segList, the kernel's record, to
        // hand back when the library goes.
        regs.a[0] = ULONG(hunks);
        regs.a[6] = reinterpret_cast<ULONG>(gSysBase);
        // Only the library's own address in D0 counts as success. On anything else the manager and
        // the library are freed again; the library is on no system list yet.
        if (gIExec->Emulate68k(init, &regs) != reinterpret_cast<ULONG>(lib)) {
            KernelFree(m);
            gIExec->DeleteLibrary(lib);
            return nullptr;
        }
    }
    // Comes last, so that other tasks cannot find a library whose initialisation is unfinished or
    // has failed.
    gIExec->AddLibrary(lib);
    return lib;
}

void Note68kCode(const void *start, ULONG bytes) {
    std::lock_guard<std::mutex> g(gCodeLock);
    // The end is the first address past the code: 0x20 bytes at 0x1000 cover 0x1000 to 0x101F.
    gCode.push_back({reinterpret_cast<ULONG>(start), reinterpret_cast<ULONG>(start) + bytes});
}

void Forget68kCode(const void *start) {
    std::lock_guard<std::mutex> g(gCodeLock);
    // Looks for the start address alone and removes one entry, so a range noted twice must be
    // forgotten twice. An unknown start changes nothing.
    for (auto it = gCode.begin(); it != gCode.end(); ++it)
        if (it->start == reinterpret_cast<ULONG>(start)) {
            gCode.erase(it);
            return;
        }
}

bool In68kCode(const void *p) {
    const ULONG at = reinterpret_cast<ULONG>(p);
    std::lock_guard<std::mutex> g(gCodeLock);
    for (const CodeRange &r : gCode)
        if (at >= r.start && at < r.end) return true;
    return false;
}

} // namespace tavro
