#!/usr/bin/env python3
"""The demo's JIT step run as scripts/demo runs it (scripts/run MirabelDemo): the 68k
command's two runs and the PowerPC build each print what the same C program prints under
qemu-m68k, and the demo counts more than 0 translated 68k instructions."""
import re
import subprocess
import sys

top, qemu, reference = sys.argv[1:4]
expected = subprocess.run([qemu, reference], capture_output=True, text=True, check=True).stdout
assert expected.startswith("crc32 of "), expected
run = subprocess.run([top + "/scripts/run", "MirabelDemo"], capture_output=True, text=True, timeout=50)
out = run.stdout
print(out + run.stderr)
failures = []
if run.returncode != 0:
    failures.append("MirabelDemo ended with %d" % run.returncode)
for heading in ("C:JitSum68k, 68k code compiled from C, run through the JIT:\n",
                "again, from the translations made:\n",
                "C:JitSumPPC, the same C compiled for PowerPC, run natively:\n"):
    at = out.find(heading)
    if at < 0:
        failures.append("no line " + heading.strip())
    elif out[at + len(heading):at + len(heading) + len(expected)] != expected:
        failures.append("after %r the demo does not print qemu-m68k's %r" % (heading.strip(), expected))
count = re.search(r"^68k instructions translated: (\d+)$", out, re.M)
if not count or int(count.group(1)) == 0:
    failures.append("no translated instructions counted")
if not re.search(r"^68k through the JIT: \d+\.\d ms the first time .* native PowerPC: \d+\.\d ms", out, re.M):
    failures.append("no times")
for f in failures:
    print("FAIL " + f)
sys.exit(1 if failures else 0)
