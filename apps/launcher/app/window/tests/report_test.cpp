// What the program prints for an exception that reached its entry, and its return code.
#include <gtest/gtest.h>
#include "../../../lib/base/exception.h"
#include "../report.h"
#include <cstdint>

namespace {

using classlib::PackCode;

TEST(ExceptionReport, EachCodeHasItsTextAndReturnCode) {
    const std::string bugLine = "Please report this bug to the program author! (bugs@tavro.local)\n";
    struct Case {
        uint32_t code;
        const char *message;
        std::string text;
        int32_t rc;
    };
    const Case cases[] = {
        {0, nullptr, "", 0},
        {PackCode("BUG"), "cHostFile.read(); file not open",
         "ERROR:  \" BUG\"; cHostFile.read(); file not open.\n" + bugLine, 20},
        {PackCode("LIB"), nullptr, "ERROR:  \" LIB\".\n" + bugLine, 20},
        {PackCode("FILE"), "x", "ERROR:  \"FILE\"; x.\n" + bugLine, 20},
        // Control characters in a code show as blanks: 0, 0, 1, "B" gives three blanks and B.
        {0x00000142, nullptr, "ERROR:  \"   B\".\n" + bugLine, 20},
        {PackCode("MEM"), nullptr, "ERROR: Ran out of memory\n", 20},
        {PackCode("EXE"), "Run >Nil: x", "ERROR: Failed to execute Run >Nil: x\n", 10},
        {PackCode("ERR"), "Could not start", "ERROR:  Could not start\n", 10},
        {PackCode("ERR"), nullptr, "", 10},
        {PackCode("REXX"), "ignored", "ERROR: Failed to send TRexx message.\n", 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = emulaunch::reportException(c.code, c.message, "bugs@tavro.local");
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.returnCode, c.rc);
    }
}

} // namespace
