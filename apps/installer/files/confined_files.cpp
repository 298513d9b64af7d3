// The script's files kept in the system's tree; see confined_files.h.
#include "confined_files.h"
#include "dos_streams.h"
#include "latin1.h"
#include <Python.h>
#include <proto/dos.h>
#include <tavro/host_files.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ConfinedFiles {
namespace {

PyObject *gHostOpen = nullptr; // the interpreter's own open(), which takes host paths
PyObject *gConfinedOpen = nullptr;
bool gHookInstalled = false;

// ---- the audit hook ----------------------------------------------------------------

constexpr int kNone = -1;

// Events whose arguments hold host paths: the path arguments, and the argument with the
// folder descriptor each is relative to (kNone, or -1 in the event, for the current folder).
const struct {
    const char *event;
    int path[2];
    int dirFd[2];
} kPathEvents[] = {
    {"open", {0, kNone}, {kNone, kNone}},          {"os.listdir", {0, kNone}, {kNone, kNone}},
    {"os.scandir", {0, kNone}, {kNone, kNone}},    {"os.mkdir", {0, kNone}, {2, kNone}},
    {"os.rmdir", {0, kNone}, {1, kNone}},          {"os.remove", {0, kNone}, {1, kNone}},
    {"os.rename", {0, 1}, {2, 3}},                 {"os.link", {0, 1}, {2, 3}},
    {"os.symlink", {1, kNone}, {2, kNone}},        {"os.truncate", {0, kNone}, {kNone, kNone}},
    {"os.chmod", {0, kNone}, {2, kNone}},          {"os.chown", {0, kNone}, {3, kNone}},
    {"os.utime", {0, kNone}, {3, kNone}},          {"os.listxattr", {0, kNone}, {kNone, kNone}},
    {"os.getxattr", {0, kNone}, {kNone, kNone}},   {"os.setxattr", {0, kNone}, {kNone, kNone}},
    {"os.removexattr", {0, kNone}, {kNone, kNone}},
};

// Events refused whatever their arguments: the host's current folder is the whole
// system's, and host processes are out of the script's reach.
const char *const kRefusedEvents[] = {"os.chdir", "os.exec", "os.posix_spawn", "os.spawn", "os.fork",
                                      "os.forkpty", "os.kill", "os.killpg"};

int Refuse(const char *what, PyObject *path) {
    if (path) {
        PyObject *args = Py_BuildValue("isO", EACCES, what, path);
        if (args) PyErr_SetObject(PyExc_PermissionError, args);
        Py_XDECREF(args);
    } else {
        PyErr_SetString(PyExc_PermissionError, what);
    }
    return -1;
}

// The host folder behind a folder descriptor.
bool FolderOfDescriptor(long fd, std::string &folder) {
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%ld", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    folder.assign(target, size_t(n));
    return true;
}

// 0 when the path argument (a descriptor, or a path relative to base when it is relative)
// stays in the tree, else -1 with PermissionError set.
int CheckPath(PyObject *argument, const std::string &base) {
    if (argument == Py_None) argument = nullptr; // os.listdir() lists the current folder
    if (argument && PyLong_Check(argument)) return 0; // an open descriptor was checked when opened
    PyObject *path = argument ? PyOS_FSPath(argument) : PyUnicode_FromString(".");
    if (!path) return -1;
    PyObject *bytes = nullptr;
    if (PyBytes_Check(path)) {
        bytes = path;
        Py_INCREF(bytes);
    } else if (!PyUnicode_FSConverter(path, &bytes)) {
        Py_DECREF(path);
        return -1;
    }
    std::string host(PyBytes_AS_STRING(bytes), size_t(PyBytes_GET_SIZE(bytes)));
    Py_DECREF(bytes);
    if (!host.empty() && host[0] != '/' && !base.empty()) host = base + "/" + host;
    int result = 0;
    if (host.find('\0') != std::string::npos || !tavro::HostPathInTree(host.c_str()))
        result = Refuse("the path lies outside the system tree", path);
    Py_DECREF(path);
    return result;
}

// The folder a path argument is relative to: "" for the current folder.
int BaseOf(PyObject *args, int dirFdIndex, std::string &base) {
    base.clear();
    if (dirFdIndex == kNone || dirFdIndex >= PyTuple_GET_SIZE(args)) return 0;
    PyObject *fd = PyTuple_GET_ITEM(args, dirFdIndex);
    if (fd == Py_None || !PyLong_Check(fd)) return 0;
    long value = PyLong_AsLong(fd);
    if (value == -1 && PyErr_Occurred()) return -1;
    if (value < 0) return 0;
    if (!FolderOfDescriptor(value, base)) return Refuse("the folder of a descriptor cannot be told", nullptr);
    return 0;
}

// Refuses a descriptor for a folder: names relative to it would be resolved by calls
// whose events do not say so.
int CheckNotFolder(PyObject *args) {
    if (PyTuple_GET_SIZE(args) < 2 || PyTuple_GET_ITEM(args, 1) != Py_None) return 0; // open(), not os.open()
    PyObject *path = PyOS_FSPath(PyTuple_GET_ITEM(args, 0));
    if (!path) {
        PyErr_Clear();
        return 0;
    }
    PyObject *bytes = nullptr;
    int result = 0;
    if (PyUnicode_FSConverter(path, &bytes)) {
        struct stat st;
        if (stat(PyBytes_AS_STRING(bytes), &st) == 0 && S_ISDIR(st.st_mode))
            result = Refuse("a folder cannot be opened as a descriptor", path);
        Py_DECREF(bytes);
    } else {
        PyErr_Clear();
    }
    Py_DECREF(path);
    return result;
}

int AuditHook(const char *event, PyObject *args, void *) {
    for (const char *refused : kRefusedEvents)
        if (strcmp(event, refused) == 0) return Refuse("the script may not do this on the host", nullptr);
    for (const auto &e : kPathEvents) {
        if (strcmp(event, e.event) != 0) continue;
        if (!PyTuple_Check(args)) return 0;
        for (int k = 0; k < 2; k++) {
            if (e.path[k] == kNone || e.path[k] >= PyTuple_GET_SIZE(args)) continue;
            std::string base;
            if (BaseOf(args, e.dirFd[k], base) < 0) return -1;
            if (CheckPath(PyTuple_GET_ITEM(args, e.path[k]), base) < 0) return -1;
        }
        if (strcmp(event, "os.symlink") == 0) {
            // The link's target is read from the link's folder.
            PyObject *target = PyOS_FSPath(PyTuple_GET_ITEM(args, 0));
            PyObject *link = target ? PyOS_FSPath(PyTuple_GET_ITEM(args, 1)) : nullptr;
            PyObject *linkBytes = nullptr;
            int result = -1;
            if (link && PyUnicode_FSConverter(link, &linkBytes)) {
                std::string folder = PyBytes_AS_STRING(linkBytes);
                size_t slash = folder.find_last_of('/');
                folder = slash == std::string::npos ? "." : folder.substr(0, slash ? slash : 1);
                std::string base;
                if (BaseOf(args, 2, base) == 0) {
                    if (folder[0] != '/' && !base.empty()) folder = base + "/" + folder;
                    result = CheckPath(target, folder);
                }
            }
            Py_XDECREF(linkBytes);
            Py_XDECREF(link);
            Py_XDECREF(target);
            return result;
        }
        if (strcmp(event, "open") == 0) return CheckNotFolder(args);
        return 0;
    }
    return 0;
}

// ---- open() by platform name -------------------------------------------------------

// How dos's reasons read as the interpreter's errors.
const struct {
    LONG dosError;
    int hostError;
} kErrors[] = {
    {ERROR_OBJECT_NOT_FOUND, ENOENT},      {ERROR_DIR_NOT_FOUND, ENOENT},      {ERROR_DEVICE_NOT_MOUNTED, ENOENT},
    {ERROR_OBJECT_EXISTS, EEXIST},         {ERROR_OBJECT_IN_USE, EBUSY},       {ERROR_INVALID_COMPONENT_NAME, EINVAL},
    {ERROR_OBJECT_WRONG_TYPE, ENOTDIR},    {ERROR_DISK_WRITE_PROTECTED, EROFS}, {ERROR_WRITE_PROTECTED, EACCES},
    {ERROR_READ_PROTECTED, EACCES},        {ERROR_DISK_FULL, ENOSPC},          {ERROR_NO_FREE_STORE, ENOMEM},
};

PyObject *DosError(LONG error, PyObject *name) {
    int hostError = EIO;
    for (const auto &e : kErrors)
        if (e.dosError == error) hostError = e.hostError;
    char text[128];
    if (IDOS->Fault(error, nullptr, text, sizeof text) <= 0) snprintf(text, sizeof text, "Error %ld", long(error));
    // A leading ": " is dos's separator for a header that was not given.
    const char *reason = strncmp(text, ": ", 2) == 0 ? text + 2 : text;
    PyObject *args = Py_BuildValue("isO", hostError, reason, name);
    if (args) PyErr_SetObject(PyExc_OSError, args);
    Py_XDECREF(args);
    return nullptr;
}

std::string HostNameOf(BPTR lock) {
    char host[4096];
    ULONG length = tavro::HostNameOfLock(lock, host, sizeof host);
    return std::string(host, length);
}

// The host path of a platform name for open() in this mode; a missing name that the
// mode creates is made through dos (so dos decides whether it may be). created tells.
bool ResolveName(const std::string &name, const std::string &mode, PyObject *nameObject, std::string &host,
                 bool &created) {
    created = false;
    const bool creates = mode.find_first_of("wax") != std::string::npos;
    BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
    if (!lock) {
        LONG error = IDOS->IoErr();
        if (!creates || error != ERROR_OBJECT_NOT_FOUND) return DosError(error, nameObject), false;
        BPTR file = IDOS->Open(name.c_str(), MODE_NEWFILE);
        if (!file) return DosError(IDOS->IoErr(), nameObject), false;
        IDOS->Close(file);
        created = true;
        lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
        if (!lock) return DosError(IDOS->IoErr(), nameObject), false;
    } else if (mode.find('x') != std::string::npos) {
        IDOS->UnLock(lock);
        return DosError(ERROR_OBJECT_EXISTS, nameObject), false;
    }
    host = HostNameOf(lock);
    IDOS->UnLock(lock);
    if (host.empty()) return DosError(ERROR_OBJECT_NOT_FOUND, nameObject), false;
    return true;
}

// open(file, mode='r', ...) as the interpreter's, the file a platform name.
PyObject *ConfinedOpen(PyObject *, PyObject *args, PyObject *kwargs) {
    PyObject *file = PyTuple_GET_SIZE(args) > 0 ? PyTuple_GET_ITEM(args, 0)
                                                : (kwargs ? PyDict_GetItemString(kwargs, "file") : nullptr);
    PyObject *modeObject = PyTuple_GET_SIZE(args) > 1 ? PyTuple_GET_ITEM(args, 1)
                                                      : (kwargs ? PyDict_GetItemString(kwargs, "mode") : nullptr);
    if (!file || PyLong_Check(file)) return PyObject_Call(gHostOpen, args, kwargs);
    PyObject *path = PyOS_FSPath(file);
    if (!path) return nullptr;
    std::string name;
    if (PyBytes_Check(path)) {
        name.assign(PyBytes_AS_STRING(path), size_t(PyBytes_GET_SIZE(path)));
    } else if (!PythonToLatin1(path, name)) {
        Py_DECREF(path);
        PyErr_SetString(PyExc_OSError, "Text holds characters outside Latin-1");
        return nullptr;
    }
    std::string mode = "r";
    if (modeObject) {
        const char *text = PyUnicode_Check(modeObject) ? PyUnicode_AsUTF8(modeObject) : nullptr;
        if (!text) {
            Py_DECREF(path);
            if (!PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "open() argument 'mode' must be str");
            return nullptr;
        }
        mode = text;
    }
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) {
        // A host path (or no name at all): the interpreter's open, under the audit hook.
        Py_DECREF(path);
        return PyObject_Call(gHostOpen, args, kwargs);
    }
    // dos is the program's task's: a thread of the script has no part of the processor.
    if (!DosStreams::OnProgramTask()) {
        Py_DECREF(path);
        PyErr_SetString(PyExc_OSError, "A platform name is opened by the script's main thread only");
        return nullptr;
    }
    std::string host;
    bool created = false;
    if (!ResolveName(name, mode, path, host, created)) {
        Py_DECREF(path);
        return nullptr;
    }
    Py_DECREF(path);
    // A file made just now for "x" is the new file the mode asks for.
    if (created) {
        size_t x = mode.find('x');
        if (x != std::string::npos) mode[x] = 'w';
    }
    PyObject *hostName = PyUnicode_DecodeFSDefaultAndSize(host.data(), Py_ssize_t(host.size()));
    PyObject *hostMode = PyUnicode_FromString(mode.c_str());
    PyObject *hostArgs = hostName && hostMode ? PyTuple_New(PyTuple_GET_SIZE(args) > 1 ? PyTuple_GET_SIZE(args) : 2)
                                              : nullptr;
    PyObject *hostKwargs = kwargs ? PyDict_Copy(kwargs) : nullptr;
    PyObject *result = nullptr;
    if (hostArgs && (!kwargs || hostKwargs)) {
        PyTuple_SET_ITEM(hostArgs, 0, hostName);
        PyTuple_SET_ITEM(hostArgs, 1, hostMode);
        hostName = hostMode = nullptr;
        for (Py_ssize_t i = 2; i < PyTuple_GET_SIZE(args); i++) {
            Py_INCREF(PyTuple_GET_ITEM(args, i));
            PyTuple_SET_ITEM(hostArgs, i, PyTuple_GET_ITEM(args, i));
        }
        if (hostKwargs)
            for (const char *key : {"file", "mode"})
                if (PyDict_GetItemString(hostKwargs, key)) PyDict_DelItemString(hostKwargs, key);
        result = PyObject_Call(gHostOpen, hostArgs, hostKwargs);
    }
    Py_XDECREF(hostName);
    Py_XDECREF(hostMode);
    Py_XDECREF(hostArgs);
    Py_XDECREF(hostKwargs);
    return result;
}

