// Filling the command format; see command_line.h.
#include "command_line.h"

namespace opener {

std::string EscapeForQuotes(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '"') out += "*\"";
        else if (c == '*') out += "**";
        else if (c == '\n') out += "*N";
        else if (c == 27) out += "*E";
        else if (c == '\r' || c == 0) continue;
        else out += c;
    }
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string BuildCommandLine(const std::string &clientPath, const std::string &cmdFormat, const std::string &argument) {
    const std::string format = clientPath + " " + cmdFormat;
    std::string line;
    bool inQuotes = false;   // inside a quoted word of the format
    bool wrapping = false;   // inside the word that holds the argument, quoted by us
    bool argumentUsed = false;
    for (size_t i = 0; i < format.size(); i++) {
        char c = format[i];
        bool conversion = c == '%' && i + 1 < format.size();
        if (conversion && format[i + 1] == '%') {
            line += '%';
            i++;
            continue;
        }
        if (conversion && format[i + 1] == 's') {
            i++;
            if (argumentUsed) continue;
            argumentUsed = true;
            if (inQuotes) {
                line += EscapeForQuotes(argument);
            } else {
                // The whole word becomes one quoted word: the shell takes quotes only at
                // the start of a word.
                size_t blank = line.find_last_of(" \t");
                size_t wordStart = blank == std::string::npos ? 0 : blank + 1;
                std::string prefix = line.substr(wordStart);
                line.erase(wordStart);
                line += "\"" + EscapeForQuotes(prefix) + EscapeForQuotes(argument);
                wrapping = true;
            }
            continue;
        }
        if (wrapping) {
            if (IsBlank(c)) {
                line += '"';
                wrapping = false;
                line += c;
            } else {
                line += EscapeForQuotes(std::string(1, c));
            }
            continue;
        }
        if (c == '"' && !(inQuotes && i > 0 && format[i - 1] == '*')) inQuotes = !inQuotes;
        line += c;
    }
    if (wrapping) line += '"';
    return line;
}

} // namespace opener
