// The Permedia2 model's register file: read-back, the input-FIFO free count and its
// overrun check, the busy flag, and the command log that snapshots the vertex slots.
#include "permedia2_fixture.h"
#include <permedia2/permedia2_card.h>
#include <fstream>
#include <string>
#include <gtest/gtest.h>

using tavro::testing::Permedia2Test;
using namespace tavro::hw;

namespace {

// Drives the chip through its registers as a driver would and compares the outcome with what the
// chip object itself reports. Most tests call Plug for a fresh chip, then use Read and Write on
// the register aperture and look at chip_ for overruns, logged primitives or stored values.
// Settings in Config must be filled in before Plug, which hands them to the constructor. The last
// test takes another way: it writes a machine description, loads it and looks for the board on the
// PCI bus.
class Permedia2Model : public Permedia2Test {};

TEST_F(Permedia2Model, IsOnTheBusWithItsApertures) {
    Plug();
    PciFunction *fn = chip_->Pci();
    ASSERT_NE(fn, nullptr);
    EXPECT_NE(fn->BarAddress(0), 0u);
    EXPECT_NE(fn->BarAddress(1), 0u);
    EXPECT_NE(fn->BarAddress(2), 0u);
    EXPECT_NE(chip_->VideoMemory(), nullptr);
}

TEST_F(Permedia2Model, GraphicsRegistersReadBackWhatWasWritten) {
    Plug();
    for (ULONG reg : {0x80A0u, 0x8198u, 0x8AC0u, 0x8F08u, 0x9300u, 0x9180u + P2_SLOT_COLOR}) {
        // The value carries the register's own offset, 0xA5008198 for 0x8198, so a store that
        // landed in the wrong register would show.
        Write(reg, 0xA5000000u | reg);
        EXPECT_EQ(Read(reg), 0xA5000000u | reg) << std::hex << reg;
        EXPECT_EQ(chip_->Register(reg), 0xA5000000u | reg);
    }
    // The two status registers take no stores and cost no FIFO entry.
    Write(P2_IN_FIFO_SPACE, 5);
    // Had the store been kept, this would read 5; without scripted readings the count is the full
    // 256.
    EXPECT_EQ(Read(P2_IN_FIFO_SPACE), ULONG(P2_FIFO_ENTRIES));
}

// The DDC port's lines are open drain: pulled lines read low, released ones float high
// without a monitor; its stores take no FIFO entry.
TEST_F(Permedia2Model, DdcLinesReadWhatIsPulledAndCostNoFifoEntry) {
    Plug();
    chip_->AttachMonitor({});
    const struct {
        ULONG pull, lines;
    } cases[] = {{0, P2_DDC_CLOCK_IN | P2_DDC_DATA_IN},
                 {P2_DDC_PULL_CLOCK, P2_DDC_DATA_IN},
                 {P2_DDC_PULL_DATA, P2_DDC_CLOCK_IN},
                 {P2_DDC_PULL_CLOCK | P2_DDC_PULL_DATA, 0}};
    // A reading of 0 leaves no budget, so if any of the four stores below were charged, it would
    // count as an overrun.
    chip_->SetFifoReadings({0});
    EXPECT_EQ(Read(P2_IN_FIFO_SPACE), 0u);
    for (const auto &c : cases) {
        // The expected value has no high byte, so keeping these extra bits would fail the
        // comparison.
        Write(P2_DDC, c.pull | 0xFF000000u); // bits other than the pulls are not kept
        EXPECT_EQ(Read(P2_DDC), c.pull | c.lines) << c.pull;
    }
    EXPECT_EQ(chip_->FifoOverruns(), 0u);
}

TEST_F(Permedia2Model, FifoReadingsAndOverruns) {
    // Entry i of storesAfterEachRead is the number of stores made after read i; overruns is the
    // total expected at the end.
    struct Case {
        const char *what;
        std::vector<ULONG> readings;
        std::vector<ULONG> storesAfterEachRead;
        ULONG overruns;
    };
    const Case cases[] = {
        {"stores within the count", {10}, {10}, 0},
        {"one store beyond the count", {10}, {11}, 1},
        {"a fresh reading gives a fresh budget", {4, 6}, {4, 6}, 0},
        {"low reading then the default", {3}, {3, 200}, 0},
        {"a zero reading allows nothing", {0}, {1}, 1},
    };
    for (const Case &c : cases) {
        // A new chip for each case, so that overruns of one do not carry over into the next.
        Plug();
        chip_->SetFifoReadings(c.readings);
        for (size_t i = 0; i < c.storesAfterEachRead.size(); i++) {
            // Once the scripted readings are used up, the full count is expected: in the fourth
            // case the second read gives 256, which covers the 200 stores.
            ULONG expect = i < c.readings.size() ? c.readings[i] : ULONG(P2_FIFO_ENTRIES);
            EXPECT_EQ(Read(P2_IN_FIFO_SPACE), expect) << c.what;
            for (ULONG n = 0; n < c.storesAfterEachRead[i]; n++) Write(0x8000 + 4 * n % 0x400, n);
        }
        EXPECT_EQ(chip_->FifoOverruns(), c.overruns) << c.what;
    }
}

// With busyReads at 2, the two reads after the command show busy and the third shows idle, so it
// is reading the register that uses up the busy state.
TEST_F(Permedia2Model, BusyAfterACommandForTheConfiguredReads) {
    Permedia2Chip::Config config;
    config.busyReads = 2;
    config.draw = false;
    Plug(config);
    EXPECT_EQ(Read(P2_DMA_CONTROL_BUSY) & P2_BUSY_BIT, 0u);
    Write(P2_DRAW_TRIANGLE, P2_CMD_ALWAYS | P2_CMD_TRIANGLE);
    EXPECT_NE(Read(P2_DMA_CONTROL_BUSY) & P2_BUSY_BIT, 0u);
    EXPECT_NE(Read(P2_DMA_CONTROL_BUSY) & P2_BUSY_BIT, 0u);
    EXPECT_EQ(Read(P2_DMA_CONTROL_BUSY) & P2_BUSY_BIT, 0u);
    // The fault has to hold without a new command and for longer than the two configured reads.
    chip_->faults.stuckBusy = true;
    for (int i = 0; i < 5; i++) EXPECT_NE(Read(P2_DMA_CONTROL_BUSY) & P2_BUSY_BIT, 0u);
}

TEST_F(Permedia2Model, CommandsLogTheSlotsAsTheyStood) {
    Permedia2Chip::Config config;
    config.draw = false;
    Plug(config);
    Load(0, {1, 2, 0.5f, 0x11223344, 0.25f, 0.5f, 1.0f, 0.75f});
    Load(1, {3, 4, 0, 0x55});
    Load(2, {5, 6, 0, 0x66});
    // 0x12040 is P2_CMD_ALWAYS, P2_CMD_TEXTURE and P2_CMD_TRIANGLE together; 0x10080 further down
    // is P2_CMD_ALWAYS with P2_CMD_POINT.
    Write(P2_DRAW_TRIANGLE, 0x12040);
    // Overwrites slot 1 after the triangle was logged. The first entry must still show x = 3 and
    // the second x = 7, which proves that the log holds copies and not references to the slots.
    Load(1, {7, 8, 0, 0x77});
    Write(P2_DRAW_LINE10, 0x10000);
    Write(P2_DRAW_LINE01, 0x10080);
    const auto &log = chip_->Primitives();
    // Stops the test here if entries are missing, since the lines below index the log directly.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].reg, ULONG(P2_DRAW_TRIANGLE));
    EXPECT_EQ(log[0].command, 0x12040u);
    EXPECT_EQ(log[0].v[0].x, 1.0f);
    EXPECT_EQ(log[0].v[0].y, 2.0f);
    EXPECT_EQ(log[0].v[0].z, 0.5f);
    EXPECT_EQ(log[0].v[0].color, 0x11223344u);
    EXPECT_EQ(log[0].v[0].s, 0.25f);
    EXPECT_EQ(log[0].v[0].t, 0.5f);
    EXPECT_EQ(log[0].v[0].q, 1.0f);
    EXPECT_EQ(log[0].v[0].fog, 0.75f);
    EXPECT_EQ(log[0].v[1].x, 3.0f);
    EXPECT_EQ(log[0].v[2].color, 0x66u);
    EXPECT_EQ(log[1].reg, ULONG(P2_DRAW_LINE10));
    EXPECT_EQ(log[1].v[1].x, 7.0f);
    EXPECT_EQ(log[2].reg, ULONG(P2_DRAW_LINE01));
    EXPECT_EQ(log[2].command, 0x10080u);
}

// The board of a machine description: its card and monitor lines, the modules and the
// start-up command a machine with it runs, and the lines refused.
TEST_F(Permedia2Model, MachineDescriptionPutsTheBoardOnTheBus) {
    AddCardKind(Permedia2CardKind()); // as the boot program does
    const std::string file = tavro::testing::TreeRoot() + "/permedia2.cards";
    {
        // The inner block closes the stream, so the text is in the file before it is loaded.
        std::ofstream out(file);
        out << "card permedia2 9 4\n"
               "monitor 640x480\n"
               "monitor 800x600\n"
               "monitor none\n"
               "card permedia2 9\n"
               "card permedia2 10 16\n"
               "card permedia2 11 8 extra\n";
    }
    MachineReport report = LoadMachineDescription(file);
    const std::vector<std::string> built = {"permedia2 card in PCI slot 9", "monitor on the permedia2: 640x480",
                                            "no monitor on the permedia2"};
    EXPECT_EQ(report.built, built);
    ASSERT_EQ(report.errors.size(), 4u);
    EXPECT_NE(report.errors[0].find(":3: monitor needs 640x480"), std::string::npos) << report.errors[0];
    EXPECT_NE(report.errors[1].find(":5: PCI slot 9 is taken"), std::string::npos) << report.errors[1];
    EXPECT_NE(report.errors[2].find(":6: permedia2 memory is 4 or 8"), std::string::npos) << report.errors[2];
    EXPECT_NE(report.errors[3].find(":7: unexpected \"extra\" at the end of the line"), std::string::npos)
        << report.errors[3];
    const std::vector<std::string> modules = {"LIBS:vidcore.library", "LIBS:Ombra/pcicard.card"};
    EXPECT_EQ(report.bootModules, modules);
    EXPECT_EQ(report.bootCommands, std::vector<std::string>{"C:OMBLoadDefaultMonitor QUIET"});
    PCIDevice *dev = pci_->FindDeviceTags(FDT_VendorID, P2_VENDOR_ID, FDT_DeviceID, P2_DEVICE_ID, TAG_DONE);
    ASSERT_NE(dev, nullptr);
    UBYTE bus, device, function;
    pci_->GetAddress(dev, &bus, &device, &function);
    EXPECT_EQ(device, 9);
    PCIResourceRange *memory = pci_->GetResourceRange(dev, 1);
    ASSERT_NE(memory, nullptr);
    // The 4 in the card line is megabytes of video memory: 4 << 20 = 4194304 bytes in range 1.
    EXPECT_EQ(memory->Size, 4u << 20);
    // The range and then the device are given back before DropMachine takes the board away.
    pci_->FreeResourceRange(memory);
    pci_->FreeDevice(dev);
    DropMachine();
    dev = pci_->FindDeviceTags(FDT_VendorID, P2_VENDOR_ID, TAG_DONE);
    EXPECT_EQ(dev, nullptr);
    // Reached with a device just when the check above has failed; it is still released then.
    if (dev) pci_->FreeDevice(dev);
}

} // namespace
