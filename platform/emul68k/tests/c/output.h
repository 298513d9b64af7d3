// What a test program prints goes to the buffer `output`, the same under both runs: the
// host's start prints it, the platform's test reads it from the loaded hunk.
#ifndef EMUL68K_TEST_OUTPUT_H
#define EMUL68K_TEST_OUTPUT_H

extern char output[2048];
extern unsigned long output_length;

void put_text(const char *text);
void put_number(long long value);   // decimal
int program(void);                  // the program; its result is the return code

#endif
