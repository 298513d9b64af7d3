#ifndef TAVRO_LIBRARY_INTERFACE_H
#define TAVRO_LIBRARY_INTERFACE_H
// A library opened by name with one of its interfaces for as long as the object lives: a
// program's or a process's own use of a library it may do without. The interface is
// dropped and the library closed when it goes.
#include <proto/exec.h>

namespace tavro {

template <typename IFace> class LibraryInterface {
public:
    LibraryInterface(const char *name, ULONG version, const char *interfaceName = "main", ULONG interfaceVersion = 1) {
        base_ = IExec->OpenLibrary(name, version);
        if (base_) iface_ = reinterpret_cast<IFace *>(IExec->GetInterface(base_, interfaceName, interfaceVersion, nullptr));
    }
    ~LibraryInterface() {
        if (iface_) IExec->DropInterface(reinterpret_cast<Interface *>(iface_));
        if (base_) IExec->CloseLibrary(base_);
    }
    LibraryInterface(const LibraryInterface &) = delete;
    LibraryInterface &operator=(const LibraryInterface &) = delete;
    IFace *get() const { return iface_; }
    Library *library() const { return base_; }
    explicit operator bool() const { return iface_ != nullptr; }

private:
    Library *base_ = nullptr;
    IFace *iface_ = nullptr;
};

} // namespace tavro

#endif
