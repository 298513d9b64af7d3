#ifndef TAVRO_GADTOOLS_PRIVATE_H
#define TAVRO_GADTOOLS_PRIVATE_H
// What the parts of gadtools.library share. The library reaches its own methods through
// Self(), and the window system and graphics through their "main" interfaces.
#include <interfaces/gadtools.h>
#include <interfaces/intuition.h>
#include <interfaces/graphics.h>

namespace tavro::gadtools {

GadToolsIFace *Self();
IntuitionIFace *Intuition();
GfxIFace *Gfx();

// Every method of the vector, as a function taking the interface first.
template <typename Sig> struct MethodOf;
template <typename R, typename... A> struct MethodOf<R(A...)> {
    using type = R(GadToolsIFace *, A...);
};
template <typename R, typename... A> struct MethodOf<R(A..., ...)> {
    using type = R(GadToolsIFace *, A..., ...);
};
#define TAVRO_GADTOOLS_DECLARE(slot, name, sig) MethodOf<sig>::type name;
#define TAVRO_GADTOOLS_SKIP(first, last)
TAVRO_GADTOOLS_METHODS(TAVRO_GADTOOLS_DECLARE, TAVRO_GADTOOLS_SKIP)
#undef TAVRO_GADTOOLS_DECLARE
#undef TAVRO_GADTOOLS_SKIP

// The visual info of a screen, with what the library keeps beside the public part.
struct VisualInfoRecord {
    VisualInfo vi;
    ULONG magic;
};
constexpr ULONG kVisualInfoMagic = 0x47545649; // "GTVI"
// The record, or NULL when vi is not a visual info of this library.
VisualInfoRecord *VisualInfoOf(APTR vi);

} // namespace tavro::gadtools

#endif
