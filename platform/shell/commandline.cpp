// Reading a command line into the command, its arguments and its redirections, by the
// platform's quoting rules (the escape rule is dos's own).
#include "shell_private.h"
#include "../core/charcase.h"
#include "../dos/items.h"
#include <dos/dos.h>
#include <cstring>

namespace tavro::shell {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool SplitWords(const std::string &line, std::vector<Word> &words, LONG *error) {
    size_t i = 0, n = line.size();
    for (;;) {
        while (i < n && Blank(line[i])) i++;
        if (i >= n || line[i] == '\n' || line[i] == ';') return true;
        const size_t begin = i;
        std::string text;
        if (line[i] == '"') {
            for (i++;; i++) {
                if (i >= n || line[i] == '\n') {
                    *error = ERROR_UNMATCHED_QUOTES;
                    return false;
                }
                char c = line[i];
                if (c == '"') break;
                if (c == '*') {
                    if (++i >= n || line[i] == '\n') {
                        *error = ERROR_UNMATCHED_QUOTES;
                        return false;
                    }
                    c = char(dos::DecodeEscape(UBYTE(line[i])));
                }
                text += c;
            }
            i++;
            words.push_back({text, true, begin, i});
        } else {
            while (i < n && !Blank(line[i]) && line[i] != '\n') text += line[i++];
            words.push_back({text, false, begin, i});
        }
    }
}

// The redirection an unquoted word starts, and what follows its sign.
bool RedirectionOf(const Word &w, RedirectKind &kind, std::string &rest) {
    if (w.quoted) return false;
    static const struct {
        const char *sign;
        RedirectKind kind;
    } kSigns[] = {{"<>", RedirectKind::InputOutput}, {">>", RedirectKind::Append},
                  {"*>>", RedirectKind::ErrorAppend}, {"*>", RedirectKind::Error},
                  {"<", RedirectKind::Input},          {">", RedirectKind::Output}};
    for (const auto &s : kSigns) {
        size_t len = strlen(s.sign);
        if (w.text.compare(0, len, s.sign) == 0) {
            kind = s.kind;
            rest = w.text.substr(len);
            return true;
        }
    }
    return false;
}

// Takes the redirection at words[i] (and its file name, which may be the next word).
bool TakeRedirection(const std::vector<Word> &words, size_t &i, Command &cmd, LONG *error) {
    RedirectKind kind;
    std::string file;
    if (!RedirectionOf(words[i], kind, file)) return false;
    if (file.empty()) {
        if (i + 1 >= words.size()) {
            *error = ERROR_REQUIRED_ARG_MISSING;
            return false;
        }
        file = words[++i].text;
    }
    cmd.redirections.push_back({kind, file});
    return true;
}

bool IsRedirection(const Word &w) {
    RedirectKind kind;
    std::string rest;
    return RedirectionOf(w, kind, rest);
}

} // namespace

bool SameName(const std::string &a, const char *b) { return Latin1Compare(a.c_str(), b, LONG(a.size()) + 1) == 0; }

bool ParseCommand(const std::string &line, Command &cmd, LONG *error) {
    cmd = Command();
    *error = 0;
    std::vector<Word> words;
    if (!SplitWords(line, words, error)) return false;
    size_t i = 0;
    for (; i < words.size() && IsRedirection(words[i]); i++)
        if (!TakeRedirection(words, i, cmd, error)) return false;
    if (i >= words.size()) {
        if (cmd.redirections.empty()) return true; // a blank or comment line
        *error = ERROR_REQUIRED_ARG_MISSING;        // redirections of no command
        return false;
    }
    cmd.name = words[i++].text;
    if (SameName(cmd.name, "Run")) {
        // Run's own redirections come first; the rest of its line is the command it starts.
        for (; i < words.size() && IsRedirection(words[i]); i++)
            if (!TakeRedirection(words, i, cmd, error)) return false;
        if (i < words.size()) {
            std::string rest = line.substr(words[i].begin);
            while (!rest.empty() && (rest.back() == '\n' || Blank(rest.back()))) rest.pop_back();
            cmd.argText = rest;
        }
        for (; i < words.size(); i++) cmd.args.push_back(words[i].text);
        cmd.argText += '\n';
        return true;
    }
    std::string raw;
    for (; i < words.size(); i++) {
        if (IsRedirection(words[i])) {
            if (!TakeRedirection(words, i, cmd, error)) return false;
            continue;
        }
        if (!raw.empty()) raw += ' ';
        raw += line.substr(words[i].begin, words[i].end - words[i].begin);
        cmd.args.push_back(words[i].text);
    }
    cmd.argText = raw + '\n';
    return true;
}

} // namespace tavro::shell
