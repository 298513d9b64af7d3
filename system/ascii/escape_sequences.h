#ifndef TAVRO_ASCII_ESCAPE_SEQUENCES_H
#define TAVRO_ASCII_ESCAPE_SEQUENCES_H
// The ANSI escape sequences the text layout consumes, matched one character at a time,
// and the graphic rendition sequence that changes pens and styles.
#include "ascii_private.h"

namespace tavro::ascii {

enum class EscapeStep { Continue, Complete, Abandon };

void ClearEscape(AsciiInstance *d);
void StartEscape(AsciiInstance *d); // after ESC (or 155, which then feeds '[')
EscapeStep FeedEscape(AsciiInstance *d, UBYTE c);
// Whether the sequence just completed is the graphic rendition one.
bool IsGraphicRendition(const AsciiInstance *d);

struct TextPens {
    ULONG style;
    bool reverse, blink;
    UBYTE fg, bg;
};
// Applies the numbers of the completed graphic rendition sequence; `reset` holds the
// values code 0 returns to.
void ApplyGraphicRendition(const AsciiInstance *d, TextPens *pens, const TextPens &reset);

} // namespace tavro::ascii

#endif
