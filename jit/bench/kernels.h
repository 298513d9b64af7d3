/* The benchmark's kernels (kernels.c). */
#ifndef MIRABEL_BENCH_KERNELS_H
#define MIRABEL_BENCH_KERNELS_H
#ifdef __cplusplus
extern "C" {
#endif
/* Declares five C-linkage kernels whose unsigned results let the benchmark check that a translated
   run computed the same as the native one. */
unsigned kernel_checksum(const unsigned char *p, int n, int reps);
unsigned kernel_sort(int *v, int n, int reps);
unsigned kernel_strings(char *buffer, const char *text, int reps);
unsigned kernel_interpret(const unsigned char *program, int steps);
unsigned kernel_float(const double *v, int n, int reps);
#ifdef __cplusplus
}
#endif
#endif
