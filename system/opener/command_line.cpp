// Filling the command format; see command_line.h.
#include "command_line.h"
#include <cstring>
#include <vector>

namespace opener {
namespace {

// The shell's blanks, redirection signs (longest first) and escape character.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
const char *const kRedirectSigns[] = {"<>", ">>", "*>>", "*>", "<", ">"};
constexpr char kEscape = '*';

char DecodeEscape(char c) {
    switch (c) {
    case 'N':
    case 'n': return '\n';
    case 'E':
    case 'e': return 27;
    default: return c;
    }
}

// A word of the format as the shell reads it: a redirection keeps its sign, and a sign
// standing alone takes the next word as its file, as the shell does.
struct Word {
    std::string sign;
    std::string text; // with the shell's escapes decoded
    bool quoted = false;
};

// A quoted text from format[i] (the opening quote) on; i is left behind the closing
// quote (or at the end when there is none).
std::string ReadQuoted(const std::string &format, size_t &i) {
    std::string text;
    for (i++; i < format.size() && format[i] != '"'; i++) {
        if (format[i] == kEscape && i + 1 < format.size()) i++, text += DecodeEscape(format[i]);
        else text += format[i];
    }
    if (i < format.size()) i++;
    return text;
}

// The format's words up to its end, a line end or a comment (which the shell never reads).
std::vector<Word> SplitWords(const std::string &format) {
    std::vector<Word> words;
    size_t i = 0, n = format.size();
    for (;;) {
        while (i < n && IsBlank(format[i])) i++;
        if (i >= n || format[i] == '\n' || format[i] == ';') return words;
        Word w;
        for (const char *sign : kRedirectSigns)
            if (format.compare(i, strlen(sign), sign) == 0) {
                w.sign = sign;
                i += strlen(sign);
                break;
            }
        if (i < n && format[i] == '"') {
            w.text = ReadQuoted(format, i);
            w.quoted = true;
        } else {
            while (i < n && !IsBlank(format[i]) && format[i] != '\n') w.text += format[i++];
        }
        if (!words.empty() && !words.back().sign.empty() && words.back().text.empty() && !words.back().quoted &&
            w.sign.empty()) {
            words.back().text = w.text;
            words.back().quoted = w.quoted;
        } else {
            words.push_back(w);
        }
    }
}

// "%%" becomes "%", the first "%s" of the whole format the argument, later ones nothing.
// Answers whether this text took the argument.
bool FillConversions(std::string &text, const std::string &argument, bool &argumentUsed) {
    std::string out;
    bool took = false;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '%' || text[i + 1] == 's')) {
            if (text[++i] == '%') {
                out += '%';
            } else if (!argumentUsed) {
                out += argument;
                argumentUsed = took = true;
            }
            continue;
        }
        out += text[i];
    }
    text = out;
    return took;
}

std::string Quoted(const std::string &text) { return "\"" + EscapeForQuotes(text) + "\""; }

// Whether the shell reads text, written as it stands, back as this one plain word.
bool ReadsBackPlain(const std::string &text) {
    if (text.empty() || text[0] == '"' || text[0] == ';') return false;
    for (const char *sign : kRedirectSigns)
        if (text.compare(0, strlen(sign), sign) == 0) return false;
    for (char c : text)
        if (IsBlank(c) || c == '\n') return false;
    return true;
}

// A word written back so that the shell reads it as it was read.
std::string Written(const Word &w) {
    if (w.quoted || (!w.text.empty() && !ReadsBackPlain(w.text))) return w.sign + Quoted(w.text);
    return w.sign + w.text;
}

void Append(std::string &line, const std::string &piece) {
    if (piece.empty()) return;
    if (!line.empty()) line += ' ';
    line += piece;
}

} // namespace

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

std::string BuildCommandLine(const std::string &clientPath, const std::string &cmdFormat, const std::string &argument) {
    std::string line;
    // The client path is the program that was looked for, so it is one word, and it holds
    // no conversions: the argument is never the command.
    Word client;
    client.text = clientPath;
    Append(line, Written(client));
    bool argumentUsed = false;
    for (Word &w : SplitWords(cmdFormat)) {
        if (FillConversions(w.text, argument, argumentUsed)) {
            // The word that holds the argument is one quoted word, its sign included: the
            // argument is one argument of the command, never a file to redirect to.
            Append(line, Quoted(w.sign + w.text));
        } else {
            Append(line, Written(w));
        }
    }
    return line;
}

} // namespace opener
