/* Reference runner: runs one harness case on the 68k (under qemu-m68k -cpu m68040)
   and prints the final state in the harness's text format.
   Usage: mirabel-ref CASEFILE
   Exit status 0 when the case reached the sentinel, 2 for a bad case file or an area
   that cannot be mapped, 3 when the case raised a processor exception. */
#define _GNU_SOURCE
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "harness_format.h"

/* Shared with ref_stub.S. */
struct HarnessState harness_entry_state;
uint32_t harness_host_sp;
/* D0 to D7 are entries 0 to 7 and A0 to A7 entries 8 to 15, as print_state reads them. */
uint32_t harness_exit_regs[16];
uint16_t harness_exit_ccr;
/* Twelve bytes a register, in the extended form that extended_to_double decodes. */
uint8_t harness_exit_fp[8][12];
uint32_t harness_exit_fpsr, harness_exit_fpcr;
void harness_run(void);
/* Not called from C: main only takes its address, for the jump it writes into the sentinel page. */
void harness_dump(void);

static void *map_area(uint32_t addr, uint32_t size)
{
#ifdef MAP_FIXED_NOREPLACE
    int fixed = MAP_FIXED_NOREPLACE;
#else
    int fixed = MAP_FIXED;
#endif
    /* Executable because the processor runs the case's code, and the jump in the sentinel page,
       straight from these areas. */
    void *p = mmap((void *)(uintptr_t)addr, size, PROT_READ | PROT_WRITE | PROT_EXEC,
                   MAP_PRIVATE | MAP_ANONYMOUS | fixed, -1, 0);
    /* One comparison catches both a failed call and a mapping placed elsewhere. */
    if (p != (void *)(uintptr_t)addr) {
        fprintf(stderr, "mirabel-ref: cannot map %08x (+%x)\n", (unsigned)addr, (unsigned)size);
        exit(2);
    }
    return p;
}

/* Exits on failure, so the caller gets a filled buffer, which it must free. */
static unsigned char *read_case(const char *path, long *size)
{
    FILE *f = fopen(path, "rb");
    if (!f) {
        perror(path);
        exit(2);
    }
    fseek(f, 0, SEEK_END);
    *size = ftell(f);
    fseek(f, 0, SEEK_SET);
    /* malloc(0) may return NULL, which would be reported as a read error. With one byte, an empty
       file gets as far as load_case and its "too short" message. */
    unsigned char *buf = malloc(*size > 0 ? (size_t)*size : 1);
    if (!buf || fread(buf, 1, (size_t)*size, f) != (size_t)*size) {
        fprintf(stderr, "%s: cannot read\n", path);
        exit(2);
    }
    fclose(f);
    return buf;
}

/* Needs the code and data areas mapped already, since it copies straight into them. */
static void load_case(const char *path)
{
    long size;
    unsigned char *buf = read_case(path, &size);
    struct HarnessCaseHeader h;
    if ((unsigned long)size < sizeof h) {
        fprintf(stderr, "%s: too short for a case file\n", path);
        exit(2);
    }
    memcpy(&h, buf, sizeof h);
    if (h.magic != HARNESS_CASE_MAGIC || h.version != HARNESS_CASE_VERSION) {
        fprintf(stderr, "%s: not a harness case file of version %u\n", path, HARNESS_CASE_VERSION);
        exit(2);
    }
    /* The sizes are bounded before they are added, so the sum cannot wrap. The file length must
       match exactly: 6 bytes of code and no data make 152 + 6 = 158. */
    if (h.code_size > HARNESS_CODE_SIZE || h.data_size > HARNESS_DATA_SIZE ||
        (unsigned long)size != sizeof h + h.code_size + h.data_size) {
        fprintf(stderr, "%s: code or data size out of range\n", path);
        exit(2);
    }
    memcpy((void *)(uintptr_t)HARNESS_CODE, buf + sizeof h, h.code_size);
    memcpy((void *)(uintptr_t)HARNESS_DATA, buf + sizeof h + h.code_size, h.data_size);
    harness_entry_state = h.state;
    free(buf);
}

/* The address the kernel gives is the 68k PC the exception stacks (for an illegal or
   privileged instruction, the instruction's own). */
static void on_exception(int sig, siginfo_t *info, void *context)
{
    (void)context;
    char msg[80];
    int n = snprintf(msg, sizeof msg, "mirabel-ref: the case raised signal %d at %08X\n", sig,
                     (unsigned)(uintptr_t)info->si_addr);
    if (write(2, msg, (size_t)n) < 0) { /* nothing more to do */ }
    /* Returning would run the faulting instruction again. _exit also skips the flushing and exit
       handlers of the C library. */
    _exit(3);
}

static void catch_exceptions(void)
{
    /* The case may leave A7 pointing anywhere, even at unmapped memory, so the handler needs a
       stack of its own. It is static because it must outlive this function. */
    static char alt[65536];
    stack_t ss = {.ss_sp = alt, .ss_size = sizeof alt};
    sigaltstack(&ss, NULL);
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = on_exception;
    sa.sa_flags = SA_ONSTACK | SA_SIGINFO;
    int sigs[] = {SIGILL, SIGSEGV, SIGBUS, SIGFPE, SIGTRAP};
    for (unsigned i = 0; i < sizeof sigs / sizeof sigs[0]; ++i)
        sigaction(sigs[i], &sa, NULL);
}

