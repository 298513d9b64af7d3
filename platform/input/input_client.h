#ifndef TAVRO_INPUT_INPUT_CLIENT_H
#define TAVRO_INPUT_INPUT_CLIENT_H
// The input stream as the rest of the platform reaches it: only through input.device's
// public calls (OpenDevice, IO requests, its "main" interface), so that a module in the
// system tree that replaces the built-in device gets everything the platform sends.
// Each call opens the device and closes it again, so nothing stays allocated between
// calls; all of them may be made from any task, the input task included.
#include <devices/inputevent.h>
#include <exec/types.h>

namespace tavro {

// One request from the calling task; false when the device cannot be opened or the
// request failed (both are logged).
bool DoInputRequest(UWORD command, APTR data, ULONG length);
// Puts a copy of each event of the chain into the stream, one IND_WRITEEVENT each.
void WriteInputEvents(const InputEvent *chain);
// The qualifier word the device holds (its ReadQualifier); 0 when it has no "main"
// interface.
UWORD InputQualifier();

} // namespace tavro

#endif
