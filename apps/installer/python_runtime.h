#ifndef INSTALLER_PYTHON_RUNTIME_H
#define INSTALLER_PYTHON_RUNTIME_H
// The embedded interpreter: one run of a package script from start-up to finalisation.
#include <exec/types.h>
#include <string>
#include <vector>

// The module search path as platform names: the runtime's fixed folders behind PYTHON:,
// then the current directory, bounded to 2048 bytes as one comma list.
std::string CalculatePath();
// The entries of a comma list.
std::vector<std::string> SplitSearchPath(const std::string &list);

// Runs the script file with the module "installer": 0 when it ran to its end (or left with
// sys.exit(0)), -1 when it could not be read or run, or ended with an uncaught exception,
// whose traceback goes to the error output. The arguments are not given to the script.
int RunPython(const char *scriptPath, int argc, char **argv);

#endif
