// The interpreter embedded in the installer. Its own files (imports) go through the host's
// C library, so every search-path entry is turned into its host folder here; everything
// the script says goes to the program's DOS streams, and what it opens stays in the
// system's tree (confined_files.h).
#include "python_runtime.h"
#include "../files/confined_files.h"
#include "../files/dos_streams.h"
#include "../gui/gui_window.h"
#include "installer_module.h"
#include "../pages/page.h"
#include "script_sleep.h"
#include <Python.h>
#include <proto/dos.h>
#include <tavro/host_files.h>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kPathBufferSize = 2048;
const char *const kFixedPath[] = {"PYTHON:Lib/", "PYTHON:Lib/plat-tavro/", "PYTHON:Lib/lib-dynload/",
                                  "PYTHON:Lib/site-packages/"};

// The module search path: the runtime's folders, then the current directory (a desktop
// start's drawer, so a package can bring modules beside its script). Kept as a list: a
// comma or colon in a drawer's name is part of the name.
std::vector<std::string> SearchPath() {
    std::vector<std::string> path(std::begin(kFixedPath), std::end(kFixedPath));
    char current[kPathBufferSize];
    if (IDOS->NameFromLock(IDOS->GetCurrentDir(), current, sizeof current)) path.push_back(current);
    return path;
}

// The host folder behind a platform name, or "" when it cannot be locked.
std::string HostFolder(const std::string &platformName) {
    BPTR lock = IDOS->Lock(platformName.c_str(), SHARED_LOCK);
    if (!lock) return "";
    char host[4096];
    ULONG length = tavro::HostNameOfLock(lock, host, sizeof host);
    IDOS->UnLock(lock);
    return length ? std::string(host, length) : std::string();
}

bool Failed(PyStatus status) {
    if (!PyStatus_Exception(status)) return false;
    DosStreams::WriteError("pkginstall: the interpreter cannot start: ");
    DosStreams::WriteError(status.err_msg ? status.err_msg : "unknown error");
    DosStreams::WriteError("\n");
    return true;
}

// An isolated interpreter: nothing from the host's environment (PYTHONPATH, PYTHONHOME,
// the user's site folder), UTF-8 file names, no signal handlers of its own in a process
// that is the whole system, no bytecode written into the system tree.
bool StartInterpreter(const std::vector<std::string> &searchPath, const std::string &home) {
    PyPreConfig preconfig;
    PyPreConfig_InitIsolatedConfig(&preconfig);
    preconfig.utf8_mode = 1;
    if (Failed(Py_PreInitialize(&preconfig))) return false;

    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.write_bytecode = 0;
    config.pathconfig_warnings = 0;
    config.install_signal_handlers = 0;
    config.site_import = 1;
    // The start-up modules come from PYTHON: like every other, not from copies inside the program.
    config.use_frozen_modules = 0;
    config.module_search_paths_set = 1;
    bool ok = !Failed(PyConfig_SetBytesString(&config, &config.program_name, "pkginstall"));
    if (ok && !home.empty()) ok = !Failed(PyConfig_SetBytesString(&config, &config.home, home.c_str()));
    for (const std::string &entry : searchPath) {
        if (!ok) break;
        wchar_t *wide = Py_DecodeLocale(entry.c_str(), nullptr);
        if (!wide) {
            ok = false;
            break;
        }
        ok = !Failed(PyWideStringList_Append(&config.module_search_paths, wide));
        PyMem_RawFree(wide);
    }
    if (ok) ok = !Failed(Py_InitializeFromConfig(&config));
    PyConfig_Clear(&config);
    return ok;
}

// The whole script through DOS, so that its name is a platform name like any other.
bool ReadScript(const char *path, std::string &source) {
    BPTR file = IDOS->Open(path, MODE_OLDFILE);
    if (!file) return false;
    char block[8192];
    LONG got;
    while ((got = IDOS->Read(file, block, sizeof block)) > 0) source.append(block, size_t(got));
    IDOS->Close(file);
    return got == 0;
}

// sys.exit() ends the script, never the program: 0 or None is a normal end, any other
// value a failure (a text is shown on the error output, as the interpreter does).
int ScriptExitResult() {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    PyObject *code = value ? PyObject_GetAttrString(value, "code") : nullptr;
    PyErr_Clear();
    int result = -1;
    if (!code || code == Py_None) {
        result = 0;
    } else if (PyLong_Check(code)) {
        result = PyLong_AsLong(code) == 0 ? 0 : -1;
        PyErr_Clear();
    } else {
        PyObject *stream = PySys_GetObject("stderr");
        if (stream && PyFile_WriteObject(code, stream, Py_PRINT_RAW) == 0) PyFile_WriteString("\n", stream);
        PyErr_Clear();
    }
    Py_XDECREF(code);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    return result;
}

