// The report of an exception that reached the entry.
#include "report.h"
#include "../../lib/base/exception.h"
#include <cstdio>

namespace emulaunch {
namespace {

// Bytes below 32 (a three-letter code's zero byte) show as blanks.
std::string CodeText(uint32_t code) {
    // Takes the highest byte first, so the text is four characters long and in the order the code
    // was packed.
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char(code >> shift & 0xFF);
        // The comparison is unsigned, because a byte above 127 could be negative as a char and
        // would wrongly turn blank.
        text += uint8_t(c) < 32 ? ' ' : c;
    }
    return text;
}

} // namespace

ExceptionReport reportException(uint32_t code, const char *message, const char *contact) {
    using classlib::PackCode;
    if (code == 0) return {"", 0};
    // Without a message this prints nothing but still returns 10.
    if (code == PackCode("ERR")) return {message ? std::string("ERROR:  ") + message + "\n" : "", 10};
    if (code == PackCode("EXE")) return {std::string("ERROR: Failed to execute ") + (message ? message : "") + "\n", 10};
    if (code == PackCode("REXX")) return {"ERROR: Failed to send TRexx message.\n", 10};
    if (code == PackCode("MEM")) return {"ERROR: Ran out of memory\n", 20};
    // Codes not handled above end here. contact must not be null, as it is joined to a string
    // without a check.
    std::string text = "ERROR:  \"" + CodeText(code) + "\"" + (message ? std::string("; ") + message : "") + ".\n";
    text += std::string("Please report this bug to the program author! (") + contact + ")\n";
    return {text, 20};
}

} // namespace emulaunch
