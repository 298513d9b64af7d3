#ifndef TAVRO_EXEC_LIBRARY_PRIVATE_H
#define TAVRO_EXEC_LIBRARY_PRIVATE_H
// The kernel's area behind the positive part of every library base it makes:
//   +0  segment list (BPTR)     +4  manager interface     +8  interface list (List, 14)
//   +24 kernel record pointer   +32 main interface
#include "../kernel.h"

namespace tavro {

struct LibraryPrivate {
    BPTR segList;
    APTR manager;
    struct List interfaces;
    UWORD pad;
    APTR record;  // +24 LibraryRecord *
    APTR pad2;
    APTR main;    // +32
    ULONG magic;  // +36 marks a base the kernel made
    ULONG allocSize;
    APTR allocation;
};
TAVRO_OFFSET(LibraryPrivate, manager, LIB_PRIVATE_MANAGER_OFFSET);
TAVRO_OFFSET(LibraryPrivate, main, LIB_PRIVATE_MAIN_OFFSET);
static_assert(sizeof(LibraryPrivate) <= LIB_PRIVATE_AREA, "private area");

constexpr ULONG kLibraryMagic = 0x54564C42; // "TVLB"

inline LibraryPrivate *LibPrivate(Library *lib) {
    if (!lib) return nullptr;
    auto *lp = reinterpret_cast<LibraryPrivate *>(reinterpret_cast<char *>(lib) + lib->lib_PosSize);
    return lp->magic == kLibraryMagic ? lp : nullptr;
}
inline APTR &LibMainSlot(Library *lib) { return LibPrivate(lib)->main; }
inline APTR &LibManagerSlot(Library *lib) { return LibPrivate(lib)->manager; }

struct InterfacePrivate {
    APTR allocation;
    ULONG slots;
    const APTR *template_;
    char *nameCopy;
    struct Interface *original; // the interface a clone was made from
};

struct Interface *BuildInterface(struct Library *lib, const char *name, ULONG version, const APTR *vector,
                                 ULONG flags, ULONG dataSize);
void FreeInterface(struct Interface *iface);
struct Interface *CloneInterface(struct Interface *iface);
void InstallInterfaceMethods(struct ExecIFace *);

} // namespace tavro

#endif
