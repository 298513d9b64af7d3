// The script may not end, signal or change the process: the process is the whole system.
// The program is linked with these wrappers in place of the C library's signal, id,
// scheduling, environment, clock and loading calls (--wrap, CMakeLists.txt), which refuse
// while the interpreter runs (EPERM, so PermissionError): raising or sending a signal, an
// alarm or interval timer, setting a signal handler, an alternate signal stack or the
// signal mask, changing the process's user, group or session ids, its file creation mask,
// priorities, processor affinity or scheduling, its environment or the host's clock, and
// loading native code; a thread of its own gets a stack that holds the deepest recursion
// allowed (sys.setrecursionlimit is held to it). Beside them the interpreter's own functions that would end the
// process, fault on purpose or set it otherwise are replaced: os._exit and os.abort end the
// script as sys.exit does; signal.alarm, signal.setitimer, process descriptors
// (os.pidfd_open, signal.pidfd_send_signal), faulthandler's handlers and crash functions,
// and setting the C library's locale (locale.setlocale with a locale; asking stays) raise
// PermissionError. A builtin module made again (importlib, _imp) is the one with these
// replacements.
#include "confined_files.h"
#include "confined_calls.h"
#include <Python.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <algorithm>
#include <grp.h>
#include <iterator>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <ctime>
#include <unistd.h>

using ConfinedCalls::Checking;

namespace {
// The deepest recursion a script may set, and the stack a thread of its gets, on which
// that recursion fits with room (measured with nested lists, dictionaries and objects of
// the script's own class, printed, copied and compared).
constexpr long kMostRecursion = 20000;
constexpr size_t kScriptThreadStack = size_t(16) << 20;
} // namespace
using ConfinedCalls::Fail;

