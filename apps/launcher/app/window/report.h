#ifndef EMULAUNCH_REPORT_H
#define EMULAUNCH_REPORT_H
// What the program prints for an exception that no role caught, and its return code.
#include <cstdint>
#include <string>

namespace emulaunch {

struct ExceptionReport {
    std::string text;
    int32_t returnCode;
};
// code 0 is no exception; message NIL when it has none. contact goes in the bug line.
ExceptionReport reportException(uint32_t code, const char *message, const char *contact);

} // namespace emulaunch

#endif
