#ifndef INSTALLER_INSTALLER_MODULE_H
#define INSTALLER_INSTALLER_MODULE_H
// The script module "installer": pages, variables, packages, script-built pages,
// post-install actions and the device list, with the module's integer constants.
#include "python_object.h"

namespace InstallerModule {

// The module's init function, registered before the interpreter starts.
PyObject *Init();
// Forgets the page the GUI calls work on (before the interpreter ends).
void Forget();

} // namespace InstallerModule

#endif
