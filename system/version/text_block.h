#ifndef VERSION_TEXT_BLOCK_H
#define VERSION_TEXT_BLOCK_H
// The built-in texts: records of a big-endian 32-bit id, a 16-bit length and that many
// bytes of NUL-terminated text, back to back after a dummy record of id 0.
#include <exec/types.h>

namespace version {

constexpr ULONG kTextBlockSize = 132;
extern const UBYTE *const VersionTextBlock;

// The built-in text of an id, or "?" when the table has none.
CONST_STRPTR BuiltInText(ULONG id);

} // namespace version

#endif
