// What a register access of a device model costs through the platform's seam: byte reads
// of an I/O port through the "pci" interface (a floppy card's data port), 32-bit reads of
// a memory window, and string reads of one port (a disk's PIO data port), beside the
// model's own register callback called directly, measured in the same run. A model event
// waits far ahead, as on a machine with a card that polls its media. Prints nanoseconds
// an access, on the wall and of processor time.
//
//   hw_register_access_bench [virtual] [log]   (virtual: on the virtual clock; log: with
//                                                the frame's access log kept)
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <interfaces/expansion.h>
#include <tavro/host.h>
#include <tavro/hw.h>
#include <tavro/hw_registers.h>
#include <tavro/library_interface.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

struct ExecIFace *IExec = nullptr;

namespace {

using namespace tavro::hw;

// Byte registers in I/O space (a data port that steps through memory, a status port) and
// 32-bit registers in a memory window.
class BenchChip : public RegisterModel {
public:
    BenchChip() : RegisterModel("benchchip") {
        DeclareBank(0, 0, 256, 1, REGF_ACTION);
        DeclareBank(1, 0, 64, 4);
        FunctionSpec spec;
        spec.device = 9;
        spec.vendor = 0x1234;
        spec.deviceId = 0x5678;
        spec.bars[0] = BarSpec::Io(256);
        spec.bars[1] = BarSpec::Registers(256);
        fn_ = AddPciFunction(spec, this);
        far_ = After(3600ull * 1000000, [] {});
    }
    ~BenchChip() override {
        Cancel(far_);
        if (fn_) RemovePciFunction(fn_);
    }
    PciFunction *Pci() const { return fn_; }
    ULONG Call(ULONG reg) { return ReadRegister(0, reg, 1); }

protected:
    ULONG OnRead(int window, ULONG reg, bool whole) override {
        if (window == 1) return regs_[reg / 4 % 64];
        if (reg == 0 && whole) return memory_[at_++ % sizeof memory_];
        return reg == 0 ? memory_[at_ % sizeof memory_] : 0x5A;
    }
    void OnWrite(int window, ULONG reg, ULONG value, ULONG) override {
        if (window == 1) regs_[reg / 4 % 64] = value;
        else if (reg == 0) memory_[at_++ % sizeof memory_] = UBYTE(value);
    }

private:
    PciFunction *fn_ = nullptr;
    EventId far_ = 0;
    UBYTE memory_[4096] = {};
    ULONG at_ = 0;
    ULONG regs_[64] = {};
};

double Now(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Figure {
    double wallNs, cpuNs;
};

template <typename Work> Figure PerAccess(ULONG accesses, Work work) {
    const double wall = Now(CLOCK_MONOTONIC), cpu = Now(CLOCK_PROCESS_CPUTIME_ID);
    work();
    return {1e9 * (Now(CLOCK_MONOTONIC) - wall) / accesses, 1e9 * (Now(CLOCK_PROCESS_CPUTIME_ID) - cpu) / accesses};
}

} // namespace

int main(int argc, char **argv) {
    bool virtualClock = false, log = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "virtual") == 0) virtualClock = true;
        else if (std::strcmp(argv[i], "log") == 0) log = true;
        else {
            std::fprintf(stderr, "usage: hw_register_access_bench [virtual] [log]\n");
            return 1;
        }
    }
    const std::string root = tavro::MakeBenchTree("hw_register_access_bench");
    if (root.empty()) return 1;
    tavro::BootOptions options;
    options.root = root.c_str();
    options.virtualClock = virtualClock;
    IExec = tavro::Boot(options);
    SetAccessLog(log);
    tavro::LibraryInterface<PCIIFace> pci("expansion.library", 50, "pci");
    if (!pci) {
        std::fprintf(stderr, "hw_register_access_bench: no pci interface\n");
        return 1;
    }
    BenchChip chip;
    const ULONG io = chip.Pci()->BarAddress(0);
    auto *mem = reinterpret_cast<volatile ULONG *>(uintptr_t(chip.Pci()->BarAddress(1)));
    constexpr ULONG kReads = 100000, kWords = 256, kStrings = 400;
    ULONG sum = 0;
    const Figure callback = PerAccess(kReads, [&] {
        for (ULONG i = 0; i < kReads; i++) sum += chip.Call(0);
    });
    const Figure inByte = PerAccess(kReads, [&] {
        for (ULONG i = 0; i < kReads; i++) sum += pci->InByte(io);
    });
    const Figure status = PerAccess(kReads, [&] {
        for (ULONG i = 0; i < kReads; i++) sum += pci->InByte(io + 8);
    });
    const Figure read32 = PerAccess(kReads, [&] {
        for (ULONG i = 0; i < kReads; i++) sum += HwRead32Rev(const_cast<ULONG *>(mem + (i & 15)), HWB_EIEIO);
    });
    std::vector<ULONG> words(kWords / 2);
    const Figure strings = PerAccess(kStrings * kWords / 2, [&] {
        for (ULONG i = 0; i < kStrings; i++) pci->InLongs(io, words.data(), kWords / 2);
    });
    const struct {
        const char *name;
        Figure f;
    } rows[] = {{"model callback alone (reference)", callback},
                {"InByte of the data port", inByte},
                {"InByte of a status port", status},
                {"HwRead32Rev of a memory window", read32},
                {"InLongs of 128, per transfer", strings}};
    std::printf("register reads through the seam, %s clock, access log %s\n", virtualClock ? "virtual" : "real-time",
                log ? "kept" : "off");
    for (const auto &r : rows)
        std::printf("%-34s %9.0f ns on the wall %9.0f ns of processor time  %6.1fx the reference\n", r.name,
                    r.f.wallNs, r.f.cpuNs, r.f.wallNs / callback.wallNs);
    if (sum == 0x12345678) std::printf("\n");
    return 0;
}
