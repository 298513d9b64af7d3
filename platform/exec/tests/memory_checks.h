#ifndef TAVRO_TESTS_MEMORY_CHECKS_H
#define TAVRO_TESTS_MEMORY_CHECKS_H
// For tests that misuse memory on purpose: the misuse must be reported exactly once,
// in words that say what was wrong; the count is cleared again so the fixture passes.
#include <gtest/gtest.h>
#include <tavro/host.h>
#include <functional>
#include <string>

namespace tavro::testing {

inline void ExpectReported(const std::function<void()> &misuse, const std::string &words) {
    DebugCapture(true);
    DebugTake();
    misuse();
    std::string log = DebugTake();
    DebugCapture(false);
    EXPECT_EQ(MemoryErrors(), 1UL) << "expected one report of \"" << words << "\"; log:\n" << log;
    EXPECT_NE(log.find(words), std::string::npos) << "log:\n" << log;
    ResetMemoryErrors();
}

} // namespace tavro::testing

#endif
