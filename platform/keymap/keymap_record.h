#ifndef TAVRO_KEYMAP_KEYMAP_RECORD_H
#define TAVRO_KEYMAP_KEYMAP_RECORD_H
#include <devices/keymap.h>

namespace tavro::keymap {

// The record AskKeyMapDefault hands out; made on first use, kept for the whole run.
const KeyMap *DefaultKeyMap();

} // namespace tavro::keymap

#endif
