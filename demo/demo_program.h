#ifndef TAVRO_DEMO_PROGRAM_H
#define TAVRO_DEMO_PROGRAM_H
// What the demo programs share: libraries opened by name as any program opens them, and
// a way to stop with a clear message. Each demo is one source file that includes this once.
#include <tavro/program.h>
#include <proto/dos.h>
#include <dos/dos.h>
#include <tavro/library_interface.h>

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
