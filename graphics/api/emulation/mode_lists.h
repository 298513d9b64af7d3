#ifndef EMULATION_MODE_LISTS_H
#define EMULATION_MODE_LISTS_H
// The first library's mode walk, which its mode list and its mode requester share.
#include "legacy_modes.h"

namespace emulation {

// The formats of a list of old codes ended by 0xFFFF (NULL: every code) as a mask of
// pixel formats.
ULONG FormatsOfCodes(const UWORD *codes);
// The limits the mode list and the requester read from their tags.
mode_search::Limits HgxLimits(const TagItem *tags);
// Every board mode within the limits, of one board or of all (~0), in walk order.
void WalkHgxModes(ULONG board, const mode_search::Limits &limits, void (*found)(void *, const mode_search::Candidate &),
                  void *context);

} // namespace emulation

#endif
