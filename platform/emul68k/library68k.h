#ifndef TAVRO_EMUL68K_LIBRARY68K_H
#define TAVRO_EMUL68K_LIBRARY68K_H
// 68k libraries loaded from hunk files: the kernel finds the library's resident record
// in its hunks and makes the library from the record's automatic-initialisation table.
#include <exec/types.h>
#include <string>

struct Resident;
struct Library;

namespace tavro {

// Whether a host file starts like a hunk executable.
bool IsHunkFile(const std::string &hostPath);
// Loads the hunk file by its platform name; the resident record found in its hunks, and
// the segment list in *segList (dos's, loaded as LoadSeg loads it). NULL when it holds
// no record.
Resident *Load68kModule(CONST_STRPTR platformName, BPTR *hunks);
// Makes the library of a 68k resident (not RTF_NATIVE): its 68k vectors become the jump
// table, its initialisation runs through the 68k emulation (D0 the library, A0 the
// segment list, A6 the kernel base), and its Open, Close and Expunge are called through
// the jump table. 68k code cannot reach the kernel here, so a 68k Expunge only answers
// its segment list when it agrees to go; the kernel takes the library out and frees it.
Library *Init68kResident(Resident *res, BPTR segList, BPTR hunks);

// Memory that holds 68k code (hunks dos loaded): IsNative says no for pointers into it.
void Note68kCode(const void *start, ULONG bytes);
void Forget68kCode(const void *start);
bool In68kCode(const void *p);

} // namespace tavro

#endif
