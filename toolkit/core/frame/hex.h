#ifndef KELMASTER_HEX_H
#define KELMASTER_HEX_H
#include <exec/types.h>

// Up to eight hexadecimal digits from the start of the text; 0 when there is none.
ULONG htol(CONST_STRPTR text);
bool IsHexDigit(char c);

#endif
