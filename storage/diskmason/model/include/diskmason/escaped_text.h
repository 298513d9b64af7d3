#ifndef DISKMASON_ESCAPED_TEXT_H
#define DISKMASON_ESCAPED_TEXT_H
// Text read from a disk or a drive (drive names, INQUIRY fields, filesystem names) as it
// can go into a text file or onto a terminal: control characters and the backslash as
// \xHH escapes (two upper-case hex digits), so that none of them reaches a terminal or
// breaks a line, and the escapes read back to the bytes unambiguously.
#include <exec/types.h>
#include <string>

inline std::string dm_escaped_text(const char *text, size_t length) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; i++) {
        const UBYTE c = UBYTE(text[i]);
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

#endif
