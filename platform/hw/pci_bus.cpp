// The PCI bus model: functions by bus, device and function, each with a 256-byte
// configuration space. The bus plays the firmware too: at power-on it gives every base
// address register an aperture (reserved address space routed to the model, or plain
// memory) and every function an interrupt number. Apertures stay where the firmware put
// them; a driver's later writes to a base address register are kept for read-back only.
#include "frame.h"
#include "../exec/kernel.h"
#include <cstdio>
#include <cstring>
#include <set>
#include <sys/mman.h>
#include <unistd.h>

namespace tavro::hw {

// Goes up when a function comes or goes and when the bus stores configuration bytes, so an answer
// worked out from the old state can be recognised as stale. The release order makes those changes
// visible to a thread that acquires the new count.
std::atomic<ULONG> detail::gDecodeChanges{0};

struct BusAccess;

namespace detail {
namespace {

struct Aperture {
    uintptr_t base = 0;
    ULONG size = 0;  // as the register decodes it
    // Stays 0 where the bus mapped nothing itself (I/O ports, registers at a fixed address);
    // Destroy unmaps only where it is set.
    ULONG span = 0;  // address space mapped for it
    bool plain = false;
};

struct FunctionRecord {
    PciFunction *fn = nullptr;
    FunctionSpec spec;
    UBYTE config[PCI_CONFIG_SIZE] = {};
    UBYTE writable[PCI_CONFIG_SIZE] = {}; // bits a configuration write may change
    Aperture bars[6];
    Aperture rom;
    std::vector<UBYTE> romImage;          // the ROM's contents, padded to its size
    bool present = true;
    ULONG refs = 1;                       // the bus's own, plus one per find
    // Shared and exclusive locks exclude each other, so sharedLocks is 0 whenever exclusiveLock is
    // set.
    ULONG sharedLocks = 0;
    bool exclusiveLock = false;
    // The ROM shown over plain memory while it is enabled, and what it covered.
    bool romShown = false;
    uintptr_t romAt = 0;
    std::vector<UBYTE> covered;
};

constexpr ULONG kFirstInterrupt = 64;
constexpr ULONG kFirstIoPort = 0x1000;
constexpr ULONG kIoSpaceEnd = 0x10000;

// The key's order makes a walk of the map go by bus, then device, then function, which is the
// order FindFunction counts its matches in. Function 1:2.3 has the key 0x10203.
std::map<ULONG, FunctionRecord *> gFunctions; // by bus << 16 | device << 8 | function
std::set<const void *> gHandles;              // every PciFunction not yet deleted
ULONG gNextInterrupt = kFirstInterrupt;
ULONG gNextIoPort = kFirstIoPort;
PciFunction *gHostBridge = nullptr;

ULONG Key(UBYTE bus, UBYTE device, UBYTE function) { return ULONG(bus) << 16 | ULONG(device) << 8 | function; }

std::string Address(const FunctionRecord &r) {
    char buf[32];
    snprintf(buf, sizeof buf, "pci %u:%u.%u", r.spec.bus, r.spec.device, r.spec.function);
    return buf;
}

void Put(UBYTE *c, ULONG offset, unsigned width, ULONG value) {
    for (unsigned b = 0; b < width; b++) c[offset + b] = UBYTE(value >> (8 * b));
}
ULONG Get(const UBYTE *c, ULONG offset, unsigned width) {
    ULONG v = 0;
    for (unsigned b = 0; b < width; b++) v |= ULONG(c[offset + b]) << (8 * b);
    return v;
}

bool PowerOfTwo(ULONG v) { return v && !(v & (v - 1)); }

std::string CheckSpec(const FunctionSpec &s) {
    if (s.device >= 32 || s.function >= 8) return "device numbers run 0-31 and function numbers 0-7";
    if (s.headerType != PCI_HEADER_TYPE_NORMAL && s.headerType != PCI_HEADER_TYPE_BRIDGE)
        return "header type must be 0 (device) or 1 (bridge)";
    int bars = s.headerType == PCI_HEADER_TYPE_BRIDGE ? 2 : 6;
    for (int i = 0; i < 6; i++) {
        const BarSpec &b = s.bars[i];
        if (b.kind == BarSpec::Kind::None) continue;
        if (i >= bars) return "a bridge has two base address registers";
        if (!PowerOfTwo(b.size)) return "BAR " + std::to_string(i) + ": the size must be a power of two";
        if (b.kind == BarSpec::Kind::Memory && (b.size < 16 || b.size > 0x40000000))
            return "BAR " + std::to_string(i) + ": memory ranges are 16 bytes to 1 GiB";
        if (b.kind == BarSpec::Kind::Io && (b.size < 4 || b.size > 256))
            return "BAR " + std::to_string(i) + ": I/O ranges are 4 to 256 ports";
        if (b.kind == BarSpec::Kind::Io && !b.registers)
            return "BAR " + std::to_string(i) + ": an I/O range is always registers";
        // Fitted memory is mapped repeatedly to fill the aperture, so it has to divide it: 192 KiB
        // in 1 MiB is refused, since five copies leave 64 KiB over. Zero means the whole aperture
        // is fitted.
        if (b.kind == BarSpec::Kind::Memory && !b.registers && b.fitted &&
            (b.fitted % 65536 || b.fitted > b.size || b.size % b.fitted))
            return "BAR " + std::to_string(i) + ": fitted memory comes in 64 KiB units that divide the aperture";
        if (b.address && (b.address & (b.size - 1))) return "BAR " + std::to_string(i) + ": the address must be aligned";
        // Plain memory gets its pages from MapAperture, which picks the address itself. Registers
        // at a fixed address need only a window.
        if (b.address && b.kind == BarSpec::Kind::Memory && !b.registers)
            return "BAR " + std::to_string(i) + ": plain memory cannot be placed at a fixed address";
    }
    if (s.rom.size() > 0x1000000) return "the ROM is larger than 16 MiB";
    return "";
}

ULONG RomBarSize(size_t bytes) {
    // Starts at 2 KiB, the smallest ROM a register can describe, and doubles: 3000 bytes give
    // 4096, exactly 2048 stay 2048.
    ULONG size = 2048;
    while (size < bytes) size <<= 1;
    return size;
}

// Which bits of each configuration byte a write may change.
void SetWritable(FunctionRecord &r) {
    UBYTE *w = r.writable;
    w[PCI_COMMAND] = 0xFF;
    // Only bits 8 to 10 of the command's upper byte can change, so writing 0xFFFF to it reads back
    // as 0x07FF. The status register after it gets no writable bits.
    w[PCI_COMMAND + 1] = 0x07;
    w[PCI_CACHE_LINE_SIZE] = 0xFF;
    w[PCI_LATENCY_TIMER] = 0xFF;
    w[PCI_INTERRUPT_LINE] = 0xFF;
    for (int i = 0; i < 6; i++) {
        const BarSpec &b = r.spec.bars[i];
        if (b.kind == BarSpec::Kind::None) continue;
        // This mask is what makes sizing work. After all ones are written to a 1 MiB prefetchable
        // memory register, the address bits read 0xFFF00000 and the untouched type bits add 8,
        // giving 0xFFF00008; the lowest set address bit is the size.
        ULONG mask = ~(b.size - 1) & (b.kind == BarSpec::Kind::Io ? PCI_BASE_ADDRESS_IO_MASK : PCI_BASE_ADDRESS_MEM_MASK);
        Put(w, PCI_BASE_ADDRESS_0 + 4 * i, 4, mask);
    }
    ULONG romReg = r.spec.headerType == PCI_HEADER_TYPE_BRIDGE ? PCI_ROM_ADDRESS_BRIDGE : PCI_ROM_ADDRESS;
    // The enable bit must be writable beside the address bits, as UpdateRom acts on it.
    if (r.rom.size) Put(w, romReg, 4, (~(r.rom.size - 1) & PCI_ROM_ADDRESS_MASK) | PCI_ROM_ADDRESS_ENABLE);
    if (r.spec.headerType == PCI_HEADER_TYPE_BRIDGE) {
        // A bridge's bus numbers start right behind its two base address registers, so this range
        // does not touch the masks set above.
        for (ULONG o = PCI_PRIMARY_BUS; o < 0x30; o++) w[o] = 0xFF; // bus numbers, windows
        w[0x1E] = w[0x1F] = 0; // secondary status
    }
    for (ULONG o = 0x40; o < PCI_CONFIG_SIZE; o++) w[o] = 0xFF;
}

// The plain-memory region [base, base + size) of some function, or NULL.
const Aperture *PlainRegion(uintptr_t address, ULONG length) {
    for (auto &[key, r] : gFunctions) {
        for (const Aperture *a : {&r->bars[0], &r->bars[1], &r->bars[2], &r->bars[3], &r->bars[4], &r->bars[5], &r->rom}) {
            if (!a->plain || !a->base) continue;
            // The whole range has to lie in one aperture. The sums are taken in 64 bits because a
            // range near the top of a 32-bit space would otherwise wrap to a small end address and
            // pass.
            if (address >= a->base && UQUAD(address) + length <= UQUAD(a->base) + a->size) return a;
        }
    }
    return nullptr;
}

void HideRom(FunctionRecord &r) {
    if (!r.romShown) return;
    // What was written there while the ROM was shown is lost: the bytes saved by UpdateRom replace
    // it.
    memcpy(reinterpret_cast<void *>(r.romAt), r.covered.data(), r.covered.size());
    r.romShown = false;
    r.covered.clear();
}

// The ROM decodes at its register's address while the enable bit is set. Over plain
// memory (its own aperture, or a memory BAR the driver moved out of its way) it shows by
// taking the place of what was there, which comes back when it stops decoding there.
void UpdateRom(FunctionRecord &r) {
    if (!r.rom.size) return;
    ULONG reg = Get(r.config, r.spec.headerType == PCI_HEADER_TYPE_BRIDGE ? PCI_ROM_ADDRESS_BRIDGE : PCI_ROM_ADDRESS, 4);
    bool enabled = reg & PCI_ROM_ADDRESS_ENABLE;
    uintptr_t at = reg & PCI_ROM_ADDRESS_MASK & ~(r.rom.size - 1);
    // A shown ROM is taken away before it appears elsewhere, so that the old place gets its bytes
    // back before covered is filled again.
    if (r.romShown && (!enabled || at != r.romAt)) HideRom(r);
    // A ROM already shown at this address must not be copied in again: covered would then save the
    // ROM's own bytes and the memory beneath would be lost.
    if (!enabled || r.romShown) return;
    // The ROM's own aperture counts as plain memory too, so enabling it at the address the
    // firmware gave succeeds without any memory BAR.
    if (!PlainRegion(at, r.rom.size)) {
        char text[96];
        snprintf(text, sizeof text, "ROM enabled at 0x%08lx, where no memory answers", (unsigned long)at);
        LogNote(Address(r), text);
        return;
    }
    auto *p = reinterpret_cast<UBYTE *>(at);
    r.covered.assign(p, p + r.rom.size);
    memcpy(p, r.romImage.data(), r.rom.size);
    r.romShown = true;
    r.romAt = at;
}

// Declared ahead because the bodies of Record and Destroy need BusAccess, which has to stand
// outside this unnamed namespace to be the friend PciFunction names.
FunctionRecord *Record(const PciFunction *fn);

void Destroy(FunctionRecord *r);

bool MatchClass(const FunctionRecord &r, const FindQuery &q) {
    // The four bytes hold the revision lowest and the class above it: 0x01018A06 gives class
    // 0x01018A. Both sides are masked, so a query with mask 0xFFFF00 ignores the programming
    // interface.
    ULONG cls = Get(r.config, PCI_REVISION_ID, 4) >> 8;
    return (cls & q.classMask) == (q.classCode & q.classMask);
}

} // namespace
} // namespace detail

// Friend of PciFunction.
struct BusAccess {
    // Handle and record point at each other: state_ is set here, the record's fn by the caller.
    // Destroy deletes the two together.
    static PciFunction *Make(detail::FunctionRecord *r) {
        auto *fn = new PciFunction();
        fn->bus_ = r->spec.bus;
        fn->device_ = r->spec.device;
        fn->function_ = r->spec.function;
        fn->state_ = r;
        return fn;
    }
    static void Delete(PciFunction *fn) { delete fn; }
    static detail::FunctionRecord *State(const PciFunction *fn) {
        return static_cast<detail::FunctionRecord *>(fn->state_);
    }
    static void SetInterrupt(PciFunction *fn, ULONG n) { fn->interrupt_ = n; }
    static void SetModel(PciFunction *fn, Model *m) { fn->model_ = m; }
};

namespace detail {
namespace {

FunctionRecord *Record(const PciFunction *fn) { return fn ? BusAccess::State(fn) : nullptr; }

void Destroy(FunctionRecord *r) {
    // Must come before the unmapping below, since it writes the covered bytes back, possibly into
    // this function's own aperture.
    HideRom(*r);
    RemoveWindowsOfFunction(r->fn);
    for (Aperture &a : r->bars)
        if (a.span) UnmapAperture(a.base, a.span);
    if (r->rom.span) UnmapAperture(r->rom.base, r->rom.span);
    // The handle leaves the set before its memory is freed, so IsLiveHandle does not vouch for a
    // deleted function.
    gHandles.erase(r->fn);
    BusAccess::Delete(r->fn);
    delete r;
    gDecodeChanges.fetch_add(1, std::memory_order_release); // a new function may come at its address
}

} // namespace

PciFunction *FindFunction(const FindQuery &q) {
    Scope s;
    ULONG index = 0;
    for (auto &[key, r] : gFunctions) {
        if (!r->present) continue;
        if (q.vendor && Get(r->config, PCI_VENDOR_ID, 2) != q.vendorId) continue;
        if (q.device && Get(r->config, PCI_DEVICE_ID, 2) != q.deviceId) continue;
        if (q.cls && !MatchClass(*r, q)) continue;
        // Only functions that passed the filters above are counted, so index 0 gives the first
        // match and index 1 the second.
        if (index++ != q.index) continue;
        // The caller now owns a reference and gives it back with ReleaseFunction. Until then the
        // handle stays valid even if the function is removed from the bus.
        r->refs++;
        return r->fn;
    }
    return nullptr;
}

void ReleaseFunction(PciFunction *fn) {
    Scope s;
    FunctionRecord *r = Record(fn);
    if (!r || r->refs == 0) return;
    // The count can reach 0 only after RemovePciFunction has given up the bus's own reference,
    // provided finds and releases are paired.
    if (--r->refs == 0) Destroy(r);
}

bool IsLiveHandle(const void *handle) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    // Compares the pointer without following it, so it can be asked about one whose function is
    // already deleted. FunctionPresent does follow it and needs a live handle.
    return gHandles.count(handle) != 0;
}

bool FunctionPresent(const PciFunction *fn) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    FunctionRecord *r = Record(fn);
    return r && r->present;
}

