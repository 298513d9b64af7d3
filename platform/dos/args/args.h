#ifndef TAVRO_DOS_ARGS_H
#define TAVRO_DOS_ARGS_H
// Reading a program's tool types against its argument template, for the platform parts
// that start programs from the desktop (the icon and application libraries).
#include <dos/rdargs.h>

namespace tavro::dos {

// Each tool type "KEYWORD" or "KEYWORD=value" is read as that keyword of the template
// (through ReadArgs, so the results and FreeArgs are as for a command line). Tool types
// that begin with "(" (switched off) and ones that name no keyword are passed over.
// toolTypes ends with NULL.
struct RDArgs *ReadToolTypeArgs(CONST_STRPTR tmpl, LONG *array, const char *const *toolTypes);

} // namespace tavro::dos

#endif
