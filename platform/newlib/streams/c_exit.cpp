// exit(), _exit() and _Exit() for code that runs on the platform: a program's or module's
// call ends the program's run (its command answers the code), as the platform ends a
// command, instead of the whole system with every other task in it. Kept inside the
// module like the standard streams; outside any run they are the host's.
#include <tavro/program.h>
#include <cstdlib>
#include <unistd.h>

extern "C" {

void exit(int code) { tavro_EndProgram(code, 0); }
void _exit(int code) { tavro_EndProgram(code, 1); }
void _Exit(int code) { tavro_EndProgram(code, 1); }

}
