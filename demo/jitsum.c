// The JIT demo's workload, one C source built twice: for the 68k as the command
// C:JitSum68k, run through the JIT, and for PowerPC as the program C:JitSumPPC. It makes
// 16 KB of bytes from a linear congruential generator and takes the CRC-32 of them, bit
// by bit, 64 times over; the result is printed in decimal.
#include "output.h"

enum { kBytes = 16384, kRounds = 64 };

static unsigned char data[kBytes];

int program(void) {
    output_length = 0; // a second run of the same loaded command starts its text afresh
    unsigned seed = 12345;
    for (int i = 0; i < kBytes; i++) {
        seed = seed * 1103515245u + 12345u;
        data[i] = (unsigned char)(seed >> 16);
    }
    unsigned crc = 0xFFFFFFFFu;
    for (int round = 0; round < kRounds; round++)
        for (int i = 0; i < kBytes; i++) {
            crc ^= data[i];
            for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    put_text("crc32 of 64 x 16384 bytes: ");
    put_number((long long)(crc ^ 0xFFFFFFFFu));
    put_text("\n");
    return 0;
}
