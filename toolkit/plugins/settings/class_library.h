#ifndef KEL_SETTINGS_CLASS_LIBRARY_H
#define KEL_SETTINGS_CLASS_LIBRARY_H
// The installed custom-class libraries, as the settings editor opens and asks them: found
// only in the two class directories, and asked through their query function, natively or
// through the 68k emulation for a library of the old kind.
#include <exec/types.h>

struct Library;
struct Interface;

namespace kel::settings {

// The query numbers a class library answers.
enum ClassQuery : ULONG {
    kQueryPrefsClass = 1,
    kQueryImage = 2,
    kQueryGlobalOnly = 3,
    kQueryUsedClasses = 5,
    kQueryUsedPrefsClasses = 6,
    kQueryDescription = 7,
};

struct ClassLibrary {
    Library *library;
    Interface *iface; // NULL for a library of the old kind
};

// Opens the named class file (a plain name, nothing with a path in it) from the class
// directories, at least version 11, with its main interface; false when it cannot be had.
bool OpenClassLibrary(CONST_STRPTR fileName, ClassLibrary *out);
void CloseClassLibrary(ClassLibrary *c);
ULONG QueryClass(const ClassLibrary &c, ULONG which);

// The directories installed custom classes are looked for in, in order.
extern const char *const kClassDirectories[2];

} // namespace kel::settings

#endif
