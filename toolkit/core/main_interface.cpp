// The "main" interface of kelmaster.library in slot order, its varargs twins and the 68k
// jump table. Every slot forwards its arguments unchanged to the function it names.
#include "kelmaster_private.h"
#include "main_interface.h"
#include "tagwalk.h"
#include <stdarg.h>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kelmaster {
namespace {

// A slot's function: the interface argument dropped, everything else passed on.
template <auto F> struct Forward;
// The specialisation splits F's type into R and A, so call has F's parameters with the interface
// pointer in front, which is the shape a slot needs.
template <typename R, typename... A, R (*F)(A...)> struct Forward<F> {
    static R call(KelmasterIFace *, A... a) { return F(a...); }
};

// A slot whose function is not part of the library yet answers 0 and says so.
template <int K> ULONG PendingSlot() {
    IExec->DebugPrintF("kelmaster.library: interface slot %ld (offset %ld) has no function yet\n", LONG(K),
                       LONG(IFACE_SLOT_OFFSET(K)));
    return 0;
}
ULONG ReservedSlot() { return 0; }

// ---- varargs twins: the variable words become the array form's last argument ----

// Fixed argument runs (KEL_Request's format arguments, KEL_MakeObject's parameters) are
// taken as this many words; every form the toolkit defines is shorter.
constexpr int kVarWords = 16;
// No count comes with the words, so collect reads sixteen on each call. A seventeenth argument
// would not be copied; a longer form needs a larger kVarWords.
struct VarWords {
    ULONG words[kVarWords];
    void collect(va_list ap) {
        for (ULONG &w : words) w = va_arg(ap, ULONG);
    }
};
constexpr int kVarTags = 64;

// Calls through self's KEL_NewObjectA slot and not the function itself, so whatever that slot
// holds serves both forms.
Object *NewObjectVar(KelmasterIFace *self, CONST_STRPTR name, ...) {
    tavro::VarTags<kVarTags> tags;
    va_list ap;
    va_start(ap, name);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->KEL_NewObjectA(name, tags.items);
}

LONG RequestVar(KelmasterIFace *self, Object *app, Object *win, ULONG flags, CONST_STRPTR title, CONST_STRPTR buttons,
                CONST_STRPTR format, ...) {
    VarWords args;
    va_list ap;
    va_start(ap, format);
    args.collect(ap);
    va_end(ap);
    return self->KEL_RequestA(app, win, flags, title, buttons, format, args.words);
}

APTR AllocAslRequestVar(KelmasterIFace *self, ULONG type, ...) {
    tavro::VarTags<kVarTags> tags;
    va_list ap;
    va_start(ap, type);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->KEL_AllocAslRequest(type, tags.items);
}

BOOL AslRequestVar(KelmasterIFace *self, APTR request, ...) {
    tavro::VarTags<kVarTags> tags;
    va_list ap;
    va_start(ap, request);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->KEL_AslRequest(request, tags.items);
}

// Parameters are plain words by position, with no end tag to stop at, so this twin and RequestVar
// collect a fixed run.
Object *MakeObjectVar(KelmasterIFace *self, LONG type, ...) {
    VarWords params;
    va_list ap;
    va_start(ap, type);
    params.collect(ap);
    va_end(ap);
    return self->KEL_MakeObjectA(type, params.words);
}

ULONG TextDimVar(KelmasterIFace *self, KEL_RenderInfo *ri, TextFont *font, CONST_STRPTR text, LONG length,
                 CONST_STRPTR prefix, ...) {
    tavro::VarTags<kVarTags> tags;
    va_list ap;
    va_start(ap, prefix);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->KELP_TextDimA(ri, font, text, length, prefix, tags.items);
}

LONG ObtainBestPenVar(KelmasterIFace *self, ColorMap *cm, ULONG r, ULONG g, ULONG b, ...) {
    tavro::VarTags<kVarTags> tags;
    va_list ap;
    va_start(ap, b);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->KELP_ObtainBestPenA(cm, r, g, b, tags.items);
}

// Interface management entries that count nothing.
ULONG LibObtain(KelmasterIFace *) { return 0; }
ULONG LibRelease(KelmasterIFace *) { return 0; }

// Which function each slot holds: a slot not listed here is pending.
template <int K> struct Slot {
    static constexpr auto fn = PendingSlot<K>;
    // Keeps the signature check off: PendingSlot's type, no arguments and a ULONG result, need not
    // be the slot's.
    static constexpr bool built = false;
};
// The specialisations must stand before the tables and checks that use Slot. Listing a slot twice
// is a redefinition and does not compile.
#define KEL_SLOT_HOLDS(slot, function) \
    template <> struct Slot<slot> { \
        static constexpr auto fn = function; \
        static constexpr bool built = true; \
    };
// Numbers count places in the vector, whose first four are not methods. Varargs twins stand bare
// because they already take the interface pointer.
KEL_SLOT_HOLDS(4, Forward<KEL_NewObjectA>::call)
KEL_SLOT_HOLDS(5, NewObjectVar)
KEL_SLOT_HOLDS(6, Forward<KEL_DisposeObject>::call)
KEL_SLOT_HOLDS(8, RequestVar)
KEL_SLOT_HOLDS(10, AllocAslRequestVar)
KEL_SLOT_HOLDS(12, AslRequestVar)
KEL_SLOT_HOLDS(16, Forward<KEL_GetClass>::call)
KEL_SLOT_HOLDS(17, Forward<KEL_FreeClass>::call)
KEL_SLOT_HOLDS(21, Forward<KEL_CreateCustomClass>::call)
KEL_SLOT_HOLDS(22, Forward<KEL_DeleteCustomClass>::call)
KEL_SLOT_HOLDS(24, MakeObjectVar)
KEL_SLOT_HOLDS(26, Forward<KELP_AllocMem>::call)
KEL_SLOT_HOLDS(27, Forward<KELP_FreeMem>::call)
KEL_SLOT_HOLDS(28, Forward<KELP_AllocVec>::call)
KEL_SLOT_HOLDS(29, Forward<KELP_FreeVec>::call)
KEL_SLOT_HOLDS(48, Forward<KELP_GetApplistObject>::call)
KEL_SLOT_HOLDS(50, Forward<KELP_GetMasterConfigObject>::call)
KEL_SLOT_HOLDS(55, Forward<KELP_GetCclistObject>::call)
KEL_SLOT_HOLDS(65, Forward<KELP_ParseVersionString>::call)
KEL_SLOT_HOLDS(75, TextDimVar)
KEL_SLOT_HOLDS(111, ObtainBestPenVar)

// A built slot's function has exactly the slot's signature.
#define KEL_CHECK_SLOT(slot, name, sig) \
    static_assert(!Slot<slot>::built || \
                      std::is_same_v<std::remove_const_t<decltype(Slot<slot>::fn)>, decltype(std::declval<KelmasterIFace &>().name.fn)>, \
                  #name " has the wrong signature");
#define KEL_NO_CHECK(first, last)
TAVRO_KELMASTER_METHODS(KEL_CHECK_SLOT, KEL_CHECK_SLOT, KEL_NO_CHECK)

#define KEL_SLOT_ENTRY(slot, name, sig) reinterpret_cast<APTR>(Slot<slot>::fn),
#define KEL_RESERVED_ENTRIES(first, last) KEL_RESERVED_##first(reinterpret_cast<APTR>(ReservedSlot))
// The reserved runs of the slot table, one entry each.
#define KEL_RESERVED_49(e) e,
#define KEL_RESERVED_51(e) e, e, e,
#define KEL_RESERVED_79(e) e,
#define KEL_RESERVED_84(e) e,

const APTR kMainVector[] = {reinterpret_cast<APTR>(LibObtain), reinterpret_cast<APTR>(LibRelease), nullptr, nullptr,
                            TAVRO_KELMASTER_METHODS(KEL_SLOT_ENTRY, KEL_SLOT_ENTRY, KEL_RESERVED_ENTRIES)
                                reinterpret_cast<APTR>(-1)};
// The extra one is the closing -1. A reserved run of the wrong length, say two entries instead of
// three for the one at 51, would shift the slots behind it; the count stops that at build time.
static_assert(sizeof kMainVector / sizeof kMainVector[0] == TAVRO_KELMASTER_SLOTS + 1, "one entry per slot");

// ---- the 68k jump table ----

// A 68k argument from its register: D0-D7 first, then A0-A5, in argument order.
template <typename T> T FromRegister(ULONG value) {
    // Chosen at compile time because static_cast cannot make a pointer from a number. A narrower
    // type keeps the low bits: 0x00012345 read as UWORD gives 0x2345.
    if constexpr (std::is_pointer_v<T>) return reinterpret_cast<T>(value);
    else return static_cast<T>(value);
}
template <typename R> ULONG ToRegister(R value) {
    if constexpr (std::is_pointer_v<R>) return reinterpret_cast<ULONG>(value);
    else return static_cast<ULONG>(value);
}
// Place alone picks the register: k 7 is D7, 8 is A0, 13 is A5. The six arguments of KELP_TextDimA
// come in D0 to D5, pointers included.
inline ULONG Register(const Regs68k *regs, int k) { return k < 8 ? regs->d[k] : regs->a[k - 8]; }

template <typename Sig> struct Trap;
template <typename R, typename... A> struct Trap<R(A...)> {
    // A and K expand together, so argument K comes from register K and takes the type at the same
    // place.
    template <typename M, size_t... K> static ULONG call(M &method, const Regs68k *regs, std::index_sequence<K...>) {
        // A void slot has no value to convert, so 0 goes back to the trap cell, which is declared
        // with a result.
        if constexpr (std::is_void_v<R>) {
            method(FromRegister<A>(Register(regs, int(K)))...);
            return 0;
        } else {
            return ToRegister(method(FromRegister<A>(Register(regs, int(K)))...));
        }
    }
};

// Calls through the main interface's slot, so 68k callers reach the same function, or the same
// pending answer, as native ones. ArgsOf is defined further down, which works because the macro is
// expanded only after it.
#define KEL_TRAMPOLINE(slot, name, sig) \
    ULONG Trap68k_##name(Regs68k *regs) { \
        auto *self = reinterpret_cast<KelmasterIFace *>(tavro::frame::MainOf68k(regs)); \
        return Trap<sig>::call(self->name, regs, std::make_index_sequence<std::tuple_size_v<ArgsOf<sig>>>()); \
    } \
    TAVRO_TRAP68K(Cell68k_##name, TRAPTYPE_RESULT, Trap68k_##name);
// Variadic because it replaces both the three-argument slot macro and the two-argument reserved
// one.
#define KEL_NO_TRAMPOLINE(...)

template <typename Sig> struct ArgsOfT;
template <typename R, typename... A> struct ArgsOfT<R(A...)> { using type = std::tuple<A...>; };
template <typename Sig> using ArgsOf = typename ArgsOfT<Sig>::type;

TAVRO_KELMASTER_METHODS(KEL_TRAMPOLINE, KEL_NO_TRAMPOLINE, KEL_NO_TRAMPOLINE)

#define KEL_CELL(slot, name, sig) const_cast<TrapCell68k *>(&Cell68k_##name),
#define KEL_RESERVED_CELLS(first, last) \
    KEL_RESERVED_##first(const_cast<TrapCell68k *>(&tavro::frame::Trap68kReserved))

const APTR k68kCells[] = {TAVRO_FRAME_STD_68K_CELLS,
                          TAVRO_KELMASTER_METHODS(KEL_CELL, KEL_NO_TRAMPOLINE, KEL_RESERVED_CELLS) reinterpret_cast<APTR>(-1)};
// The twins have no cell, so places drift from slot numbers: slot 4 is at 4, but slot 6 is at 5
// since slot 5 is NewObjectVar. Changing a slot from plain to varargs moves the 68k entries behind
// it.
static_assert(sizeof k68kCells / sizeof k68kCells[0] == 4 + KELMASTER_68K_ENTRIES + 1,
              "the 68k table holds the four standard entries and every non-varargs slot from 4 on");

} // namespace

// The tables are private to this file and carry no length, so whoever walks them through these
// pointers must stop at the closing -1.
const APTR *const MainVector = kMainVector;
const APTR *const Vector68k = k68kCells;

} // namespace kelmaster
