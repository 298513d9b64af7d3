#ifndef TAVRO_EXEC_MODULE_DYNAMIC_H
#define TAVRO_EXEC_MODULE_DYNAMIC_H
// The dynamic table of a module or program file, and everything the host loader reads or
// writes through it: string, symbol, hash, version and relocation tables, the call
// tables, init and fini functions. Each must lie in the file's loaded segments, or the
// loader reads or writes wherever a damaged file points it (and takes the whole system
// with it).
#include <exec/types.h>
#include <cstdint>
#include <vector>

namespace tavro {

// One program header of a 32-bit object.
struct ObjectSegment {
    ULONG type, offset, vaddr, filesz, memsz, flags, align;
};

// nullptr when the file's dynamic tables are sound, else what is wrong with them. file
// holds the whole file; its segments were checked against its size already.
const char *CheckDynamicTables(const UBYTE *file, const std::vector<ObjectSegment> &segments);

} // namespace tavro

#endif
