// Runs a test program as a command of the platform: what it printed goes to the
// command's output stream through dos, and its result is the command's return code.
#include "output.h"

struct Library;
struct Library *open_library(const char *name, unsigned long version);
void close_library(struct Library *library);
long dos_output(struct Library *dos);
long dos_write(struct Library *dos, long file, const void *buffer, long length);

enum { RETURN_FAIL = 20 };

int run_as_command(void) {
    const int result = program();
    struct Library *dos = open_library("dos.library", 0);
    if (!dos) return RETURN_FAIL;
    const long written = dos_write(dos, dos_output(dos), output, (long)output_length);
    close_library(dos);
    return written == (long)output_length ? result : RETURN_FAIL;
}
