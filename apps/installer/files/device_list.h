#ifndef INSTALLER_DEVICE_LIST_H
#define INSTALLER_DEVICE_LIST_H
#include "../script/python_object.h"

// The mounted file systems as a list of (file system name, exec device, unit, total bytes,
// free bytes, disk state, disk type); null with a Python error set when it cannot be made.
// Asks no requester, also for a drive without a disk.
PyObject *DeviceList();

#endif
