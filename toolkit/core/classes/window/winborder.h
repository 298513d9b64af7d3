#ifndef KEL_CLASSES_WINBORDER_H
#define KEL_CLASSES_WINBORDER_H
// Winborder.kel and its image class "kelborderimage": the toolkit's extra buttons in a
// window's title bar.
//   winborder_class.cpp  the buttons of one window: made, found and measured
//   winborder_image.cpp  the image class that draws their symbols
#include "../../frame/kelmaster_private.h"

namespace kel::winborder {

inline constexpr char kImageClassName[] = "kelborderimage";
// Creation tags of the image class: the button type (0-5) and no interior fill.
inline constexpr ULONG kTypeTag = 0x80000005, kNoFillTag = 0x80000006;
// The class made at the library's first open (0 before and after).
KELP_Class *BorderImageClass();

} // namespace kel::winborder

#endif
