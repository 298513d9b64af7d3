#ifndef COUNTER_DEVICE_H
#define COUNTER_DEVICE_H
// counter.device, the sample driver of the sample counter chip. A unit is a card: unit n
// is the n-th counter chip on the bus. Every command reads io_Length bytes of counter
// values (32-bit words) into io_Data, counting up from io_Offset; io_Actual says how many
// bytes arrived. All commands finish before BeginIO returns.
#include <exec/io.h>

#define COUNTER_DEVICE_NAME "counter.device"

#define CNTCMD_READ CMD_READ            // FIFO, woken by the chip's interrupt
#define CNTCMD_READPOLLED (CMD_NONSTD + 0) // FIFO, polling the status register
#define CNTCMD_READDMA (CMD_NONSTD + 1)    // DMA into io_Data (4-byte aligned, up to 64 KiB)
#define CNTCMD_SPURIOUS (CMD_NONSTD + 2)   // io_Actual: interrupts the unit's server declined

// io_Error beyond the standard ones
#define CNTERR_TIMEOUT 20 // the chip did not finish within COUNTER_TIMEOUT_SECONDS
#define CNTERR_DEVICE 21  // the chip reported an error
#define CNTERR_SHORT 22   // the chip delivered fewer values than asked (io_Actual has them)
#define CNTERR_DMA 23     // the memory cannot be reached by DMA

#define COUNTER_TIMEOUT_SECONDS 20
#define COUNTER_PERIOD_MICROS 10 // microseconds per value the driver asks of the chip

#endif