/* 68k extended (sign/exponent word, pad word, 64-bit mantissa with explicit integer
   bit) to the bit pattern of a double, rounded toward zero; *exact tells whether the
   double holds the value. */
static uint64_t extended_to_double(const uint8_t x[12], int *exact)
{
    uint16_t se = (uint16_t)(x[0] << 8 | x[1]);
    uint64_t m = 0;
    for (int i = 4; i < 12; ++i)
        m = m << 8 | x[i];
    uint64_t sign = (uint64_t)(se >> 15) << 63;
    int e = se & 0x7FFF;
    *exact = 1;
    if (e == 0x7FFF) {
        /* The shift drops the explicit integer bit: no fraction left means infinity, anything else
           a NaN, made quiet and keeping its upper payload bits. Both count as exact. */
        if ((m << 1) == 0)
            return sign | 0x7FF0000000000000ull;
        return sign | 0x7FF8000000000000ull | ((m >> 11) & 0x0007FFFFFFFFFFFFull);
    }
    if (m == 0)
        return sign;
    int exp = e - 16383;
    /* Such a value is far below the range of a double, so it ends in the signed zero further down,
       marked inexact. */
    if (e == 0)
        exp = -16382;
    /* Ends because m is not zero here. Afterwards the top bit is the integer bit. */
    while (!(m >> 63)) {
        m <<= 1;
        --exp;
    }
    if (exp > 1023) {
        *exact = 0;
        /* Rounding toward zero stops at the largest finite double, never at infinity. */
        return sign | 0x7FEFFFFFFFFFFFFFull;
    }
    if (exp >= -1022) {
        *exact = (m & 0x7FF) == 0;
        /* The low 11 of the 64 mantissa bits are dropped and the integer bit is masked off, as a
           double implies it. For 1.0, exp is 0 and the result 0x3FF0000000000000. */
        return sign | (uint64_t)(exp + 1023) << 52 | ((m >> 11) & 0x000FFFFFFFFFFFFFull);
    }
    /* Subnormal doubles lose one more bit for each step below -1022: exp -1074 shifts by 63 and
       leaves 1, the smallest. From 64 on nothing is left, and C does not define such a shift. */
    int shift = 11 + (-1022 - exp);
    if (shift >= 64) {
        *exact = 0;
        return sign;
    }
    *exact = (m & ((1ull << shift) - 1)) == 0;
    return sign | (m >> shift);
}

static void print_memory(uint32_t base, uint32_t size)
{
    const uint8_t *p = (const uint8_t *)(uintptr_t)base;
    for (uint32_t off = 0; off < size; off += HARNESS_MEM_LINE_BYTES) {
        int used = 0;
        for (uint32_t i = 0; i < HARNESS_MEM_LINE_BYTES; ++i)
            used |= p[off + i];
        if (!used)
            continue;
        printf("MEM %08X ", (unsigned)(base + off));
        for (uint32_t i = 0; i < HARNESS_MEM_LINE_BYTES; ++i)
            printf("%02X", p[off + i]);
        printf("\n");
    }
}

static void print_state(void)
{
    for (int i = 0; i < 8; ++i)
        printf("D%d %08X\n", i, (unsigned)harness_exit_regs[i]);
    for (int i = 0; i < 8; ++i)
        printf("A%d %08X\n", i, (unsigned)harness_exit_regs[8 + i]);
    printf("CCR %02X\n", harness_exit_ccr & 0x1F);
    for (int i = 0; i < 8; ++i) {
        int exact;
        uint64_t bits = extended_to_double(harness_exit_fp[i], &exact);
        printf("FP%d %016llX%s\n", i, (unsigned long long)bits, exact ? "" : " ~");
    }
    /* The JIT runner prints no such lines; the format has them as optional. */
    printf("FPCR %08X\nFPSR %08X\n", (unsigned)harness_exit_fpcr, (unsigned)harness_exit_fpsr);
    print_memory(HARNESS_DATA, HARNESS_DATA_SIZE);
    print_memory(HARNESS_STACK, HARNESS_STACK_SIZE);
    printf("END\n");
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: mirabel-ref CASEFILE\n");
        return 2;
    }
    /* All four mappings come first: load_case and the sentinel jump write into them. */
    map_area(HARNESS_CODE, HARNESS_CODE_SIZE);
    map_area(HARNESS_DATA, HARNESS_DATA_SIZE);
    map_area(HARNESS_STACK, HARNESS_STACK_SIZE);
    uint8_t *sentinel = map_area(HARNESS_SENTINEL, HARNESS_SENTINEL_SIZE);
    load_case(argv[1]);
    /* The sentinel page: jmp harness_dump (JMP abs.L). */
    uint32_t dump = (uint32_t)(uintptr_t)&harness_dump;
    /* The address goes in high byte first: 0x80001234 would give 4E F9 80 00 12 34. */
    const uint8_t jump[6] = {0x4E, 0xF9, (uint8_t)(dump >> 24), (uint8_t)(dump >> 16),
                             (uint8_t)(dump >> 8), (uint8_t)dump};
    memcpy(sentinel, jump, sizeof jump);
    catch_exceptions();
    fflush(stdout);
    /* Comes back once the case has jumped to the sentinel; an exception caught on the way ends the
       process in on_exception, with no state printed. */
    harness_run();
    print_state();
    return 0;
}
