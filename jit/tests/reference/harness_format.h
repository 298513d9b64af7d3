/* Case files and fixed guest addresses shared by the 68k reference runner (m68k C,
   run under qemu-m68k) and the JIT runner (PowerPC C++, run under qemu-ppc).
   Both targets are big-endian with 4-byte-or-less field alignment here, so a case
   file is read straight into these records on either side. */
#ifndef MIRABEL_HARNESS_FORMAT_H
#define MIRABEL_HARNESS_FORMAT_H

#include <stdint.h>

/* Areas mapped at the same addresses in both runners (MAP_FIXED). */
#define HARNESS_CODE           0x30000000u /* the case's code bytes */
#define HARNESS_CODE_SIZE      0x00010000u
#define HARNESS_DATA           0x31000000u /* the case's data image, zero past its end */
#define HARNESS_DATA_SIZE      0x00010000u
#define HARNESS_STACK          0x32000000u /* stack block; A7 starts in its middle */
#define HARNESS_STACK_SIZE     0x00010000u
#define HARNESS_STACK_START    (HARNESS_STACK + HARNESS_STACK_SIZE / 2)
#define HARNESS_SENTINEL       0x33000000u /* every case ends with jmp HARNESS_SENTINEL */
#define HARNESS_SENTINEL_SIZE  0x00001000u

#define HARNESS_CASE_MAGIC     0x4D36384Bu /* "M68K" */
#define HARNESS_CASE_VERSION   1u

/* CCR bits as the 68k holds them. */
#define HARNESS_CCR_X 0x10u
#define HARNESS_CCR_N 0x08u
#define HARNESS_CCR_Z 0x04u
#define HARNESS_CCR_V 0x02u
#define HARNESS_CCR_C 0x01u

/* Initial register state. FP registers are IEEE doubles (high word first), so a
   case only starts from values that both the doubles of the JIT and the extended
   registers of the 68k hold exactly. */
struct HarnessState {
    uint32_t d[8];
    uint32_t a[8];      /* a[7] is the initial A7, normally HARNESS_STACK_START */
    uint32_t ccr;       /* low 5 bits used */
    uint32_t fpcr;
    uint32_t fp[8][2];  /* fp[n][0] high word, fp[n][1] low word of the double */
};

/* A case file: this header, then code_size bytes of code (loaded at HARNESS_CODE),
   then data_size bytes of data (loaded at HARNESS_DATA). */
struct HarnessCaseHeader {
    uint32_t magic;     /* HARNESS_CASE_MAGIC */
    uint32_t version;   /* HARNESS_CASE_VERSION */
    uint32_t code_size; /* at most HARNESS_CODE_SIZE */
    uint32_t data_size; /* at most HARNESS_DATA_SIZE */
    struct HarnessState state;
};

#ifdef __cplusplus
#define HARNESS_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define HARNESS_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif
HARNESS_STATIC_ASSERT(sizeof(struct HarnessState) == 136, "HarnessState layout");
HARNESS_STATIC_ASSERT(sizeof(struct HarnessCaseHeader) == 152, "HarnessCaseHeader layout");

/* Printed state, one item per line, upper-case hex, in this order:
     D0 xxxxxxxx ... D7, A0 ... A7            32-bit registers
     CCR xx                                   X N Z V C in bits 4-0
     FP0 xxxxxxxxxxxxxxxx ... FP7             the register as a double's bit pattern;
                                              " ~" follows when the 68k value is not
                                              exactly a double (then it is rounded
                                              toward zero)
     FPCR xxxxxxxx, FPSR xxxxxxxx             optional
     MEM aaaaaaaa <64 hex digits>             32 bytes of the data area or the stack
                                              block at address a, for every such line
                                              that is not all zero
     END
   Lines starting with '#' are remarks (exit codes and the like) and are not compared.
   HARNESS_PRINT_FORMAT_* keep the two printers in step. */
#define HARNESS_MEM_LINE_BYTES 32u

#endif
