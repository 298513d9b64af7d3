#ifndef TAVRO_CORE_PLATFORM_LIBRARY_H
#define TAVRO_CORE_PLATFORM_LIBRARY_H
// Platform libraries and devices built into libtavro (utility, timer.device, dos ...):
// real library bases with "main" interfaces, found by name through OpenLibrary and
// OpenDevice like any module, and never expunged.
#include <interfaces/exec.h>
#include <tavro/frame.h>
#include <initializer_list>

namespace tavro {

struct PlatformLibrarySpec {
    const char *name;        // node name, e.g. "utility.library"
    UWORD version;
    UWORD revision;
    const char *idString;    // e.g. "utility 53.2 (21.12.2026)"
    ULONG baseSize;          // >= sizeof(Library) (sizeof(Device) for devices)
    UBYTE nodeType;          // NT_LIBRARY, NT_DEVICE or NT_RESOURCE
    const APTR *mainVector;  // "main" interface slots from 0, ending with (APTR)-1; may be NULL
    // Devices only: the "__device" manager's Open, Close, BeginIO and AbortIO.
    void (*devOpen)(struct DeviceManagerInterface *, struct IORequest *, ULONG unit, ULONG flags);
    void (*devClose)(struct DeviceManagerInterface *, struct IORequest *);
    void (*beginIO)(struct DeviceManagerInterface *, struct IORequest *);
    LONG (*abortIO)(struct DeviceManagerInterface *, struct IORequest *);
    // Libraries opened when the base is made (a list ending with an entry without name);
    // one that is missing fails the creation. NULL for none.
    const FrameDependency *dependencies;
    // The 68k jump table's trap cells from Open on, ending with (APTR)-1 (PlatformJump68k);
    // NULL for none.
    const APTR *vector68k;
};

// The common fields of a description; devices then fill in their callbacks.
inline PlatformLibrarySpec LibrarySpec(const char *name, UWORD version, UWORD revision, const char *idString,
                                       ULONG baseSize, UBYTE nodeType, const APTR *mainVector) {
    PlatformLibrarySpec spec{};
    spec.name = name;
    spec.version = version;
    spec.revision = revision;
    spec.idString = idString;
    spec.baseSize = baseSize;
    spec.nodeType = nodeType;
    spec.mainVector = mainVector;
    return spec;
}

// The 68k jump table of a platform library: Open, Close, Expunge and the reserved entry,
// then one entry for each slot from 4 to `last` in slot order, leaving out the slots
// that have none (`nativeOnly`). cells[k] is slot k's trap cell (NULL: a reserved slot,
// which answers 0). Made once; it lives for the run.
const APTR *PlatformJump68k(const TrapCell68k *const *cells, int last, std::initializer_list<int> nativeOnly);

// Defines `const APTR *name()`, the 68k jump table of the library whose slot list is
// METHODS (an X-macro of M, A and R entries) on interface Iface with `slots` slots.
#define TAVRO_PLATFORM_TRAP_CELL(slot, name, sig) cells[slot] = TAVRO_TRAP(TrapIface, name)::entry;
#define TAVRO_PLATFORM_TRAP_CELL2(slot, name, other, sig) TAVRO_PLATFORM_TRAP_CELL(slot, name, sig)
#define TAVRO_PLATFORM_NO_CELL(first, last)
#define TAVRO_PLATFORM_JUMP68K(name, Iface, METHODS, slots, last, ...)                           \
    const APTR *name() {                                                                        \
        static const APTR *table = [] {                                                         \
            using TrapIface = Iface;                                                            \
            static const TrapCell68k *cells[slots] = {};                                        \
            METHODS(TAVRO_PLATFORM_TRAP_CELL, TAVRO_PLATFORM_TRAP_CELL2, TAVRO_PLATFORM_NO_CELL) \
            return PlatformJump68k(cells, last, {__VA_ARGS__});                                 \
        }();                                                                                    \
        return table;                                                                           \
    }

// Creates the base and its interfaces and adds it to the kernel's list of its kind.
// A library's manager counts opens; a device's manager counts opens and calls devOpen
// (which sets io_Error) and devClose.
struct Library *MakePlatformLibrary(const PlatformLibrarySpec &spec);

// Registers a creator that runs on the first OpenLibrary/OpenDevice/OpenResource of the name.
void RegisterBuiltinLibrary(const char *name, struct Library *(*create)());

// The "main" interface the kernel keeps for a library base (no reference counted).
struct Interface *MainInterfaceOf(struct Library *lib);

} // namespace tavro

#endif
