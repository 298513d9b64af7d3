#ifndef TAVRO_HW_DMA4XX_CHIP_H
#define TAVRO_HW_DMA4XX_CHIP_H
// The on-chip DMA controller of the PPC440EP and PPC460EX (registers in
// <hardware/dma4xx.h>), at its block of device control registers. Writing a channel's
// start word runs its transfer at once: the copy channel moves count bytes, the fill
// channel stores count copies of the word at its source. A channel then reads busy for
// busyPolls reads of the status register, and sets its done bits when it goes idle.
// Addresses are physical: the high word must be 0 on the PPC440EP; on the PPC460EX 0 is
// main memory and 0xC or 0xD the PCI memory space, both reached by the low word here.
// Fault switches: stuck busy (a started channel never goes idle), error status (a transfer
// moves nothing).
#include <tavro/hw_registers.h>
#include <hardware/dma4xx.h>
#include <vector>

namespace tavro::hw {

class Dma4xxChip : public RegisterModel {
public:
    enum class Processor { Ppc440ep, Ppc460ex };
    explicit Dma4xxChip(Processor processor);
    ~Dma4xxChip() override;

    struct Transfer {
        bool fill;
        ULONG sourceHi, source, destinationHi, destination;
        ULONG count; // as programmed: bytes (copy) or words (fill)
    };
    // Every transfer started since power-on, in order.
    const std::vector<Transfer> &Transfers() const { return transfers_; }
    // Starts written while that channel was still busy (a driver that did not wait).
    ULONG StartsWhileBusy() const { return startsWhileBusy_; }
    ULONG busyPolls = 2;

protected:
    ULONG OnRead(int window, ULONG reg, bool whole) override;
    void OnWrite(int window, ULONG reg, ULONG value, ULONG mask) override;

private:
    struct Channel {
        ULONG regs[6] = {};
        ULONG busyLeft = 0;
        bool busy = false;
    };
    void Start(Channel &c, bool fill);
    bool AddressOk(ULONG hi);
    Processor processor_;
    ULONG base_;
    Channel copy_, fill_;
    ULONG status_ = 0;
    std::vector<Transfer> transfers_;
    ULONG startsWhileBusy_ = 0;
};

} // namespace tavro::hw

#endif
