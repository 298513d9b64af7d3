#ifndef KEL_SCREENEDIT_ICONS_H
#define KEL_SCREENEDIT_ICONS_H
// The icons beside the sections of the mode information: sizes, colours and frequencies,
// 24 x 24 pixels of 32-bit ARGB each, bzip2-compressed.
#include <exec/types.h>

namespace kel::screenedit {

constexpr ULONG kInfoIconSide = 24;

struct InfoIcon {
    const UBYTE *data;
    ULONG size;
};

extern const InfoIcon kInfoIcons[3];

} // namespace kel::screenedit

#endif
