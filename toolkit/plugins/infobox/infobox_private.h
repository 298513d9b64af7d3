#ifndef KEL_INFOBOX_PRIVATE_H
#define KEL_INFOBOX_PRIVATE_H
// What the about window's parts share: its growing texts, the credits marks and the
// private Icon class with icon.library under it.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/object.h>
#include <kel/renderinfo.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/widgets.h>
#include <proto/icon.h>

namespace kel::infobox {

constexpr ULONG kRevision = 36;

// A text in shared memory that grows as it is appended to; NULL and 0 until first used.
struct TextBuffer {
    STRPTR text;
    ULONG size;
};
void Append(TextBuffer &b, CONST_STRPTR text);
void Empty(TextBuffer &b);
void Free(TextBuffer &b);
// Appends the credits source with its section marks ('%' and a letter) spelt out and
// each tab as four blanks.
void ExpandCredits(TextBuffer &b, CONST_STRPTR source);

// The private Icon class: an Area that shows a platform icon it owns.
Object *IconFromFile(CONST_STRPTR path, struct Screen *screen);
// icon.library and the Icon class, held from the first open to the last close.
BOOL OpenIconSupport(bool first);
void CloseIconSupport(bool last);

} // namespace kel::infobox

#endif