ULONG ConfigRead(PciFunction *fn, ULONG offset, unsigned width) {
    Scope s;
    FunctionRecord *r = Record(fn);
    // All ones is what a PCI read returns when no device answers: 0xFF for a byte, 0xFFFF for a
    // word. Four bytes are treated apart because shifting a 32-bit value by 32 is undefined.
    ULONG allOnes = width >= 4 ? 0xFFFFFFFFu : (1UL << (8 * width)) - 1;
    if (!r || !r->present) return allOnes;
    if (offset >= PCI_CONFIG_SIZE || offset % width) {
        LogNote(Address(*r), "configuration read at " + std::to_string(offset) + " of " + std::to_string(width) +
                                 " bytes is not aligned or out of range");
        return allOnes;
    }
    ULONG v;
    Model *m = fn->GetModel();
    // The model is asked first; when it declines, the stored bytes answer. The log entry is made
    // afterwards so that it holds the value the driver really gets.
    if (!m || !m->ConfigRead(*fn, offset, width, v)) v = Get(r->config, offset, width);
    LogEntry e;
    e.kind = LogEntry::Kind::ConfigRead;
    e.model = Address(*r);
    e.offset = offset;
    e.width = UBYTE(width);
    e.value = v;
    Log(std::move(e));
    return v;
}

