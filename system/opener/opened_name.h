#ifndef OPENER_OPENED_NAME_H
#define OPENER_OPENED_NAME_H
// A name opened on the handler's device: DEV:TYPE<separators>ARGUMENT. The type word
// picks the type file; the argument goes to the client.
#include <string>

namespace opener {

// Leading white space goes; a text that then starts with a quote loses it and, working
// back from the end, trailing white space up to and with one closing quote.
std::string Trim(const std::string &text);

struct ParsedName {
    int error = 0;        // 0, or the DOS error the open ends with
    bool nil = false;     // "DEV:NIL:": succeeds without doing anything
    std::string device;   // up to the first colon
    std::string type;     // upper case
    std::string argument;
};

constexpr size_t kTypeWordLimit = 253;

ParsedName ParseName(const std::string &trimmedName);

} // namespace opener

#endif
