// The escape sequence table and its matcher. A sequence is followed entry by entry from
// the candidate on, so that parameters can move it to a later entry with the same first
// character ("[1;31m" passes [i, then [H, and completes at [m).
#include "escape_sequences.h"
#include <graphics/text.h>
#include <cstring>
#include <utility>

namespace tavro::ascii {
namespace {

// Matches an escape sequence one character at a time against a fixed table and applies the numbers
// of a graphic rendition to pens and style. StartEscape arms the state kept in AsciiInstance, and
// FeedEscape then takes characters until it answers Complete or Abandon. On Complete the kept
// characters and the matched entry are still there for IsGraphicRendition and
// ApplyGraphicRendition, so ClearEscape has to come after those two.
enum Params : UBYTE { kNone, kDigits, kDigitsOrQuery, kDigitsOrEquals, kDigitsOrSemicolon };

// Kinds 0 and 2 differ in matching only through params: FeedEscape tests kind just for 1, and
// kNone is what keeps parameters out of a two-character sequence.
struct EscapeSequence {
    char first, second; // second 0: none
    UBYTE kind;         // 1 complete after first, 2 after second, 0 parameters before second
    bool rendition;
    Params params;
};

// The order is part of the matching, because the search goes forward only. After "[1;" the
// candidate stands at [H, so "[1;5A" is abandoned: the [A entry lies before it. A first character
// of kind 1 must not also begin a longer sequence, since the first entry found for it decides.
constexpr EscapeSequence EscapeSequenceTable[] = {
    {'D', 0, 1, false, kNone},  {'M', 0, 1, false, kNone},  {'E', 0, 1, false, kNone},  {'7', 0, 1, false, kNone},
    {'8', 0, 1, false, kNone},  {'=', 0, 1, false, kNone},  {'>', 0, 1, false, kNone},  {'N', 0, 1, false, kNone},
    {'O', 0, 1, false, kNone},  {'H', 0, 1, false, kNone},  {'Z', 0, 1, false, kNone},  {'c', 0, 1, false, kNone},
    {'<', 0, 1, false, kNone},  {'~', 0, 1, false, kNone},  {'n', 0, 1, false, kNone},  {'}', 0, 1, false, kNone},
    {'o', 0, 1, false, kNone},  {'|', 0, 1, false, kNone},
    {'[', 's', 2, false, kNone}, {'[', 'u', 2, false, kNone},
    {'(', 'A', 2, false, kNone}, {'(', 'B', 2, false, kNone}, {'(', '0', 2, false, kNone},
    {')', 'A', 2, false, kNone}, {')', 'B', 2, false, kNone}, {')', '0', 2, false, kNone},
    {'#', '3', 2, false, kNone}, {'#', '4', 2, false, kNone}, {'#', '5', 2, false, kNone},
    {'#', '6', 2, false, kNone}, {'#', '8', 2, false, kNone},
    {' ', 'F', 2, false, kNone}, {' ', 'G', 2, false, kNone},
    {'[', 'i', 0, false, kDigitsOrQuery}, {'[', 'n', 0, false, kDigitsOrQuery}, {'[', 'c', 0, false, kDigitsOrQuery},
    {'[', 'h', 0, false, kDigitsOrQuery}, {'[', 'l', 0, false, kDigitsOrQuery},
    {'[', 'h', 0, false, kDigitsOrEquals},
    {'[', 'A', 0, false, kDigits}, {'[', 'B', 0, false, kDigits}, {'[', 'C', 0, false, kDigits},
    {'[', 'D', 0, false, kDigits}, {'[', 'K', 0, false, kDigits}, {'[', 'J', 0, false, kDigits},
    {'[', 'P', 0, false, kDigits}, {'[', 'L', 0, false, kDigits}, {'[', 'M', 0, false, kDigits},
    {'[', 'g', 0, false, kDigits}, {'[', 'q', 0, false, kDigits},
    {'[', 'H', 0, false, kDigitsOrSemicolon}, {'[', 'f', 0, false, kDigitsOrSemicolon},
    {'[', 'm', 0, true, kDigitsOrSemicolon}, {'[', 'y', 0, false, kDigitsOrSemicolon},
    {'[', 'r', 0, false, kDigitsOrSemicolon},
};
constexpr int kEntries = int(sizeof EscapeSequenceTable / sizeof EscapeSequenceTable[0]);
static_assert(kEntries == 55);

bool IsDigit(UBYTE c) { return c >= '0' && c <= '9'; }

bool Accepts(Params p, UBYTE c) {
    switch (p) {
    case kNone: return false;
    case kDigits: return IsDigit(c);
    case kDigitsOrQuery: return IsDigit(c) || c == '?';
    case kDigitsOrEquals: return IsDigit(c) || c == '=';
    case kDigitsOrSemicolon: return IsDigit(c) || c == ';';
    }
    return false;
}

// Needs escapeLength below kEscapeKept. The terminator then lands at index kEscapeKept at the
// latest, so the buffer has to hold one character more than that.
void Keep(AsciiInstance *d, UBYTE c) {
    d->escapeBuffer[d->escapeLength++] = char(c);
    d->escapeBuffer[d->escapeLength] = 0;
}

EscapeStep Complete(AsciiInstance *d, int entry) {
    d->matched = UWORD(entry);
    d->escapeFinalLength = d->escapeLength;
    return EscapeStep::Complete;
}

// The character that failed to match is not kept either; the layout passes over it, as with the Q
// of ESC Q.
EscapeStep Abandon(AsciiInstance *d) {
    ClearEscape(d);
    d->escapeFinalLength = 0;
    return EscapeStep::Abandon;
}

struct Rendition {
    UBYTE code;
    ULONG styleOn, styleOff;
};
constexpr Rendition kStyles[] = {{1, FSF_BOLD, 0},  {3, FSF_ITALIC, 0},  {4, FSF_UNDERLINED, 0},
                                 {22, 0, FSF_BOLD}, {23, 0, FSF_ITALIC}, {24, 0, FSF_UNDERLINED}};

// Codes without a meaning here change nothing.
void ApplyCode(ULONG code, TextPens *p, const TextPens &reset) {
    for (const Rendition &r : kStyles)
        if (r.code == code) {
            p->style = (p->style | r.styleOn) & ~r.styleOff;
            return;
        }
    if (code == 0) *p = reset;
    else if (code == 5) p->blink = true;
    else if (code == 7) {
        p->reverse = true;
        // From here on the pens are stored swapped, so later colour codes go to the opposite
        // field. With pens 1 on 0, code 7 gives 0 on 1, and a following 32 sets bg, giving 0 on 2.
        std::swap(p->fg, p->bg);
    } else if (code >= 30 && code <= 37) (p->reverse ? p->bg : p->fg) = UBYTE(code - 30);
    else if (code >= 40 && code <= 47) (p->reverse ? p->fg : p->bg) = UBYTE(code - 40);
}

} // namespace

// Leaves matched as it was, so IsGraphicRendition answers for the last completed sequence even
// after this.
void ClearEscape(AsciiInstance *d) {
    d->escapeActive = 0;
    d->escapeLength = 0;
    d->escapeBuffer[0] = 0;
    d->candidate = 0;
}

void StartEscape(AsciiInstance *d) {
    ClearEscape(d);
    d->escapeActive = 1;
}

EscapeStep FeedEscape(AsciiInstance *d, UBYTE c) {
    if (d->escapeLength == 0) {
        for (int i = 0; i < kEntries; i++) {
            if (UBYTE(EscapeSequenceTable[i].first) != c) continue;
            Keep(d, c);
            if (EscapeSequenceTable[i].kind == 1) return Complete(d, i);
            // The index must fit a UBYTE, which the 55 entries do.
            d->candidate = UBYTE(i);
            return EscapeStep::Continue;
        }
        return Abandon(d);
    }
    // Bounds sequences with endless parameters. The check comes before Keep so that the buffer is
    // not overrun.
    if (d->escapeLength >= kEscapeKept) return Abandon(d);
    const char first = d->escapeBuffer[0];
    // Starts at the candidate itself, not after it, so that one entry can take several digits.
    // "[?25h" stays at [i through "?25" and completes at the first [h.
    for (int i = d->candidate; i < kEntries; i++) {
        const EscapeSequence &e = EscapeSequenceTable[i];
        if (e.first != first) continue;
        if (e.second && UBYTE(e.second) == c) {
            Keep(d, c);
            return Complete(d, i);
        }
        if (Accepts(e.params, c)) {
            d->candidate = UBYTE(i);
            Keep(d, c);
            return EscapeStep::Continue;
        }
    }
    return Abandon(d);
}

bool IsGraphicRendition(const AsciiInstance *d) { return EscapeSequenceTable[d->matched].rendition; }

// Reads the buffer that FeedEscape left terminated. "[1;31m" skips "[", applies 1, steps over ";",
// applies 31 and stops at "m".
void ApplyGraphicRendition(const AsciiInstance *d, TextPens *pens, const TextPens &reset) {
    const char *p = d->escapeBuffer;
    bool any = false;
    for (;;) {
        while (*p && !IsDigit(UBYTE(*p))) p++;
        if (!*p) break;
        ULONG code = 0;
        // Codes past what any rendition knows stay large and are ignored.
        while (IsDigit(UBYTE(*p))) {
            // Growth ends at 999999 at most, so a long number cannot wrap round to a known code.
            if (code < 100000) code = code * 10 + ULONG(*p - '0');
            p++;
        }
        ApplyCode(code, pens, reset);
        any = true;
        if (*p != ';' && *p != ' ') break;
        p++;
    }
    // "[m" holds no number and counts as code 0.
    if (!any) ApplyCode(0, pens, reset);
}

} // namespace tavro::ascii
