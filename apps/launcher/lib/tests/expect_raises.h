#ifndef LAUNCHER_LIB_TESTS_EXPECT_RAISES_H
#define LAUNCHER_LIB_TESTS_EXPECT_RAISES_H
// The class library's tests' check that a statement raises a code with exactly a message.
#include "../base/exception.h"
#include <gtest/gtest.h>
#include <string>

#define EXPECT_RAISES(statement, wantedCode, wantedText)                                   \
    do {                                                                                 \
        try {                                                                            \
            statement;                                                                   \
            ADD_FAILURE() << #statement " raised nothing";                               \
        } catch (const classlib::eException &e) {                                        \
            EXPECT_EQ(e.code(), classlib::PackCode(wantedCode)) << #statement;           \
            EXPECT_EQ(e.message(), std::string(wantedText)) << #statement;               \
        }                                                                                \
    } while (0)

#endif
