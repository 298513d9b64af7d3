/*
 * Lets a test compare the slots that changed with the slots that should have changed. TakeSnapshot
 * copies the function pointers out of three library interfaces, once before and once after the
 * event under test, and Changed reduces two such copies to the offsets that differ.
 * ExpectedChanges puts the table from PatchedSlots into the same form, a sorted offset list per
 * library, so the two maps can be compared directly. Offsets are bytes from the start of an
 * interface throughout, the unit SlotAt takes.
 */
#ifndef VIDCORE_TESTS_SUPPORT_H
#define VIDCORE_TESTS_SUPPORT_H
// What vidcore's tests share: the platform slots vidcore takes over (the patch table as
// a caller sees it), slot snapshots of the three platform interfaces, and the modules
// the tests install.
#include <system_fixture.h>
#include <interfaces/graphics.h>
#include <interfaces/layers.h>
#include <interfaces/intuition.h>
#include <interfaces/vidcore.h>
#include <vidcore/vidcore_base.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vidcore_test {

struct PatchedSlot {
    const char *library;
    ULONG offset;
    LONG offset68k; // 0: native only
};

// Every platform slot vidcore replaces, with its 68k offset.
inline const std::vector<PatchedSlot> &PatchedSlots() {
    // The rows are not in offset order (188, 480, 116 for intuition), so ExpectedChanges has to
    // sort them. A row entered twice would appear twice there and could not match Changed, which
    // lists an offset once.
    static const std::vector<PatchedSlot> slots = {
        {"intuition.library", 188, -198}, {"intuition.library", 480, -612}, {"intuition.library", 116, -90},
        {"intuition.library", 644, -822},
        {"graphics.library", 204, -222},  {"graphics.library", 448, -588},  {"graphics.library", 704, -942},
        {"graphics.library", 324, -402},  {"graphics.library", 236, -270},  {"graphics.library", 684, -918},
        {"graphics.library", 688, -924},  {"graphics.library", 716, -960},  {"graphics.library", 132, -114},
        {"graphics.library", 120, -96},   {"graphics.library", 144, -132},  {"graphics.library", 76, -30},
        {"graphics.library", 480, -636},  {"graphics.library", 264, -312},  {"graphics.library", 80, -36},
        {"graphics.library", 96, -60},    {"graphics.library", 212, -234},  {"graphics.library", 256, -300},
        {"graphics.library", 508, -678},  {"graphics.library", 232, -264},  {"graphics.library", 276, -330},
        {"graphics.library", 272, -324},  {"graphics.library", 576, -774},  {"graphics.library", 584, -786},
        {"graphics.library", 268, -318},  {"graphics.library", 572, -768},  {"graphics.library", 220, -246},
        {"graphics.library", 176, -180},  {"graphics.library", 672, -900},  {"graphics.library", 640, -852},
        {"graphics.library", 628, -840},  {"graphics.library", 736, -990},  {"graphics.library", 732, -984},
        {"graphics.library", 344, -432},  {"graphics.library", 492, -654},  {"graphics.library", 348, -438},
        {"graphics.library", 384, -492},  {"graphics.library", 388, -498},  {"graphics.library", 676, -906},
        {"graphics.library", 452, 0},     {"graphics.library", 464, 0},     {"graphics.library", 472, 0},
        {"graphics.library", 476, 0},     {"graphics.library", 540, 0},
        {"graphics.library", 804, 0},     {"graphics.library", 800, -1056},
        {"layers.library", 140, -126},    {"layers.library", 176, -180},    {"layers.library", 92, -54},
        {"layers.library", 96, -60},      {"layers.library", 168, -168},    {"layers.library", 100, -66},
        {"layers.library", 88, -48},      {"layers.library", 104, -72},     {"layers.library", 116, -90},
        {"layers.library", 84, -42},      {"layers.library", 184, -192},    {"layers.library", 80, -36},
        {"layers.library", 180, -186},    {"layers.library", 128, -108},    {"layers.library", 132, -114},
        {"layers.library", 228, -258},
    };
    return slots;
}

// A platform library's base and its (shared) "main", opened for the test binary's run.
struct PlatformLibrary {
    Library *base = nullptr;
    Interface *main = nullptr;
    ULONG slots = 0;
};
// The caller owns both references: drop the interface first, then close the library. If either
// step fails, main stays null and slots stays 0, so a loop over the slots does nothing.
inline PlatformLibrary OpenPlatform(const char *name) {
    PlatformLibrary p;
    p.base = IExec->OpenLibrary(name, 0);
    if (p.base) p.main = IExec->GetInterface(p.base, "main", 1, nullptr);
    // Bytes past the first slot's offset, at four bytes a pointer: 100 bytes make 25 slots.
    if (p.main) p.slots = (p.main->Data.PositiveSize - IFACE_SLOT_OFFSET(0)) / 4;
    return p;
}
// Returns a reference into the live interface, so assigning to it would patch the slot. The offset
// must lie below the interface's PositiveSize.
inline APTR &SlotAt(Interface *iface, ULONG offset) {
    return *reinterpret_cast<APTR *>(reinterpret_cast<UBYTE *>(iface) + offset);
}

// Every slot of the three libraries vidcore patches, by library and offset.
using Snapshot = std::map<std::string, std::map<ULONG, APTR>>;
inline Snapshot TakeSnapshot() {
    Snapshot s;
    for (const char *name : {"graphics.library", "layers.library", "intuition.library"}) {
        PlatformLibrary p = OpenPlatform(name);
        // Starts at 4 because the first four slots are the interface's own Obtain, Release,
        // Expunge and Clone.
        for (ULONG k = 4; k < p.slots; k++) s[name][IFACE_SLOT_OFFSET(k)] = SlotAt(p.main, IFACE_SLOT_OFFSET(k));
        IExec->DropInterface(p.main);
        IExec->CloseLibrary(p.base);
    }
    return s;
}
// The offsets whose slots differ between two snapshots, per library.
inline std::map<std::string, std::vector<ULONG>> Changed(const Snapshot &before, const Snapshot &after) {
    // A library gets a key here when its first difference is found, so an unchanged library is
    // absent rather than present with an empty list. The at() calls throw if the earlier snapshot
    // lacks a library or offset that the later one has.
    std::map<std::string, std::vector<ULONG>> out;
    for (const auto &[lib, slots] : after)
        for (const auto &[offset, fn] : slots)
            if (before.at(lib).at(offset) != fn) out[lib].push_back(offset);
    return out;
}
inline std::map<std::string, std::vector<ULONG>> ExpectedChanges(bool withIntuition = true) {
    std::map<std::string, std::vector<ULONG>> out;
    for (const PatchedSlot &p : PatchedSlots())
        if (withIntuition || std::string(p.library) != "intuition.library") out[p.library].push_back(p.offset);
    // Changed walks a std::map and so yields ascending offsets; sorting gives this side the same
    // order.
    for (auto &[lib, offsets] : out) std::sort(offsets.begin(), offsets.end());
    return out;
}

// Forbid keeps other tasks from altering the library list during the search. The pointer carries
// no open count, so it stays valid just as long as something else keeps the library loaded. Null
// means the library is not in the list.
inline VidcoreBase *FindVidcore() {
    IExec->Forbid();
    auto *base = reinterpret_cast<VidcoreBase *>(IExec->FindName(&SysBase->LibList, VIDCORE_NAME));
    IExec->Permit();
    return base;
}

} // namespace vidcore_test

#endif
