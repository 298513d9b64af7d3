// The item rules of the command line and of line-oriented settings texts.
#include "items.h"
#include <cstring>

namespace tavro::dos {
namespace {

// Splits a character source into items, one per call, handing back the text in the caller's buffer
// and its kind as the result. ReadOneItem applies the fixed command-line rules and stays in front
// of a line feed, while ReadLineItemFrom takes its rules from the caller and reads on past line
// ends. Both pass quoted text to ReadQuoted and store characters through ItemBuffer. The only
// state between calls is the source's position, so what is given back with unget decides where the
// next call starts.
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsLineEnd(int c) { return c == '\n' || c < 0; }
// The test for c > 0 matters: strchr would find the set's own terminator for 0, and -1 marks the
// end of the input.
bool In(const char *set, int c) { return set && c > 0 && strchr(set, c) != nullptr; }

// Appends to the item buffer, keeping room for the terminator.
struct ItemBuffer {
    char *buf;
    LONG max;
    LONG used = 0;
    bool put(int c) {
        // One place is kept for the terminator: with max 4, "abc" fits and a fourth character is
        // refused, leaving "abc" in the buffer.
        if (used + 1 >= max) return false;
        buf[used++] = char(c);
        buf[used] = 0;
        return true;
    }
};

// The command line's own rules: '*' escapes with the N and E substitutions.
const LineItemRules kCommandLineRules{nullptr, "*", true, true, false};

void SkipToLineEnd(CharSource &in) {
    int c;
    while (!IsLineEnd(c = in.get())) {
    }
    if (c == '\n') in.unget();
}

// The quoted item after its opening quote; the closing quote is consumed.
LONG ReadQuoted(CharSource &in, ItemBuffer &out, const LineItemRules &rules, ItemFault *fault) {
    for (;;) {
        int c = in.get();
        if (IsLineEnd(c)) {
            if (c == '\n') in.unget();
            *fault = ItemFault::UnmatchedQuotes;
            return kItemError;
        }
        // Tested before the escape characters, so a quote gets into the item only as the character
        // after an escape.
        if (c == '"') return kItemQuoted;
        if (In(rules.escapeChars, c)) {
            int e = in.get();
            if (e < 0) {
                *fault = ItemFault::UnmatchedQuotes;
                return kItemError;
            }
            c = e;
            if (rules.substituteN && (e == 'N' || e == 'n')) c = '\n';
            else if (rules.substituteE && (e == 'E' || e == 'e')) c = 0x1B;
        }
        if (!out.put(c)) {
            *fault = ItemFault::TooLong;
            return kItemError;
        }
    }
}

} // namespace

// ReadQuoted substitutes by its rules' flags and does not call this, so a change to the escapes
// has to be made in both.
int DecodeEscape(int c) {
    switch (c) {
    case 'N':
    case 'n': return '\n';
    case 'E':
    case 'e': return 0x1B;
    default: return c;
    }
}

LONG ReadOneItem(CharSource &in, char *buffer, LONG maxChars, ItemFault *fault) {
    ItemFault ignored;
    if (!fault) fault = &ignored;
    *fault = ItemFault::None;
    if (!buffer || maxChars <= 0) {
        *fault = ItemFault::TooLong;
        return kItemError;
    }
    buffer[0] = 0;
    ItemBuffer out{buffer, maxChars};
    int c;
    while (IsBlank(c = in.get())) {
    }
    if (IsLineEnd(c)) {
        // Giving the line feed back makes further calls at the line end return kItemNothing again.
        if (c == '\n') in.unget();
        return kItemNothing;
    }
    if (c == ';') {
        SkipToLineEnd(in);
        return kItemNothing;
    }
    if (c == '=') return kItemEqual;
    if (c == '"') return ReadQuoted(in, out, kCommandLineRules, fault);
    // Inside an unquoted item ';' and '"' are ordinary characters: a;b is one item.
    for (;;) {
        if (!out.put(c)) {
            *fault = ItemFault::TooLong;
            return kItemError;
        }
        c = in.get();
        if (IsBlank(c)) return kItemUnquoted;
        if (IsLineEnd(c) || c == '=') {
            if (c >= 0) in.unget();
            return kItemUnquoted;
        }
    }
}

LONG ReadLineItemFrom(CharSource &in, char *buffer, LONG maxChars, const LineItemRules &rules, ItemFault *fault) {
    ItemFault ignored;
    if (!fault) fault = &ignored;
    *fault = ItemFault::None;
    if (!buffer || maxChars <= 0) {
        *fault = ItemFault::TooLong;
        return kItemError;
    }
    buffer[0] = 0;
    for (;;) {
        int c;
        while (IsBlank(c = in.get())) {
        }
        if (In(rules.commentChars, c)) {
            SkipToLineEnd(in);
            continue;
        }
        if (c < 0) return kItemNothing;
        if (c == '\n') {
            // The line feed is consumed, so the next call starts on the next line. A buffer of one
            // character has no room for the "\n" and stays empty.
            if (maxChars > 1) {
                buffer[0] = '\n';
                buffer[1] = 0;
            }
            return kItemNothing;
        }
        if (c == '=') {
            if (rules.skipEquals) continue;
            return kItemEqual;
        }
        ItemBuffer out{buffer, maxChars};
        if (c == '"') return ReadQuoted(in, out, rules, fault);
        for (;;) {
            if (!out.put(c)) {
                *fault = ItemFault::TooLong;
                return kItemError;
            }
            c = in.get();
            if (IsBlank(c)) return kItemUnquoted;
            // A comment character ends an unquoted item even without a blank: with '#' as one,
            // abc#x gives abc, and the '#' given back starts the comment on the next call.
            if (IsLineEnd(c) || c == '=' || In(rules.commentChars, c)) {
                if (c >= 0) in.unget();
                return kItemUnquoted;
            }
        }
    }
}

} // namespace tavro::dos
