// Reading a command line into the command, its arguments and its redirections, by the
// platform's quoting rules (the escape rule is dos's own).
#include "shell_private.h"
#include "../core/charcase.h"
#include "../dos/args/items.h"
#include <dos/dos.h>
#include <cstring>

namespace tavro::shell {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

const struct {
    const char *sign;
    RedirectKind kind;
} kSigns[] = {{"<>", RedirectKind::InputOutput}, {">>", RedirectKind::Append}, {"*>>", RedirectKind::ErrorAppend},
              {"*>", RedirectKind::Error},        {"<", RedirectKind::Input},   {">", RedirectKind::Output}};

// A quoted text from line[i] (the opening quote) on; i is left behind the closing quote.
bool ReadQuoted(const std::string &line, size_t &i, std::string &text, LONG *error) {
    for (i++;; i++) {
        if (i >= line.size() || line[i] == '\n') {
            *error = ERROR_UNMATCHED_QUOTES;
            return false;
        }
        char c = line[i];
        if (c == '"') break;
        if (c == '*') {
            if (++i >= line.size() || line[i] == '\n') {
                *error = ERROR_UNMATCHED_QUOTES;
                return false;
            }
            c = char(dos::DecodeEscape(UBYTE(line[i])));
        }
        text += c;
    }
    i++;
    return true;
}

// A word: quoted, plain, or a redirection sign with its file name (quoted or not) when
// the name follows the sign at once.
bool SplitWords(const std::string &line, std::vector<Word> &words, LONG *error) {
    size_t i = 0, n = line.size();
    for (;;) {
        while (i < n && Blank(line[i])) i++;
        if (i >= n || line[i] == '\n' || line[i] == ';') return true;
        Word w{"", false, false, RedirectKind::Output, i, i};
        for (const auto &s : kSigns) {
            if (line.compare(i, strlen(s.sign), s.sign) == 0) {
                w.redirect = true;
                w.kind = s.kind;
                i += strlen(s.sign);
                break;
            }
        }
        if (i < n && line[i] == '"') {
            if (!ReadQuoted(line, i, w.text, error)) return false;
            w.quoted = !w.redirect;
        } else {
            while (i < n && !Blank(line[i]) && line[i] != '\n') w.text += line[i++];
        }
        w.end = i;
        words.push_back(w);
    }
}

// Takes the redirection at words[i] (and its file name, which may be the next word).
bool TakeRedirection(const std::vector<Word> &words, size_t &i, Command &cmd, LONG *error) {
    const Word &w = words[i];
    std::string file = w.text;
    if (file.empty()) {
        if (i + 1 >= words.size() || words[i + 1].redirect) {
            *error = ERROR_REQUIRED_ARG_MISSING;
            return false;
        }
        file = words[++i].text;
    }
    cmd.redirections.push_back({w.kind, file});
    return true;
}

} // namespace

bool SameName(const std::string &a, const char *b) { return Latin1Compare(a.c_str(), b, LONG(a.size()) + 1) == 0; }

bool ParseCommand(const std::string &line, Command &cmd, LONG *error) {
    cmd = Command();
    *error = 0;
    std::vector<Word> words;
    if (!SplitWords(line, words, error)) return false;
    size_t i = 0;
    for (; i < words.size() && words[i].redirect; i++)
        if (!TakeRedirection(words, i, cmd, error)) return false;
    if (i >= words.size()) {
        if (cmd.redirections.empty()) return true; // a blank or comment line
        *error = ERROR_REQUIRED_ARG_MISSING;        // redirections of no command
        return false;
    }
    cmd.name = words[i++].text;
    if (SameName(cmd.name, "Run")) {
        // Run's own redirections come first; the rest of its line is the command it starts.
        for (; i < words.size() && words[i].redirect; i++)
            if (!TakeRedirection(words, i, cmd, error)) return false;
        if (i < words.size()) {
            std::string rest = line.substr(words[i].begin);
            while (!rest.empty() && (rest.back() == '\n' || Blank(rest.back()))) rest.pop_back();
            cmd.argText = rest;
        }
        // Its arguments as the background shell will read them: redirections as written.
        for (; i < words.size(); i++)
            cmd.args.push_back(words[i].redirect ? line.substr(words[i].begin, words[i].end - words[i].begin)
                                                 : words[i].text);
        cmd.argText += '\n';
        return true;
    }
    // The argument line as written, blanks between words kept; a redirection taken out
    // of it leaves one blank.
    std::string raw;
    size_t lastEnd = 0;
    bool cut = false;
    for (; i < words.size(); i++) {
        if (words[i].redirect) {
            if (!TakeRedirection(words, i, cmd, error)) return false;
            cut = true;
            continue;
        }
        if (!raw.empty()) raw += cut ? std::string(" ") : line.substr(lastEnd, words[i].begin - lastEnd);
        raw += line.substr(words[i].begin, words[i].end - words[i].begin);
        cmd.args.push_back(words[i].text);
        lastEnd = words[i].end;
        cut = false;
    }
    cmd.argText = raw + '\n';
    return true;
}

} // namespace tavro::shell
