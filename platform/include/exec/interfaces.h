#ifndef EXEC_INTERFACES_H
#define EXEC_INTERFACES_H
// Interfaces: a 60-byte header followed by a vector of method pointers; slot k sits at
// byte offset 60 + 4k. Every method takes the interface it was called through first.
#include <exec/nodes.h>

struct Library;

TAVRO_PACK_BEGIN
struct InterfaceData {
    struct Node Link;        // +0  name is the interface name ("main", "__library" ...)
    UWORD Pad;               // +14
    struct Library *LibBase; // +16 the library this interface belongs to
    ULONG RefCount;          // +20 obtain/release count
    ULONG Version;           // +24
    ULONG Flags;             // +28 IFLF_*
    ULONG CheckSum;          // +32
    ULONG PositiveSize;      // +36 bytes of header and vector
    ULONG NegativeSize;      // +40 bytes of data area kept below the interface
    APTR IExecPrivate;       // +44 kernel bookkeeping
    APTR EnvironmentVector;  // +48 free for the owning library
    ULONG Reserved3;         // +52
    ULONG Reserved4;         // +56
};
struct Interface {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct Interface *Self);
    ULONG (*Release)(struct Interface *Self);
    void (*Expunge)(struct Interface *Self);
    struct Interface *(*Clone)(struct Interface *Self);
};
TAVRO_PACK_END
TAVRO_LAYOUT(InterfaceData, 60);
TAVRO_OFFSET(InterfaceData, LibBase, 16);
TAVRO_OFFSET(InterfaceData, RefCount, 20);
TAVRO_OFFSET(Interface, Obtain, 60);
TAVRO_OFFSET(Interface, Clone, 72);

#define IFACE_SLOT_OFFSET(k) (60 + 4 * (k))

// Interface flags
#define IFLF_NONE 0x0000
#define IFLF_PROTECTED 0x0001     // may not be changed by SetMethod
#define IFLF_NOT_NEGATIVE 0x0002
#define IFLF_CHANGED 0x0010       // a method was replaced
#define IFLF_PRIVATE 0x0020       // each GetInterface gets its own clone
#define IFLF_CLONED 0x0040        // this interface is a clone
#define IFLF_CLONE_EXPUNGE 0x0080 // a clone is freed when its count drops to zero

// Tags for building an interface (MakeInterface, library creation)
#define MIT_Name (0x80000000 + 0x100 + 1)
#define MIT_VectorTable (0x80000000 + 0x100 + 2)
#define MIT_Version (0x80000000 + 0x100 + 3)
#define MIT_Flags (0x80000000 + 0x100 + 4)
#define MIT_DataSize (0x80000000 + 0x100 + 5) // data area below the interface
#define MIT_Private (0x80000000 + 0x100 + 6)

#ifdef __cplusplus
namespace tavro {
// One slot of an interface vector: a plain function pointer (4 bytes, replaceable with
// SetMethod) that, called as a member, passes its interface as the first argument.
template <int Slot, typename Iface, typename Sig> struct Method;
template <int Slot, typename Iface, typename R, typename... A> struct Method<Slot, Iface, R(A...)> {
    R (*fn)(Iface *Self, A...);
    Iface *self() { return reinterpret_cast<Iface *>(reinterpret_cast<char *>(this) - IFACE_SLOT_OFFSET(Slot)); }
    R operator()(A... a) { return fn(self(), a...); }
};
// A varargs twin: the fixed arguments, then any number of 32-bit words.
template <int Slot, typename Iface, typename R, typename... A> struct Method<Slot, Iface, R(A..., ...)> {
    R (*fn)(Iface *Self, A..., ...);
    Iface *self() { return reinterpret_cast<Iface *>(reinterpret_cast<char *>(this) - IFACE_SLOT_OFFSET(Slot)); }
    template <typename... V> R operator()(A... a, V... v) { return fn(self(), a..., v...); }
};
} // namespace tavro
#endif

#endif
