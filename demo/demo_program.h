#ifndef TAVRO_DEMO_PROGRAM_H
#define TAVRO_DEMO_PROGRAM_H
// What the demo programs share: libraries opened by name as any program opens them, and
// a way to stop with a clear message. Each demo is one source file that includes this once.
#include <tavro/program.h>
#include <proto/dos.h>
#include <dos/dos.h>
#include <tavro/library_interface.h>
#include <cstring>
#include <strings.h>

struct DOSIFace *IDOS = nullptr;

namespace demo {

// Libraries are held by the platform's one holder: opened by name with their "main"
// interface, both given back at the end of the scope.
template <typename IFace> using OpenedLibrary = tavro::LibraryInterface<IFace>;

// Says what did not work and gives the return code that makes the demo fail.
inline LONG Fail(CONST_STRPTR program, CONST_STRPTR what) {
    IDOS->Printf("%s: FAILED: %s\n", program, what);
    return RETURN_FAIL;
}

// The host path of a leading "TO=<path>" argument into path (size bytes), quotes taken off
// and ended at a blank or the line's end; empty when the argument is not there.
inline void ToArgument(CONST_STRPTR args, char *path, size_t size) {
    path[0] = 0;
    if (!args || size < 2 || strncasecmp(reinterpret_cast<const char *>(args), "TO=", 3)) return;
    strncpy(path, reinterpret_cast<const char *>(args) + 3, size - 1);
    path[size - 1] = 0;
    for (char *p = path; *p; p++)
        if (*p == '\n' || *p == ' ') *p = 0;
    if (path[0] == '"') memmove(path, path + 1, strlen(path));
    if (char *q = strchr(path, '"')) *q = 0;
}

} // namespace demo

// A demo's entry: dos.library is open (IDOS) while the demo runs.
#define DEMO_PROGRAM(entry)                                                                  \
    static LONG entry##Entry(STRPTR args, LONG length) {                                     \
        demo::OpenedLibrary<DOSIFace> dos("dos.library", 50);                                \
        if (!dos) return RETURN_FAIL;                                                        \
        IDOS = dos.get();                                                                    \
        LONG rc = entry(args, length);                                                       \
        IDOS = nullptr;                                                                      \
        return rc;                                                                           \
    }                                                                                        \
    TAVRO_PROGRAM(entry##Entry)

#endif
