// The translator against the compiler: the same kernels compiled for the 68k
// (m68k-linux-gnu-gcc -O2, run through mirabel.library) and for the PowerPC
// (powerpc-linux-gnu-gcc -O2, run natively), both under qemu-ppc in this one run. For
// each kernel it prints the time of a translated call next to the native call, their
// ratio, and what translating cost per 68k instruction (the first call's extra time
// over the instructions it translated). A kernel whose 68k code uses an instruction
// that is not translated yet is named with that instruction.
//
// With "--dump DIR" it also writes, for each kernel, the PowerPC code of its
// translations (DIR/kernel-N.bin, from the lowest code address of the kernel's
// instructions on) and which 68k instruction starts where (DIR/kernel-N.map, lines
// "68k-address code-address"), to be read with objdump (docs/jit-harness.md).
#include "kernels.h"
#include <interfaces/mirabel.h>
#include <jit_calls.h>
#include <mirabel/registry.h>
#include <proto/exec.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/mman.h>

struct ExecIFace *IExec = nullptr;
extern "C" const unsigned char kKernels68k[], kKernels68kEnd[];

namespace {

constexpr ULONG kCode = 0x30000000, kData = 0x31000000, kStack = 0x32000000, kAreaSize = 0x10000;
constexpr ULONG kSentinel = 0x33000000; // in no segment: JITEnter comes back there

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Kernel {
    const char *name;
    unsigned (*native)(ULONG, ULONG, ULONG);
    ULONG args[3];
};

// Buffers in the data area, the same for both sides.
constexpr ULONG kBytes = kData, kInts = kData + 0x8000, kText = kData + 0xA000, kCopy = kData + 0xB000,
                kProgram = kData + 0xC000, kFloats = kData + 0xD000;

unsigned NativeChecksum(ULONG p, ULONG n, ULONG r) { return kernel_checksum((const unsigned char *)p, int(n), int(r)); }
unsigned NativeSort(ULONG v, ULONG n, ULONG r) { return kernel_sort((int *)v, int(n), int(r)); }
unsigned NativeStrings(ULONG b, ULONG t, ULONG r) { return kernel_strings((char *)b, (const char *)t, int(r)); }
unsigned NativeInterpret(ULONG p, ULONG s, ULONG) { return kernel_interpret((const unsigned char *)p, int(s)); }
unsigned NativeFloat(ULONG v, ULONG n, ULONG r) { return kernel_float((const double *)v, int(n), int(r)); }

const Kernel kKernels[] = {
    {"checksum", NativeChecksum, {kBytes, 16384, 64}},
    {"insertion sort", NativeSort, {kInts, 200, 16}},
    {"string copy and compare", NativeStrings, {kCopy, kText, 6000}},
    {"interpreter loop", NativeInterpret, {kProgram, 400000, 0}},
    {"floating point", NativeFloat, {kFloats, 256, 100}},
};

void FillData() {
    auto *bytes = reinterpret_cast<unsigned char *>(kBytes);
    for (ULONG i = 0; i < 0x8000; i++) bytes[i] = (unsigned char)(i * 7 + (i >> 5));
    char *text = reinterpret_cast<char *>(kText);
    for (int i = 0; i < 200; i++) text[i] = char('a' + i % 26);
    text[200] = 0;
    const unsigned char program[] = {0, 3, 3, 0, 2, 0, 1, 1, 4, 0, 0, 5, 5, 0};
    memcpy(reinterpret_cast<void *>(kProgram), program, sizeof program);
    auto *floats = reinterpret_cast<double *>(kFloats);
    for (int i = 0; i < 256; i++) floats[i] = double(i % 17) - 8;
}

ULONG TranslatedInstructions(JITIFace *jit, ULONG size) {
    const auto *base = reinterpret_cast<const JITLibBase *>(jit->Data.LibBase);
    const JITPage *page = base->pageDirectory[kCode >> 16];
    ULONG n = 0;
    if (page && page->pcMap)
        for (ULONG i = 0; i < size / 2; i++) n += page->pcMap[i] != 0;
    return n;
}

struct Outcome {
    bool ran;
    unsigned result;
    ULONG at;     // where it stopped when it did not run through
    ULONG code;   // exit code
};

Outcome RunTranslated(JITIFace *jit, JITContext *context, ULONG pc, const ULONG (&args)[3]) {
    ULONG d[8] = {}, a[8] = {};
    double fp[8] = {};
    UBYTE ccr = 0;
    auto *sp = reinterpret_cast<ULONG *>(kStack + kAreaSize - 64);
    sp[0] = kSentinel;
    for (int i = 0; i < 3; i++) sp[1 + i] = args[i];
    a[7] = reinterpret_cast<ULONG>(sp);
    static double constants[76];
    JITEnterResult r{};
    // Exit code 7 comes after a long run of backward branches: go on at the branch.
    for (;; pc = r.r14) {
        JITEnterCall(reinterpret_cast<void (*)()>(jit->JITEnter.fn), 0, pc, context, d, a, fp, &ccr, constants, &r);
        if (r.r18 || r.r11 != JITEXIT_BREATHE) break;
    }
    if (r.r18 == kSentinel) return {true, unsigned(d[0]), 0, 0};
    return {false, 0, r.r18 ? r.r18 : r.r14, r.r18 ? 0 : r.r11};
}

// The translated code of the 68k range [from, to) as it stands in the code store.
void DumpTranslations(JITIFace *jit, ULONG from, ULONG to, const char *dir, size_t index) {
    const auto *base = reinterpret_cast<const JITLibBase *>(jit->Data.LibBase);
    const JITPage *page = base->pageDirectory[from >> 16];
    if (!page || !page->pcMap) return;
    char path[512];
    snprintf(path, sizeof path, "%s/kernel-%zu.map", dir, index);
    FILE *map = fopen(path, "w");
    if (!map) return;
    ULONG low = ~0UL, high = 0;
    for (ULONG pc = from; pc < to; pc += 2) {
        const ULONG code = page->pcMap[(pc & 0xFFFF) / 2];
        if (!code) continue;
        fprintf(map, "%08lX %08lX\n", (unsigned long)pc, (unsigned long)code);
        low = std::min(low, code);
        high = std::max(high, code);
    }
    fclose(map);
    if (!high) return;
    // The last instruction's code and the exits behind it: a generous stretch on, kept
    // within the code block that holds it.
    const ULONG blockEnd = (high | (base->codeBlockSize - 1)) + 1;
    const ULONG end = std::min(high + 1024, blockEnd);
    snprintf(path, sizeof path, "%s/kernel-%zu.bin", dir, index);
    if (FILE *bin = fopen(path, "wb")) {
        fwrite(reinterpret_cast<const void *>(low), 1, end - low, bin);
        fclose(bin);
    }
    printf("%-24s code from %08lX in %s\n", "", (unsigned long)low, path);
}

bool MapAreas() {
    for (ULONG area : {kCode, kData, kStack}) {
        void *want = reinterpret_cast<void *>(area);
        if (mmap(want, kAreaSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0) != want)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    const char *dumpDir = argc == 3 && strcmp(argv[1], "--dump") == 0 ? argv[2] : nullptr;
    if (argc > 1 && !dumpDir) {
        fprintf(stderr, "usage: mirabel_kernels_bench [--dump DIR]\n");
        return 2;
    }
    const ULONG imageSize = ULONG(kKernels68kEnd - kKernels68k);
    if (!MapAreas() || imageSize > kAreaSize) {
        fprintf(stderr, "mirabel_kernels_bench: cannot map the fixed areas\n");
        return 2;
    }
    memcpy(reinterpret_cast<void *>(kCode), kKernels68k, imageSize);
    FillData();
    const char *root = getenv("TAVRO_ROOT");
    tavro::BootOptions boot;
    boot.root = root && *root ? root : MIRABEL_SYSTEM_TREE;
    IExec = tavro::Boot(boot);
    tavro::LibraryInterface<JITIFace> mirabel(MIRABELNAME, MIRABEL_VERSION);
    JITIFace *jit = mirabel.get();
    JITContext *context = jit ? jit->JITCreateContext() : nullptr;
    if (!context) {
        fprintf(stderr, "mirabel_kernels_bench: mirabel.library does not open\n");
        return 2;
    }
    const auto *entries = reinterpret_cast<const ULONG *>(kCode);
    // One untimed round first, so that the translator's own code is warm in qemu's
    // cache and the cost measured below is the translation's.
    jit->JITAddSegment(kCode, imageSize, 0);
    for (size_t k = 0; k < sizeof kKernels / sizeof kKernels[0]; k++) RunTranslated(jit, context, entries[k], kKernels[k].args);
    jit->JITRemSegment(kCode, 0);
    printf("%-24s %12s %12s %8s %16s\n", "kernel", "native ms", "JIT ms", "ratio", "translate us/ins");
    for (size_t k = 0; k < sizeof kKernels / sizeof kKernels[0]; k++) {
        const Kernel &kernel = kKernels[k];
        double native = 1e30;
        unsigned expected = 0;
        for (int i = 0; i < 5; i++) {
            const double t0 = Now();
            expected = kernel.native(kernel.args[0], kernel.args[1], kernel.args[2]);
            native = std::min(native, Now() - t0);
        }
        // A fresh segment for each kernel, so that its first call translates.
        jit->JITAddSegment(kCode, imageSize, 0);
        const double t0 = Now();
        Outcome first = RunTranslated(jit, context, entries[k], kernel.args);
        const double firstTime = Now() - t0;
        if (!first.ran) {
            if (first.code == 2)
                printf("%-24s %12.2f   waits for the next emitters: 68k opcode %04X at %08lX\n", kernel.name, native,
                       *reinterpret_cast<const UWORD *>(first.at), (unsigned long)first.at);
            else
                printf("%-24s %12.2f   stopped at %08lX (exit code %lu)\n", kernel.name, native,
                       (unsigned long)first.at, (unsigned long)first.code);
            jit->JITRemSegment(kCode, 0);
            continue;
        }
        const ULONG translated = TranslatedInstructions(jit, imageSize);
        double steady = 1e30;
        for (int i = 0; i < 5; i++) {
            const double s0 = Now();
            first = RunTranslated(jit, context, entries[k], kernel.args);
            steady = std::min(steady, Now() - s0);
        }
        if (dumpDir) {
            ULONG end = imageSize;
            for (size_t j = 0; j < sizeof kKernels / sizeof kKernels[0]; j++)
                if (entries[j] > entries[k]) end = std::min(end, entries[j] - kCode);
            DumpTranslations(jit, entries[k], kCode + end, dumpDir, k);
        }
        jit->JITRemSegment(kCode, 0);
        if (first.result != expected) {
            printf("%-24s translated result %08X, native %08X\n", kernel.name, first.result, expected);
            continue;
        }
        printf("%-24s %12.2f %12.2f %8.2f %16.2f   (%lu instructions translated)\n", kernel.name, native, steady,
               steady / native, translated ? (firstTime - steady) * 1e3 / translated : 0.0,
               (unsigned long)translated);
    }
    jit->JITDeleteContext(context);
    return 0;
}
