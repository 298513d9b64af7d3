#ifndef INSTALLER_MODULE_CONSTANTS_H
#define INSTALLER_MODULE_CONSTANTS_H
#include "python_object.h"

// Adds the module's 62 integer constants in their order; false with a Python error set.
bool AddModuleConstants(PyObject *module);

#endif
