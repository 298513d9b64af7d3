#ifndef TAVRO_KEYMAP_KEY_MAPPING_H
#define TAVRO_KEYMAP_KEY_MAPPING_H
// Raw keys to text and text to raw keys over the US keymap.
#include <devices/inputevent.h>

namespace tavro::keymap {

// The characters a raw key event gives, honouring the dead key its history names.
// Returns the count written, 0 for releases, dead keys and events that are not raw keys,
// and -1 when the buffer is too small (nothing is written then).
LONG MapEvent(const InputEvent *event, STRPTR buffer, LONG length);

// The keystrokes that type count characters: pairs of raw code and qualifier byte
// (an accented letter takes its dead key first). Returns the number of pairs, -1 when
// buffer (length bytes) is too small, -2 when a character cannot be typed.
LONG MapText(CONST_STRPTR text, LONG count, STRPTR buffer, LONG length);

} // namespace tavro::keymap

#endif
