#ifndef TAVRO_DOS_HUNK_H
#define TAVRO_DOS_HUNK_H
// The platform's hunk executable format, read into hunks before anything is allocated,
// so a damaged file is refused without touching memory.
#include <exec/types.h>
#include <vector>

namespace tavro::dos {

constexpr ULONG kHunkUnit = 0x3E7, kHunkName = 0x3E8, kHunkCode = 0x3E9, kHunkData = 0x3EA, kHunkBss = 0x3EB,
                kHunkReloc32 = 0x3EC, kHunkSymbol = 0x3F0, kHunkDebug = 0x3F1, kHunkEnd = 0x3F2,
                kHunkHeader = 0x3F3;

// Memory-kind bits in the top of a hunk's size or type word.
constexpr ULONG kHunkFlagChip = 0x40000000, kHunkFlagFast = 0x80000000, kHunkFlagMask = 0xC0000000;

// No executable of ours needs more; a larger figure is a damaged file, not a request.
constexpr ULONG kHunkMaxBytes = 64u << 20;

struct HunkRelocation {
    ULONG target; // the hunk whose address is added
    ULONG offset; // where in this hunk, in bytes
};

struct LoadedHunk {
    ULONG type = 0;        // kHunkCode, kHunkData or kHunkBss
    ULONG memFlags = 0;    // kHunkFlag* bits from the header
    ULONG bytes = 0;       // the hunk's memory size
    std::vector<UBYTE> data; // initial contents (at most bytes long; the rest is zero)
    std::vector<HunkRelocation> relocations;
};

enum class HunkStatus { Ok, NotObject, Damaged };

// True when the bytes begin like a hunk executable.
bool LooksLikeHunkFile(const UBYTE *bytes, size_t size);

HunkStatus ParseHunkFile(const UBYTE *bytes, size_t size, std::vector<LoadedHunk> &hunks);

} // namespace tavro::dos

#endif
