// A client program that does nothing: the tests read its arguments from the shell's log.
#include <tavro/program.h>

namespace {
LONG Client(STRPTR, LONG) { return 0; }
} // namespace

TAVRO_PROGRAM(Client)
