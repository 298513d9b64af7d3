#ifndef TAVRO_DOS_TEMPLATES_H
#define TAVRO_DOS_TEMPLATES_H
// The argument-template engine behind ReadArgs: templates such as
// "FROM/M/A,TO/A,COL=C/N,QUIET/S" and the command lines they read.
//
//   NAME=ALIAS  names that select the argument as a keyword (case does not count)
//   /A  required            /K  only as a keyword       /S  switch (DOSTRUE when given)
//   /N  decimal number      /M  any number of items     /F  the rest of the line
//   /T  toggle: the keyword flips the array's value; KEY=ON|OFF|YES|NO sets it
//
// Keyword values come as "KEY value", "KEY=value" or "KEY = value"; an item that is not
// a keyword fills the next argument of the template that is not /K, /S or /T. Required
// arguments after a /M argument take the last items of the /M list when they are missing
// ("FROM/M,TO/A" reads "a b c" as FROM a b and TO c).
#include <exec/types.h>
#include <string>
#include <vector>

namespace tavro::dos {

struct TemplateOption {
    std::vector<std::string> names;
    bool required = false, keyword = false, isSwitch = false, number = false, multi = false, rest = false,
         toggle = false;
    bool positional() const { return !keyword && !isSwitch && !toggle; }
};

// False for a malformed template (an empty name, an unknown modifier, two /M arguments).
bool ParseTemplate(const char *text, std::vector<TemplateOption> &options);

// What one argument received.
struct ArgValue {
    bool present = false;
    LONG flag = 0;                   // /S and /T
    std::vector<std::string> items;  // one item, or the /M list
    std::vector<LONG> numbers;       // /N values, parallel to items
};

// Reads one command line (up to its line feed or the end) against the options.
// initialFlags gives /T arguments their starting values. Returns 0 or a platform error
// code; *consumed is the length read, including the line feed.
LONG ParseArgLine(const std::vector<TemplateOption> &options, const char *line, LONG length,
                  const std::vector<LONG> &initialFlags, std::vector<ArgValue> &values, LONG *consumed);

// A decimal number: blanks, a sign, digits. The characters read, or -1 when there is no
// number or it does not fit in 32 bits (*value is left alone then).
LONG ReadDecimal(const char *text, LONG *value);

// Whether the line asks for the template: its last item is a lone unquoted "?".
// *keep receives the length of the line before the "?".
bool AsksForTemplate(const char *line, LONG length, LONG *keep);

} // namespace tavro::dos

#endif
