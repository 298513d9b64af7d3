#ifndef TAVRO_HW_H
#define TAVRO_HW_H
// Hardware. Two sides:
//  - the register-access seam every driver uses: 8, 16 and 32-bit reads and writes, plain
//    or byte-reversed, each followed by the barrier it names, and the device control
//    registers. A driver touches a register in no other way. An access that falls in a
//    window a device model registered goes to that model; any other address is plain
//    memory (video memory, descriptor tables, buffers) and is accessed as such.
//  - the frame device models are written on (namespace tavro::hw): register windows, the
//    PCI bus, interrupt lines, virtual time, bus-master memory access, fault switches and
//    the model log, plus the host-side machine, MMU and debug settings tests use.
#include <exec/types.h>
#include <exec/interrupts.h>
#include <expansion/pci.h>
#include <tavro/host.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Barriers an access names; they run after the access.
#define HWB_NONE 0x0
#define HWB_EIEIO 0x1 // orders accesses to device memory
#define HWB_SYNC 0x2  // waits for every earlier access
#define HWB_ISYNC 0x4 // discards prefetched instructions (after HWB_SYNC on cores that need it)

// Plain accesses move the value in the processor's (big-endian) byte order; the *Rev forms
// byte-reverse it, which is how a little-endian register is reached.
UBYTE HwRead8(CONST_APTR address, ULONG barrier = HWB_NONE);
UWORD HwRead16(CONST_APTR address, ULONG barrier = HWB_NONE);
UWORD HwRead16Rev(CONST_APTR address, ULONG barrier = HWB_NONE);
ULONG HwRead32(CONST_APTR address, ULONG barrier = HWB_NONE);
ULONG HwRead32Rev(CONST_APTR address, ULONG barrier = HWB_NONE);
void HwWrite8(APTR address, UBYTE value, ULONG barrier = HWB_NONE);
void HwWrite16(APTR address, UWORD value, ULONG barrier = HWB_NONE);
void HwWrite16Rev(APTR address, UWORD value, ULONG barrier = HWB_NONE);
void HwWrite32(APTR address, ULONG value, ULONG barrier = HWB_NONE);
void HwWrite32Rev(APTR address, ULONG value, ULONG barrier = HWB_NONE);
void HwBarrier(ULONG barrier);
// Device control registers (mfdcr/mtdcr). One not served by a model reads 0.
ULONG HwReadDCR(ULONG dcr);
void HwWriteDCR(ULONG dcr, ULONG value);

namespace tavro::hw {

enum class Space : UBYTE { Memory, Io, Dcr };
// How a model reads the bytes of a memory window: a little-endian register sees the value
// a byte-reversed access wrote. I/O windows always see the registers' numbers.
enum class ByteOrder : UBYTE { Big, Little };

class PciFunction;

// Fault switches of a model. The frame itself enforces noInterrupt, spuriousInterrupts and
// frozen registers; the others mean what the model's chip would do (each model says how
// it honours them).
struct Faults {
    bool stuckBusy = false;        // the busy indication never clears
    bool noInterrupt = false;      // the model's line never asserts
    ULONG spuriousInterrupts = 0;  // after each of the next n register writes the line
                                   // fires once with nothing pending
    bool errorStatus = false;      // operations end with the chip's error status
    ULONG shortData = 0;           // units of data each transfer falls short by
};

using EventId = UQUAD;

// A device model. Register callbacks run with the frame's lock held, on the processor
// (from a driver's access, or as interrupt work), never beside another callback.
class Model {
public:
    explicit Model(const char *name);
    virtual ~Model();
    Model(const Model &) = delete;
    Model &operator=(const Model &) = delete;
    const std::string &Name() const { return name_; }

    // Register windows: offset inside the window, width 1, 2 or 4, value as the window's
    // byte order reads it. PCI base address registers are windows numbered 0-5.
    virtual ULONG ReadRegister(int window, ULONG offset, unsigned width) = 0;
    virtual void WriteRegister(int window, ULONG offset, unsigned width, ULONG value) = 0;
    // A string transfer at one I/O register (a data port): count units of width bytes in
    // one call, the bytes in the order the device sends them (each unit low byte first).
    // False: the model has none there, and the frame moves the units one by one.
    virtual bool ReadString(int window, ULONG offset, unsigned width, UBYTE *bytes, ULONG count);
    virtual bool WriteString(int window, ULONG offset, unsigned width, const UBYTE *bytes, ULONG count);
    // Configuration registers the model gives a meaning (true: served). Unserved ones
    // from 0x40 up are plain storage.
    virtual bool ConfigRead(PciFunction &fn, ULONG offset, unsigned width, ULONG &value);
    virtual bool ConfigWrite(PciFunction &fn, ULONG offset, unsigned width, ULONG value);

