#ifndef TAVRO_SHELL_PRIVATE_H
#define TAVRO_SHELL_PRIVATE_H
// What the parts of the shell stand-in share: the command-line reader, the runner, the
// built-in commands and the log of what ran.
#include "shell.h"
#include <string>
#include <vector>

struct DOSIFace;
struct ExecIFace;
struct RDArgs;

namespace tavro::shell {

// dos's interface, fetched on first use.
DOSIFace *Dos();

// ---- command lines (commandline.cpp) ------------------------------------------------
// Words are separated by blanks. A word starting with a double quote runs to the next
// unescaped one; inside it '*' escapes: *" a quote, *N a line feed, *E an escape
// character, ** a star (any other *x gives x). A ';' where a word would start begins
// a comment. Unquoted words that start with < > >> <> *> or *>> redirect the command's
// input, output (emptied or appended to), both, or its error output; the file name
// follows at once or as the next word.
enum class RedirectKind { Input, Output, Append, InputOutput, Error, ErrorAppend };

struct Word {
    std::string text;  // after the quoting rules; for a redirection its file name, if given
    bool quoted;
    bool redirect;     // a redirection sign starts the word
    RedirectKind kind;
    size_t begin, end; // the word's characters in the line
};
struct Redirection {
    RedirectKind kind;
    std::string file;
};

struct Command {
    std::string name;               // empty for a blank or comment line
    std::vector<std::string> args;  // the arguments after the quoting rules
    std::string argText;            // the arguments as written, ending in a line feed
    std::vector<Redirection> redirections;
};

// Reads one line into a command. Run takes only the redirections right after its name;
// the rest of its line, as written, is the command it starts. False with *error (an
// IoErr code) when the line cannot be read.
bool ParseCommand(const std::string &line, Command &cmd, LONG *error);
bool SameName(const std::string &a, const char *b);

// ---- running (runner.cpp) -----------------------------------------------------------
// Runs one line on the calling process: its return code, -1 when the command could not
// be run at all.
LONG RunLine(const std::string &line);
// Runs lines one by one, as a script does: it stops between lines on Ctrl-C or Ctrl-D,
// and after a command whose return code reaches the fail level.
LONG RunLines(const std::vector<std::string> &lines);
// Starts a "Background CLI" process that runs the line; its number, or 0 (IoErr set).
LONG StartBackgroundShell(const std::string &line, const std::vector<Redirection> &redirections);

// ---- built-in commands (builtins_*.cpp) -----------------------------------------------
// A built-in is a program entry: it reads its arguments as any program does.
typedef LONG (*BuiltinEntry)(STRPTR args, LONG length, ExecIFace *exec);
BuiltinEntry FindBuiltin(const std::string &name);

LONG CmdCopy(STRPTR, LONG, ExecIFace *);
LONG CmdDelete(STRPTR, LONG, ExecIFace *);
LONG CmdList(STRPTR, LONG, ExecIFace *);
LONG CmdType(STRPTR, LONG, ExecIFace *);
LONG CmdEcho(STRPTR, LONG, ExecIFace *);
LONG CmdSetEnv(STRPTR, LONG, ExecIFace *);
LONG CmdGetEnv(STRPTR, LONG, ExecIFace *);
LONG CmdAssign(STRPTR, LONG, ExecIFace *);
LONG CmdVersion(STRPTR, LONG, ExecIFace *);
LONG CmdCD(STRPTR, LONG, ExecIFace *);
LONG CmdStack(STRPTR, LONG, ExecIFace *);
LONG CmdFailAt(STRPTR, LONG, ExecIFace *);
LONG CmdChangeTaskPri(STRPTR, LONG, ExecIFace *);
LONG CmdExecute(STRPTR, LONG, ExecIFace *);

// Helpers of the built-ins: their arguments by template, and their output.
class Arguments {
public:
    Arguments(const char *templ, int count);
    ~Arguments();
    bool ok() const { return rd_ != nullptr; }
    // Reports the failure under the command's name; the return code to give.
    LONG fail(const char *command) const;
    const char *text(int i) const { return reinterpret_cast<const char *>(values_[size_t(i)]); }
    bool flag(int i) const { return values_[size_t(i)] != 0; }
    const LONG *number(int i) const { return reinterpret_cast<const LONG *>(values_[size_t(i)]); }
    std::vector<std::string> list(int i) const;

private:
    std::vector<LONG> values_;
    ::RDArgs *rd_;
};
bool Print(const std::string &text); // false when the output refused it (IoErr says why)
// Reports the error under the header and gives the return code for it.
LONG Fail(const std::string &header, LONG error, LONG returnCode);
// The same for a reason dos has no error text of; error is left in IoErr.
LONG FailBecause(const std::string &header, const char *reason, LONG error, LONG returnCode);

// ---- the log of what ran (log.cpp) ------------------------------------------------------
size_t LogStart(const std::vector<std::string> &argv);
void LogEnd(size_t entry, LONG result);

} // namespace tavro::shell

#endif
