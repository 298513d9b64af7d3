#ifndef INSTALLER_DOS_STREAMS_H
#define INSTALLER_DOS_STREAMS_H
// The interpreter's standard streams on the program's DOS streams: sys.stdout to the
// output, sys.stderr to the error output (else the output), sys.stdin from the input.
// Texts cross as Latin-1, the platform's character set. The program's task writes at once;
// the script's own threads are host threads without the platform's processor, so what
// they write waits in order until the program's task next writes, wakes from a wait, or
// ends the script (DrainThreadOutput).
#include "../script/python_object.h"
#include <string>

namespace DosStreams {

// Replaces sys.stdin, sys.stdout and sys.stderr (and their __std*__ twins); false with a
// Python error set when that fails.
bool Install();
// Gives back what Install made (before the interpreter ends).
void Forget();
// Writes what the script's threads left, in order. Only on the program's task.
void DrainThreadOutput();
// Whether the caller is the program's task (the script's threads are not: they make no
// platform calls).
bool OnProgramTask();
// A line from the program itself, straight to the error output.
void WriteError(const char *text);
// Lets tracebacks show the lines of a script that was run from memory.
void RememberSource(PyObject *filename, const std::string &source);

} // namespace DosStreams

#endif
