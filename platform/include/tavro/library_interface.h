#ifndef TAVRO_LIBRARY_INTERFACE_H
#define TAVRO_LIBRARY_INTERFACE_H
// A library opened by name with one of its interfaces: the one way programs, modules and
// test fixtures hold a library they open. Opened when built with a name (or by open()),
// given back by close() or at the end of its life: the interface dropped first, then the
// library closed. Empty (false) when the library or its interface is not there; the
// library may then still be open (library() is set) so a caller can tell the two apart.
#include <proto/exec.h>

namespace tavro {

template <typename IFace> class LibraryInterface {
public:
    LibraryInterface() = default;
    LibraryInterface(const char *name, ULONG version, const char *interfaceName = "main", ULONG interfaceVersion = 1) {
        open(name, version, interfaceName, interfaceVersion);
    }
    ~LibraryInterface() { close(); }
    LibraryInterface(const LibraryInterface &) = delete;
    LibraryInterface &operator=(const LibraryInterface &) = delete;

    // Gives back what is held, then opens name; true when the interface is there.
    bool open(const char *name, ULONG version, const char *interfaceName = "main", ULONG interfaceVersion = 1) {
        close();
        base_ = IExec->OpenLibrary(name, version);
        if (base_) iface_ = reinterpret_cast<IFace *>(IExec->GetInterface(base_, interfaceName, interfaceVersion, nullptr));
        return iface_ != nullptr;
    }
    // Drops the interface and closes the library; nothing happens when nothing is held.
    void close() {
        if (iface_) IExec->DropInterface(reinterpret_cast<Interface *>(iface_));
        if (base_) IExec->CloseLibrary(base_);
        iface_ = nullptr;
        base_ = nullptr;
    }

    IFace *get() const { return iface_; }
    IFace *operator->() const { return iface_; }
    Library *library() const { return base_; }
    // The library's base as its own record (DosLibrary, GfxBase, ...).
    template <typename Base> Base *libraryAs() const { return reinterpret_cast<Base *>(base_); }
    explicit operator bool() const { return iface_ != nullptr; }

private:
    Library *base_ = nullptr;
    IFace *iface_ = nullptr;
};

} // namespace tavro

#endif
