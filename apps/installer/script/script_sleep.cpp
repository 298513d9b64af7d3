#include "script_sleep.h"
#include "../files/dos_streams.h"
#include <Python.h>
#include <dos/dos.h>
#include <proto/exec.h>
#include <tavro/hostcall.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace ScriptSleep {
namespace {

struct Sleeper {
    std::mutex lock;
    std::condition_variable wake;
    bool broken = false;
};

void Break(void *data) {
    auto *sleeper = static_cast<Sleeper *>(data);
    std::lock_guard<std::mutex> hold(sleeper->lock);
    sleeper->broken = true;
    sleeper->wake.notify_all();
}

// The longest sleep taken in one piece: a longer one is the same sleep in several.
constexpr double kLongestSleep = 86400.0 * 365;

PyObject *Sleep(PyObject *, PyObject *arg) {
    const double seconds = PyFloat_AsDouble(arg);
    if (seconds == -1.0 && PyErr_Occurred()) return nullptr;
    if (std::isnan(seconds)) return PyErr_Format(PyExc_ValueError, "Invalid value NaN (not a number)");
    if (seconds < 0) return PyErr_Format(PyExc_ValueError, "sleep length must be non-negative");
    const bool onTask = IExec->FindTask(nullptr) != nullptr;
    Sleeper sleeper;
    Py_BEGIN_ALLOW_THREADS
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(std::min(seconds, kLongestSleep)));
    tavro::BlockingHostCallOf(
        [&] {
            std::unique_lock<std::mutex> hold(sleeper.lock);
            sleeper.wake.wait_until(hold, until, [&] { return sleeper.broken; });
        },
        onTask ? SIGBREAKF_CTRL_C : 0, Break, &sleeper);
    Py_END_ALLOW_THREADS
    DosStreams::DrainThreadOutput();
    if (onTask && (IExec->SetSignal(0, SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C)) {
        PyErr_SetNone(PyExc_KeyboardInterrupt);
        return nullptr;
    }
    Py_RETURN_NONE;
}

PyMethodDef kSleepDef = {"sleep", Sleep, METH_O,
                         "sleep(seconds)\n\nDelay execution for a given number of seconds; other tasks run meanwhile."};

} // namespace

bool Install() {
    PyObject *time = PyImport_ImportModule("time");
    PyObject *sleep = time ? PyCFunction_NewEx(&kSleepDef, nullptr, nullptr) : nullptr;
    const bool ok = sleep && PyObject_SetAttrString(time, "sleep", sleep) == 0;
    Py_XDECREF(sleep);
    Py_XDECREF(time);
    return ok;
}

} // namespace ScriptSleep
