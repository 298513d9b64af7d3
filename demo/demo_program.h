#ifndef TAVRO_DEMO_PROGRAM_H
#define TAVRO_DEMO_PROGRAM_H
// What the demo programs share: libraries opened by name as any program opens them, and
// a way to stop with a clear message. Each demo is one source file that includes this once.
#include <tavro/program.h>
#include <proto/dos.h>
#include <dos/dos.h>

struct DOSIFace *IDOS = nullptr;

namespace demo {

// A library opened by name with its "main" interface; both are given back at the end of
// the scope. Empty when the library or its interface is not there.
template <typename IFace> class OpenedLibrary {
public:
    OpenedLibrary(CONST_STRPTR name, ULONG version) {
        base_ = IExec->OpenLibrary(name, version);
        if (base_) iface_ = reinterpret_cast<IFace *>(IExec->GetInterface(base_, "main", 1, nullptr));
    }
    ~OpenedLibrary() {
        if (iface_) IExec->DropInterface(reinterpret_cast<Interface *>(iface_));
        if (base_) IExec->CloseLibrary(base_);
    }
    OpenedLibrary(const OpenedLibrary &) = delete;
    OpenedLibrary &operator=(const OpenedLibrary &) = delete;

    explicit operator bool() const { return iface_ != nullptr; }
    IFace *operator->() const { return iface_; }
    IFace *get() const { return iface_; }
    Library *base() const { return base_; }

private:
    Library *base_ = nullptr;
    IFace *iface_ = nullptr;
};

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
