#ifndef VIDCORE_SLOT_TABLES_H
#define VIDCORE_SLOT_TABLES_H
// Both vectors of an interface from its one slot list. The list is a macro taking three
// row kinds, in slot order:
//   CALL(slot, offset68k, name, signature)   a call the library serves with its function `name`
//   LATER(slot, offset68k, name, signature)  a named call whose function comes later
//   NONE(first, last, offset68k)             slots without a call yet
// offset68k is the 68k jump-table offset of the row's (first) slot, 0 when it has none.
// The "main" vector takes every CALL row's function (the rest answer 0 through the
// frame); the 68k table gets, for each row with an offset, the trap into the slot (CALL)
// or the frame's reserved entry (LATER, NONE). The offsets must follow each other from
// -30 in steps of 6, so a row cannot go missing or move without the build failing.
//
// The library expands the list twice, each row to a leading comma and one type:
//   main: Cat<Types<> LIST(...)>::type, a CALL row giving Types<TAVRO_SLOT(Iface, name, name)>
//         and the others Types<>, handed to MainOf;
//   68k:  Jump68kTable<Start68k LIST(...)>, a CALL row giving Call68k<offset68k,
//         TAVRO_TRAP(Iface, name)>, LATER Rows68k<offset68k, 1, Reserved68k> and NONE
//         Rows68k<offset68k, last - first + 1, Reserved68k>.
#include <tavro/vectors.h>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace vidcore::slots {

template <typename... E> struct Types {};

template <typename... L> struct Cat {
    using type = Types<>;
};
template <typename... A> struct Cat<Types<A...>> {
    using type = Types<A...>;
};
template <typename... A, typename... B, typename... Rest> struct Cat<Types<A...>, Types<B...>, Rest...> {
    using type = typename Cat<Types<A..., B...>, Rest...>::type;
};

template <int N, typename E> struct Repeat {
    using type = typename Cat<Types<E>, typename Repeat<N - 1, E>::type>::type;
};
template <typename E> struct Repeat<0, E> {
    using type = Types<>;
};

// One row's share of the 68k table: Count cells from offset First68k, none without one.
template <int First68k, int Count, typename Entry> struct Rows68k {
    static_assert(Count > 0, "a row covers at least one slot");
    static_assert(First68k <= 0 && First68k % 6 == 0, "a 68k offset is negative and a multiple of 6");
    static constexpr int first68k = First68k;
    static constexpr int count = Count;
    using entries = std::conditional_t<First68k != 0, typename Repeat<Count, Entry>::type, Types<>>;
};

// A call's 68k row: its trap, which must take its arguments from registers.
template <int Offset68k, typename Trap> struct Call68k : Rows68k<Offset68k, 1, Trap> {
    static_assert(Offset68k == 0 || Trap::Call::fromRegisters, "a varargs slot has no 68k entry");
};

// The first function entry after the frame's Open, Close, Expunge and reserved entry.
constexpr int kFirst68kOffset = -30;
constexpr int k68kStep = 6;

template <typename... Rows> constexpr bool Consecutive68k() {
    int next = kFirst68kOffset;
    for (auto [offset, count] : std::initializer_list<std::pair<int, int>>{{Rows::first68k, Rows::count}...}) {
        if (!offset) continue;
        if (offset != next) return false;
        next -= k68kStep * count;
    }
    return true;
}

template <typename L> struct Jump68kOf;
template <typename... E> struct Jump68kOf<Types<E...>> {
    static constexpr const APTR *table = tavro::frame::Jump68k<E...>::table;
};

template <typename... Rows> struct Jump68kTable {
    static_assert(Consecutive68k<Rows...>(), "68k offsets must follow each other from -30 in steps of 6");
    static constexpr const APTR *table = Jump68kOf<typename Cat<typename Rows::entries...>::type>::table;
};

template <typename Iface, int Slots, const char *Module, tavro::frame::Counting C, typename L> struct MainOf;
template <typename Iface, int Slots, const char *Module, tavro::frame::Counting C, typename... E>
struct MainOf<Iface, Slots, Module, C, Types<E...>> {
    static constexpr const APTR *const &vector = tavro::frame::MainVector<Iface, Slots, Module, C, E...>;
};

// Where a 68k row list starts (it takes no cell).
using Start68k = Rows68k<0, 1, void>;

} // namespace vidcore::slots

#endif
