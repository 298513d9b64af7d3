/*
 * Declares a table pairing message numbers with texts, and its entry count.
 */
#ifndef DISCPLAYER_BUILTIN_TEXTS_H
#define DISCPLAYER_BUILTIN_TEXTS_H
#include <exec/types.h>

struct BuiltinText {
    LONG number;
    const char *text;
};
extern const BuiltinText kBuiltinTexts[];
extern const ULONG kBuiltinTextCount;

#endif
