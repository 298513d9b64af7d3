#ifndef OPENER_COMMAND_LINE_H
#define OPENER_COMMAND_LINE_H
// The client's command line: "CLIENTPATH CMDFORMAT" with the first "%s" of the format
// standing for the argument and any later ones for nothing.
//
// The argument is any text a program handed over (a web address, a file name), so the
// line is built from the words the shell will read in the client path and the format
// (its quoting rules: quotes only at the start of a word, "*" escapes inside them): the
// format's word that holds the argument is written back as one quoted word with the
// argument escaped in it, whatever quotes the format put around or inside it. So the
// argument cannot end the word, add arguments, redirect or start another command, and it
// is never a redirection's file. The client path is the program that was looked for:
// one word (quoted when it holds blanks), with no conversions, so the argument is never
// the command. Only "%s" and "%%" are conversions; any
// other "%" stays as written, so a type file cannot make the format read past its
// arguments.
#include <string>

namespace opener {

std::string BuildCommandLine(const std::string &clientPath, const std::string &cmdFormat, const std::string &argument);

// The argument's text inside double quotes, with the shell's escapes.
std::string EscapeForQuotes(const std::string &text);

} // namespace opener

#endif
