// The embedded processors' DMA controller model through the device control registers, as
// the pixel engine programs it.
#include <hw_fixture.h>
#include <dma4xx/dma4xx_chip.h>
#include <cstring>
#include <vector>

using tavro::testing::HardwareTest;
using namespace tavro::hw;

namespace {

class Dma4xx : public HardwareTest {
protected:
    // Loads one channel and starts it. Addresses go in as a high and a low word, and `count` is in
    // the channel's own unit: bytes for the copy channel, four-byte words for the fill channel.
    void Program(ULONG base, ULONG channel, ULONG srcHi, const void *src, ULONG dstHi, void *dst, ULONG count,
                 ULONG start) {
        // The control register is cleared first and given its start value last. That last write
        // begins the transfer, so addresses and count must be complete by then.
        HwWriteDCR(base + channel + DMA4XX_CONTROL, 0);
        HwWriteDCR(base + channel + DMA4XX_SOURCE_HI, srcHi);
        HwWriteDCR(base + channel + DMA4XX_SOURCE_LO, ULONG(uintptr_t(src)));
        HwWriteDCR(base + channel + DMA4XX_DEST_HI, dstHi);
        HwWriteDCR(base + channel + DMA4XX_DEST_LO, ULONG(uintptr_t(dst)));
        HwWriteDCR(base + channel + DMA4XX_COUNT, count);
        HwWriteDCR(base + channel + DMA4XX_CONTROL, start);
    }
};

TEST_F(Dma4xx, CopyChannelMovesBytesAndStaysBusyForItsPolls) {
    Dma4xxChip chip(Dma4xxChip::Processor::Ppc460ex);
    chip.busyPolls = 3;
    std::vector<UBYTE> from(100), to(100, 0);
    for (int i = 0; i < 100; i++) from[i] = UBYTE(i * 7);
    // Only 99 of the 100 bytes are asked for, so the last one shows that the channel stops at its
    // count.
    Program(0x200, DMA4XX_CHANNEL_COPY, DMA4XX_PCI_HI_LOW, from.data(), 0, to.data(), 99, DMA4XX_COPY_START);
    EXPECT_EQ(memcmp(to.data(), from.data(), 99), 0);
    EXPECT_EQ(to[99], 0);
    // The bytes have already moved. Busy lasts for a number of status reads, so three polls see it
    // and the fourth sees done.
    for (int poll = 0; poll < 3; poll++) EXPECT_TRUE(HwReadDCR(0x220) & DMA4XX_COPY_BUSY) << poll;
    ULONG status = HwReadDCR(0x220);
    EXPECT_FALSE(status & DMA4XX_COPY_BUSY);
    EXPECT_EQ(status & DMA4XX_COPY_DONE, DMA4XX_COPY_DONE);
    HwWriteDCR(0x220, status & DMA4XX_COPY_DONE);
    EXPECT_EQ(HwReadDCR(0x220), 0u) << "done bits clear when written as 1";
    ASSERT_EQ(chip.Transfers().size(), 1u);
    EXPECT_EQ(chip.Transfers()[0].sourceHi, ULONG(DMA4XX_PCI_HI_LOW));
    EXPECT_EQ(chip.StartsWhileBusy(), 0u);
}

TEST_F(Dma4xx, FillChannelRepeatsItsSourceWord) {
    Dma4xxChip chip(Dma4xxChip::Processor::Ppc440ep);
    const UBYTE word[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    std::vector<UBYTE> to(24, 0);
    // Five words of four bytes fill 20 of the 24 bytes, and the last four must stay 0.
    Program(0x300, DMA4XX_CHANNEL_FILL, 0, word, 0, to.data(), 5, DMA4XX_FILL_START);
    for (int i = 0; i < 24; i++) EXPECT_EQ(to[i], i < 20 ? word[i % 4] : 0) << i;
    EXPECT_TRUE(HwReadDCR(0x320) & DMA4XX_FILL_BUSY);
}

TEST_F(Dma4xx, WhatTheControllerRefusesMovesNothing) {
    Dma4xxChip chip(Dma4xxChip::Processor::Ppc440ep);
    std::vector<UBYTE> from(16, 0x55), to(16, 0);
    // The count of 0 moves nothing, yet the channel is busy afterwards. The status is not polled
    // before the next start, so that one counts as made while busy.
    Program(0x300, DMA4XX_CHANNEL_COPY, 0, from.data(), 0, to.data(), 0, DMA4XX_COPY_START);
    // Here the count is good, but the source's high word is not 0. This processor does not decode
    // it, so again nothing moves.
    Program(0x300, DMA4XX_CHANNEL_COPY, DMA4XX_PCI_HI_LOW, from.data(), 0, to.data(), 16, DMA4XX_COPY_START);
    EXPECT_EQ(to, std::vector<UBYTE>(16, 0));
    EXPECT_EQ(chip.StartsWhileBusy(), 1u) << "the second start did not wait";
    std::string log = Describe(TakeLog());
    EXPECT_NE(log.find("count 0: nothing moved"), std::string::npos) << log;
    EXPECT_NE(log.find("not decoded"), std::string::npos) << "the PPC440EP has no high address word";
}

} // namespace