void ConfigWrite(PciFunction *fn, ULONG offset, unsigned width, ULONG value) {
    Scope s;
    FunctionRecord *r = Record(fn);
    if (!r || !r->present) return;
    if (offset >= PCI_CONFIG_SIZE || offset % width) {
        LogNote(Address(*r), "configuration write at " + std::to_string(offset) + " of " + std::to_string(width) +
                                 " bytes is not aligned or out of range");
        return;
    }
    LogEntry e;
    e.kind = LogEntry::Kind::ConfigWrite;
    e.model = Address(*r);
    e.offset = offset;
    e.width = UBYTE(width);
    e.value = value;
    Log(std::move(e));
    Model *m = fn->GetModel();
    // A model that returns true has dealt with the write itself: the stored bytes, the decode
    // counter and the ROM are then left as they are.
    if (m && m->ConfigWrite(*fn, offset, width, value)) return;
    for (unsigned b = 0; b < width; b++) {
        UBYTE mask = r->writable[offset + b], byte = UBYTE(value >> (8 * b));
        // Read-only bits keep their value and writable ones take the new one: 0xFF written over
        // 0x01 with mask 0x07 leaves 0x07.
        r->config[offset + b] = UBYTE((r->config[offset + b] & ~mask) | (byte & mask));
    }
    gDecodeChanges.fetch_add(1, std::memory_order_release);
    ULONG romReg = r->spec.headerType == PCI_HEADER_TYPE_BRIDGE ? PCI_ROM_ADDRESS_BRIDGE : PCI_ROM_ADDRESS;
    // True when the write touches any of the register's four bytes. With the register at 0x30, a
    // byte at 0x33 counts, while a word at 0x2E ends just before it and does not.
    if (offset < romReg + 4 && offset + width > romReg) UpdateRom(*r);
}