extern "C" {
int __real_raise(int);
int __real_kill(pid_t, int);
int __real_killpg(pid_t, int);
int __real_pthread_kill(pthread_t, int);
unsigned __real_alarm(unsigned);
int __real_setitimer(int, const struct itimerval *, struct itimerval *);
int __real_sigaction(int, const struct sigaction *, struct sigaction *);
int __real_sigaltstack(const stack_t *, stack_t *);
int __real_pthread_sigmask(int, const sigset_t *, sigset_t *);
int __real_setuid(uid_t);
int __real_setgid(gid_t);
int __real_seteuid(uid_t);
int __real_setegid(gid_t);
int __real_setreuid(uid_t, uid_t);
int __real_setregid(gid_t, gid_t);
int __real_setresuid(uid_t, uid_t, uid_t);
int __real_setresgid(gid_t, gid_t, gid_t);
int __real_setgroups(size_t, const gid_t *);
int __real_initgroups(const char *, gid_t);
pid_t __real_setsid();
int __real_setpgid(pid_t, pid_t);
int __real_setpgrp();
mode_t __real_umask(mode_t);
int __real_nice(int);
int __real_setpriority(int, id_t, int);
int __real_sched_setaffinity(pid_t, size_t, const cpu_set_t *);
int __real_sched_setscheduler(pid_t, int, const struct sched_param *);
int __real_sched_setparam(pid_t, const struct sched_param *);
int __real_setenv(const char *, const char *, int);
int __real_unsetenv(const char *);
int __real_clock_settime(clockid_t, const struct timespec *);
int __real_pthread_create(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
void *__real_dlopen(const char *, int);

int __wrap_raise(int signal) { return Checking() ? Fail(EPERM) : __real_raise(signal); }
int __wrap_kill(pid_t pid, int signal) { return Checking() ? Fail(EPERM) : __real_kill(pid, signal); }
int __wrap_killpg(pid_t group, int signal) { return Checking() ? Fail(EPERM) : __real_killpg(group, signal); }
// These two answer an error number.
int __wrap_pthread_kill(pthread_t thread, int signal) {
    return Checking() ? EPERM : __real_pthread_kill(thread, signal);
}
int __wrap_pthread_sigmask(int how, const sigset_t *set, sigset_t *old) {
    return Checking() && set ? EPERM : __real_pthread_sigmask(how, set, old);
}
unsigned __wrap_alarm(unsigned seconds) { return Checking() ? 0 : __real_alarm(seconds); }
int __wrap_setitimer(int which, const struct itimerval *value, struct itimerval *old) {
    return Checking() ? Fail(EPERM) : __real_setitimer(which, value, old);
}
// Asking what a handler is stays allowed.
int __wrap_sigaction(int signal, const struct sigaction *action, struct sigaction *old) {
    return Checking() && action ? Fail(EPERM) : __real_sigaction(signal, action, old);
}
int __wrap_sigaltstack(const stack_t *stack, stack_t *old) {
    return Checking() && stack ? Fail(EPERM) : __real_sigaltstack(stack, old);
}
int __wrap_setuid(uid_t id) { return Checking() ? Fail(EPERM) : __real_setuid(id); }
int __wrap_setgid(gid_t id) { return Checking() ? Fail(EPERM) : __real_setgid(id); }
int __wrap_seteuid(uid_t id) { return Checking() ? Fail(EPERM) : __real_seteuid(id); }
int __wrap_setegid(gid_t id) { return Checking() ? Fail(EPERM) : __real_setegid(id); }
int __wrap_setreuid(uid_t real, uid_t effective) { return Checking() ? Fail(EPERM) : __real_setreuid(real, effective); }
int __wrap_setregid(gid_t real, gid_t effective) { return Checking() ? Fail(EPERM) : __real_setregid(real, effective); }
int __wrap_setresuid(uid_t real, uid_t effective, uid_t saved) {
    return Checking() ? Fail(EPERM) : __real_setresuid(real, effective, saved);
}
int __wrap_setresgid(gid_t real, gid_t effective, gid_t saved) {
    return Checking() ? Fail(EPERM) : __real_setresgid(real, effective, saved);
}
int __wrap_setgroups(size_t count, const gid_t *groups) {
    return Checking() ? Fail(EPERM) : __real_setgroups(count, groups);
}
int __wrap_initgroups(const char *user, gid_t group) {
    return Checking() ? Fail(EPERM) : __real_initgroups(user, group);
}
pid_t __wrap_setsid() { return Checking() ? Fail(EPERM) : __real_setsid(); }
int __wrap_setpgid(pid_t pid, pid_t group) { return Checking() ? Fail(EPERM) : __real_setpgid(pid, group); }
int __wrap_setpgrp() { return Checking() ? Fail(EPERM) : __real_setpgrp(); }
// The file creation mask, priorities and scheduling hold for every task of the system (a
// mask of 0777 would make every file made afterwards unwritable).
mode_t __wrap_umask(mode_t mask) { return Checking() ? mode_t(Fail(EPERM)) : __real_umask(mask); }
int __wrap_nice(int increment) { return Checking() ? Fail(EPERM) : __real_nice(increment); }
int __wrap_setpriority(int which, id_t who, int priority) {
    return Checking() ? Fail(EPERM) : __real_setpriority(which, who, priority);
}
int __wrap_sched_setaffinity(pid_t pid, size_t size, const cpu_set_t *set) {
    return Checking() ? Fail(EPERM) : __real_sched_setaffinity(pid, size, set);
}
int __wrap_sched_setscheduler(pid_t pid, int policy, const struct sched_param *param) {
    return Checking() ? Fail(EPERM) : __real_sched_setscheduler(pid, policy, param);
}
int __wrap_sched_setparam(pid_t pid, const struct sched_param *param) {
    return Checking() ? Fail(EPERM) : __real_sched_setparam(pid, param);
}
// The host's environment is the platform's settings (TAVRO_SCREENSHOT names where screens
// are written) and is read by other tasks meanwhile; os.environ stays as it is too.
int __wrap_setenv(const char *name, const char *value, int replace) {
    return Checking() ? Fail(EPERM) : __real_setenv(name, value, replace);
}
int __wrap_unsetenv(const char *name) { return Checking() ? Fail(EPERM) : __real_unsetenv(name); }
int __wrap_clock_settime(clockid_t clock, const struct timespec *time) {
    return Checking() ? Fail(EPERM) : __real_clock_settime(clock, time);
}
// A thread of the script's is a host thread outside every task, so a fault there (its
// stack overflowing) could not be contained and would end the system: it gets a stack on
// which the deepest recursion the interpreter allows (kMostRecursion) fits.
int __wrap_pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*start)(void *), void *arg) {
    if (!Checking()) return __real_pthread_create(thread, attr, start, arg);
    size_t asked = 0;
    if (attr) pthread_attr_getstacksize(attr, &asked);
    pthread_attr_t own;
    pthread_attr_init(&own);
    int error = pthread_attr_setstacksize(&own, std::max(asked, kScriptThreadStack));
    if (!error) error = __real_pthread_create(thread, &own, start, arg);
    pthread_attr_destroy(&own);
    return error;
}
// Native code of the script's own would run beside every check.
void *__wrap_dlopen(const char *file, int flags) { return Checking() ? nullptr : __real_dlopen(file, flags); }

} // extern "C"

