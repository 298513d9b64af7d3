#ifndef ASYNCQN_TEXT_INPUT_H
#define ASYNCQN_TEXT_INPUT_H
// The text-input hook, its process, the requester asking for a name or command, and the
// operations that follow: rename, relabel, new drawer, execute.
#include "asyncqn.h"

namespace asyncqn {

ULONG TextInputHookEntry(Hook *hook, APTR object, APTR message);
// 1 confirmed, 0 cancelled or not shown, -1 ended with the right command key held.
LONG RunTextInput(LONG operation, CONST_STRPTR name);
LONG MakeDrawers(STRPTR path, struct DiskObject *icon);
void InsertText(LONG position, STRPTR buffer, LONG count, CONST_STRPTR text);

} // namespace asyncqn

#endif