bool LockFunction(PciFunction *fn, ULONG mode) {
    Scope s;
    FunctionRecord *r = Record(fn);
    if (!r || !r->present) return false;
    if (mode == PCI_LOCK_EXCLUSIVE) {
        // An exclusive lock needs the function free of both kinds; a shared one below is refused
        // only by an exclusive holder. Neither waits: the caller gets false and may try again.
        if (r->exclusiveLock || r->sharedLocks) return false;
        r->exclusiveLock = true;
        return true;
    }
    if (mode == PCI_LOCK_SHARED) {
        if (r->exclusiveLock) return false;
        r->sharedLocks++;
        return true;
    }
    return false;
}

void UnlockFunction(PciFunction *fn) {
    Scope s;
    FunctionRecord *r = Record(fn);
    if (!r) return;
    // The lock's mode need not be passed, because only one kind can be held at a time. With none
    // held this does nothing.
    if (r->exclusiveLock) r->exclusiveLock = false;
    else if (r->sharedLocks) r->sharedLocks--;
}

bool DecodeOn(const PciFunction *fn, Space space) {
    FunctionRecord *r = Record(fn);
    if (!r || !r->present) return false;
    ULONG cmd = Get(r->config, PCI_COMMAND, 2);
    // The command register gates only I/O and memory; any other space decodes as long as the
    // function is present.
    return space == Space::Io ? (cmd & PCI_COMMAND_IO) : space == Space::Memory ? (cmd & PCI_COMMAND_MEMORY) : true;
}

