#ifndef INSTALLER_PYTHON_RUNTIME_H
#define INSTALLER_PYTHON_RUNTIME_H
// The embedded interpreter: one run of a package script from start-up to finalisation.

// Runs the script file with the module "installer", its modules found in PYTHON:Lib/,
// PYTHON:Lib/plat-tavro/, PYTHON:Lib/lib-dynload/, PYTHON:Lib/site-packages/ and the current
// directory. Answers 0 when it ran to its end (or left with sys.exit(0)), -1 when it could
// not be read or run or ended with an uncaught exception, whose traceback goes to the
// error output. The arguments are not given to the script.
int RunPython(const char *scriptPath, int argc, char **argv);

// Prints the error the script left pending, as the interpreter would (sys.excepthook, else
// its own display), and clears it. Never ends the process, which is the whole system: a
// SystemExit raised by a handler, or by a hook while it prints, is shown as any error.
void ShowScriptError();

// While it lives the script's other threads may run: the calling thread gives up the
// interpreter's lock if it holds it (the program waits for the user or the clock).
class InterpreterUnlocked {
public:
    InterpreterUnlocked();
    ~InterpreterUnlocked();
    InterpreterUnlocked(const InterpreterUnlocked &) = delete;
    InterpreterUnlocked &operator=(const InterpreterUnlocked &) = delete;

private:
    void *state_ = nullptr;
};

#endif