// A script holding a NUL byte is refused with the interpreter's own error for such a file:
// compiled from memory it would silently end at the NUL. The error names the NUL's line and
// shows that line up to it (UTF-8, else the Latin-1 of a coding line).
bool RefuseNulByte(PyObject *filename, const std::string &source) {
    const size_t nul = source.find('\0');
    if (nul == std::string::npos) return false;
    const size_t lineEnd = source.rfind('\n', nul);
    const size_t from = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    long line = 1;
    for (size_t i = 0; i < from; i++) line += source[i] == '\n';
    PyObject *text = PyUnicode_DecodeUTF8(source.data() + from, Py_ssize_t(nul - from), nullptr);
    if (!text) {
        PyErr_Clear();
        text = PyUnicode_DecodeLatin1(source.data() + from, Py_ssize_t(nul - from), nullptr);
    }
    PyObject *arguments = text ? Py_BuildValue("(s(OlOOlO))", "source code cannot contain null bytes", filename, line,
                                               Py_None, text, line, Py_None)
                               : nullptr;
    Py_XDECREF(text);
    if (arguments) PyErr_SetObject(PyExc_SyntaxError, arguments);
    Py_XDECREF(arguments);
    return true;
}

// Runs the source as the main module; -1 after an uncaught exception, whose traceback
// (with the script's lines, which the interpreter cannot read from the host) is printed.
int RunSource(const char *path, const std::string &source) {
    PyObject *main = PyImport_AddModule("__main__");
    PyObject *globals = main ? PyModule_GetDict(main) : nullptr;
    PyObject *filename = PyUnicode_DecodeLatin1(path, Py_ssize_t(strlen(path)), nullptr);
    if (!globals || !filename || PyDict_SetItemString(globals, "__file__", filename) < 0) {
        Py_XDECREF(filename);
        ShowScriptError();
        return -1;
    }
    PyCompilerFlags flags = _PyCompilerFlags_INIT;
    PyObject *code = RefuseNulByte(filename, source)
                         ? nullptr
                         : Py_CompileStringObject(source.c_str(), filename, Py_file_input, &flags, -1);
    PyObject *result = code ? PyEval_EvalCode(code, globals, globals) : nullptr;
    Py_XDECREF(code);
    int status = 0;
    if (!result) {
        if (PyErr_ExceptionMatches(PyExc_SystemExit)) {
            status = ScriptExitResult();
        } else {
            DosStreams::RememberSource(filename, source);
            ShowScriptError();
            status = -1;
        }
    }
    Py_XDECREF(result);
    Py_DECREF(filename);
    return status;
}

} // namespace

void ShowScriptError() {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    if (!type) return;
    PyErr_NormalizeException(&type, &value, &traceback);
    if (value && traceback) PyException_SetTraceback(value, traceback);
    // The interpreter's own printing ends the process on SystemExit, before any hook.
    PyObject *hook = PyErr_GivenExceptionMatches(type, PyExc_SystemExit) ? nullptr : PySys_GetObject("excepthook");
    PyObject *shown = hook ? PyObject_CallFunctionObjArgs(hook, type, value ? value : Py_None,
                                                          traceback ? traceback : Py_None, nullptr)
                           : nullptr;
    if (!shown) {
        PyErr_Clear();
        PyErr_Display(type, value ? value : Py_None, traceback);
    }
    Py_XDECREF(shown);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Clear();
}

namespace {

// Pages and post-install actions hold objects of the script; they go before the
// interpreter does, as the window and its pages outlive it.
void DropScriptObjects() {
    if (gWindow)
        for (ULONG n = 0; CPage *page = gWindow->GetPage(n); n++) page->DropPythonReferences();
    CPage::DropPostInstallCallbacks();
    InstallerModule::Forget();
    DosStreams::Forget();
    ConfinedFiles::Forget();
}

} // namespace

int RunPython(const char *scriptPath, int argc, char **argv) {
    (void)argc;
    (void)argv;
    std::vector<std::string> hostPath;
    for (const std::string &entry : SearchPath()) {
        std::string host = HostFolder(entry);
        if (!host.empty()) hostPath.push_back(host);
    }
    std::string source;
    if (!ReadScript(scriptPath, source)) return -1;

    if (PyImport_AppendInittab("installer", InstallerModule::Init) < 0 ||
        !StartInterpreter(hostPath, HostFolder("PYTHON:")))
        return -1;
    int result = DosStreams::Install() && ConfinedFiles::Install() && ScriptSleep::Install()
                     ? RunSource(scriptPath, source)
                     : -1;
    if (result != 0 && PyErr_Occurred()) ShowScriptError();
    DropScriptObjects();
    // The interpreter waits for the script's threads as it ends; what they wrote follows.
    Py_FinalizeEx();
    ConfinedFiles::CheckDescriptors(false);
    DosStreams::DrainThreadOutput();
    return result;
}

InterpreterUnlocked::InterpreterUnlocked() {
    if (Py_IsInitialized() && PyGILState_Check()) state_ = PyEval_SaveThread();
}

InterpreterUnlocked::~InterpreterUnlocked() {
    if (state_) PyEval_RestoreThread(static_cast<PyThreadState *>(state_));
    if (state_) DosStreams::DrainThreadOutput();
}