namespace ConfinedFiles {
namespace {

int RaiseRefusal() {
    PyErr_SetString(PyExc_PermissionError, "the script may not do this on the host");
    return -1;
}

PyObject *Refused(PyObject *, PyObject *, PyObject *) {
    RaiseRefusal();
    return nullptr;
}

// os._exit(n): the script ends with n, as with sys.exit(n).
PyObject *EndScript(PyObject *, PyObject *args, PyObject *kwargs) {
    int status = 0;
    static const char *keywords[] = {"status", nullptr};
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "i:_exit", const_cast<char **>(keywords), &status)) return nullptr;
    PyObject *code = PyLong_FromLong(status);
    if (code) PyErr_SetObject(PyExc_SystemExit, code);
    Py_XDECREF(code);
    return nullptr;
}

// os.abort(): a failed end of the script, which says so.
PyObject *AbortScript(PyObject *, PyObject *, PyObject *) {
    PyErr_SetString(PyExc_SystemExit, "The script ended with abort()");
    return nullptr;
}

constexpr int kCallFlags = METH_VARARGS | METH_KEYWORDS;
PyCFunction AsFunction(PyCFunctionWithKeywords f) { return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f)); }

// sys's own setrecursionlimit.
PyObject *gSetRecursionLimit = nullptr;

// setrecursionlimit(n): n, or kMostRecursion where n is more. Past it the C stack of a
// script's thread could overflow before the interpreter's own check.
PyObject *LimitRecursion(PyObject *, PyObject *args, PyObject *kwargs) {
    long limit = 0;
    static const char *keywords[] = {"limit", nullptr};
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "l:setrecursionlimit", const_cast<char **>(keywords), &limit))
        return nullptr;
    return PyObject_CallFunction(gSetRecursionLimit, "l", std::min(limit, kMostRecursion));
}

// _locale's own setlocale, for the question.
PyObject *gSetLocale = nullptr;

// setlocale(category): the C library's locale in use. Setting one would change how every
// task of the system reads and writes numbers and texts.
PyObject *AskLocale(PyObject *self, PyObject *args, PyObject *kwargs) {
    if (PyTuple_Check(args) && PyTuple_GET_SIZE(args) > 1 && PyTuple_GET_ITEM(args, 1) != Py_None)
        return Refused(self, args, kwargs);
    return PyObject_Call(gSetLocale, args, kwargs);
}

PyMethodDef kRefused = {"refused", AsFunction(Refused), kCallFlags, "Refused: the script may not do this on the host."};
PyMethodDef kEndScript = {"_exit", AsFunction(EndScript), kCallFlags, "_exit(status): ends the script as sys.exit does."};
PyMethodDef kAbortScript = {"abort", AsFunction(AbortScript), kCallFlags, "abort(): ends the script as a failure."};
PyMethodDef kLimitRecursion = {"setrecursionlimit", AsFunction(LimitRecursion), kCallFlags,
                               "setrecursionlimit(n): sets the limit, at most the installer's own."};
PyMethodDef kAskLocale = {"setlocale", AsFunction(AskLocale), kCallFlags,
                          "setlocale(category): the locale in use; setting one is refused."};

// The functions each module gets in place of its own (the os module took posix's).
const struct {
    const char *module;
    const char *name;
    PyMethodDef *replacement;
} kReplaced[] = {
    {"posix", "_exit", &kEndScript},        {"posix", "abort", &kAbortScript},
    {"os", "_exit", &kEndScript},           {"os", "abort", &kAbortScript},
    {"_signal", "alarm", &kRefused},        {"_signal", "setitimer", &kRefused},
    {"signal", "alarm", &kRefused},         {"signal", "setitimer", &kRefused},
    {"posix", "pidfd_open", &kRefused},     {"os", "pidfd_open", &kRefused},
    {"_signal", "pidfd_send_signal", &kRefused}, {"signal", "pidfd_send_signal", &kRefused},
    {"_locale", "setlocale", &kAskLocale},  {"locale", "_setlocale", &kAskLocale},
    {"sys", "setrecursionlimit", &kLimitRecursion},
    {"faulthandler", "enable", &kRefused},  {"faulthandler", "register", &kRefused},
    {"faulthandler", "dump_traceback_later", &kRefused},
    {"faulthandler", "_read_null", &kRefused}, {"faulthandler", "_sigsegv", &kRefused},
    {"faulthandler", "_sigabrt", &kRefused},   {"faulthandler", "_sigfpe", &kRefused},
    {"faulthandler", "_fatal_error_c_thread", &kRefused}, {"faulthandler", "_stack_overflow", &kRefused},
};

