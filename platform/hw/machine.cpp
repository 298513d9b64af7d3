// The machine the system runs on, as the expansion library's machine query reports it.
#include <tavro/hw.h>
#include <expansion/machine.h>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tavro::hw {
namespace {

// A PCI desktop board without quirks of its own; tests and TAVRO_MACHINE choose others.
constexpr ULONG kDefaultKind = MACHINETYPE_PCI_BOARD_D;
constexpr const char *kDefaultName = "Tavro PCI machine";

struct Machine {
    std::mutex lock;
    ULONG kind = kDefaultKind;
    char name[64] = {};
    bool loaded = false;
};

Machine &M() {
    static Machine *m = new Machine();
    return *m;
}

void LoadLocked(Machine &m) {
    if (m.loaded) return;
    m.loaded = true;
    strncpy(m.name, kDefaultName, sizeof m.name - 1);
    if (const char *k = getenv("TAVRO_MACHINE"); k && *k) m.kind = ULONG(strtoul(k, nullptr, 0));
    if (const char *n = getenv("TAVRO_MACHINE_NAME"); n && *n) {
        memset(m.name, 0, sizeof m.name);
        strncpy(m.name, n, sizeof m.name - 1);
    }
}

} // namespace

void SetMachine(ULONG kind, const char *name) {
    Machine &m = M();
    std::lock_guard<std::mutex> g(m.lock);
    LoadLocked(m);
    m.kind = kind;
    memset(m.name, 0, sizeof m.name);
    strncpy(m.name, name ? name : "", sizeof m.name - 1);
}

ULONG MachineKind() {
    Machine &m = M();
    std::lock_guard<std::mutex> g(m.lock);
    LoadLocked(m);
    return m.kind;
}

std::string MachineName() {
    Machine &m = M();
    std::lock_guard<std::mutex> g(m.lock);
    LoadLocked(m);
    return m.name;
}

// The name stays at one place for the whole run, so the query can hand out its address.
const char *MachineNameText() {
    Machine &m = M();
    std::lock_guard<std::mutex> g(m.lock);
    LoadLocked(m);
    return m.name;
}

} // namespace tavro::hw