bool BusMaster(const PciFunction *fn) {
    FunctionRecord *r = Record(fn);
    return r && r->present && (Get(r->config, PCI_COMMAND, 2) & PCI_COMMAND_MASTER);
}

bool InPlainAperture(uintptr_t address, ULONG length) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    // A length of 0 is asked as one byte, so that the address itself still has to lie inside an
    // aperture.
    return PlainRegion(address, length ? length : 1) != nullptr;
}

void DetachFunctionsOf(Model *m) {
    Scope s;
    for (auto &[key, r] : gFunctions) {
        if (r->fn->GetModel() != m) continue;
        // The function stays on the bus without its model: configuration accesses are then
        // answered from the stored bytes alone.
        BusAccess::SetModel(r->fn, nullptr);
        FrameAccess::ForgetFunction(*m, r->fn);
    }
}

uintptr_t MapAperture(ULONG size, bool plain, ULONG fitted, ULONG &span) {
    // Whole 64 KiB units, aligned to the size, so that fitted memory can repeat.
    span = size < 65536 ? 65536 : size;
    // Twice the span is reserved because mmap aligns only to pages; an aligned piece of the full
    // span must lie somewhere inside. PROT_NONE makes a direct access to a register range fault
    // instead of finding memory.
    void *p = mmap(nullptr, size_t(span) * 2, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return 0;
    uintptr_t start = reinterpret_cast<uintptr_t>(p);
    // Rounds up to the next multiple of the span, which must be a power of two. With a span of
    // 0x10000 and a start of 0x7F001000 the base is 0x7F010000; 0xF000 bytes before it and 0x1000
    // behind it are given back.
    uintptr_t base = (start + span - 1) & ~uintptr_t(span - 1);
    if (base > start) munmap(p, base - start);
    uintptr_t end = start + size_t(span) * 2;
    if (end > base + span) munmap(reinterpret_cast<void *>(base + span), end - (base + span));
    if (!plain) return base;
    ULONG bytes = size < 4096 ? 4096 : size;
    // Memory that fills the aperture needs no repeating, so the reserved pages are simply opened
    // for access.
    if (!fitted || fitted >= bytes) {
        if (mprotect(reinterpret_cast<void *>(base), bytes, PROT_READ | PROT_WRITE) != 0) {
            munmap(reinterpret_cast<void *>(base), span);
            return 0;
        }
        return base;
    }
    // Only a shared file mapping can show the same pages at several addresses, so the fitted
    // memory lives in an anonymous file.
    int fd = memfd_create("aperture", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, fitted) != 0) {
        if (fd >= 0) close(fd);
        munmap(reinterpret_cast<void *>(base), span);
        return 0;
    }
    // A 256 KiB aperture with 64 KiB fitted gets four views, and a byte written at base + 5 also
    // reads at base + 0x10005. MAP_FIXED replaces the reserved pages in place; the 64 KiB unit
    // keeps each view on a page boundary.
    for (ULONG at = 0; at < size; at += fitted) {
        void *q = mmap(reinterpret_cast<void *>(base + at), fitted, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0);
        if (q == MAP_FAILED) {
            close(fd);
            // Drops the whole span, the views already mapped as well as the part still reserved.
            munmap(reinterpret_cast<void *>(base), span);
            return 0;
        }
    }
    // The mappings keep the memory alive without the descriptor; it is freed when the aperture is
    // unmapped.
    close(fd);
    return base;
}

