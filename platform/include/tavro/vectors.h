#ifndef TAVRO_VECTORS_H
#define TAVRO_VECTORS_H
// The one way to build a module's two vectors.
//
// The "main" interface: a slot table of TAVRO_SLOT(Iface, Member, function) entries in
// slot order, given to MainVector. Each entry is checked when it is compiled: the
// function has exactly the slot's signature, the member sits at its slot's offset, and
// the entries stand in rising slot order (so two swapped entries do not compile). Slots
// the table leaves out answer 0 and name themselves in the debug output when called.
// A library whose parts fill their own slots (each part writes `iface->Member.fn = f`)
// hands those parts to BuildMainVector instead.
//
// The 68k jump table: Jump68k<...>::table lists the entries from Open on. The frame's
// four come first; then TAVRO_TRAP(Iface, Member) (the 68k arguments in D0-D7, then
// A0-A5, in argument order, passed to the main interface's slot), Cell68k<&cell> for a
// module's own trap cell, or Reserved68k. Jump68kWith takes the four standard entries
// too, for a library made in memory rather than by the frame.
#include <exec/interfaces.h>
#include <exec/emulation.h>
#include <exec/libraries.h>
#include <stddef.h>
#include <type_traits>
#include <utility>

namespace tavro::frame {

// Says in the debug output that slot `slot` of `module`'s interface was called unfilled.
void ReportUnfilledSlot(const char *module, int slot);

template <const char *Module, int K> ULONG UnfilledSlot() {
    ReportUnfilledSlot(Module, K);
    return 0;
}

// Standard first slots of a "main" interface that does no counting ...
ULONG MainObtain(struct Interface *self);
ULONG MainRelease(struct Interface *self);
// ... and of one that counts its references (returning the new count).
ULONG CountedObtain(struct Interface *self);
ULONG CountedRelease(struct Interface *self);

// Slots 0 and 1: answer 0 without counting, count references (answering the new
// count), or left empty for the kernel's own (platform libraries).
enum class Counting { None, Counted, Kernel };

// ---- the "main" interface ----

template <typename P> struct MemberPointer;
template <typename I, typename T> struct MemberPointer<T I::*> {
    using Iface = I;
    using Type = T;
};

template <typename T> struct MethodSlot {
    static constexpr bool isMethod = false;
};
template <int K, typename I, typename Sig> struct MethodSlot<Method<K, I, Sig>> {
    static constexpr bool isMethod = true;
    static constexpr int slot = K;
    using type = decltype(Method<K, I, Sig>::fn);
};

template <auto Member, auto Function, size_t Offset, bool Typed = true> struct SlotEntry {
    using Iface = typename MemberPointer<decltype(Member)>::Iface;
    using Type = typename MemberPointer<decltype(Member)>::Type;
    static_assert(Offset >= IFACE_SLOT_OFFSET(0) && (Offset - IFACE_SLOT_OFFSET(0)) % 4 == 0,
                  "the member is not an interface slot");
    static constexpr int slot = int((Offset - IFACE_SLOT_OFFSET(0)) / 4);
    using Pointer =
        typename std::conditional_t<MethodSlot<Type>::isMethod, MethodSlot<Type>, std::type_identity<Type>>::type;
    static constexpr bool atItsOffset = [] {
        if constexpr (MethodSlot<Type>::isMethod) return MethodSlot<Type>::slot == slot;
        else return true;
    }();
    static_assert(atItsOffset, "the member does not sit at its slot's offset");
    static_assert(!Typed || std::is_same_v<std::remove_cv_t<decltype(Function)>, Pointer>,
                  "the function does not have the slot's signature");
    static constexpr auto function = Function;
};

// Member is a slot of Iface (a method or one of the four standard pointers).
#define TAVRO_SLOT(Iface, Member, function) \
    ::tavro::frame::SlotEntry<&Iface::Member, function, offsetof(Iface, Member)>
// An entry point with its own register convention (written in assembly, not callable
// from C): only its place is checked.
#define TAVRO_SLOT_ENTRY_POINT(Iface, Member, entry) \
    ::tavro::frame::SlotEntry<&Iface::Member, entry, offsetof(Iface, Member), false>

// Slots rise from entry to entry; a negative slot (a 68k cell of the module's own) is
// in no order.
template <int... K> constexpr bool Rising() {
    int last = -1;
    for (int k : {K...}) {
        if (k < 0) continue;
        if (k <= last) return false;
        last = k;
    }
    return true;
}
template <> constexpr bool Rising<>() { return true; }

// The function an entry puts into slot K, or nullptr_t when none does.
template <int K, typename... E> struct EntryAt {
    static constexpr std::nullptr_t function = nullptr;
    static constexpr bool found = false;
};
template <int K, typename E, typename... Rest> struct EntryAt<K, E, Rest...> {
    using Next = EntryAt<K, Rest...>;
    static constexpr bool found = E::slot == K || Next::found;
    static constexpr auto function = [] {
        if constexpr (E::slot == K) return E::function;
        else return Next::function;
    }();
};

template <typename... E> struct SlotList {};

template <typename Iface, int Slots, const char *Module, Counting C, typename Entries, typename Seq> struct MainTable;
template <typename Iface, int Slots, const char *Module, Counting C, typename... E, int... K>
struct MainTable<Iface, Slots, Module, C, SlotList<E...>, std::integer_sequence<int, K...>> {
    static_assert((std::is_same_v<typename E::Iface, Iface> && ...), "an entry is a slot of another interface");
    static_assert(Rising<E::slot...>(), "slot table entries must stand in slot order, each slot once");
    static_assert(((E::slot < Slots) && ...), "an entry lies beyond the interface's last slot");
    static_assert(sizeof(Iface) == IFACE_SLOT_OFFSET(Slots), "the interface does not have that many slots");

