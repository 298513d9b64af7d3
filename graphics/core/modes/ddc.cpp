// EDID over DDC: the base block read from I2C device 0x50 at offset 0 by each bus's
// transfer hook or by driving its lines, dumped to the debug output and decoded.
// Every wait is a busy wait bounded by the bus's time-out.
#include <vidcore/ddc_bus.h>
#include <vidcore/board.h>
#include <vidcore/monitor_record.h>
#include <interfaces/timer.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>

namespace vidcore {
namespace {

enum : ULONG { kEdidSize = 128, kAttempts = 3, kEdidWrite = 0xA0, kEdidRead = 0xA1 };

class I2c {
public:
    I2c(DdcBus *bus, TimerIFace *timer) : bus_(bus), timer_(timer) {}

    void Sda(ULONG level) { bus_->setSDA(bus_, level); }
    void Scl(ULONG level) { bus_->setSCL(bus_, level); }
    void Delay() { timer_->MicroDelay(bus_->delay); }

    // Releases the clock and waits for it to read high; false after the time-out.
    bool ClockHigh() {
        Scl(1);
        if (!bus_->getSCL) {
            Delay();
            return true;
        }
        if (!WaitFor(bus_->getSCL, true)) return false;
        Delay();
        return true;
    }
    void Start() {
        Sda(1), Delay(), Sda(0), Delay(), Scl(0), Delay(), Sda(1), Delay();
    }
    void Stop() {
        Sda(0), Delay();
        ClockHigh();
        Sda(1), Delay();
    }
    // 0, or -1 after a clock time-out.
    int PutByte(UBYTE byte) {
        for (int bit = 7; bit >= 0; bit--) {
            Sda((byte >> bit) & 1);
            Delay();
            if (!ClockHigh()) {
                IExec->DebugPrintF("I2C_PutByte: timeout!\n");
                Sda(1), Delay();
                return -1;
            }
            Scl(0), Delay();
        }
        Sda(1), Delay();
        return 0;
    }
    // 1 when the receiver acknowledged, 0 after a time-out.
    int GetAck() {
        Sda(1), Delay();
        ClockHigh();
        if (!WaitFor(bus_->getSDA, false)) {
            IExec->DebugPrintF("I2C_GetAck: timeout!\n");
            return 0;
        }
        Scl(0), Delay();
        return 1;
    }
    // False after a clock time-out (the byte is then lost).
    bool GetByte(UBYTE *out) {
        UBYTE byte = 0;
        for (int bit = 7; bit >= 0; bit--) {
            if (!ClockHigh()) {
                IExec->DebugPrintF("I2C_GetByte: timeout!\n");
                Sda(1), Delay();
                IExec->DebugPrintF("I2C_Read: timeout!\n");
                return false;
            }
            if (bus_->getSDA(bus_)) byte = UBYTE(byte | 1 << bit);
            Scl(0), Delay();
        }
        Sda(1), Delay();
        *out = byte;
        return true;
    }
    // Start, address, the offset byte, stop; true when the offset byte was acknowledged.
    bool WriteOffset() {
        bool done = false;
        Start();
        if (PutByte(kEdidWrite) == 0 && GetAck()) {
            if (PutByte(0) != 0) {
                IExec->DebugPrintF("I2C_Write: timeout!\n");
            } else if (!GetAck()) {
                IExec->DebugPrintF("I2C_Write: timeout ACK!\n");
            } else {
                done = true;
            }
        }
        Stop();
        return done;
    }
    // The number of bytes that arrived.
    ULONG Read(UBYTE *block) {
        ULONG got = 0;
        ClockHigh();
        Start();
        if (PutByte(kEdidRead) == 0 && GetAck()) {
            while (got < kEdidSize && GetByte(&block[got])) {
                got++;
                if (got == kEdidSize) break;
                Sda(0), Delay();
                ClockHigh();
                Scl(0), Delay(), Sda(1), Delay();
            }
        }
        Stop();
        return got;
    }
    // Lines left pulled low between attempts, after giving the clock back to a slave
    // that may still hold it.
    void Recover() {
        Sda(0), Scl(0), Delay();
        for (int k = 0; k < 10; k++) {
            Scl(1);
            if (!bus_->getSCL || WaitFor(bus_->getSCL, true)) {
                Delay();
                break;
            }
        }
        Sda(1), Delay();
        Scl(0), Sda(0);
    }
    bool BusFree() {
        Sda(1), Delay();
        for (int k = 0; k < 5; k++)
            if (ClockHigh()) return true;
        return false;
    }
    bool ReadBlock(UBYTE *block) {
        bool ok = false;
        Scl(1);
        for (ULONG attempt = 0; attempt < kAttempts && !ok; attempt++) {
            if (!BusFree()) continue;
            // A start and one more clock with the data line released, for a slave that
            // was left in the middle of a byte.
            Start();
            Sda(0), Delay(), Scl(0), Delay(), Sda(1), Delay();
            ClockHigh();
            ok = WriteOffset() && Read(block) == kEdidSize;
            Recover();
        }
        Sda(1), Scl(1);
        return ok;
    }

private:
    bool WaitFor(DdcGetLine line, bool high) {
        TimeVal start, now;
        timer_->GetSysTime(&start);
        for (;;) {
            if ((line(bus_) != 0) == high) return true;
            timer_->GetSysTime(&now);
            timer_->SubTime(&now, &start);
            if (UQUAD(now.Seconds) * 1000000 + now.Microseconds > bus_->timeout) return false;
        }
    }
    DdcBus *bus_;
    TimerIFace *timer_;
};

bool TransferBlock(DdcBus *bus, UBYTE *block) {
    const UBYTE offset = 0;
    for (ULONG attempt = 0; attempt < kAttempts; attempt++)
        if (bus->transfer(bus, kEdidWrite >> 1, &offset, 1, block, kEdidSize)) return true;
    return false;
}

void DumpBlock(const UBYTE *block) {
    for (ULONG row = 0; row < kEdidSize; row += 16) {
        char line[80], *p = line;
        p += sprintf(p, "%04lx: ", (unsigned long)row);
        for (ULONG k = 0; k < 16; k++) p += sprintf(p, "%02lx ", (unsigned long)block[row + k]);
        *p++ = ' ';
        for (ULONG k = 0; k < 16; k++) {
            const UBYTE c = block[row + k];
            *p++ = c >= 0x21 && c <= 0x7E ? char(c) : '.';
        }
        *p++ = '\n';
        *p = 0;
        IExec->DebugPrintF("%s", line);
    }
}

} // namespace

void ScanDdcBuses(BoardContext *board, TimerIFace *timer) {
    for (Node *n = reinterpret_cast<Node *>(board->DdcBuses.mlh_Head); n->ln_Succ; n = n->ln_Succ) {
        DdcBus *bus = reinterpret_cast<DdcBus *>(n);
        const char *name = bus->node.ln_Name ? bus->node.ln_Name : "";
        IExec->DebugPrintF("Scanning bus '%s'\n", name);
        UBYTE block[kEdidSize] = {};
        const bool read = bus->transfer ? TransferBlock(bus, block) : I2c(bus, timer).ReadBlock(block);
        if (!read) {
            IExec->DebugPrintF("failed.\n");
            continue;
        }
        DumpBlock(block);
        auto *rec = static_cast<MonitorRecord *>(IExec->AllocVec(MONITOR_RECORD_SIZE, MEMF_SHARED | MEMF_CLEAR));
        if (!rec) continue;
        rec->recordSize = MONITOR_RECORD_SIZE;
        rec->onDviBus = strcmp(name, "dvi") == 0 ? 1 : 0;
        if (ParseEdid(block, rec)) {
            board->MonitorRecord = rec;
            return;
        }
        IExec->FreeVec(rec);
    }
}

} // namespace vidcore
