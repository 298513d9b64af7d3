#ifndef KEL_SETTINGS_PAGELIST_ICONS_H
#define KEL_SETTINGS_PAGELIST_ICONS_H
// The page list's icons, 24 x 20 pixels of 32-bit ARGB each, bzip2-compressed: one per
// built-in page, by page number, and one for the pages of custom classes.
#include <exec/types.h>

namespace kel::settings {

constexpr ULONG kPageIconWidth = 24, kPageIconHeight = 20;

struct PageIcon {
    const UBYTE *data;
    ULONG size;
};

extern const PageIcon kPageIcons[15];
extern const PageIcon kCustomClassIcon;

} // namespace kel::settings

#endif
