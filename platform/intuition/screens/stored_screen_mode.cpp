// The desktop's stored screen mode: the screen-mode settings "ENV:Sys/screenmode.prefs",
// an IFF FORM PREF whose SCRM chunk holds four reserved words, the display ID (u32),
// width, height, depth and control (u16 each; control bit 0 = autoscroll). Every length
// in the file is checked against the file before it is used.
#include "../windows/window_system.h"
#include "../../core/paths.h"
#include <fstream>
#include <vector>

namespace tavro::intuition {
namespace {

constexpr char kSettingsFile[] = "ENV:Sys/screenmode.prefs";
constexpr size_t kLargestFile = 4096;
constexpr size_t kChunkHeader = 8, kFormHeader = 12, kModeChunkSize = 28;
constexpr ULONG kControlAutoScroll = 1;

ULONG Long(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }
UWORD Word(const UBYTE *p) { return UWORD(p[0] << 8 | p[1]); }
bool Is(const UBYTE *p, const char *id) { return p[0] == id[0] && p[1] == id[1] && p[2] == id[2] && p[3] == id[3]; }

} // namespace

bool ReadStoredScreenMode(StoredScreenMode *mode) {
    std::ifstream in(ResolvePath(kSettingsFile), std::ios::binary);
    if (!in) return false;
    std::vector<UBYTE> file(kLargestFile + 1);
    in.read(reinterpret_cast<char *>(file.data()), std::streamsize(file.size()));
    const size_t size = size_t(in.gcount());
    if (size < kFormHeader || size > kLargestFile || !Is(&file[0], "FORM") || !Is(&file[8], "PREF")) return false;
    // The FORM's own length may not reach past the file.
    const uint64_t formEnd = uint64_t(Long(&file[4])) + kChunkHeader;
    const size_t end = formEnd < size ? size_t(formEnd) : size;
    for (size_t at = kFormHeader; at + kChunkHeader <= end;) {
        const uint64_t length = Long(&file[at + 4]);
        if (at + kChunkHeader + length > end) return false;
        const UBYTE *data = &file[at + kChunkHeader];
        if (Is(&file[at], "SCRM")) {
            if (length < kModeChunkSize) return false;
            mode->displayID = Long(data + 16);
            mode->width = Word(data + 20);
            mode->height = Word(data + 22);
            mode->depth = Word(data + 24);
            mode->autoScroll = (Word(data + 26) & kControlAutoScroll) != 0;
            return true;
        }
        at += kChunkHeader + size_t(length) + (length & 1);
    }
    return false;
}

} // namespace tavro::intuition
