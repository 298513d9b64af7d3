#ifndef TAVRO_DOS_PATTERN_ENGINE_H
#define TAVRO_DOS_PATTERN_ENGINE_H
// The wildcard engine behind ParsePattern and MatchPattern, kept free of the library so
// the folder scan (MatchFirst) and the examine-all filter share it.
//
// Source syntax: ? any character, #x any number of x, ~x anything that x does not match,
// (a|b) alternatives, [a-z] and [~a-z] character classes, % the empty text, ' quotes the
// next character. # and ~ apply to the element that follows them.
//
// The parsed form is the source with every wildcard written as kPatternMark followed by
// its character (a literal mark byte is doubled), so the parsed form of a text without
// wildcards is the text itself and matches as a plain comparison.
#include <exec/types.h>

namespace tavro::dos {

constexpr UBYTE kPatternMark = 0xFF;

enum class PatternStatus { Plain = 0, Wild = 1, TooSmall, BadSyntax };

// Parses source into dest (destLength bytes, NUL-terminated); noCase folds literals and
// classes to capitals. The parsed form needs at most 2 * strlen(source) + 1 bytes.
PatternStatus ParsePatternText(const char *source, char *dest, LONG destLength, bool noCase);

// Whether the whole text matches a parsed pattern. noCase folds the text to capitals (the
// pattern must come from a noCase parse). A damaged parsed form matches nothing.
bool MatchParsedPattern(const char *parsed, const char *text, bool noCase);

} // namespace tavro::dos

#endif