// The builtin modules given the replacements: making one again gives this one back.
const char *const kKept[] = {"posix", "_signal", "faulthandler", "_locale", "_imp"};
PyObject *gKept[std::size(kKept)] = {};

// _imp's own create_builtin and exec_builtin (one argument each), kept as their C
// functions: no object of theirs stays for the script to find.
PyCFunction gCreateBuiltin = nullptr, gExecBuiltin = nullptr;
PyObject *gImp = nullptr;

PyObject *KeptNamed(const char *name) {
    for (size_t k = 0; k < std::size(kKept); k++)
        if (strcmp(name, kKept[k]) == 0) return gKept[k];
    return nullptr;
}

PyObject *KeptModule(PyObject *spec) {
    PyObject *name = PyObject_GetAttrString(spec, "name");
    if (!name) return nullptr;
    PyObject *kept = nullptr;
    for (size_t k = 0; k < std::size(kKept) && PyUnicode_Check(name); k++)
        if (gKept[k] && PyUnicode_CompareWithASCIIString(name, kKept[k]) == 0) kept = gKept[k];
    Py_DECREF(name);
    return kept;
}

PyObject *CreateBuiltin(PyObject *, PyObject *spec) {
    if (PyObject *kept = KeptModule(spec)) {
        Py_INCREF(kept);
        return kept;
    }
    if (PyErr_Occurred()) return nullptr;
    return gCreateBuiltin(gImp, spec);
}

// Made already: the replacements stay.
PyObject *ExecBuiltin(PyObject *, PyObject *module) {
    for (PyObject *kept : gKept)
        if (kept == module) return PyLong_FromLong(0);
    return gExecBuiltin(gImp, module);
}

PyMethodDef kCreateBuiltin = {"create_builtin", CreateBuiltin, METH_O, "Create an extension module."};
PyMethodDef kExecBuiltin = {"exec_builtin", ExecBuiltin, METH_O, "Initialize a built-in module."};

bool Replace(PyObject *module, const char *name, PyMethodDef *definition) {
    if (!PyObject_HasAttrString(module, name)) return true;
    PyObject *function = PyCFunction_NewEx(definition, nullptr, nullptr);
    const bool ok = function && PyObject_SetAttrString(module, name, function) == 0;
    Py_XDECREF(function);
    return ok;
}

// Takes _imp's C function out of its attribute and puts the guarded one in its place.
bool GuardImport(PyObject *imp, const char *name, PyMethodDef *guard, PyCFunction &original) {
    PyObject *function = PyObject_GetAttrString(imp, name);
    const bool plain = function && PyCFunction_Check(function) && (PyCFunction_GetFlags(function) & METH_O);
    if (plain) original = PyCFunction_GetFunction(function);
    Py_XDECREF(function);
    return plain && Replace(imp, name, guard);
}

} // namespace

bool GuardProcess() {
    bool ok = true;
    for (size_t k = 0; ok && k < std::size(kKept); k++) ok = (gKept[k] = PyImport_ImportModule(kKept[k])) != nullptr;
    PyObject *os = ok ? PyImport_ImportModule("os") : nullptr;
    ok = os != nullptr;
    ok = ok && (gSetLocale = PyObject_GetAttrString(KeptNamed("_locale"), "setlocale")) != nullptr;
    PyObject *sys = ok ? PyImport_ImportModule("sys") : nullptr;
    ok = ok && sys && (gSetRecursionLimit = PyObject_GetAttrString(sys, "setrecursionlimit")) != nullptr;
    Py_XDECREF(sys);
    // The signal and locale modules take _signal's and _locale's functions when they are
    // imported; one imported already is given the replacements too.
    PyObject *modules = PyImport_GetModuleDict();
    for (const auto &r : kReplaced) {
        if (!ok) break;
        PyObject *module = strcmp(r.module, "os") == 0 ? os : KeptNamed(r.module);
        if (!module && modules) module = PyDict_GetItemString(modules, r.module);
        if (module) ok = Replace(module, r.name, r.replacement);
    }
    gImp = gKept[std::size(kKept) - 1];
    ok = ok && GuardImport(gImp, "create_builtin", &kCreateBuiltin, gCreateBuiltin) &&
         GuardImport(gImp, "exec_builtin", &kExecBuiltin, gExecBuiltin);
    Py_XDECREF(os);
    return ok;
}

void ForgetProcessGuards() {
    for (PyObject *&kept : gKept) Py_CLEAR(kept);
    Py_CLEAR(gSetLocale);
    Py_CLEAR(gSetRecursionLimit);
}

} // namespace ConfinedFiles
