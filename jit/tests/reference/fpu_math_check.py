#!/usr/bin/env python3
"""Checks the translated transcendental instructions and square roots against mpmath and
the reference.

  fpu_math_check.py --runner CMD --reference CMD --harness DIR --work DIR

One case runs every transcendental operation on a table of arguments (each loaded with
FMOVE.D, the result stored with FMOVE.D) under each of the FPCR's four rounding modes;
the JIT runner's results must be within each operation's tolerance of the value mpmath
works out, and so must the reference's (qemu-m68k's extended results rounded to double),
so that both sides are held to the same mathematics; only where qemu-m68k's own
reduction of a sine's argument falls short is the reference left out. Special values
(infinities, NaNs, zeros) must match exactly. The sine, cosine and tangent are held to
the units in the last place that docs/mirabel-fpu.md gives them, there and on a second
case of random arguments. A third case takes
FSQRT and FSSQRT of a table of arguments under each rounding mode (double precision):
every result must be the square root rounded by that mode, to 53 bits or to 24, as
mpmath rounds it.
"""
import argparse
import math
import os
import random
import shlex
import struct
import subprocess
import sys

import mpmath

mpmath.mp.dps = 50
mp = mpmath.mp

ULP = 2.0 ** -52
INF, NAN = math.inf, math.nan

# Arguments of the sine, cosine and tangent: small and huge ones, and the doubles nearest
# to multiples of pi/2 (with their neighbours), where the result is the small difference
# between the argument and the multiple and a reduction by a rounded pi is wholly wrong;
# the last huge one is the double that comes closest to a multiple of pi/2 of all.
NEAR_HALF_PI = [float(k * mp.pi / 2) for k in (1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 100, 1001, 65536, 10**6 + 1)]
NEAR_HALF_PI += [math.nextafter(x, INF) for x in NEAR_HALF_PI[:4]] + [-x for x in NEAR_HALF_PI[:3]]
TRIG_ARGUMENTS = [0.0, 5e-324, 1e-300, 1e-5, 0.1, 0.785, float(mp.pi / 4), 1.0, 2.0, 3.5, 5.0, -1.0, 10.0, 100.0,
                  3e10, -3e10, 1e15, 2.0**53 + 2, 1e22, 1e100, 1e300, -1e300, 1.7976931348623157e308,
                  6381956970095103 * 2.0**797] + NEAR_HALF_PI

# And random arguments of either sign from 1/8 to 2^61, rounding to nearest: with
# enough of them the reduced argument's both parts, of either sign, come into the result.
def trig_spread():
    rng = random.Random(1)
    return [rng.choice((-1, 1)) * rng.uniform(1, 2) * 2.0 ** rng.randint(-3, 60) for _ in range(300)]


# mnemonic: (the function, relative tolerance, absolute floor, arguments). The
# tolerances are those of the algorithms: table-driven series for the arctangent and
# the logarithm, series after an exact reduction by pi/2 for the sine, cosine and
# tangent (held to their relative error everywhere), and a series raised to the 1024th
# power for the exponential; the hyperbolic and inverse forms compose those. The
# reduction by ln 2 takes the constant's rounding once per period, so the exponential's
# relative error grows by an ulp for every unit of the argument (GROWS).
OPERATIONS = {
    "fatan": (mp.atan, 4 * ULP, 0, [0.0, 0.01, -0.05, 0.0625, 0.5, 1.0, 3.0, -7.25, 15.9, 16.0, 100.0, 1e10, INF, -INF]),
    "fsin": (mp.sin, 4 * ULP, 0, TRIG_ARGUMENTS + [INF, -INF, NAN]),
    "fcos": (mp.cos, 4 * ULP, 0, TRIG_ARGUMENTS + [INF]),
    "ftan": (mp.tan, 8 * ULP, 0, TRIG_ARGUMENTS + [-INF]),
"fetox": (mp.exp, 8 * ULP, 0, [0.0, 1.0, -1.0, 0.5, 10.0, -20.0, 100.0, 700.0, -700.0, 709.7,
                                   710.0, -800.0, INF, -INF]),
    "flogn": (mp.log, 4 * ULP, 4 * ULP, [1.0, 2.0, 0.1, 10.0, 1.5, 1e-300, 1e300, 1e-310, 0.0, -1.0, INF]),
    "fasin": (mp.asin, 8 * ULP, 0, [0.0, 0.5, -0.3, 0.99, -1.0, 1.0, 2.0]),
    "facos": (mp.acos, 8 * ULP, 0, [0.5, -0.5, 0.99, -1.0, 1.0, 0.0, -2.0]),
    "fsinh": (mp.sinh, 16 * ULP, 0, [0.5, -1.0, 3.0, 20.0]),
    "fcosh": (mp.cosh, 16 * ULP, 0, [0.0, 0.5, -1.0, 3.0, 20.0]),
    "ftanh": (mp.tanh, 16 * ULP, 0, [0.5, -1.0, 3.0, 400.0, -400.0]),
    "fatanh": (mp.atanh, 16 * ULP, 0, [0.5, -0.25, 0.9]),
    "fetoxm1": (lambda x: mp.exp(x) - 1, 8 * ULP, 8 * ULP, [1.0, -1.0, 2.5]),
    "ftwotox": (lambda x: mp.power(2, x), 8 * ULP, 0, [0.5, 10.0, -3.0, 100.25]),
    "ftentox": (lambda x: mp.power(10, x), 16 * ULP, 0, [0.5, 2.0, -3.0, 20.25]),
    "flognp1": (lambda x: mp.log(1 + x), 8 * ULP, 8 * ULP, [1.0, 0.5, 9.0, 100.0]),
    "flog2": (lambda x: mp.log(x, 2), 8 * ULP, 8 * ULP, [2.0, 3.0, 0.1, 1e100]),
    "flog10": (lambda x: mp.log10(x), 8 * ULP, 8 * ULP, [10.0, 3.0, 0.1, 1e100]),
}

