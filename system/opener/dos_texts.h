#ifndef OPENER_DOS_TEXTS_H
#define OPENER_DOS_TEXTS_H
// The system texts the handler shows, by their DOS number. Numbers without a text give
// a single blank.
#include <exec/types.h>

namespace opener {

CONST_STRPTR DosText(LONG number);

} // namespace opener

#endif
