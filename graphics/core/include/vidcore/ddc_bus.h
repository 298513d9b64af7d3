#ifndef VIDCORE_DDC_BUS_H
#define VIDCORE_DDC_BUS_H
// A display data channel as a chip driver describes it: line hooks for a bit-banged I2C
// master, or a hook doing whole transfers. Drivers built elsewhere fill it: the byte
// offsets are an interface.
#include <exec/nodes.h>
#include <exec/types.h>

struct BoardContext;
struct TimerIFace;

namespace vidcore {

struct DdcBus;
typedef void (*DdcSetLine)(DdcBus *bus, ULONG level); // 1 releases the line (high), 0 pulls it low
typedef ULONG (*DdcGetLine)(DdcBus *bus);             // nonzero while the line is high
typedef ULONG (*DdcTransfer)(DdcBus *bus, ULONG address, const UBYTE *write, ULONG writeLength, UBYTE *read,
                             ULONG readLength);

struct DdcBus {
    struct Node node;    // +0 name: "dvi", "vga", ...
    UWORD pad14;
    DdcSetLine setSDA;   // +16
    DdcGetLine getSDA;   // +20
    DdcSetLine setSCL;   // +24
    DdcGetLine getSCL;   // +28 NULL: the clock cannot be read back
    ULONG delay;         // +32 microseconds after line changes
    ULONG timeout;       // +36 microseconds for every wait on a line
    ULONG driver[4];     // +40 the driver's own
    DdcTransfer transfer; // +56 NULL for buses driven through the line hooks
};
static_assert(__builtin_offsetof(DdcBus, transfer) == 56, "DdcBus layout");

// Reads the EDID base block from every bus of the board in list order and keeps the first
// that decodes as the board's MonitorRecord. The caller holds the locks.
void ScanDdcBuses(BoardContext *board, TimerIFace *timer);

} // namespace vidcore

#endif