TRIG = ("fsin", "fcos", "ftan")
# What docs/mirabel-fpu.md claims for them: units in the last place of the exact value.
TRIG_ULPS = {"fsin": 1.0, "fcos": 1.0, "ftan": 2.0}
GROWS = {"fetox": "rel", "ftwotox": "rel", "ftentox": "rel",
         "fsinh": "rel", "fcosh": "rel"}
ARGUMENT_SCALE = {"ftwotox": math.log(2), "ftentox": math.log(10)}

# The FPCR's rounding modes (extended precision for the transcendental case, double for
# the roots) and how mpmath names each.
MODES = {0x00: "n", 0x10: "d", 0x20: "f", 0x30: "c"}
DOUBLE_PRECISION = 0x80

# Square roots: exact ones, neighbours of 1, the ends of the double range, denormals,
# numbers whose root lies outside the single range, and random doubles of every scale.
def root_arguments():
    fixed = [9.0, 4.0, 2.0, 3.0, 0.5, 0.1, 10.0, 1.0, math.nextafter(1.0, INF), math.nextafter(1.0, 0.0),
             float((2**26 + 1) ** 2), 152399025.0, 1e300, 1.7976931348623157e308, 1e-300, 2.2250738585072014e-308,
             1e-310, 5e-324, 1e-38, 1e-45, 2.0**-149, 1e30, 0.0, -0.0, INF, -1.0, -INF, NAN]
    rng = random.Random(1)
    spread = [rng.uniform(1, 2) * 2.0 ** rng.randint(-1074, 1023) for _ in range(120)]
    return fixed + [x for x in spread if x > 0]


ROOTS = {"fsqrt": 53, "fssqrt": 24}

DATA, RESULTS = 0x31000000, 0x31004000


def exact(function, x):
    """The double the function's value rounds to, or inf, -inf, nan where it has none.
    Worked with bits to spare past the largest double's exponent, so that the sine of
    any argument keeps all of its digits whatever reduction mpmath makes."""
    try:
        with mp.workprec(2400):
            value = function(mp.mpf(x))
    except (ValueError, ZeroDivisionError):
        return NAN
    if isinstance(value, mpmath.mpc) or mpmath.isnan(value):
        return NAN
    if mpmath.isinf(value):
        return INF if value > 0 else -INF
    return float(value)


def special(x):
    return math.isinf(x) or math.isnan(x) or x == 0


def rounded_root(x, bits, mode):
    """The square root of x rounded to `bits` significant bits by mpmath's rounding
    `mode`, with no limit on the exponent (as in an extended register)."""
    if math.isnan(x) or x < 0:
        return NAN
    if x == 0 or math.isinf(x):
        return x
    root = mpmath.libmp.mpf_sqrt(mpmath.libmp.from_float(x), bits, mode)
    return mpmath.libmp.to_float(root)


def write_case(path, items):
    """items: (operation, argument, FPCR) in the order they run."""
    lines = ["| Floating-point operations on a table of arguments.",
             f"| state: A0={DATA:08X} A1={RESULTS:08X}"]
    data = b"".join(struct.pack(">d", x) for _, x, _ in items)
    assert len(data) <= RESULTS - DATA
    for off in range(0, len(data), 32):
        lines.append(f"| data: {off:04X} {data[off:off + 32].hex().upper()}")
    fpcr = 0
    for op, _, mode in items:
        if mode != fpcr:
            lines.append(f"        fmove.l #0x{mode:X},%fpcr")
            fpcr = mode
        lines += [f"        fmove.d (%a0)+,%fp0", f"        {op}.x %fp0,%fp1", f"        fmove.d %fp1,(%a1)+"]
    lines += ["        fmove.l #0,%fpcr", "        jmp     0x33000000"]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def results(printed, count):
    memory = {}
    for line in printed.splitlines():
        if line.startswith("MEM "):
            _, address, hexbytes = line.split()
            memory[int(address, 16)] = bytes.fromhex(hexbytes)
    out = []
    for i in range(count):
        address = RESULTS + 8 * i
        line = memory.get(address & ~31, bytes(32))
        out.append(struct.unpack(">d", line[address & 31:(address & 31) + 8])[0])
    return out