    // A window at a fixed place: an absolute address range, an I/O port range or a range
    // of device control registers (size counts registers there). False when it overlaps
    // another window.
    bool MapWindow(Space space, ULONG base, ULONG size, ByteOrder order, int window);
    void UnmapWindow(Space space, int window);

    // The interrupt line the model drives (a PCI function's line is attached for it).
    void AttachLine(ULONG number);
    ULONG Line() const { return line_; }
    // Level: while high the line keeps interrupting until a server makes the model lower
    // it. Edge: one interrupt.
    void SetLine(bool high);
    void PulseLine();
    bool LineHigh() const { return lineHigh_; }
    void CauseSoftInterrupt(struct Interrupt *is);

    // Work to run after a delay of virtual time (device side: it runs even while a driver
    // polls with interrupts disabled).
    EventId After(UQUAD micros, std::function<void()> work);
    bool Cancel(EventId id);
    static UQUAD Now();

    // Bus-master access to main memory by physical address, through the MMU's map. False
    // (and nothing moved) when the range is not memory, or the function's bus mastering is
    // off. Logged with whether the data cache was maintained over the range beforehand.
    bool ReadMemory(ULONG physical, void *to, ULONG length);
    bool WriteMemory(ULONG physical, const void *from, ULONG length);
    // The same write with the bytes put in place by the model's source (a disk image read
    // straight into memory, not through a buffer of the model): fill gets each run of
    // memory with its offset into the transfer. False, with a note, when fill fails.
    using MemoryFill = std::function<bool(UBYTE *to, ULONG offset, ULONG length)>;
    bool WriteMemoryFrom(ULONG physical, ULONG length, const MemoryFill &fill);

    void Note(const std::string &text);
    Faults faults;
    // The register that never changes: the next read's value is returned from then on.
    void FreezeRegister(int window, ULONG offset);
    void ThawRegisters();
    // The first PCI function made with this model.
    PciFunction *Function() const { return function_; }

private:
    friend struct FrameAccess;
    // One bus-master transfer between memory and the model's buffer, checked and logged.
    bool Transfer(ULONG physical, UBYTE *buffer, ULONG length, bool toMemory, const MemoryFill *fill = nullptr);
    std::string name_;
    ULONG line_ = 0;
    bool lineHigh_ = false;
    PciFunction *function_ = nullptr;
    std::map<std::pair<int, ULONG>, std::pair<bool, ULONG>> frozen_; // -> (seen, value)
};

// ---- The PCI bus

struct BarSpec {
    enum class Kind : UBYTE { None, Memory, Io };
    Kind kind = Kind::None;
    ULONG size = 0;        // a power of two: at least 16 for memory, 4 for I/O
    bool registers = true; // routed to the model (the window's number is the BAR's);
                           // false: plain memory such as video memory
    ByteOrder order = ByteOrder::Little; // routed memory BARs
    bool prefetchable = false;
    ULONG fitted = 0;      // plain memory: bytes really there, in 64 KiB units (0 = all);
                           // the rest of the aperture repeats them
    ULONG address = 0;     // a fixed address or port; 0: the bus assigns one

