// Hexadecimal numbers in texts: pen and colour descriptions, and addresses in format codes.
#include "hex.h"

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

ULONG htol(CONST_STRPTR text) {
    ULONG value = 0;
    for (int k = 0; k < 8 && IsHexDigit(text[k]); k++) {
        char c = text[k];
        ULONG digit = c <= '9' ? ULONG(c - '0') : ULONG((c | 0x20) - 'a' + 10);
        value = value << 4 | digit;
    }
    return value;
}
