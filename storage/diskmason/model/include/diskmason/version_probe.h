#ifndef DISKMASON_VERSION_PROBE_H
#define DISKMASON_VERSION_PROBE_H
// Versions of program files and code blocks, read from their version text or resident
// tag, and whether they are loadable hunk executables.
#include <dos/dos.h>

// Version words: version << 16 | revision.
#define DM_VERSION_NONE 0xFFFFUL // loads, but carries no version
#define DM_VERSION_NOLOAD 0UL    // does not load

// Loads the file as a program and reads its version; is_exe is set to whether the file
// is a hunk executable (left as it was when the file does not load).
ULONG dm_file_version(CONST_STRPTR name, WORD *is_exe);
// The last version text in the buffer; -1 when there is none or it does not parse.
LONG dm_buffer_version(const UBYTE *buffer, ULONG length);

// First longword HUNK_HEADER and last whole longword HUNK_END. The file form restores
// the file position.
BOOL dm_is_hunk_file(BPTR file);
BOOL dm_is_hunk_buffer(const UBYTE *buffer, ULONG length);

#endif
