#ifndef TAVRO_DOS_HUNK_H
#define TAVRO_DOS_HUNK_H
// The platform's hunk executable format, read into hunks before anything is allocated,
// so a damaged file is refused without touching memory.
#include <dos/doshunks.h>
#include <exec/types.h>
#include <vector>

namespace tavro::dos {

// The memory-kind bits in the top of a hunk's size or type word.
constexpr ULONG kHunkFlagMask = HUNKF_CHIP | HUNKF_FAST;

// No executable of ours needs more; a larger figure is a damaged file, not a request.
constexpr ULONG kHunkMaxBytes = 64u << 20;

struct HunkRelocation {
    ULONG target; // the hunk whose address is added
    ULONG offset; // where in this hunk, in bytes
};

struct LoadedHunk {
    ULONG type = 0;        // HUNK_CODE, HUNK_DATA or HUNK_BSS
    ULONG memFlags = 0;    // HUNKF_CHIP and HUNKF_FAST from the header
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
