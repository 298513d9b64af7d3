#ifndef VIDCORE_KEPT_SLOT_H
#define VIDCORE_KEPT_SLOT_H
// A platform slot vidcore replaces: the function that was there before (kept when the
// patch table is installed) and, until the slot has a replacement of its own, a
// replacement that hands every call to it. A replacement that draws on board bitmaps
// takes `forward`'s place in the patch table and calls `old` for the rest.
#include <tavro/vectors.h>

namespace vidcore {

template <typename Pointer> struct ForwardTo;
template <typename Iface, typename R, typename... A> struct ForwardTo<R (*)(Iface *, A...)> {
    template <R (**Old)(Iface *, A...)> static R call(Iface *self, A... args) { return (*Old)(self, args...); }
};

template <auto Member, size_t Offset> struct KeptSlot {
    using Type = typename tavro::frame::MemberPointer<decltype(Member)>::Type;
    using Pointer = typename tavro::frame::MethodSlot<Type>::type;
    static_assert(tavro::frame::MethodSlot<Type>::isMethod &&
                      Offset == size_t(IFACE_SLOT_OFFSET(tavro::frame::MethodSlot<Type>::slot)),
                  "a kept slot names a method of the platform interface");
    static inline Pointer old = nullptr;
    static constexpr ULONG offset = Offset;
    static constexpr Pointer forward = &ForwardTo<Pointer>::template call<&old>;
};

} // namespace vidcore

#define VIDCORE_KEPT(Iface, Member) ::vidcore::KeptSlot<&Iface::Member, offsetof(Iface, Member)>

#endif
