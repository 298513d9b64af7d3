"""The order in which a case's instructions ran on the reference.

The reference runner runs under qemu-m68k with one instruction per translation block
and every block entered within the code area logged: the logged PCs, in order, are the
executed path. A path file holds them one hex address a line.
"""
import os
import re
import subprocess
import tempfile

import harness_case

CODE_AREA_SIZE = 0x10000
TRACE = re.compile(r"^Trace \d+: \S+ \[[0-9a-f]+/([0-9a-f]+)/")


def traced(reference, log):
    """The reference command line (emulator first) with tracing into `log`."""
    return reference[:1] + ["-singlestep", "-d", "exec,nochain",
                            "-dfilter", f"{harness_case.CODE:#x}+{CODE_AREA_SIZE:#x}",
                            "-D", log] + reference[1:]


def record(reference, case_file, timeout=60):
    """Runs the case on the reference: (the finished process, the executed path)."""
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "trace.log")
        run = subprocess.run(traced(reference, log) + [case_file], capture_output=True,
                             text=True, timeout=timeout)
        path = []
        if os.path.exists(log):
            with open(log) as f:
                for line in f:
                    m = TRACE.match(line)
                    if m:
                        path.append(int(m.group(1), 16))
    return run, path


def write(path, filename):
    with open(filename, "w") as f:
        f.writelines(f"{pc:08X}\n" for pc in path)


def read(filename):
    with open(filename) as f:
        return [int(line, 16) for line in f if line.strip()]