void UnmapAperture(uintptr_t base, ULONG span) { munmap(reinterpret_cast<void *>(base), span); }

} // namespace detail

using namespace detail;

BarSpec BarSpec::Registers(ULONG size, ByteOrder order) {
    BarSpec b;
    b.kind = Kind::Memory;
    b.size = size;
    b.order = order;
    return b;
}
BarSpec BarSpec::Memory(ULONG size, ULONG fitted) {
    BarSpec b;
    b.kind = Kind::Memory;
    b.size = size;
    // Accesses go straight to mapped memory; no window is added for such a range, so the model
    // does not see them.
    b.registers = false;
    b.prefetchable = true;
    b.fitted = fitted;
    return b;
}
BarSpec BarSpec::Io(ULONG size) {
    BarSpec b;
    b.kind = Kind::Io;
    b.size = size;
    return b;
}

PciFunction *AddPciFunction(const FunctionSpec &spec, Model *model) {
    Scope s;
    std::string problem = CheckSpec(spec);
    ULONG key = Key(spec.bus, spec.device, spec.function);
    if (problem.empty() && gFunctions.count(key)) problem = "the address is taken";
    auto *r = new FunctionRecord();
    r->spec = spec;
    char where[32];
    snprintf(where, sizeof where, "pci %u:%u.%u", spec.bus, spec.device, spec.function);
    if (!problem.empty()) {
        LogNote(where, "not added: " + problem);
        delete r;
        return nullptr;
    }
    r->fn = BusAccess::Make(r);
    UBYTE *c = r->config;
    Put(c, PCI_VENDOR_ID, 2, spec.vendor);
    Put(c, PCI_DEVICE_ID, 2, spec.deviceId);
    // The same layout MatchClass takes apart: class in the upper 24 bits, revision in the lowest
    // byte.
    Put(c, PCI_REVISION_ID, 4, spec.classCode << 8 | spec.revision);
    c[PCI_HEADER_TYPE] = UBYTE(spec.headerType | (spec.multiFunction ? PCI_HEADER_MULTIFUNCTION : 0));
    if (spec.headerType == PCI_HEADER_TYPE_BRIDGE) {
        c[PCI_PRIMARY_BUS] = spec.bus;
        c[PCI_SECONDARY_BUS] = spec.secondaryBus;
        // A subordinate bus of 0 stands for the secondary bus, a bridge with no further buses
        // behind it.
        c[PCI_SUBORDINATE_BUS] = spec.subordinateBus ? spec.subordinateBus : spec.secondaryBus;
    } else {
        Put(c, PCI_SUBSYSTEM_VENDOR_ID, 2, spec.subsystemVendor);
        Put(c, PCI_SUBSYSTEM_ID, 2, spec.subsystemId);
    }
    // The firmware's part: apertures, ports and an interrupt number.
    UWORD decode = 0;
    bool failed = false;
    // The first failure ends the loop; what was reserved up to there is released together by
    // Destroy below.
    for (int i = 0; i < 6 && !failed; i++) {
        const BarSpec &b = spec.bars[i];
        Aperture &a = r->bars[i];
        if (b.kind == BarSpec::Kind::None) continue;
        ULONG value;
        if (b.kind == BarSpec::Kind::Io) {
            ULONG port = b.address;
            if (!port) {
                // Rounds the next free port up to the range's size: from 0x1004 a range of 0x20
                // ports goes to 0x1020 and the next search starts at 0x1040. Ports are not handed
                // out again after a function is removed.
                port = (gNextIoPort + b.size - 1) & ~(b.size - 1);
                gNextIoPort = port + b.size;
            }
            // A range may end exactly at 0x10000 but not run past it.
            if (port + b.size > kIoSpaceEnd) failed = true;
            a.base = port;
            a.size = b.size;
            value = port | PCI_BASE_ADDRESS_SPACE_IO;
            decode |= PCI_COMMAND_IO;
            if (!failed && !AddWindow({Space::Io, port, b.size, ByteOrder::Little, model, i, r->fn})) failed = true;
        } else {
            a.size = b.size;
            a.plain = !b.registers;
            if (b.address) {
                // Nothing is mapped here and span stays 0, so Destroy leaves this address alone.
                a.base = b.address;
            } else {
                a.base = MapAperture(b.size, a.plain, b.fitted, a.span);
                if (!a.base) failed = true;
            }
            value = ULONG(a.base) | (b.prefetchable ? PCI_BASE_ADDRESS_MEM_PREFETCH : 0);
            decode |= PCI_COMMAND_MEMORY;
            if (!failed && b.registers &&
                !AddWindow({Space::Memory, ULONG(a.base), b.size, b.order, model, i, r->fn}))
                failed = true;
        }
        Put(c, PCI_BASE_ADDRESS_0 + 4 * i, 4, value);
    }
    if (!spec.rom.empty() && !failed) {
        r->rom.size = RomBarSize(spec.rom.size());
        r->rom.plain = true;
        r->rom.base = MapAperture(r->rom.size, true, 0, r->rom.span);
        if (!r->rom.base) failed = true;
        else {
            // Until the ROM is enabled its aperture reads as 0xFF; the contents wait in romImage,
            // padded with the same value, for UpdateRom to copy them in.
            memset(reinterpret_cast<void *>(r->rom.base), 0xFF, r->rom.size);
            r->romImage.assign(r->rom.size, 0xFF);
            memcpy(r->romImage.data(), spec.rom.data(), spec.rom.size());
            // Stored without the enable bit, so the ROM starts out hidden.
            Put(c, spec.headerType == PCI_HEADER_TYPE_BRIDGE ? PCI_ROM_ADDRESS_BRIDGE : PCI_ROM_ADDRESS, 4,
                ULONG(r->rom.base));
        }
    }
    if (failed) {
        LogNote(where, "not added: the bus found no room for its apertures");
        gHandles.insert(r->fn);
        // Frees the windows and apertures obtained so far, the handle and the record. The function
        // was not yet in gFunctions, so no lookup can have found it.
        Destroy(r);
        return nullptr;
    }
    // A negative command asks for the default: decoding on for the spaces its ranges use, bus
    // mastering off. BusMaster then says no until the bit is set.
    Put(c, PCI_COMMAND, 2, spec.command >= 0 ? ULONG(spec.command) : decode);
    ULONG irq = 0;
    // Without an interrupt pin the number stays 0. A number the spec names is taken as it is;
    // otherwise the next one from 64 upwards is used.
    if (spec.interruptPin) irq = spec.interrupt ? spec.interrupt : gNextInterrupt++;
    c[PCI_INTERRUPT_PIN] = spec.interruptPin;
    c[PCI_INTERRUPT_LINE] = UBYTE(irq);
    // Has to follow the ROM set-up, since the ROM register's mask depends on the size settled
    // there.
    SetWritable(*r);
    BusAccess::SetInterrupt(r->fn, irq);
    BusAccess::SetModel(r->fn, model);
    gFunctions[key] = r;
    gHandles.insert(r->fn);
    if (model) {
        FrameAccess::SetFunction(*model, r->fn);
        // A model that already has a line keeps it, so a second function added for the same model
        // does not move its interrupt.
        if (irq && model->Line() == 0) model->AttachLine(irq);
    }
    gDecodeChanges.fetch_add(1, std::memory_order_release);
    return r->fn;
}

