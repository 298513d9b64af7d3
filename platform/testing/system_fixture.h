#ifndef TAVRO_TESTING_SYSTEM_FIXTURE_H
#define TAVRO_TESTING_SYSTEM_FIXTURE_H
// Every test binary boots one system (on the test thread) in a fresh temporary tree.
// Tests that use the fixture fail when the memory checker saw a fault during the test.
#include <gtest/gtest.h>
#include <proto/exec.h>
#include <tavro/host.h>
#include <string>

namespace tavro::testing {

// The fresh system tree of this test binary.
const std::string &TreeRoot();
// Copies a built module into the tree (e.g. "Libs/sample.library").
void InstallModule(const std::string &builtFile, const std::string &treePath);
// A file of the running system read whole through dos (e.g. "RAM:out"); empty when it
// cannot be opened.
std::string ReadDosFile(const char *name);
// A line run through the shell with its output in the file T:shell-run.out: the line's
// return code and what it printed.
struct ShellRun {
    long rc;
    std::string out;
};
ShellRun RunShellCaptured(const std::string &line);

class SystemTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    long liveAtStart_ = 0;
    // Set by a test that leaves memory behind on purpose.
    bool allowLeaks_ = false;
};

} // namespace tavro::testing

#endif
