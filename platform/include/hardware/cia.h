#ifndef HARDWARE_CIA_H
#define HARDWARE_CIA_H
// The first CIA of the classic chip set at its absolute addresses: one register every
// 256 bytes, on odd addresses. Its interrupt output reaches the processor as one line.
#define CIAA_BASE 0xBFE001
#define CIAA_WINDOW_START 0xBFE000
#define CIAA_WINDOW_SIZE 0x1000
#define CIAA_IRQ 67

#define CIA_PRA 0x000
#define CIA_PRB 0x100
#define CIA_DDRA 0x200
#define CIA_DDRB 0x300
#define CIA_TALO 0x400
#define CIA_TAHI 0x500
#define CIA_TBLO 0x600
#define CIA_TBHI 0x700
#define CIA_SDR 0xC00 // serial data: the keyboard's byte
#define CIA_ICR 0xD00 // read: pending sources (bit 7 any), cleared by the read; write: mask
#define CIA_CRA 0xE00
#define CIA_CRB 0xF00

#define CIAA_SDR_ADDRESS (CIAA_BASE + CIA_SDR) // 0xBFEC01
#define CIAA_ICR_ADDRESS (CIAA_BASE + CIA_ICR) // 0xBFED01
#define CIAA_CRA_ADDRESS (CIAA_BASE + CIA_CRA) // 0xBFEE01

#define CIAICRB_TA 0
#define CIAICRB_TB 1
#define CIAICRB_ALRM 2
#define CIAICRB_SP 3   // the serial port took a byte
#define CIAICRB_FLG 4
#define CIAICRF_SETCLR 0x80
#define CIAICRF_IR 0x80

#define CIACRAF_SPMODE 0x40 // serial port output: the keyboard's data line held low

#endif
