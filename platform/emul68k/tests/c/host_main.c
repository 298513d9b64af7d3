// Under qemu-m68k: runs the program and prints its output.
#include "output.h"
#include <unistd.h>

int main(void) {
    const int result = program();
    if (write(1, output, output_length) != (long)output_length) return 255;
    return result;
}
