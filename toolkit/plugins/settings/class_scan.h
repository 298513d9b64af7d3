#ifndef KEL_SETTINGS_CLASS_SCAN_H
#define KEL_SETTINGS_CLASS_SCAN_H
// The settings editor's external list: the installed custom classes with a preferences
// page, limited, when one application's settings are edited, to the classes it uses
// directly or through other classes.
#include <exec/types.h>
#include <intuition/classusr.h>

namespace kel::settings {

constexpr ULONG kMaxUsedClasses = 64;

struct ClassScan {
    CONST_STRPTR *usedNames; // NULL-terminated; NULL: no limit
    CONST_STRPTR used[kMaxUsedClasses]; // the closure of usedNames, each name once
    ULONG usedCount;
    bool scanned;
};

// An entry of a class-name array matches a file name: equal ignoring case up to the
// entry's end or its ".".
bool ClassNameMatches(CONST_STRPTR entry, CONST_STRPTR name);
// The names of "env:kel/<base>.classes", one a line, into the pool; NULL without the file.
CONST_STRPTR *ReadUsedClassFile(CONST_STRPTR baseName, APTR pool);
// Builds the used-class closure and fills the external list from the class directories.
void ScanClasses(ClassScan &s, Object *externalList, Object *appConfig, APTR pool);
// KELM_Kccprefs_CheckClass: 1 without a limit, else whether the closure holds the name.
ULONG CheckClass(const ClassScan &s, CONST_STRPTR name);

} // namespace kel::settings

#endif
