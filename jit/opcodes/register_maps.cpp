// Where the 68k registers live while translated code runs: fixed PowerPC registers
// (A7 is the PowerPC stack pointer r1, so 68k pushes are plain stores).
#include "mirabel/opcode_tables.h"

extern "C" {
const uint8_t JITIntRegMap[16] = {3, 4, 22, 23, 24, 25, 26, 27, 5, 6, 28, 29, 2, 30, 31, 1};
const uint8_t JITFpRegMap[8] = {1, 2, 3, 4, 5, 6, 7, 8};
}
