#ifndef INSTALLER_START_PARAMS_H
#define INSTALLER_START_PARAMS_H
// The start parameters: the shell's arguments or the tool types of the icon the program
// was started from, each a heap copy, in a null-terminated table.
#include <exec/types.h>
#include <string>

struct DesktopStartup;

constexpr int kMaxParams = 19;
// Further arguments or tool types are left out.
extern char *gParams[kMaxParams + 1];
// The script to run ("" when none is named), the drawer of a desktop start.
extern std::string gFilename;
extern std::string gInstallerDir;
// The package's display name ("the package" unless PACKAGENAME gives one).
extern std::string gPackageName;

// A shell start: the argument line split as the shell splits words (blanks, double
// quotes with the "*" escapes); PACKAGE names the script, else "package.py".
void CollectShellParams(const char *argLine, LONG length);
// A desktop start from the message's first (own icon) or second (project icon) object.
void CollectDesktopParams(const DesktopStartup *startup);
void FreeParams();

#endif
