#ifndef TAVRO_INTUITION_CLIP_TEXT_H
#define TAVRO_INTUITION_CLIP_TEXT_H
// Text on the clipboard (unit 0) as every program writes it: an FTXT form with one CHRS
// chunk. Used by string gadgets for copy and paste.
#include <exec/types.h>

namespace tavro {
namespace intuition {

// Writes the text as the new clip; false when the clipboard cannot be reached.
bool WriteClipText(const char *text, ULONG length);
// Reads the text of the current clip into buf (at most max bytes); the number of bytes,
// 0 for an empty clipboard or a clip that holds no text.
ULONG ReadClipText(char *buf, ULONG max);

} // namespace intuition
} // namespace tavro

#endif
