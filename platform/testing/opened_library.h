#ifndef TAVRO_TESTING_OPENED_LIBRARY_H
#define TAVRO_TESTING_OPENED_LIBRARY_H
// The library holder for the length of a test: a test fails when the library or its
// interface is missing. Opened once, when it is built.
#include <gtest/gtest.h>
#include <tavro/library_interface.h>

namespace tavro::testing {

// Whether a holder has its library's interface; a failure says which of the two is missing.
template <typename IFace> ::testing::AssertionResult IsOpen(const LibraryInterface<IFace> &lib, const char *name) {
    if (!lib.library()) return ::testing::AssertionFailure() << name << " does not open";
    if (!lib) return ::testing::AssertionFailure() << name << " has no interface";
    return ::testing::AssertionSuccess();
}

template <typename IFace> class OpenedLibrary : public LibraryInterface<IFace> {
public:
    OpenedLibrary(const char *name, ULONG version, const char *interfaceName = "main", ULONG interfaceVersion = 1)
        : LibraryInterface<IFace>(name, version, interfaceName, interfaceVersion), base(this->library()), iface(this->get()) {
        EXPECT_NE(base, nullptr) << name << " does not open";
        EXPECT_TRUE(!base || iface) << name << " has no interface \"" << interfaceName << "\"";
    }
    // base and iface stay what the constructor opened.
    bool open(const char *, ULONG, const char * = "main", ULONG = 1) = delete;
    void close() = delete;

    Library *const base;
    IFace *const iface;
};

} // namespace tavro::testing

#endif
