// CRCs and checksums of the track formats. The CRC is CRC-16 with polynomial 0x1021,
// most significant bit first, no reflection and no final XOR.
#pragma once

#include <cstdint>

extern uint16_t gCRCTable[256];
extern bool gCRCTableBuilt;
extern const uint8_t gCRC765High[256];
extern const uint8_t gCRC765Low[256];

// CRC from 0xFFFF over len bytes.
uint16_t crc32_buf(const uint8_t* data, unsigned len);

// CRC from (crcHigh << 8) | crcLow over data[0..last] (last + 1 bytes), returned with its
// two bytes swapped: the CRC's high byte is the result's low byte.
uint16_t CRC765(const void* data, int crcHigh, int crcLow, int last);

// 1 when data (len bytes) ends with its own CRC, high byte first. stored is only reported.
int CheckCRC(const uint8_t* stored, const uint8_t* data, int len);

// 1 when the XOR of the len bytes equals *stored.
int CheckChecksum(const uint8_t* stored, const uint8_t* data, int len);

void SwitchEndian(uint16_t* p);
