#ifndef INSTALLER_PYTHON_OBJECT_H
#define INSTALLER_PYTHON_OBJECT_H
// The interpreter's object type, for headers that hold objects without calling Python.
struct _object;
typedef struct _object PyObject;

#endif