def same(got, want):
    if math.isnan(want):
        return math.isnan(got)
    return got == want and math.copysign(1, got) == math.copysign(1, want)


def close(got, want, rel, floor):
    if special(want) or special(got):
        return same(got, want)
    return abs(got - want) <= max(rel * abs(want), floor)


def within_ulps(got, function, x, ulps):
    """|got - f(x)| in units in the last place of the exact value, against `ulps`."""
    with mp.workprec(2400):
        value = function(mp.mpf(x))
        return abs(mp.mpf(got) - value) <= ulps * math.ulp(float(value))


def run_case(args, name, items):
    """Each side's results, or an error text."""
    source = os.path.join(args.work, name + ".s")
    case = os.path.join(args.work, name + ".m68k")
    write_case(source, items)
    built = subprocess.run([sys.executable, os.path.join(args.harness, "harness_case.py"), "build", source, "-o", case],
                           capture_output=True, text=True)
    if built.returncode:
        return built.stdout + built.stderr
    out = {}
    for side, command in (("jit", args.runner), ("reference", args.reference)):
        run = subprocess.run(shlex.split(command) + [case], capture_output=True, text=True, timeout=300)
        if run.returncode:
            return f"{name}, {side}: status {run.returncode}\n{run.stdout[-2000:]}{run.stderr}"
        out[side] = results(run.stdout, len(items))
    return out


def check(args, name, items, judge):
    """Runs the items on both sides; judge(side, op, x, got) answers None where the item
    is not held on that side, else (whether it holds, what was wanted). Answers the
    counts checked and failed, or None when a side did not run."""
    out = run_case(args, name, items)
    if isinstance(out, str):
        print(out)
        return None
    checked = failed = 0
    for side in ("jit", "reference"):
        for (op, x, fpcr), got in zip(items, out[side]):
            verdict = judge(side, op, x, got)
            if verdict is None:
                continue
            checked += 1
            if not verdict[0]:
                print(f"{side}: {op} {x!r} (FPCR {fpcr:02X}) = {got!r} ({struct.pack('>d', got).hex()}), "
                      f"want {verdict[1]}")
                failed += 1
    return checked, failed


def transcendental(side, op, x, got):
    function, rel, floor, _ = OPERATIONS[op]
    want = exact(function, x)
    growth = ULP * abs(x) * ARGUMENT_SCALE.get(op, 1) if not special(x) else 0
    if GROWS.get(op) == "abs":
        floor += growth
    elif GROWS.get(op) == "rel":
        rel += growth
    # Past the double range the reference keeps an extended value that has no double;
    # only the JIT's own special values are held exactly.
    if side == "reference" and (special(want) or special(x)):
        return None
    # qemu-m68k reduces by a pi of 64 bits: its sines of large arguments and near
    # multiples of pi/2 keep few or none of their digits.
    if side == "reference" and op in TRIG and (abs(x) > 100 or x in NEAR_HALF_PI):
        return None
    if op in TRIG and not (special(want) or special(got)):
        return within_ulps(got, function, x, TRIG_ULPS[op]), f"{want!r} within {TRIG_ULPS[op]} units in the last place"
    return close(got, want, rel, floor), repr(want)


def root(fpcr):
    def judge(side, op, x, got):
        want = rounded_root(x, ROOTS[op], MODES[fpcr & 0x30])
        return same(got, want), f"{want!r} ({struct.pack('>d', want).hex()})"
    return judge


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runner", required=True)
    ap.add_argument("--reference", required=True)
    ap.add_argument("--harness", required=True)
    ap.add_argument("--work", required=True)
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    cases = [("fpu_math", [(op, x, mode) for mode in MODES for op, (_, _, _, xs) in OPERATIONS.items() for x in xs],
              transcendental),
             ("fpu_trig", [(op, x, 0) for op in TRIG for x in trig_spread()], transcendental)]
    cases += [(f"fpu_roots_{mode:02X}", [(op, x, DOUBLE_PRECISION | mode) for op in ROOTS for x in root_arguments()],
               root(mode)) for mode in MODES]
    checked = failed = 0
    for name, items, judge in cases:
        counts = check(args, name, items, judge)
        if counts is None:
            return 1
        checked += counts[0]
        failed += counts[1]
    print(f"{checked - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
