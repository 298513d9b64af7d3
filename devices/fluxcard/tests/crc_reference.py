#!/usr/bin/env python3
"""Writes CRC-16 reference values computed with Python's binascii.crc_hqx.

Each line: <data as hex> <initial value> <crc>, all hex. The cases are the catalogue check
string, the sync-and-mark prefixes whose CRCs the codecs start from, sector IDs behind
those prefixes, FM fields and whole data fields.
"""
import binascii
import random
import sys

rng = random.Random(1521)
cases = [(b"123456789", 0xFFFF), (b"", 0xFFFF), (bytes([0xA1, 0xA1, 0xA1, 0xFE]), 0xFFFF),
         (bytes([0xA1, 0xA1, 0xA1, 0xFB]), 0xFFFF)]
for _ in range(40):
    chrn = bytes([rng.randrange(86), rng.randrange(2), rng.randrange(1, 256), rng.randrange(4)])
    cases.append((bytes([0xA1, 0xA1, 0xA1, 0xFE]) + chrn, 0xFFFF))  # MFM ID field
    cases.append((bytes([0xFE]) + chrn, 0xFFFF))                      # FM ID field
for size in (128, 256, 512, 512, 512):
    data = bytes(rng.randrange(256) for _ in range(size))
    cases.append((bytes([0xA1, 0xA1, 0xA1, 0xFB]) + data, 0xFFFF))   # MFM data field
    cases.append((bytes([0xFB]) + data, 0xFFFF))                      # FM data field
for _ in range(10):
    data = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 64)))
    cases.append((data, rng.randrange(0x10000)))

with open(sys.argv[1], "w") as out:
    for data, init in cases:
        out.write("%s %04x %04x\n" % (data.hex() or "-", init, binascii.crc_hqx(data, init)))
