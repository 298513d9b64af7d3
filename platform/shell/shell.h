#ifndef TAVRO_SHELL_SHELL_H
#define TAVRO_SHELL_SHELL_H
// The shell stand-in as the rest of the platform reaches it: dos runs a command line by
// giving it to a process of its own whose entry is ShellProcessEntry.
#include <exec/types.h>

struct ExecBase;

namespace tavro::shell {

// A shell process's entry: runs the command line (one or more lines) given as the
// process's arguments, on the process's streams and shell context, and returns the
// return code of the last command run (-1 when a command could not be run at all).
LONG ShellProcessEntry(STRPTR line, LONG length, struct ExecBase *sysBase);

// The same on the calling process, for a caller that already is a shell's process.
LONG RunCommandLines(CONST_STRPTR text);

} // namespace tavro::shell

#endif
