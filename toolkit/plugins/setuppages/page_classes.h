#ifndef KEL_SETUPPAGES_PAGE_CLASSES_H
#define KEL_SETUPPAGES_PAGE_CLASSES_H
// The private classes of the settings pages, known by their class records only: numeric
// controls that count tenths of a second, and the window-border button toggle.
#include <kel/plugin_frame.h>

namespace kel::setuppages {

// Made at the plug-in's first open, deleted at its last close; false (and nothing left
// made) when one of them cannot be had.
bool MakePageClasses();
void DeletePageClasses();

extern KEL_CustomClass *gTimeSlider, *gTimeButton, *gWinborderdisp;

// The text a tenths-of-a-second value is shown as: "12.3 s".
void FormatTenths(LONG value, char *out, ULONG size);

} // namespace kel::setuppages

#endif
