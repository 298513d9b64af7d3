#ifndef TAVRO_HW_COUNTER_REGS_H
#define TAVRO_HW_COUNTER_REGS_H
// The sample counter chip: a PCI function that counts up from a first value, one value
// per period of time, into a 16-entry FIFO or by DMA into memory, and interrupts when it
// is done. Its registers are 32-bit little-endian words, in BAR 0 (memory) and mirrored
// in BAR 1 (I/O).

#define COUNTER_VENDOR_ID 0xA5A5
#define COUNTER_DEVICE_ID 0x0C01
#define COUNTER_CLASS 0xFF0000 // a device of no standard class

#define CNTR_ID 0x00           // read-only: COUNTER_ID_VALUE
#define CNTR_CONTROL 0x04
#define CNTR_STATUS 0x08       // write 1s to clear DONE, ERROR and IRQ
#define CNTR_COUNT 0x0C        // values to make (FIFO: 1 to CNTR_FIFO_DEPTH)
#define CNTR_FIRST 0x10        // the first value
#define CNTR_FIFO 0x14         // read: the oldest value (0xFFFFFFFF when empty)
#define CNTR_LEVEL 0x18        // values in the FIFO
#define CNTR_PERIOD 0x1C       // microseconds per value (0 counts as 1)
#define CNTR_DMA_ADDRESS 0x20  // physical address the values go to with CNTRF_DMA
#define CNTR_REGISTERS 0x40    // bytes of register space

#define COUNTER_ID_VALUE 0x434E5452
#define CNTR_FIFO_DEPTH 16

// CNTR_CONTROL
#define CNTRF_START 0x01       // begins an operation (reads as 0)
#define CNTRF_IRQENABLE 0x02   // the line follows CNTRF_IRQ
#define CNTRF_RESET 0x04       // stops, empties the FIFO, clears the status (reads as 0)
#define CNTRF_DMA 0x08         // the values go to memory (little-endian words) at the end

// CNTR_STATUS
#define CNTRF_BUSY 0x01
#define CNTRF_READY 0x02       // the FIFO holds a value
#define CNTRF_DONE 0x04
#define CNTRF_ERROR 0x08       // a bad operation or a failed transfer
#define CNTRF_IRQ 0x10         // an interrupt is pending (with DONE or ERROR)

#endif
