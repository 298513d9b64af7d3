// Splitting an opened name into device, type word and argument.
#include "opened_name.h"
#include <dos/dos.h>
#include <strings.h>

namespace opener {
namespace {

// Codes 7 to 13 take in tab, line feed and carriage return.
bool IsWhite(char c) { return (c >= 7 && c <= 13) || c == ' '; }
bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
// Gives s.size() when no word character is left, so callers test for the end.
size_t SkipNonWord(const std::string &s, size_t at) {
    while (at < s.size() && !IsWordChar(s[at])) at++;
    return at;
}

} // namespace

std::string Trim(const std::string &text) {
    size_t start = 0;
    while (start < text.size() && IsWhite(text[start])) start++;
    // Without an opening quote, white space at the end stays.
    if (start == text.size() || text[start] != '"') return text.substr(start);
    start++;
    size_t end = text.size();
    while (end > start) {
        char c = text[end - 1];
        if (IsWhite(c)) {
            end--;
            continue;
        }
        // Only one closing quote goes; white space in front of it stays.
        if (c == '"') end--;
        break;
    }
    return text.substr(start, end - start);
}

ParsedName ParseName(const std::string &name) {
    ParsedName p;
    size_t colon = name.find(':');
    p.device = name.substr(0, colon);
    // A name without a colon is read as a type word from its start.
    size_t at = colon == std::string::npos ? 0 : colon + 1;
    if (at >= name.size()) return p.error = ERROR_REQUIRED_ARG_MISSING, p;
    at = SkipNonWord(name, at);
    if (at >= name.size()) return p.error = ERROR_REQUIRED_ARG_MISSING, p;
    size_t typeStart = at;
    while (at < name.size() && IsWordChar(name[at])) at++;
    if (at - typeStart > kTypeWordLimit) return p.error = ERROR_LINE_TOO_LONG, p;
    for (size_t i = typeStart; i < at; i++) p.type += char(toupper(UBYTE(name[i])));
    // Only a colon that ends the name counts: "NIL:x" is an ordinary type.
    if (p.type == "NIL" && at + 1 == name.size() && name[at] == ':') return p.nil = true, p;
    at = SkipNonWord(name, at);
    if (at >= name.size()) return p.error = ERROR_REQUIRED_ARG_MISSING, p;
    if (p.type == "FILE" && name.size() - at >= 9 && strncasecmp(name.c_str() + at, "localhost", 9) == 0) {
        while (at < name.size() && IsWordChar(name[at])) at++;
        at = SkipNonWord(name, at);
        if (at >= name.size()) return p.error = ERROR_REQUIRED_ARG_MISSING, p;
    }
    p.argument = name.substr(at);
    return p;
}

} // namespace opener
