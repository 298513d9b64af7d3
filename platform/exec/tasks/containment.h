#ifndef TAVRO_EXEC_CONTAINMENT_H
#define TAVRO_EXEC_CONTAINMENT_H
// Keeping a program's fault inside the program: a fatal signal (a wild access, a stack
// overflow, an illegal instruction, an arithmetic trap, abort) or an exit() on a task's
// thread ends only the innermost contained run of that thread - a command, a process's
// entry, a task - and the code that started it goes on, as the classic system's software
// failure ends a task and leaves the others running. Not seen by modules.
#include <exec/types.h>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavro {

// How a contained run ended.
struct ContainedEnd {
    enum Kind { kReturned, kExited, kFaulted };
    Kind kind = kReturned;
    int exitCode = 0;           // kExited: the code given to exit()
    int signal = 0;             // kFaulted: the host signal
    uintptr_t address = 0;      // kFaulted: the address the fault names (si_addr)
    uintptr_t pc = 0;           // kFaulted: where the code was
    bool stackOverflow = false; // the fault touched the barred region below the stack
};

// Runs body(data) so that a fault or exit() inside it ends only this run (the caller then
// reads *end). stackBytes 0 runs it on the calling thread's stack; otherwise on a fresh
// stack of that many bytes with a barred region below it, which is mapped for the run and
// given back after. False (and nothing run) when such a stack cannot be had.
bool RunContained(void (*body)(void *), void *data, size_t stackBytes, ContainedEnd *end);

// The host stack a command asking for `asked` bytes runs on (host code needs more than
// the platform's figures; the least is enough for the toolkit's own programs); 0 when
// the size cannot be given.
size_t CommandStackBytes(ULONG asked);

// What ended a faulted run, for people: "stack overflow (signal 11 at 0x..., code at 0x...)".
std::string DescribeFault(const ContainedEnd &end);

// The one report of a faulted run: the debug log always; the console (a DOS stream) when
// one is given. who names the program ("Crash" in task "Initial CLI").
void ReportFault(const ContainedEnd &end, const std::string &who, BPTR console);

// Installed once at boot: the handlers of the fatal signals.
void InstallFaultHandlers();
// Every thread that runs tasks' code calls this first: its alternate signal stack (taken
// when its own stack has overflowed) and the range of its own stack.
void PrepareThreadForFaults();
// The calling thread leaves its task's frames for good, without returning from the
// contained runs it is in (its task ended inside them): they are forgotten, and their
// fresh stacks are noted for ReleaseThreadFaultStack.
void LeaveContainedRuns();
// Gives back the calling thread's alternate signal stack, and the fresh stacks of the runs
// it left, before the thread leaves; called once it runs on none of them.
void ReleaseThreadFaultStack();

} // namespace tavro

#endif
