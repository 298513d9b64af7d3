#!/usr/bin/env python3
"""Expected compositor results, worked out with numpy from the compositing rules.

usage: blend_reference.py PIXELS CASES
PIXELS holds N big-endian 0xAARRGGBB source words, then N destination words.
CASES has one line per case: operator flags source-alpha destination-alpha vector
(decimal; vector 1 for the vector unit's alpha kernels). For every case one line of N
hexadecimal destination words is printed.
"""
import sys

try:
    import numpy as np
except ImportError:
    print("MISSING python3-numpy")
    sys.exit(0)

SRC_OVERRIDE, DEST_OVERRIDE, IGNORE_DEST_ALPHA = 0x1, 0x2, 0x10


def channels(words):
    """(N, 4) uint32 array of A, R, G, B."""
    return np.stack([(words >> s) & 0xFF for s in (24, 16, 8, 0)], axis=1).astype(np.uint32)


def mul(c, f):
    return (c * f) >> 8


def alpha_step(p, enable, override, alpha, vector):
    a = p[:, 0]
    out = p.copy()
    if not enable or (alpha == 255 and override):
        out[:, 0] = 255
        return out
    if alpha == 255:
        rows = np.ones(len(p), bool) if vector else a != 255
        out[rows, 1:] = mul(p[rows, 1:], a[rows, None])
        return out
    if alpha == 0:
        return np.zeros_like(p)
    if override:
        scaled = np.full(len(p), alpha, np.uint32)
    else:
        scaled = mul(a, alpha)
        power_of_two = alpha & (alpha - 1) == 0
        if not power_of_two and not vector:
            scaled = np.where(a == 255, alpha, scaled)
    out[:, 0] = scaled
    out[:, 1:] = mul(p[:, 1:], scaled[:, None])
    return out


def blend(op, s, d):
    sa, da = s[:, :1], d[:, :1]
    nsa, nda = 255 - sa, 255 - da
    sat = lambda x: np.minimum(x, 255)
    table = {
        1: lambda: s,
        2: lambda: d,
        3: lambda: sat(s + mul(d, nsa)),
        4: lambda: sat(d + mul(s, nda)),
        5: lambda: mul(s, da),
        6: lambda: mul(d, sa),
        7: lambda: mul(s, nda),
        8: lambda: mul(d, nsa),
        9: lambda: sat(mul(s, da) + mul(d, nsa)),
        10: lambda: sat(mul(d, sa) + mul(s, nda)),
        11: lambda: sat(mul(s, nda) + mul(d, nsa)),
        12: lambda: sat(s + d),
    }
    return table[op]()


def main():
    words = np.fromfile(sys.argv[1], dtype=">u4").astype(np.uint32)
    n = len(words) // 2
    src, dst = channels(words[:n]), channels(words[n:])
    for line in open(sys.argv[2]):
        if not line.strip():
            continue
        op, flags, src_alpha, dst_alpha, vector = (int(x) for x in line.split())
        keep = bool(flags & IGNORE_DEST_ALPHA)
        s = alpha_step(src, True, bool(flags & SRC_OVERRIDE), src_alpha, vector)
        d = alpha_step(dst, not keep, bool(flags & DEST_OVERRIDE), dst_alpha, vector)
        r = blend(op, s, d).astype(np.uint32)
        if keep:
            r[:, 0] = dst[:, 0]
        out = r[:, 0] << 24 | r[:, 1] << 16 | r[:, 2] << 8 | r[:, 3]
        print(" ".join("%08x" % w for w in out))


main()