PyMethodDef kOpenDef = {"open", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(ConfinedOpen)),
                        METH_VARARGS | METH_KEYWORDS,
                        "open(file, mode='r', ...): open() with the file named as on the platform (SYS:x, or\n"
                        "relative to the current directory); a name starting with \"/\" is a host path in\n"
                        "the system's tree."};

} // namespace

bool Install() {
    if (!gHookInstalled) {
        if (PySys_AddAuditHook(AuditHook, nullptr) < 0) return false;
        gHookInstalled = true;
    }
    PyObject *builtins = PyImport_ImportModule("builtins");
    PyObject *io = builtins ? PyImport_ImportModule("io") : nullptr;
    bool ok = io != nullptr;
    if (ok) {
        gHostOpen = PyObject_GetAttrString(builtins, "open");
        gConfinedOpen = gHostOpen ? PyCFunction_NewEx(&kOpenDef, nullptr, nullptr) : nullptr;
        ok = gConfinedOpen && PyObject_SetAttrString(builtins, "open", gConfinedOpen) == 0 &&
             PyObject_SetAttrString(io, "open", gConfinedOpen) == 0;
    }
    Py_XDECREF(io);
    Py_XDECREF(builtins);
    ok = ok && GuardProcess();
    if (ok) CheckDescriptors(true);
    return ok;
}

void Forget() {
    ForgetProcessGuards();
    Py_CLEAR(gConfinedOpen);
    Py_CLEAR(gHostOpen);
    // The interpreter drops its audit hooks when it ends; a new one gets the hook again.
    gHookInstalled = false;
}

} // namespace ConfinedFiles
