/*
 * Converts text between Python str and Latin-1 bytes, turning a failed encoding into either a
 * false result or an OSError.
 */
#include "latin1.h"
#include <Python.h>
#include <cstring>

const char kLatin1[] = "latin-1";

// The "es" parse allocates the text from Python's memory, so it goes back there; null is fine.
Latin1Arg::~Latin1Arg() { PyMem_Free(text_); }

PyObject *Latin1ToPython(const char *text) {
    return PyUnicode_DecodeLatin1(text, Py_ssize_t(strlen(text)), nullptr);
}

PyObject *Latin1ToPython(const std::string &text) {
    return PyUnicode_DecodeLatin1(text.data(), Py_ssize_t(text.size()), nullptr);
}

bool PythonToLatin1(PyObject *text, std::string &out) {
    PyObject *bytes = PyUnicode_AsLatin1String(text);
    if (!bytes) {
        PyErr_Clear();
        return false;
    }
    out.assign(PyBytes_AS_STRING(bytes), size_t(PyBytes_GET_SIZE(bytes)));
    Py_DECREF(bytes);
    return true;
}

void ExplainUnencodableText() {
    if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) return;
    PyErr_Clear();
    PyErr_SetString(PyExc_OSError, "Text holds characters outside Latin-1");
}
