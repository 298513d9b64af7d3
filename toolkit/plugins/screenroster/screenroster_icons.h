#ifndef KEL_SCREENROSTER_ICONS_H
#define KEL_SCREENROSTER_ICONS_H
// The two 16 x 16 state icons of the public-screen list, bzip2-compressed 32-bit ARGB.
#include <exec/types.h>

namespace kel::screenroster {

constexpr ULONG kIconSize = 16;
extern const UBYTE kClosedIcon[], kOpenIcon[];
extern const ULONG kClosedIconSize, kOpenIconSize;

} // namespace kel::screenroster

#endif
