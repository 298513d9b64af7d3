#ifndef TAVRO_DEMO_PROGRAM_H
#define TAVRO_DEMO_PROGRAM_H
// What the demo programs share: libraries opened by name as any program opens them, and
// a way to stop with a clear message. Each demo is one source file that includes this once.
#include <tavro/program.h>
#include <proto/dos.h>
#include <dos/dos.h>
#include <tavro/library_interface.h>
#include <tavro/host.h>
#include <cstring>
#include <filesystem>
#include <string>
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

// The path of a leading "TO=<path>" argument into path (size bytes): up to the closing
// quote when quoted (blanks included), else up to a blank or the line's end; empty when
// the argument is not there.
inline void ToArgument(CONST_STRPTR args, char *path, size_t size) {
    path[0] = 0;
    if (!args || size < 2 || strncasecmp(reinterpret_cast<const char *>(args), "TO=", 3)) return;
    const char *from = reinterpret_cast<const char *>(args) + 3;
    const bool quoted = *from == '"';
    if (quoted) from++;
    size_t n = 0;
    while (from[n] && from[n] != '\n' && (quoted ? from[n] != '"' : from[n] != ' ') && n + 1 < size) n++;
    memcpy(path, from, n);
    path[n] = 0;
}

// The host file a TO= name stands for: a name with a volume ("SYS:Shots/a.png") is that
// file of the system, any other a host path as given. Empty for a volume the system lacks.
inline std::string HostFile(const char *name) {
    return strchr(name, ':') ? tavro::HostPath(name) : std::string(name);
}

// Makes a host folder and every missing folder above it (SYS:Shots/a/b makes Shots, a
// and b); true when it is there.
inline bool MakeFolders(const std::filesystem::path &folder) {
    std::error_code error;
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    return !error;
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