void RemovePciFunction(PciFunction *fn) {
    Scope s;
    FunctionRecord *r = Record(fn);
    if (!r || !r->present) return;
    HideRom(*r);
    // From here on configuration reads through handles still held return all ones and writes are
    // ignored. The apertures stay mapped until the last reference goes.
    r->present = false;
    gDecodeChanges.fetch_add(1, std::memory_order_release);
    // Frees the address at once: another function can be added there while old handles to this one
    // are still held.
    gFunctions.erase(Key(r->spec.bus, r->spec.device, r->spec.function));
    if (Model *m = fn->GetModel()) FrameAccess::ForgetFunction(*m, fn);
    BusAccess::SetModel(fn, nullptr);
    if (fn == gHostBridge) gHostBridge = nullptr;
    // Comes last because it may delete the function; fn must not be used after it.
    ReleaseFunction(fn);
}

PciFunction *AddHostBridge(UWORD vendor, UWORD device) {
    Scope s;
    // There is one host bridge at a time: a second call returns the present one, whatever identity
    // it asks for.
    if (gHostBridge) return gHostBridge;
    FunctionSpec spec;
    spec.vendor = vendor;
    spec.deviceId = device;
    spec.classCode = PCI_CLASS_BRIDGE_HOST;
    spec.interruptPin = 0;
    gHostBridge = AddPciFunction(spec, nullptr);
    return gHostBridge;
}

