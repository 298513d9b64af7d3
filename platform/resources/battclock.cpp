// The battery clock stand-in. Its setting lives in SYS:Prefs/BattClock as the seconds last
// written and the host time of that write, so the clock runs on between boots as a
// battery-backed one does. Without the file it reads the host's time.
#include <resources/battclock.h>
#include "../core/paths.h"
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include "../timer/clock.h"
#include <tavro/vectors.h>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace tavro {
namespace {

constexpr char kLogName[] = "battclock";
std::mutex gLock;

std::string SettingFile() { return ResolvePath("SYS:Prefs/BattClock"); }

ULONG HostSeconds() { return ULONG(UQUAD(time(nullptr)) - kHostEpochToSystemEpoch); }

ULONG ReadBattClock(BattClockIFace *) {
    std::lock_guard<std::mutex> g(gLock);
    ULONG now = HostSeconds();
    FILE *f = fopen(SettingFile().c_str(), "r");
    if (!f) return now;
    unsigned long set = 0, at = 0;
    bool ok = fscanf(f, "%lu %lu", &set, &at) == 2;
    fclose(f);
    if (!ok) {
        KernelLog("battclock: %s is damaged; the clock reads the host's time\n", SettingFile().c_str());
        return now;
    }
    return ULONG(set + (now > at ? now - at : 0));
}

// Replaced whole or not at all.
void Store(ULONG seconds) {
    std::string file = SettingFile(), temp = file + ".new";
    FILE *f = fopen(temp.c_str(), "w");
    if (!f) {
        KernelLog("battclock: cannot write %s\n", file.c_str());
        return;
    }
    bool ok = fprintf(f, "%lu %lu\n", (unsigned long)seconds, (unsigned long)HostSeconds()) > 0;
    if (fclose(f) == 0 && ok) rename(temp.c_str(), file.c_str());
}

void WriteBattClock(BattClockIFace *, ULONG seconds) {
    std::lock_guard<std::mutex> g(gLock);
    Store(seconds);
}

void ResetBattClock(BattClockIFace *) {
    std::lock_guard<std::mutex> g(gLock);
    Store(0);
}

Library *Create() {
    static const APTR *const vector =
        frame::MainVector<BattClockIFace, 7, kLogName, frame::Counting::Kernel,
                          TAVRO_SLOT(BattClockIFace, ResetBattClock, ResetBattClock),
                          TAVRO_SLOT(BattClockIFace, ReadBattClock, ReadBattClock),
                          TAVRO_SLOT(BattClockIFace, WriteBattClock, WriteBattClock)>;
    PlatformLibrarySpec spec = LibrarySpec(BATTCLOCKNAME, 53, 1, "battclock.resource 53.1 (27.12.2026)",
                                           sizeof(Library), NT_RESOURCE, vector);
    return MakePlatformLibrary(spec);
}

} // namespace

void RegisterBattClockResource() { RegisterBuiltinLibrary(BATTCLOCKNAME, Create); }

} // namespace tavro
