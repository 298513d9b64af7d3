#ifndef VIDCORE_POINTER_BLEND_H
#define VIDCORE_POINTER_BLEND_H
// Composes an ARGB pointer image over the pixels saved from under the pointer, into a
// buffer in the screen's format (direct-colour formats 2 to 13; others are left alone).
#include <exec/types.h>

namespace vidcore {

void BlendPointerPixels(const ULONG *source, ULONG sourceSkip, const UBYTE *background, LONG backgroundSkip,
                        UBYTE *output, LONG outputSkip, ULONG width, LONG height, ULONG format);

} // namespace vidcore

#endif
