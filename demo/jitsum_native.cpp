// C:JitSumPPC: the JIT demo's workload (jitsum.c) compiled for PowerPC, printing what the
// 68k build prints.
#include <tavro/program.h>
#include <stdio.h>
extern "C" {
#include "output.h"
}

namespace {

LONG JitSum(STRPTR, LONG) {
    const int result = program();
    if (fwrite(output, 1, output_length, stdout) != output_length) return 20;
    fflush(stdout);
    return result;
}

} // namespace

TAVRO_PROGRAM(JitSum)
