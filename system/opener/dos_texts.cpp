// The handler's system texts by number. The platform's dos has no numbered text table, so
// the texts of the roles the handler needs are kept here.
#include "dos_texts.h"

namespace opener {
namespace {

struct NumberedText {
    LONG number;
    const char *text;
};
constexpr NumberedText kTexts[] = {
    {-117, "Cannot open the name:"},
    {-197, "OK"},
    {-199, "Configure|Cancel"},
    {-1000, "Open with which program?"},
    {-1001, "found"},
    {-1002, "not found"},
    {-1003, "Cancel"},
    {-1004, "What would be started:"},
    {-1005, "the handler has ended"},
    {-1007, "Configure the programs for this type now?"},
    {-1008, "No program is configured for the type"},
    {-1009, "This type is not configured:"},
    {-1004003, "is faulty and cannot be used."},
    {205, "object not found"},
};

} // namespace

CONST_STRPTR DosText(LONG number) {
    for (const NumberedText &t : kTexts)
        if (t.number == number) return t.text;
    return " ";
}

} // namespace opener
