#ifndef TAVRO_CLIPBOARD_HOST_H
#define TAVRO_CLIPBOARD_HOST_H
// The host side of clipboard.device: tests read what programs put on a unit, and put
// clips there for programs to read. Not part of any module's interface.
#include <exec/types.h>
#include <string>

namespace tavro {

// The bytes of the unit's current clip (empty when nothing was written) and its ID
// (0 when none).
std::string ClipboardContents(ULONG unit = 0);
LONG ClipboardClipID(ULONG unit = 0);
// Makes bytes the unit's current clip under a new ID, as a completed write would.
LONG SetClipboardContents(ULONG unit, const std::string &bytes);

} // namespace tavro

#endif