    // What slot N holds: the table's entry, a standard first slot (Expunge and Clone
    // left to the kernel) or the unfilled answer.
    template <int N> static constexpr auto function = [] {
        if constexpr (EntryAt<N, E...>::found) return EntryAt<N, E...>::function;
        else if constexpr (N < 4 && (N >= 2 || C == Counting::Kernel)) return nullptr;
        else if constexpr (N == 0) return C == Counting::Counted ? CountedObtain : MainObtain;
        else if constexpr (N == 1) return C == Counting::Counted ? CountedRelease : MainRelease;
        else return UnfilledSlot<Module, N>;
    }();
    // The C-style cast is a static_cast for nullptr and a reinterpret_cast for functions;
    // either way the array is filled when the file is linked, not when it is loaded.
    static inline const APTR vector[Slots + 1] = {(APTR)(function<K>)..., reinterpret_cast<APTR>(-1)};
};

// The "main" vector (slots from 0, ending with -1) of an interface with Slots slots.
template <typename Iface, int Slots, const char *Module, Counting C, typename... Entries>
inline const APTR *const MainVector =
    MainTable<Iface, Slots, Module, C, SlotList<Entries...>, std::make_integer_sequence<int, Slots>>::vector;

template <const char *Module, int... K> void FillUnfilledSlots(APTR *slots, std::integer_sequence<int, K...>) {
    ((slots[K] = reinterpret_cast<APTR>(UnfilledSlot<Module, K>)), ...);
}

// The same vector from a staging interface that install fills slot by slot; slots 0-3
// are left to the kernel's defaults.
template <typename Iface, int Slots, const char *Module, typename Install>
const APTR *BuildMainVector(Install &&install) {
    static_assert(sizeof(Iface) == IFACE_SLOT_OFFSET(Slots), "the interface does not have that many slots");
    static Iface staging;
    static APTR vector[Slots + 1];
    APTR *slots = reinterpret_cast<APTR *>(reinterpret_cast<char *>(&staging) + IFACE_SLOT_OFFSET(0));
    FillUnfilledSlots<Module>(slots, std::make_integer_sequence<int, Slots>());
    install(&staging);
    for (int k = 0; k < 4; k++) vector[k] = nullptr;
    for (int k = 4; k < Slots; k++) vector[k] = slots[k];
    vector[Slots] = reinterpret_cast<APTR>(-1);
    return vector;
}

// ---- the 68k jump table ----

// The frame's own 68k trap cells for Open, Close, Expunge and the reserved entry.
extern const struct TrapCell68k Trap68kOpen, Trap68kClose, Trap68kExpunge, Trap68kReserved;

// The "main" interface behind a 68k register frame (A6 holds the module base).
inline struct Interface *MainOf68k(struct Regs68k *regs) {
    auto *lib = reinterpret_cast<struct Library *>(regs->a[6]);
    return *reinterpret_cast<struct Interface **>(reinterpret_cast<char *>(lib) + lib->lib_PosSize +
                                                  LIB_PRIVATE_MAIN_OFFSET);
}

template <typename T> T FromRegister68k(ULONG value) {
    if constexpr (std::is_pointer_v<T>) return reinterpret_cast<T>(value);
    else return static_cast<T>(value);
}
template <typename R> ULONG ToRegister68k(R value) {
    if constexpr (std::is_pointer_v<R>) return reinterpret_cast<ULONG>(value);
    else return static_cast<ULONG>(value);
}
inline ULONG Register68k(const Regs68k *regs, size_t k) { return k < 8 ? regs->d[k] : regs->a[k - 8]; }

template <typename Iface, typename Pointer> struct TrapCall;
template <typename Iface, typename R, typename... A> struct TrapCall<Iface, R (*)(Iface *, A...)> {
    static_assert(sizeof...(A) <= 14, "a 68k entry takes at most 14 register arguments");
    template <size_t... K> static ULONG call(R (*fn)(Iface *, A...), Iface *self, const Regs68k *regs,
                                             std::index_sequence<K...>) {
        if constexpr (std::is_void_v<R>) {
            fn(self, FromRegister68k<A>(Register68k(regs, K))...);
            return 0;
        } else {
            return ToRegister68k(fn(self, FromRegister68k<A>(Register68k(regs, K))...));
        }
    }
    static constexpr size_t arity = sizeof...(A);
    static constexpr bool fromRegisters = true;
    static constexpr UWORD kind = std::is_void_v<R> ? TRAPTYPE_NORESULT : TRAPTYPE_RESULT;
};
// A varargs slot takes its list from the caller's stack: no 68k entry can call it.
template <typename Iface, typename R, typename... A> struct TrapCall<Iface, R (*)(Iface *, A..., ...)> {
    static constexpr bool fromRegisters = false;
    static constexpr UWORD kind = TRAPTYPE_RESULT;
};

template <auto Member, size_t Offset> struct Trap68k {
    using Iface = typename MemberPointer<decltype(Member)>::Iface;
    using Type = typename MemberPointer<decltype(Member)>::Type;
    static_assert(MethodSlot<Type>::isMethod && Offset == size_t(IFACE_SLOT_OFFSET(MethodSlot<Type>::slot)),
                  "a 68k entry names a method slot of the main interface");
    using Call = TrapCall<Iface, typename MethodSlot<Type>::type>;
    static ULONG trampoline(Regs68k *regs) {
        if constexpr (Call::fromRegisters) {
            auto *self = reinterpret_cast<Iface *>(MainOf68k(regs));
            return Call::call((self->*Member).fn, self, regs, std::make_index_sequence<Call::arity>());
        } else {
            return 0;
        }
    }
    static inline const TrapCell68k cell = {TRAPINST_68K, Call::kind, reinterpret_cast<APTR>(trampoline)};
    // A varargs slot gets the reserved entry, which answers 0.
    static constexpr const TrapCell68k *entry = Call::fromRegisters ? &cell : &Trap68kReserved;
    static constexpr int slot = MethodSlot<Type>::slot;
};
#define TAVRO_TRAP(Iface, Member) ::tavro::frame::Trap68k<&Iface::Member, offsetof(Iface, Member)>

template <const TrapCell68k *Cell> struct Cell68k {
    static constexpr const TrapCell68k *entry = Cell;
    static constexpr int slot = -1; // a cell of the module's own, in no particular slot
};
using Reserved68k = Cell68k<&Trap68kReserved>;

// A library that is not a frame module (one made with CreateLibrary) brings its own
// four standard entries; every entry is a Cell68k or a TAVRO_TRAP.
template <typename Open, typename Close, typename Expunge, typename Reserved, typename... Entries>
struct Jump68kWith {
    static_assert(Rising<Entries::slot...>(), "68k entries must stand in slot order, each slot once");
    static inline const APTR table[] = {
        const_cast<TrapCell68k *>(Open::entry),     const_cast<TrapCell68k *>(Close::entry),
        const_cast<TrapCell68k *>(Expunge::entry),  const_cast<TrapCell68k *>(Reserved::entry),
        const_cast<TrapCell68k *>(Entries::entry)..., reinterpret_cast<APTR>(-1)};
};

template <typename... Entries>
struct Jump68k : Jump68kWith<Cell68k<&Trap68kOpen>, Cell68k<&Trap68kClose>, Cell68k<&Trap68kExpunge>, Reserved68k,
                             Entries...> {};

} // namespace tavro::frame

// A 68k trap cell leading to a native trampoline ULONG fn(struct Regs68k *).
#define TAVRO_TRAP68K(cell, kind, trampoline) \
    static const struct TrapCell68k cell = {TRAPINST_68K, (kind), reinterpret_cast<APTR>(trampoline)}

#endif
