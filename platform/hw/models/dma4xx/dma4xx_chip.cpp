// The PPC440EP/PPC460EX DMA controller model.
#include <dma4xx/dma4xx_chip.h>
#include <cstdio>

namespace tavro::hw {

Dma4xxChip::Dma4xxChip(Processor processor)
    : RegisterModel(processor == Processor::Ppc440ep ? "dma440ep" : "dma460ex"), processor_(processor),
      base_(processor == Processor::Ppc440ep ? DMA4XX_DCR_BASE_440EP : DMA4XX_DCR_BASE_460EX) {
    MapWindow(Space::Dcr, base_, DMA4XX_REGISTERS, ByteOrder::Big, 0);
}

Dma4xxChip::~Dma4xxChip() { UnmapWindow(Space::Dcr, 0); }

ULONG Dma4xxChip::OnRead(int, ULONG reg, bool whole) {
    if (reg == DMA4XX_STATUS) {
        // The value is taken before the countdown below, so the read that ends a transfer still
        // shows busy. With busyPolls at 2, the first and second reads show busy and the third
        // shows done.
        ULONG value = status_ | (copy_.busy ? DMA4XX_COPY_BUSY : 0) | (fill_.busy ? DMA4XX_FILL_BUSY : 0);
        if (whole) {
            for (auto [c, done] : {std::pair{&copy_, DMA4XX_COPY_DONE}, std::pair{&fill_, DMA4XX_FILL_DONE}}) {
                if (!c->busy || faults.stuckBusy) continue;
                // A countdown of 0 is not decremented, which would wrap. It goes idle on the first
                // read, just as a countdown of 1 does.
                if (c->busyLeft && --c->busyLeft) continue;
                c->busy = false;
                status_ |= done;
            }
        }
        return value;
    }
    Channel &c = reg >= DMA4XX_CHANNEL_FILL ? fill_ : copy_;
    // A register number below the channel's first wraps to a huge index, so the test against 6
    // rejects it as well.
    ULONG index = reg - (reg >= DMA4XX_CHANNEL_FILL ? DMA4XX_CHANNEL_FILL : DMA4XX_CHANNEL_COPY);
    return index < 6 ? c.regs[index] : 0;
}

void Dma4xxChip::OnWrite(int, ULONG reg, ULONG value, ULONG) {
    if (reg == DMA4XX_STATUS) {
        status_ &= ~(value & (DMA4XX_COPY_DONE | DMA4XX_FILL_DONE));
        return;
    }
    const bool fill = reg >= DMA4XX_CHANNEL_FILL;
    Channel &c = fill ? fill_ : copy_;
    ULONG index = reg - (fill ? DMA4XX_CHANNEL_FILL : DMA4XX_CHANNEL_COPY);
    if (index >= 6) {
        Note("write to a register the controller does not have");
        return;
    }
    c.regs[index] = value;
    // Parameters are only stored until a start word arrives. Writing 0 to the control register
    // starts nothing and does not stop a busy channel.
    if (index != DMA4XX_CONTROL || value == 0) return;
    if (value != (fill ? DMA4XX_FILL_START : DMA4XX_COPY_START)) {
        Note("control word the model does not run");
        return;
    }
    Start(c, fill);
}

bool Dma4xxChip::AddressOk(ULONG hi) {
    if (hi == 0) return true;
    return processor_ == Processor::Ppc460ex && (hi == DMA4XX_PCI_HI_LOW || hi == DMA4XX_PCI_HI_HIGH);
}

void Dma4xxChip::Start(Channel &c, bool fill) {
    // A start on a busy channel is counted but still carried out, and the busy countdown begins
    // again.
    if (c.busy) {
        startsWhileBusy_++;
        Note("channel started while busy");
    }
    Transfer t{fill, c.regs[DMA4XX_SOURCE_HI], c.regs[DMA4XX_SOURCE_LO], c.regs[DMA4XX_DEST_HI],
               c.regs[DMA4XX_DEST_LO], c.regs[DMA4XX_COUNT] & DMA4XX_COUNT_MASK};
    transfers_.push_back(t);
    // The channel goes busy before the checks below, so a transfer that moves nothing still ends
    // with its done bit set. Only the notes and the untouched destination show the difference.
    c.busy = true;
    c.busyLeft = busyPolls;
    if (!AddressOk(t.sourceHi) || !AddressOk(t.destinationHi)) {
        char text[96];
        snprintf(text, sizeof text, "address high words 0x%lx/0x%lx not decoded: nothing moved",
                 (unsigned long)t.sourceHi, (unsigned long)t.destinationHi);
        Note(text);
        return;
    }
    if (t.count == 0) {
        Note("count 0: nothing moved");
        return;
    }
    if (faults.errorStatus) return;
    if (fill) {
        UBYTE word[4];
        if (!ReadMemory(t.source, word, 4)) return;
        std::vector<UBYTE> data(t.count * 4);
        // The four source bytes repeat in memory order, whatever the byte order of the word. A
        // count of 3 writes 12 bytes.
        for (size_t i = 0; i < data.size(); i++) data[i] = word[i & 3];
        WriteMemory(t.destination, data.data(), ULONG(data.size()));
    } else {
        std::vector<UBYTE> data(t.count);
        // The whole source is read before anything is written, so overlapping ranges copy
        // correctly, and a failed read leaves the destination alone.
        if (ReadMemory(t.source, data.data(), t.count)) WriteMemory(t.destination, data.data(), t.count);
    }
}

} // namespace tavro::hw
