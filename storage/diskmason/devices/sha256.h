#ifndef DISKMASON_SHA256_H
#define DISKMASON_SHA256_H
// SHA-256 of a byte string (FIPS 180-4), for the wipe's pattern generator.
#include <exec/types.h>

void dm_sha256(const UBYTE *data, ULONG length, UBYTE digest[32]);

#endif
