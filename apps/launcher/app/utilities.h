#ifndef EMULAUNCH_UTILITIES_H
#define EMULAUNCH_UTILITIES_H
// Services every part of the launcher shares: requesters, the pop-up notification, line
// files, the number reader, the shell-command runner, icons and names.
#include "globals.h"
#include <cstdint>

namespace emulaunch {

// 1 for the first button counting up, 0 for the last.
int32_t easyRequest(const char *title, const char *text, const char *buttons, const ULONG *args, Window *parent);
void okRequest(const char *title, const char *text);
void infoRequest(const char *format, ...) __attribute__((format(printf, 1, 2)));
void errorRequest(const char *format, ...) __attribute__((format(printf, 1, 2)));

bool showNotification(const void *unused, const char *a, const char *b = nullptr, const char *c = nullptr);

struct SplitPath {
    StringPtr file;
    StringPtr folder;  // with its separator; "" for a bare name
};
SplitPath splitPath(const char *path);

struct Lines {
    StringPtr first;        // the chain
    classlib::EString *last = nullptr;
    long count = 0;
};
// Host-neutral path. NIL chain when the file cannot be opened.
Lines readLines(const char *path);
Lines splitLines(const char *text);
bool writeLines(const char *path, const classlib::EString *lines);
// A whole text written as one line file (the installer's variables: no line feed).
bool writeText(const char *path, const char *text);

struct Number {
    int32_t value;
    int32_t count;
};
Number textToNumber(const char *text);
int32_t processArgumentNumber();

bool runCommand(const char *commandLine);

StringPtr iconDefaultTool(const char *path);
bool resetIconPosition(const char *path);
bool isAgaName(const char *text);

// Texts compared with letters folded.
bool SameText(const char *a, const char *b);
bool EndsWithNoCase(const char *text, const char *tail);
StringPtr CopyOrNil(const char *text);

} // namespace emulaunch

#endif
