#ifndef TAVRO_PROGRAM_H
#define TAVRO_PROGRAM_H
// A program is a loadable object with one exported entry, called with its argument line
// (ending in a newline, as a shell passes it), the line's length and the kernel interface.
#include <proto/exec.h>

// exit() and _exit() of a program's own code end the program's run (the command answers
// the code) rather than the system; the C streams archive every module links calls this.
extern "C" void tavro_EndProgram(int code, int immediate) __attribute__((noreturn));

#define TAVRO_PROGRAM_SYMBOL "__tavro_program"
typedef LONG (*ProgramEntry)(STRPTR argString, LONG argLength, struct ExecIFace *exec);

#define TAVRO_PROGRAM(entry)                                                                   \
    struct ExecIFace *IExec = nullptr;                                                         \
    struct ExecBase *SysBase = nullptr;                                                        \
    extern "C" TAVRO_EXPORT LONG __tavro_program(STRPTR args, LONG length, struct ExecIFace *exec) { \
        IExec = exec;                                                                          \
        SysBase = reinterpret_cast<struct ExecBase *>(exec->Data.LibBase);                     \
        return entry(args, length);                                                            \
    }

#endif