void RemoveHostBridge() {
    Scope s;
    if (gHostBridge) RemovePciFunction(gHostBridge);
}

// ---- PciFunction

ULONG PciFunction::BarAddress(int bar) const {
    std::lock_guard<std::recursive_mutex> g(Lock());
    FunctionRecord *r = Record(this);
    // Gives where the range really is, which can differ from the register's contents once a driver
    // has rewritten it.
    return bar >= 0 && bar < 6 && r ? ULONG(r->bars[bar].base) : 0;
}

ULONG PciFunction::BarSize(int bar) const {
    std::lock_guard<std::recursive_mutex> g(Lock());
    FunctionRecord *r = Record(this);
    return bar >= 0 && bar < 6 && r ? r->bars[bar].size : 0;
}

APTR PciFunction::BarMemory(int bar) const {
    std::lock_guard<std::recursive_mutex> g(Lock());
    FunctionRecord *r = Record(this);
    // Only plain memory may be used through a pointer; register and I/O ranges give null.
    if (bar < 0 || bar >= 6 || !r || !r->bars[bar].plain) return nullptr;
    return reinterpret_cast<APTR>(r->bars[bar].base);
}

ULONG PciFunction::RomAddress() const {
    std::lock_guard<std::recursive_mutex> g(Lock());
    FunctionRecord *r = Record(this);
    return r ? ULONG(r->rom.base) : 0;
}

ULONG PciFunction::RomSize() const {
    std::lock_guard<std::recursive_mutex> g(Lock());
    FunctionRecord *r = Record(this);
    return r ? r->rom.size : 0;
}

UWORD PciFunction::Command() const { return UWORD(ConfigValue(PCI_COMMAND, 2)); }

ULONG PciFunction::ConfigValue(ULONG offset, unsigned width) const {
    std::lock_guard<std::recursive_mutex> g(Lock());
    FunctionRecord *r = Record(this);
    // The offset is tested by itself first, so that a huge one cannot wrap in the sum and pass.
    // Unlike ConfigRead this asks no model, logs nothing, allows unaligned offsets and gives 0 on
    // failure.
    if (!r || offset >= PCI_CONFIG_SIZE || offset + width > PCI_CONFIG_SIZE) return 0;
    return Get(r->config, offset, width);
}

void PciFunction::SetConfigValue(ULONG offset, unsigned width, ULONG value) {
    Scope s;
    FunctionRecord *r = Record(this);
    if (!r || offset >= PCI_CONFIG_SIZE || offset + width > PCI_CONFIG_SIZE) return;
    // Goes past the writable masks, so read-only bytes such as the identity can be set too. It
    // does not ask the model, make a log entry or re-evaluate the ROM.
    Put(r->config, offset, width, value);
    gDecodeChanges.fetch_add(1, std::memory_order_release);
}

} // namespace tavro::hw
