#ifndef EMULAUNCH_ENTRY_H
#define EMULAUNCH_ENTRY_H
// The program entry: its roles, chosen by the argument line, and the report of an
// exception that no role caught.
#include "globals.h"
#include <dos/dos.h>

namespace emulaunch {

bool getProgramName(classlib::EString *text);
StringPtr pathOfLockAndName(BPTR lock, const char *name);
struct FirstArgument {
    StringPtr first;
    StringPtr rest;
};
FirstArgument splitFirstArgument(const char *line);
// The full path of a file named on the command line, whether or not it exists.
StringPtr fullPathOf(const char *name);
void initFixedNames();
void initPatchNames();
void initGlobals();

// The main procedure.
void emulaunch(StringPtr file, StringPtr arguments);

} // namespace emulaunch

#endif
