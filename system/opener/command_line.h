#ifndef OPENER_COMMAND_LINE_H
#define OPENER_COMMAND_LINE_H
// The client's command line: "CLIENTPATH CMDFORMAT" with the first "%s" standing for the
// argument and any later ones for nothing.
//
// The argument is any text a program handed over (a web address, a file name), so it
// goes in escaped inside one quoted shell word (the format's own quoted word, or the
// format's word around it made into one): it cannot end the word, add arguments,
// redirect or start another command. Only "%s" and "%%" are
// conversions; any other "%" stays as written, so a type file cannot make the format read
// past its arguments.
#include <string>

namespace opener {

std::string BuildCommandLine(const std::string &clientPath, const std::string &cmdFormat, const std::string &argument);

// The argument's text inside double quotes, with the shell's escapes.
std::string EscapeForQuotes(const std::string &text);

} // namespace opener

#endif
