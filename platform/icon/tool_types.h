#ifndef TAVRO_ICON_TOOL_TYPES_H
#define TAVRO_ICON_TOOL_TYPES_H
// Tool-type texts: "NAME=value" entries and '|'-separated value alternatives.
#include <exec/types.h>

namespace tavro::icon {

// The value of the first entry named `name` (case ignored): the text after '=', or the
// empty end of an entry without one; NULL when there is none.
STRPTR FindToolValue(CONST_STRPTR const *toolTypes, CONST_STRPTR name);
// TRUE when one of the alternatives of `typeString` ("no|yes") is `value` (case ignored).
bool MatchValue(CONST_STRPTR typeString, CONST_STRPTR value);

} // namespace tavro::icon

#endif
