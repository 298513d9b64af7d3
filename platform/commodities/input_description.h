#ifndef TAVRO_COMMODITIES_INPUT_DESCRIPTION_H
#define TAVRO_COMMODITIES_INPUT_DESCRIPTION_H
// Input descriptions: the text form ("-repeat alt shift tab") parsed into the fields of
// an input expression, and the rule that matches an event against one.
#include <devices/inputevent.h>

namespace tavro::cx {

struct Expression {
    UBYTE version, cls;
    UWORD code, codeMask, qualifier, qualMask, synonyms;
};

// Qualifiers an expression cares about unless told otherwise: all but relative mouse.
constexpr UWORD kNormalQualifiers = 0x7FFF;
constexpr UWORD kSynonymShift = 0x0001, kSynonymCaps = 0x0002, kSynonymAlt = 0x0004;
constexpr UWORD kShiftMask = 0x0003, kCapsMask = 0x0007, kAltMask = 0x0030;
constexpr UBYTE kExpressionVersion = 2;

// Parses text into out; false (and out untouched) when it is not a description.
bool ParseDescription(CONST_STRPTR text, Expression &out);

bool MatchExpression(const InputEvent &event, const Expression &ix);

} // namespace tavro::cx

#endif
