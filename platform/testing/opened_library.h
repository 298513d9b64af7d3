#ifndef TAVRO_TESTING_OPENED_LIBRARY_H
#define TAVRO_TESTING_OPENED_LIBRARY_H
// A library opened by name with one of its interfaces for the length of a test; the
// interface is dropped and the library closed when it goes.
#include <gtest/gtest.h>
#include <proto/exec.h>

namespace tavro::testing {

template <typename IFace> class OpenedLibrary {
public:
    OpenedLibrary(const char *name, ULONG version, const char *interfaceName = "main", ULONG interfaceVersion = 1) {
        base = IExec->OpenLibrary(name, version);
        EXPECT_NE(base, nullptr) << name << " does not open";
        if (base) iface = reinterpret_cast<IFace *>(IExec->GetInterface(base, interfaceName, interfaceVersion, nullptr));
        EXPECT_TRUE(!base || iface) << name << " has no interface \"" << interfaceName << "\"";
    }
    ~OpenedLibrary() {
        if (iface) IExec->DropInterface(reinterpret_cast<Interface *>(iface));
        if (base) IExec->CloseLibrary(base);
    }
    OpenedLibrary(const OpenedLibrary &) = delete;
    OpenedLibrary &operator=(const OpenedLibrary &) = delete;
    IFace *operator->() const { return iface; }
    explicit operator bool() const { return iface != nullptr; }

    Library *base = nullptr;
    IFace *iface = nullptr;
};

} // namespace tavro::testing

#endif
