// The 8051's program from Intel-HEX text: records back to back, each ":", a byte count,
// a 16-bit address, a type, the data and a checksum, all in hex digits. Data records go
// into the 8051's memory, read back as they are written; the first other record ends the
// image. A record that is not whole, holds anything but hex digits, fails its checksum or
// reaches outside the 8051's memory fails the load with the 8051 held.
#include "chip_access.h"
#include <smiaudio/smiaudio_regs.h>
#include <proto/exec.h>
#include <cstring>

namespace {

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

// The byte whose two digits start at `at`, or -1 when the text ends or a digit is no hex digit.
int HexByte(const char *text, ULONG length, ULONG at) {
    if (at + 2 > length) return -1;
    int hi = HexDigit(text[at]), lo = HexDigit(text[at + 1]);
    return hi < 0 || lo < 0 ? -1 : hi << 4 | lo;
}

LONG BadRecord(int line) {
    IExec->DebugPrintF("SMIAUDIO: Error in firmware image on line %d\n", line);
    return -1;
}

} // namespace

LONG LoadFirmware(ULONG regBase, const char *image) {
    ChipWrite32(regBase, SMI_8051_CONTROL, 0);
    for (ULONG i = 0; i < SMI_8051_MEMORY_SIZE; i += 4) ChipWrite32(regBase, SMI_8051_MEMORY + i, 0);
    ULONG length = image ? ULONG(strlen(image)) : 0;
    if (length == 0) return -1;
    ULONG at = 0;
    for (int line = 1; at < length; line++) {
        if (image[at] != ':') return BadRecord(line);
        int head[4];
        for (int i = 0; i < 4; i++)
            if ((head[i] = HexByte(image, length, at + 1 + 2 * i)) < 0) return BadRecord(line);
        ULONG count = ULONG(head[0]), address = ULONG(head[1]) << 8 | ULONG(head[2]), type = ULONG(head[3]);
        // The whole record is checked before any of it is written.
        UBYTE sum = UBYTE(head[0] + head[1] + head[2] + head[3]);
        ULONG data = at + 9;
        for (ULONG i = 0; i <= count; i++) {
            int b = HexByte(image, length, data + 2 * i);
            if (b < 0) return BadRecord(line);
            sum = UBYTE(sum + b);
        }
        if (sum != 0) {
            IExec->DebugPrintF("SMIAUDIO: Checksum error in firmware image on line %d\n", line);
            return -1;
        }
        if (type != 0) {
            IExec->DebugPrintF("SMIAUDIO: Reached end of firmware image\n");
            break;
        }
        if (address + count > SMI_8051_MEMORY_SIZE) {
            IExec->DebugPrintF("SMIAUDIO: Firmware record on line %d lies outside the 8051's memory\n", line);
            return -1;
        }
        for (ULONG i = 0; i < count; i++, address++) {
            UBYTE byte = UBYTE(HexByte(image, length, data + 2 * i));
            ChipWrite8(regBase, SMI_8051_MEMORY + address, byte);
            if (ChipRead8(regBase, SMI_8051_MEMORY + address) != byte) {
                IExec->DebugPrintF("SMIAUDIO: Mismatch error writing %2.2lX to %2.2lx\n", ULONG(byte), address);
                return -1;
            }
        }
        at = data + 2 * (count + 1);
    }
    ChipWrite32(regBase, SMI_8051_CONTROL, 1);
    return 0;
}
