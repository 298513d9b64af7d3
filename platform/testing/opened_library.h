#ifndef TAVRO_TESTING_OPENED_LIBRARY_H
#define TAVRO_TESTING_OPENED_LIBRARY_H
// A library opened by name with one of its interfaces for the length of a test; a test
// fails when either is missing. The interface is dropped and the library closed when it goes.
#include <gtest/gtest.h>
#include <tavro/library_interface.h>

namespace tavro::testing {

template <typename IFace> class OpenedLibrary : public LibraryInterface<IFace> {
public:
    OpenedLibrary(const char *name, ULONG version, const char *interfaceName = "main", ULONG interfaceVersion = 1)
        : LibraryInterface<IFace>(name, version, interfaceName, interfaceVersion), base(this->library()), iface(this->get()) {
        EXPECT_NE(base, nullptr) << name << " does not open";
        EXPECT_TRUE(!base || iface) << name << " has no interface \"" << interfaceName << "\"";
    }
    IFace *operator->() const { return iface; }

    Library *const base;
    IFace *const iface;
};

} // namespace tavro::testing

#endif
