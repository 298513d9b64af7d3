/*
 * Python's sys.stdin, sys.stdout and sys.stderr are replaced by text wrappers over a small raw
 * stream class, whose calls land in Read, Write and Flush here and go on to the DOS handles.
 * Install must come first, on the task that owns the streams, because it records that task and
 * builds the namespace the Python code lives in. OnProgramTask then decides the path of these
 * calls: the recorded task uses DOS directly, while writes from other threads join a locked queue.
 * Write and Flush call DrainThreadOutput before their own work, so older text comes out first.
 */
#include "dos_streams.h"
#include <Python.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

namespace DosStreams {
namespace {

enum Stream { INPUT = 0, OUTPUT = 1, ERROR_OUTPUT = 2 };
constexpr Py_ssize_t kLargestRead = 65536; // one read from the input at most

Task *gProgramTask = nullptr; // the task whose streams these are
// Guards gThreadOutput, which host threads fill while the program's task empties it.
std::mutex gQueueLock;
std::deque<std::pair<long, std::string>> gThreadOutput; // (stream, text) in the order written

// Any number other than 0 and 2 ends at the output, as does 2 when the process has no error
// output.
BPTR HandleOf(long stream) {
    if (stream == INPUT) return IDOS->Input();
    if (stream == ERROR_OUTPUT && IDOS->ErrorOutput()) return IDOS->ErrorOutput();
    return IDOS->Output();
}

// Without a stream (a process with none) the text goes nowhere, as to "NIL:".
bool WriteNow(long stream, const void *data, size_t length) {
    BPTR fh = HandleOf(stream);
    // With a block size of 1 the count FWrite gives back is in bytes, so a short write shows as a
    // smaller number and yields false.
    return !fh || length == 0 || IDOS->FWrite(fh, data, 1, ULONG(length)) == ULONG(length);
}

PyObject *Write(PyObject *, PyObject *args) {
    long stream;
    Py_buffer data;
    if (!PyArg_ParseTuple(args, "ly*", &stream, &data)) return nullptr;
    Py_ssize_t written = data.len;
    if (!OnProgramTask()) {
        std::lock_guard<std::mutex> hold(gQueueLock);
        // The bytes are copied because the caller's buffer is released before this function
        // returns, while the text may wait in the queue much longer.
        gThreadOutput.emplace_back(stream, std::string(static_cast<const char *>(data.buf), size_t(data.len)));
    } else {
        DrainThreadOutput();
        if (!WriteNow(stream, data.buf, size_t(data.len))) written = -1;
    }
    PyBuffer_Release(&data);
    if (written < 0) return PyErr_Format(PyExc_OSError, "cannot write to the DOS stream");
    return PyLong_FromSsize_t(written);
}

PyObject *Flush(PyObject *, PyObject *args) {
    long stream;
    if (!PyArg_ParseTuple(args, "l", &stream)) return nullptr;
    // A thread has nothing to flush here: the drain flushes after each text it writes.
    if (!OnProgramTask()) Py_RETURN_NONE;
    DrainThreadOutput();
    if (BPTR fh = HandleOf(stream)) IDOS->Flush(fh);
    Py_RETURN_NONE;
}

PyObject *Read(PyObject *, PyObject *args) {
    Py_ssize_t wanted;
    if (!PyArg_ParseTuple(args, "n", &wanted)) return nullptr;
    // Off the program's task there is no handle, and the empty bytes returned below read as end of
    // input.
    BPTR fh = OnProgramTask() ? HandleOf(INPUT) : 0;
    if (!fh || wanted <= 0) return PyBytes_FromStringAndSize(nullptr, 0);
    if (wanted > kLargestRead) wanted = kLargestRead;
    PyObject *bytes = PyBytes_FromStringAndSize(nullptr, wanted);
    if (!bytes) return nullptr;
    LONG got = IDOS->FRead(fh, PyBytes_AS_STRING(bytes), 1, ULONG(wanted));
    // Cuts the buffer to what arrived, for example from 65536 bytes to 12. When the resize fails
    // it has already freed the object and cleared the pointer, so nothing is released here.
    if (_PyBytes_Resize(&bytes, got > 0 ? got : 0) < 0) return nullptr;
    return bytes;
}

PyMethodDef kStreamCalls[] = {
    {"write", Write, METH_VARARGS, nullptr},
    {"flush", Flush, METH_VARARGS, nullptr},
    {"read", Read, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// Run once in a namespace of its own; the calls above are its "_dos" object.
const char kStreamsCode[] = R"(
import io, sys

class DosStream(io.RawIOBase):
    def __init__(self, stream):
        self._stream = stream
    def readable(self):
        return self._stream == 0
    def writable(self):
        return self._stream != 0
    def readinto(self, b):
        data = _dos.read(len(b))
        b[:len(data)] = data
        return len(data)
    def write(self, b):
        return _dos.write(self._stream, bytes(b))
    def flush(self):
        if self._stream != 0:
            _dos.flush(self._stream)
    def isatty(self):
        return False

def text(stream):
    raw = DosStream(stream)
    if stream == 0:
        return io.TextIOWrapper(io.BufferedReader(raw), encoding='latin-1', errors='replace')
    return io.TextIOWrapper(raw, encoding='latin-1', errors='replace', write_through=True)

sys.stdin = sys.__stdin__ = text(0)
sys.stdout = sys.__stdout__ = text(1)
sys.stderr = sys.__stderr__ = text(2)

def remember(filename, source):
    import linecache, tokenize
    try:
        encoding, _ = tokenize.detect_encoding(io.BytesIO(source).readline)
        lines = source.decode(encoding, 'replace').splitlines(True)
    except SyntaxError:
        return
    linecache.cache[filename] = (len(source), None, lines, filename)
)";

PyObject *gNamespace = nullptr;

} // namespace

bool OnProgramTask() { return gProgramTask && IExec->FindTask(nullptr) == gProgramTask; }

void DrainThreadOutput() {
    if (!OnProgramTask()) return;
    for (;;) {
        std::pair<long, std::string> next;
        {
            // Held just long enough to take one text out, so threads can go on queueing during the
            // slower DOS write.
            std::lock_guard<std::mutex> hold(gQueueLock);
            if (gThreadOutput.empty()) break;
            next = std::move(gThreadOutput.front());
            gThreadOutput.pop_front();
        }
        WriteNow(next.first, next.second.data(), next.second.size());
        if (BPTR fh = HandleOf(next.first)) IDOS->Flush(fh);
    }
}

bool Install() {
    gProgramTask = IExec->FindTask(nullptr);
    gNamespace = PyDict_New();
    if (!gNamespace) return false;
    PyObject *calls = PyDict_New();
    bool ok = calls && PyDict_SetItemString(gNamespace, "__builtins__", PyEval_GetBuiltins()) == 0;
    for (PyMethodDef *def = kStreamCalls; ok && def->ml_name; def++) {
        PyObject *call = PyCFunction_New(def, nullptr);
        ok = call && PyDict_SetItemString(calls, def->ml_name, call) == 0;
        Py_XDECREF(call);
    }
    PyObject *types = ok ? PyImport_ImportModule("types") : nullptr;
    PyObject *dos = types ? PyObject_CallMethod(types, "SimpleNamespace", nullptr) : nullptr;
    if (dos) {
        PyObject *key, *value;
        Py_ssize_t pos = 0;
        while (ok && PyDict_Next(calls, &pos, &key, &value)) ok = PyObject_SetAttr(dos, key, value) == 0;
        ok = ok && PyDict_SetItemString(gNamespace, "_dos", dos) == 0;
    } else {
        ok = false;
    }
    Py_XDECREF(dos);
    Py_XDECREF(types);
    Py_XDECREF(calls);
    // One dictionary serves as globals and locals, so the classes and functions defined by the
    // code find _dos, io and one another when they are called later.
    PyObject *result = ok ? PyRun_String(kStreamsCode, Py_file_input, gNamespace, gNamespace) : nullptr;
    Py_XDECREF(result);
    return result != nullptr;
}

void Forget() { Py_CLEAR(gNamespace); }

void WriteError(const char *text) {
    BPTR fh = HandleOf(ERROR_OUTPUT);
    if (fh) {
        IDOS->FPuts(fh, text);
        IDOS->Flush(fh);
    }
}

void RememberSource(PyObject *filename, const std::string &source) {
    if (!gNamespace) return;
    PyObject *type, *value, *traceback;
    // A pending exception is set aside and put back at the end, because remember runs Python code
    // that must not start with one set; whatever remember itself raises is dropped.
    PyErr_Fetch(&type, &value, &traceback);
    PyObject *remember = PyDict_GetItemString(gNamespace, "remember");
    PyObject *bytes = PyBytes_FromStringAndSize(source.data(), Py_ssize_t(source.size()));
    PyObject *result = remember && bytes ? PyObject_CallFunctionObjArgs(remember, filename, bytes, nullptr) : nullptr;
    Py_XDECREF(result);
    Py_XDECREF(bytes);
    PyErr_Clear();
    PyErr_Restore(type, value, traceback);
}

} // namespace DosStreams
