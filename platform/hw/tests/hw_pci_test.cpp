// The PCI bus model through the expansion library's "pci" interface: finding functions,
// configuration space, resource ranges, the expansion ROM, locks and the host bridge.
#include <hw_fixture.h>
#include <cstring>
#include <memory>

using tavro::testing::HardwareTest;
using tavro::testing::RegisterFile;
using namespace tavro::hw;

namespace {

// Tests plug functions described by a FunctionSpec into the bus with AddPciFunction, look them up
// as a driver would, and compare what pci_ returns with the spec or the PciFunction. Two kinds of
// pointer are in play: a PciFunction is the model's side and is taken out with RemovePciFunction,
// while a PCIDevice is the driver's handle and goes back through FreeDevice. Card, Find and Where
// supply the usual function, the lookup by ID and a readable address. The bus is shared state, so
// a test removes what it added, normally after freeing its handles; one test reverses that order
// on purpose.
class Pci : public HardwareTest {
protected:
    // BARs 0 to 2 are 1 MiB of prefetchable memory, 256 I/O ports and 64 KiB of registers. BAR 3
    // stays unset, which other tests use as their unimplemented register.
    static FunctionSpec Card(UBYTE bus, UBYTE device, UWORD deviceId = 0x5157) {
        FunctionSpec s;
        s.bus = bus;
        s.device = device;
        s.vendor = 0x1002;
        s.deviceId = deviceId;
        s.classCode = PCI_CLASS_DISPLAY_VGA;
        s.bars[0] = BarSpec::Memory(0x100000);
        s.bars[1] = BarSpec::Io(0x100);
        s.bars[2] = BarSpec::Registers(0x10000);
        return s;
    }
    // The index counts from 0 among the functions matching both IDs, and null means there is no
    // such match. A handle that is returned must go back through FreeDevice.
    PCIDevice *Find(UWORD vendor, UWORD device, ULONG index) {
        return pci_->FindDeviceTags(FDT_VendorID, vendor, FDT_DeviceID, device, FDT_Index, index, TAG_DONE);
    }
    std::string Where(PCIDevice *dev) {
        // Starting from 0xFF makes an address that was not filled in show as 255:255.255 instead
        // of a plausible 0:0.0.
        UBYTE b = 0xFF, d = 0xFF, f = 0xFF;
        pci_->GetAddress(dev, &b, &d, &f);
        return std::to_string(b) + ":" + std::to_string(d) + "." + std::to_string(f);
    }
};

TEST_F(Pci, InstancesOfOneCardAreFoundInBusOrderAndTheNextIndexFails) {
    // Plugged in out of order, and one of another kind between them.
    PciFunction *second = AddPciFunction(Card(0, 9), nullptr);
    // Device 5 lies between the two cards sought, so a search by full ID has to step over it:
    // index 1 must give device 9, not 5.
    PciFunction *other = AddPciFunction(Card(0, 5, 0x5159), nullptr);
    PciFunction *first = AddPciFunction(Card(0, 4), nullptr);
    ASSERT_TRUE(first && second && other);

    PCIDevice *a = Find(0x1002, 0x5157, 0), *b = Find(0x1002, 0x5157, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Where(a), "0:4.0");
    EXPECT_EQ(Where(b), "0:9.0");
    EXPECT_EQ(Find(0x1002, 0x5157, 2), nullptr);
    // By vendor alone the order is 4, 5, 9, so index 1 now lands on device 5.
    EXPECT_EQ(Where(pci_->FindDeviceTags(FDT_VendorID, 0x1002, FDT_Index, 1, TAG_DONE)), "0:5.0")
        << "without a device ID every card of the vendor counts";
    EXPECT_EQ(pci_->ReadConfigWord(a, PCI_DEVICE_ID), 0x5157);
    pci_->FreeDevice(a);
    pci_->FreeDevice(b);
    RemovePciFunction(first);
    RemovePciFunction(other);
    RemovePciFunction(second);
}

TEST_F(Pci, BridgesAreFoundByClassWithTheirSecondaryBus) {
    FunctionSpec bridge;
    bridge.device = 6;
    bridge.vendor = 0x3388;
    bridge.deviceId = 0x0021;
    bridge.classCode = PCI_CLASS_BRIDGE_PCI;
    bridge.headerType = PCI_HEADER_TYPE_BRIDGE;
    // The card added below sits on bus 1, behind this bridge. It goes in after the bridge and
    // comes out before it, so bus 1 has its bridge for as long as the card is there.
    bridge.secondaryBus = 1;
    // Pin 0 means that the function uses no interrupt.
    bridge.interruptPin = 0;
    PciFunction *br = AddPciFunction(bridge, nullptr);
    PciFunction *card = AddPciFunction(Card(1, 0), nullptr);
    ASSERT_TRUE(br && card);

    // A class code is 24 bits: base class, subclass and programming interface. The mask 0xFFFF00
    // leaves the last byte out of the comparison.
    PCIDevice *found = pci_->FindDeviceTags(FDT_Class, PCI_CLASS_BRIDGE_PCI, FDT_ClassMask, 0xFFFF00, FDT_Index, 0,
                                            TAG_DONE);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(pci_->ReadConfigByte(found, PCI_SECONDARY_BUS), 1);
    EXPECT_EQ(pci_->ReadConfigByte(found, PCI_HEADER_TYPE), PCI_HEADER_TYPE_BRIDGE);
    EXPECT_EQ(pci_->FindDeviceTags(FDT_Class, PCI_CLASS_BRIDGE_PCI, FDT_ClassMask, 0xFFFF00, FDT_Index, 1, TAG_DONE),
              nullptr);
    // The mask 0xFF0000 compares the base class alone, so any display controller matches. The card
    // is on bus 1, which shows that the search also covers the bus behind the bridge.
    PCIDevice *display = pci_->FindDeviceTags(FDT_Class, 0x030000, FDT_ClassMask, 0xFF0000, TAG_DONE);
    EXPECT_EQ(Where(display), "1:0.0");
    pci_->FreeDevice(display);
    pci_->FreeDevice(found);
    RemovePciFunction(card);
    RemovePciFunction(br);
}

TEST_F(Pci, ConfigurationSpaceKeepsItsReadOnlyAndSizingRules) {
    FunctionSpec spec = Card(0, 3);
    spec.multiFunction = true;
    spec.subsystemVendor = 0x1212;
    spec.revision = 7;
    PciFunction *fn = AddPciFunction(spec, nullptr);
    ASSERT_NE(fn, nullptr);
    PCIDevice *dev = Find(0x1002, 0x5157, 0);
    ASSERT_NE(dev, nullptr);

    // The write is dropped without an error; only the read-back shows it.
    pci_->WriteConfigWord(dev, PCI_VENDOR_ID, 0xBEEF);
    EXPECT_EQ(pci_->ReadConfigWord(dev, PCI_VENDOR_ID), 0x1002) << "identity is read-only";
    // One long holds the revision in its low byte and the class code above it: 0x030000 shifted
    // left by 8, plus 7, is 0x03000007.
    EXPECT_EQ(pci_->ReadConfigLong(dev, PCI_REVISION_ID), 0x03000007u);
    EXPECT_EQ(pci_->ReadConfigByte(dev, PCI_HEADER_TYPE), 0x80) << "multi-function bit";
    EXPECT_EQ(pci_->ReadConfigWord(dev, PCI_SUBSYSTEM_VENDOR_ID), 0x1212);
    EXPECT_EQ(pci_->ReadConfigWord(dev, PCI_COMMAND), PCI_COMMAND_IO | PCI_COMMAND_MEMORY)
        << "the firmware turned decoding on for the kinds of range present";
    // The value 7 adds bus mastering (4) to I/O (1) and memory (2) decoding, so the register must
    // accept a bit that was not set at power-up.
    pci_->WriteConfigWord(dev, PCI_COMMAND, 0x0007);
    EXPECT_EQ(pci_->ReadConfigWord(dev, PCI_COMMAND), 0x0007);

    // The flags are the low bits that the register reports beside the address. Size 0 marks a
    // register with nothing behind it.
    struct Bar {
        ULONG reg, size, flags;
    };
    for (Bar bar : {Bar{PCI_BASE_ADDRESS_0, 0x100000, PCI_BASE_ADDRESS_MEM_PREFETCH},
                    Bar{PCI_BASE_ADDRESS_1, 0x100, PCI_BASE_ADDRESS_SPACE_IO}, Bar{PCI_BASE_ADDRESS_2, 0x10000, 0},
                    Bar{PCI_BASE_ADDRESS_3, 0, 0}}) {
        SCOPED_TRACE(bar.reg);
        // Sizing overwrites the assigned address, so it is kept here and written back at the end
        // of the pass.
        ULONG saved = pci_->ReadConfigLong(dev, bar.reg);
        pci_->WriteConfigLong(dev, bar.reg, 0xFFFFFFFF);
        ULONG sized = pci_->ReadConfigLong(dev, bar.reg);
        // With no size there is no address to restore either, so the rest of the pass is skipped.
        if (!bar.size) {
            EXPECT_EQ(sized, 0u) << "an unimplemented register reads 0";
            continue;
        }
        // I/O registers keep two flag bits below the address and memory registers four, so the
        // mask has to follow the kind of range.
        ULONG mask = bar.flags & PCI_BASE_ADDRESS_SPACE_IO ? PCI_BASE_ADDRESS_IO_MASK : PCI_BASE_ADDRESS_MEM_MASK;
        // Only address bits at or above the size hold the ones. For 0x100000 that is 0xFFF00000,
        // plus the prefetch flag 8, giving 0xFFF00008; for the 0x100 ports it is 0xFFFFFF01.
        EXPECT_EQ(sized, (~(bar.size - 1) & mask) | bar.flags);
        // For BAR 0, ~0xFFF00000 is 0x000FFFFF, and adding 1 gives 0x100000. Flag bits left in
        // would spoil the sum.
        EXPECT_EQ(~(sized & mask) + 1, bar.size) << "the size is the two's complement of the read-back";
        pci_->WriteConfigLong(dev, bar.reg, saved);
        EXPECT_EQ(pci_->ReadConfigLong(dev, bar.reg), saved);
        EXPECT_EQ(saved & ~mask, bar.flags);
    }

    // The register is one byte wide, so the mapped interrupt number is narrowed before the
    // comparison.
    EXPECT_EQ(pci_->ReadConfigByte(dev, PCI_INTERRUPT_LINE), UBYTE(pci_->MapInterrupt(dev)));
    EXPECT_EQ(pci_->MapInterrupt(dev), fn->Interrupt());
    // Zero has to stay distinct from a real interrupt, because MapInterrupt answers 0 for a handle
    // it does not know.
    EXPECT_NE(fn->Interrupt(), 0u);
    // Device-specific registers are plain storage; bad offsets read all ones.
    pci_->WriteConfigLong(dev, 0x80, 0x12345678);
    // Configuration space is little-endian: 0x12345678 lies as 78 56 34 12 from 0x80, so offset
    // 0x81 holds 0x56.
    EXPECT_EQ(pci_->ReadConfigByte(dev, 0x81), 0x56);
    EXPECT_EQ(pci_->ReadConfigWord(dev, 0x81), 0xFFFF) << "a word at an odd offset";
    EXPECT_EQ(pci_->ReadConfigLong(dev, 0x100), 0xFFFFFFFFu) << "past the end";
    pci_->FreeDevice(dev);
    RemovePciFunction(fn);
}

TEST_F(Pci, ResourceRangesDescribeTheAssignedApertures) {
    PciFunction *fn = AddPciFunction(Card(0, 3), nullptr);
    ASSERT_NE(fn, nullptr);
    PCIDevice *dev = Find(0x1002, 0x5157, 0);
    struct Expect {
        ULONG bar, size, flags;
    };
    for (Expect e : {Expect{0, 0x100000, PCI_RANGEF_MEMORY | PCI_RANGEF_PREFETCHABLE}, Expect{1, 0x100, PCI_RANGEF_IO},
                     Expect{2, 0x10000, PCI_RANGEF_MEMORY}}) {
        // A range is an object of its own, handed back with FreeResourceRange before the next one
        // is fetched.
        PCIResourceRange *r = pci_->GetResourceRange(dev, e.bar);
        ASSERT_NE(r, nullptr) << e.bar;
        EXPECT_EQ(r->Size, e.size);
        EXPECT_EQ(r->Flags, e.flags);
        EXPECT_EQ(r->Number, e.bar);
        EXPECT_EQ(r->BaseAddress, fn->BarAddress(int(e.bar)));
        // Alignment is what makes the sizing rule work: a 1 MiB aperture has its low 20 address
        // bits at 0, the same bits that the register cannot hold.
        EXPECT_EQ(r->BaseAddress % e.size, 0u) << "apertures are aligned to their size";
        pci_->FreeResourceRange(r);
    }
    // BAR 3 exists in the header but is unimplemented, and 6 is one past the last of the six BARs.
    // Both give null.
    EXPECT_EQ(pci_->GetResourceRange(dev, 3), nullptr);
    EXPECT_EQ(pci_->GetResourceRange(dev, 6), nullptr);
    // Video memory is plain memory at its aperture.
    auto *vram = static_cast<ULONG *>(fn->BarMemory(0));
    // The pointer and the bus address are the same number, so a driver can use the BAR address
    // directly.
    ASSERT_EQ(reinterpret_cast<ULONG>(vram), fn->BarAddress(0));
    vram[100] = 0xCAFEF00D;
    EXPECT_EQ(HwRead32(&vram[100]), 0xCAFEF00Du);
    pci_->FreeDevice(dev);
    RemovePciFunction(fn);
}

TEST_F(Pci, FittedMemoryRepeatsAcrossItsAperture) {
    FunctionSpec spec = Card(0, 3);
    spec.bars[0] = BarSpec::Memory(0x400000, 0x100000); // 4 MiB aperture, 1 MiB fitted
    PciFunction *fn = AddPciFunction(spec, nullptr);
    ASSERT_NE(fn, nullptr);
    auto *base = static_cast<UBYTE *>(fn->BarMemory(0));
    // The memory-size probe: 0 at s - 4, then a mark at 2s - 4 shows at s - 4 when only s is fitted.
    *reinterpret_cast<volatile ULONG *>(base + 0x100000 - 4) = 0;
    *reinterpret_cast<volatile ULONG *>(base + 0x200000 - 4) = 0xAA55AA55;
    // Offset 0x1FFFFC modulo 0x100000 is 0xFFFFC, so both addresses reach the same cell. The
    // accesses are volatile because a compiler may otherwise treat the addresses as distinct and
    // return the 0 stored first.
    EXPECT_EQ(*reinterpret_cast<volatile ULONG *>(base + 0x100000 - 4), 0xAA55AA55u);
    // The card leaves slot 0:3 first, so an occupied slot cannot explain the refusals below.
    RemovePciFunction(fn);

    // 0x400000 / 0x30000 is 21 and a third, so the repeated copies would not end at the aperture's
    // edge.
    spec.bars[0] = BarSpec::Memory(0x400000, 0x30000); // does not divide the aperture
    EXPECT_EQ(AddPciFunction(spec, nullptr), nullptr);
    // Sizing 0x3000 would give 0xFFFFD000, an address mask with a hole at bit 13.
    spec.bars[0] = BarSpec::Registers(0x3000); // not a power of two
    EXPECT_EQ(AddPciFunction(spec, nullptr), nullptr);
    // A refusal returns null and leaves its reason in the model log.
    std::string log = Describe(TakeLog());
    EXPECT_NE(log.find("the size must be a power of two"), std::string::npos) << log;
}

// The ROM copy as a graphics card driver does it: size the ROM BAR, move a memory BAR out
// of the way, enable the ROM at that BAR's address, copy, and restore both.
TEST_F(Pci, TheRomIsVisibleThroughABarWhileEnabledAndGoneAfterTheRestore) {
    FunctionSpec spec = Card(0, 3);
    spec.rom.assign(5000, 0);
    // As 7 is odd, the pattern passes through all 256 byte values before it repeats, so a copy
    // shifted by a few bytes does not match.
    for (size_t i = 0; i < spec.rom.size(); i++) spec.rom[i] = UBYTE(i * 7 + 1);
    // 0x55 0xAA is the signature that opens a PCI expansion ROM.
    spec.rom[0] = 0x55;
    spec.rom[1] = 0xAA;
    PciFunction *fn = AddPciFunction(spec, nullptr);
    ASSERT_NE(fn, nullptr);
    PCIDevice *dev = Find(0x1002, 0x5157, 0);
    auto *vram = static_cast<UBYTE *>(fn->BarMemory(0));
    // The fill covers as many bytes as the ROM will hide, so the checks after the restore can tell
    // video memory from leftover ROM bytes.
    memset(vram, 0x11, 8192);

    // The address mask leaves bit 0, the enable bit, clear, so the ROM does not decode while its
    // address is all ones.
    pci_->WriteConfigLong(dev, PCI_ROM_ADDRESS, PCI_ROM_ADDRESS_MASK);
    // An 8 KiB ROM reads back 0xFFFFE000, whose two's complement is 0x2000.
    ULONG romSize = ~(pci_->ReadConfigLong(dev, PCI_ROM_ADDRESS) & PCI_ROM_ADDRESS_MASK) + 1;
    EXPECT_EQ(romSize, 8192u) << "5000 bytes take an 8 KiB ROM";

    ULONG savedBar = pci_->ReadConfigLong(dev, PCI_BASE_ADDRESS_0);
    // The BAR has to leave its address before the ROM is enabled there; otherwise two ranges would
    // claim the same bytes.
    pci_->WriteConfigLong(dev, PCI_BASE_ADDRESS_0, 0);
    // The prefetch flag in savedBar lies below the ROM register's address bits, so it does not
    // shift the address.
    pci_->WriteConfigLong(dev, PCI_ROM_ADDRESS, savedBar | PCI_ROM_ADDRESS_ENABLE);
    std::vector<UBYTE> copy(romSize);
    // Here the flags must be masked off, or the pointer would start 8 bytes too far on.
    memcpy(copy.data(), reinterpret_cast<void *>(savedBar & PCI_BASE_ADDRESS_MEM_MASK), romSize);
    EXPECT_EQ(memcmp(copy.data(), spec.rom.data(), spec.rom.size()), 0);
    EXPECT_EQ(copy[romSize - 1], 0xFF) << "past the image the ROM reads erased";

    // The ROM is switched off before the BAR returns, for the same reason: the two never share the
    // address while both decode.
    pci_->WriteConfigLong(dev, PCI_ROM_ADDRESS, 0);
    pci_->WriteConfigLong(dev, PCI_BASE_ADDRESS_0, savedBar);
    EXPECT_EQ(vram[0], 0x11);
    EXPECT_EQ(vram[8191], 0x11) << "the BAR's own contents are back";
    EXPECT_EQ(pci_->ReadConfigLong(dev, PCI_BASE_ADDRESS_0), savedBar);

    // At the ROM's own aperture the image shows only while enabled.
    auto *own = reinterpret_cast<UBYTE *>(fn->RomAddress());
    EXPECT_EQ(own[0], 0xFF);
    // Address and enable bit share one register, so a single write places the ROM and turns it on.
    pci_->WriteConfigLong(dev, PCI_ROM_ADDRESS, fn->RomAddress() | PCI_ROM_ADDRESS_ENABLE);
    EXPECT_EQ(own[0], 0x55);
    EXPECT_EQ(own[1], 0xAA);
    pci_->WriteConfigLong(dev, PCI_ROM_ADDRESS, fn->RomAddress());
    EXPECT_EQ(own[0], 0xFF);
    pci_->FreeDevice(dev);
    RemovePciFunction(fn);
}

TEST_F(Pci, LocksExcludeEachOtherByMode) {
    PciFunction *fn = AddPciFunction(Card(0, 3), nullptr);
    // The same search twice gives two holders of one function, and each handle is freed separately
    // below.
    PCIDevice *a = Find(0x1002, 0x5157, 0), *b = Find(0x1002, 0x5157, 0);
    ASSERT_TRUE(fn && a && b);
    EXPECT_TRUE(pci_->LockDevice(a, PCI_LOCK_EXCLUSIVE));
    EXPECT_FALSE(pci_->LockDevice(b, PCI_LOCK_EXCLUSIVE)) << "the lock is the function's, whoever found it";
    EXPECT_FALSE(pci_->LockDevice(b, PCI_LOCK_SHARED));
    pci_->UnlockDevice(a);
    EXPECT_TRUE(pci_->LockDevice(a, PCI_LOCK_SHARED));
    EXPECT_TRUE(pci_->LockDevice(b, PCI_LOCK_SHARED));
    // A shared lock held by b itself does not let b move up to exclusive while a shares the
    // function too.
    EXPECT_FALSE(pci_->LockDevice(b, PCI_LOCK_EXCLUSIVE));
    EXPECT_FALSE(pci_->LockDevice(b, 7)) << "an unknown mode";
    // Both shared holds are released before the exclusive lock is tried again.
    pci_->UnlockDevice(a);
    pci_->UnlockDevice(b);
    EXPECT_TRUE(pci_->LockDevice(a, PCI_LOCK_EXCLUSIVE));
    pci_->UnlockDevice(a);
    pci_->FreeDevice(a);
    pci_->FreeDevice(b);
    RemovePciFunction(fn);
}

TEST_F(Pci, TheHostBridgeIsAbsentUntilAdded) {
    // The lambda repeats the search on each call, so its answer follows the bus as the bridge
    // comes and goes.
    auto findHost = [&] { return pci_->FindDeviceTags(FDT_Class, PCI_CLASS_BRIDGE_HOST, TAG_DONE); };
    EXPECT_EQ(findHost(), nullptr);
    ASSERT_NE(AddHostBridge(0x10CC, 0x0660), nullptr);
    PCIDevice *host = findHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(Where(host), "0:0.0");
    // The vendor is the low half of the long and the device ID the high half.
    EXPECT_EQ(pci_->ReadConfigLong(host, PCI_VENDOR_ID), 0x066010CCu);
    pci_->FreeDevice(host);
    RemoveHostBridge();
    EXPECT_EQ(findHost(), nullptr);
}

TEST_F(Pci, HandlesOfRemovedFunctionsAndForeignHandlesReachNothing) {
    PciFunction *fn = AddPciFunction(Card(0, 3), nullptr);
    PCIDevice *dev = Find(0x1002, 0x5157, 0);
    ASSERT_TRUE(fn && dev);
    // The function goes while dev is still held, so the handle outlives the thing it names and
    // must answer as an empty slot does.
    RemovePciFunction(fn);
    EXPECT_EQ(pci_->ReadConfigWord(dev, PCI_VENDOR_ID), 0xFFFF) << "gone from the bus: all ones";
    EXPECT_EQ(pci_->GetResourceRange(dev, 0), nullptr);
    EXPECT_FALSE(pci_->LockDevice(dev, PCI_LOCK_EXCLUSIVE));
    EXPECT_EQ(Find(0x1002, 0x5157, 0), nullptr);
    pci_->FreeDevice(dev); // the last holder: now the record goes

    // This is readable memory that no search ever returned, so the calls must reject it rather
    // than take it for a function.
    ULONG notAHandle[16] = {};
    auto *bogus = reinterpret_cast<PCIDevice *>(notAHandle);
    EXPECT_EQ(pci_->ReadConfigLong(bogus, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pci_->MapInterrupt(bogus), 0u);
    pci_->FreeDevice(bogus);
    pci_->FreeDevice(nullptr);
    pci_->WriteConfigLong(dev, PCI_COMMAND, 0); // a stale handle after its last release
    EXPECT_EQ(pci_->ReadConfigWord(dev, 0), 0xFFFF);
}

TEST_F(Pci, IoPortsGoToTheirModelAndUnclaimedOnesReadAllOnes) {
    // The model is declared before the function is plugged in and outlives it, since the function
    // is removed at the end of the test.
    RegisterFile regs("ports");
    PciFunction *fn = AddPciFunction(Card(0, 3), &regs);
    ASSERT_NE(fn, nullptr);
    ULONG port = fn->BarAddress(1);
    pci_->OutLong(port + 4, 0x11223344);
    EXPECT_EQ(regs.lastWrite, 0x11223344u) << "I/O accessors move the register's number";
    // The long lies in the ports as 44 33 22 11, so the word at +4 is 0x3344 and the byte at +7 is
    // 0x11.
    EXPECT_EQ(pci_->InWord(port + 4), 0x3344);
    EXPECT_EQ(pci_->InByte(port + 7), 0x11);

    // String transfers keep the device's byte stream: low byte first in memory.
    UWORD words[2] = {};
    regs.bytes[0x10] = 'A';
    regs.bytes[0x11] = 'B';
    // Both words come from the same port, hence AB twice. A single InWord would return the number
    // 0x4241, which this big-endian processor would store as BA.
    pci_->InWords(port + 0x10, words, 2);
    EXPECT_EQ(memcmp(words, "ABAB", 4), 0);

    EXPECT_EQ(pci_->InByte(0xFFF0), 0xFF);
    EXPECT_EQ(pci_->InLong(0xFFF0), 0xFFFFFFFFu);
    pci_->WriteConfigWord(reinterpret_cast<PCIDevice *>(fn), PCI_COMMAND, 0);
    // The count is taken after decoding went off, so only the OutByte below could change it.
    ULONG writes = regs.writes;
    pci_->OutByte(port, 1);
    EXPECT_EQ(pci_->InLong(port + 4), 0xFFFFFFFFu) << "I/O decoding off";
    EXPECT_EQ(regs.writes, writes);
    std::string log = Describe(TakeLog());
    // The log has to tell the two silent cases apart: a port whose function has decoding off, and
    // a port that belongs to nobody.
    EXPECT_NE(log.find("decoding is off"), std::string::npos) << log;
    EXPECT_NE(log.find("no device answers"), std::string::npos) << log;
    RemovePciFunction(fn);
}

} // namespace
