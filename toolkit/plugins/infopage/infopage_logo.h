#ifndef KEL_INFOPAGE_LOGO_H
#define KEL_INFOPAGE_LOGO_H
// The about page's logo, 426 x 101 pixels of 32-bit ARGB, bzip2-compressed.
#include <exec/types.h>

namespace kel::infopage {

constexpr ULONG kLogoWidth = 426, kLogoHeight = 101;
extern const UBYTE kAboutLogo[];
extern const ULONG kAboutLogoSize;

} // namespace kel::infopage

#endif