    static BarSpec Registers(ULONG size, ByteOrder order = ByteOrder::Little);
    static BarSpec Memory(ULONG size, ULONG fitted = 0);
    static BarSpec Io(ULONG size);
};

struct FunctionSpec {
    UBYTE bus = 0, device = 0, function = 0;
    UWORD vendor = 0, deviceId = 0;
    UBYTE revision = 0;
    ULONG classCode = 0;   // base class << 16 | sub-class << 8 | programming interface
    UBYTE headerType = PCI_HEADER_TYPE_NORMAL; // or PCI_HEADER_TYPE_BRIDGE
    bool multiFunction = false;
    UWORD subsystemVendor = 0, subsystemId = 0;
    BarSpec bars[6];       // a bridge has two
    std::vector<UBYTE> rom; // expansion ROM image; its BAR is the next power of two >= 2 KiB
    UBYTE interruptPin = 1; // 0: none, 1-4: INTA-INTD
    ULONG interrupt = 0;    // interrupt number; 0: the bus gives the function one of its own
    int command = -1;       // command word at power-on; -1: decoding on for the BARs present
    UBYTE secondaryBus = 0, subordinateBus = 0; // bridges
};

class PciFunction {
public:
    UBYTE Bus() const { return bus_; }
    UBYTE Device() const { return device_; }
    UBYTE FunctionNumber() const { return function_; }
    ULONG BarAddress(int bar) const;   // as assigned at power-on; 0 when not implemented
    ULONG BarSize(int bar) const;
    APTR BarMemory(int bar) const;     // a plain-memory BAR's memory, else NULL
    ULONG RomAddress() const;          // the ROM's own aperture, 0 without a ROM
    ULONG RomSize() const;
    ULONG Interrupt() const { return interrupt_; }
    UWORD Command() const;
    Model *GetModel() const { return model_; }
    // The raw configuration bytes (little-endian), for a model's own registers.
    ULONG ConfigValue(ULONG offset, unsigned width) const;
    void SetConfigValue(ULONG offset, unsigned width, ULONG value);

private:
    friend struct BusAccess;
    PciFunction() = default;
    ~PciFunction() = default;
    UBYTE bus_ = 0, device_ = 0, function_ = 0;
    ULONG interrupt_ = 0;
    Model *model_ = nullptr;
    void *state_ = nullptr; // the bus's own record
};

// Puts a function on the bus (model may be NULL: configuration space only). NULL when the
// address is taken or the FunctionSpec is not valid; the reason is in the model log.
PciFunction *AddPciFunction(const FunctionSpec &spec, Model *model);
// Takes it off the bus. Handles drivers still hold stay valid but reach nothing.
void RemovePciFunction(PciFunction *fn);
// The host bridge at 0:0.0; absent until added.
PciFunction *AddHostBridge(UWORD vendor, UWORD device);
void RemoveHostBridge();

// ---- Host side: the machine, MMU, debug level, the log

void SetMachine(ULONG kind, const char *name); // TAVRO_MACHINE, TAVRO_MACHINE_NAME at boot
ULONG MachineKind();
std::string MachineName();

// Physical addresses: the same as processor addresses, or scattered so that every page
// boundary of main memory is a break between fragments (apertures stay as they are).
enum class MmuMode : UBYTE { Identity, ScatteredPages };
void SetMmuMode(MmuMode mode);
MmuMode CurrentMmuMode();
// StartDMA finds no fragments (a transfer the machine cannot do by DMA).
void SetDmaRefused(bool refused);
ULONG VirtualToPhysical(CONST_APTR address);
APTR PhysicalToVirtual(ULONG physical);
// Transfers started with StartDMA and not yet ended.
size_t OpenDmaTransfers();
// Memory attributes set through the "mmu" interface.
ULONG MemoryAttrs(CONST_APTR address);
// Every cache operation asked of the kernel since the last call, oldest first. In hardware
// tests use this rather than tavro::TakeCacheOps: the frame reads the kernel's record at
// each DMA to tell whether the range was maintained.
std::vector<CacheOp> TakeCacheOps();
bool CacheOpCovers(const CacheOp &op, CONST_APTR address, ULONG length, ULONG flags);

void SetDebugLevel(ULONG level); // TAVRO_DEBUG_LEVEL at boot
ULONG DebugLevel();

struct LogEntry {
    enum class Kind : UBYTE { Read, Write, ConfigRead, ConfigWrite, DmaRead, DmaWrite, Interrupt, Note };
    Kind kind = Kind::Note;
    std::string model;          // model name, or "pci b:d.f" for configuration space
    Space space = Space::Memory;
    int window = -1;
    ULONG offset = 0;           // register offset; DMA: physical address; Interrupt: number
    UBYTE width = 0;
    ULONG value = 0;            // as the model saw it; DMA: length; Interrupt: 1 raised, 0 lowered
    ULONG barrier = HWB_NONE;
    bool reversed = false;      // a byte-reversed accessor was used
    bool flushed = false;       // DMA: the data cache was maintained over the range first
    ULONG repeat = 1;           // identical reads in a row; string transfers: units
    std::string text;           // notes
};
// Register reads and writes are logged only while the access log is kept (off at boot:
// a machine in use keeps none; the hardware test fixture keeps it). Notes, interrupt
// changes, DMA moves and configuration accesses are always logged.
void SetAccessLog(bool kept);
bool AccessLogKept();
// Everything logged since the last take (the log keeps the latest 100000 entries).
std::vector<LogEntry> TakeLog();
std::string Describe(const LogEntry &entry);
std::string Describe(const std::vector<LogEntry> &entries);
// The values written to one register of a model, in order.
std::vector<ULONG> WrittenValues(const std::vector<LogEntry> &entries, const std::string &model, int window,
                                 ULONG offset);

// An interrupt line that stayed high through many rounds of servers is masked until it
// goes low.
bool LineMasked(ULONG number);

// Power-on state: identity MMU, DMA allowed, no attributes, no open transfers, empty log.
// Models and functions stay with their owners.
void ResetHardware();

} // namespace tavro::hw

#endif
