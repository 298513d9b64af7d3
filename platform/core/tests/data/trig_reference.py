# Arguments and correctly rounded answers for the platform's trigonometry, worked out by
# mpmath far beyond double precision: one line "function x y answer" each, in hex.
import random
from fractions import Fraction
import mpmath

mpmath.mp.prec = 2200  # enough to reduce the largest doubles by pi/2


def rounded(value):
    # mpmath's own float() rounds twice below the normal range: go through a fraction.
    man, exp = value.man_exp
    if man is None or man == 0:
        return 0.0
    magnitude = float(Fraction(abs(int(man))) * Fraction(2) ** int(exp))
    return -magnitude if value < 0 else magnitude


def line(name, x, y, answer):
    print(name, x.hex(), y.hex(), answer.hex())


rng = random.Random(20261229)
xs = [0.0, -0.0, 5e-324, -5e-324, 1e-300, 2.0 ** -27, -2.0 ** -26, 0.7853981633974483, 0.7853981633974484, 1.0,
      1.5707963267948966, 3.141592653589793, 4.0, 2.0 ** 52 + 1, 1e22, 1.7976931348623157e308, 2.0 ** 1023,
      6381956970095103 * 2.0 ** 797]  # the last lies closest of all doubles to a multiple of pi/2
for _ in range(2500):
    exponent = rng.choice((-1074, -1030, -600, -60, -30, -27, -26, -5, -1, 0, 1, 2, 3, 5, 10, 20, 30, 52, 60,
                           100, 300, 600, 1000, 1023))
    xs.append(rng.uniform(-1, 1) * 2.0 ** exponent)
# Doubles nearest to multiples of pi/2, where the reduction cancels most.
near = []
for k in list(range(1, 400)) + [rng.randrange(1, 2 ** rng.choice((30, 60, 200, 1000))) for _ in range(600)]:
    x = float(mpmath.mpf(k) * mpmath.pi / 2)
    if x != float("inf"):
        near.append(x)

for x in xs + near:
    m = mpmath.mpf(x)
    if x == 0:
        line("sin", x, 1.0, x), line("cos", x, 1.0, 1.0), line("tan", x, 1.0, x), line("atan", x, 1.0, x)
    else:
        line("sin", x, 1.0, rounded(mpmath.sin(m)))
        line("cos", x, 1.0, rounded(mpmath.cos(m)))
        line("tan", x, 1.0, rounded(mpmath.tan(m)))
        line("atan", x, 1.0, rounded(mpmath.atan(m)))
for x in xs:
    y = rng.uniform(-1, 1) * 2.0 ** rng.choice((-1074, -1000, -500, -60, -3, 0, 4, 60, 500, 1000, 1023))
    if x != 0 and y != 0:
        line("atan2", x, y, rounded(mpmath.atan2(mpmath.mpf(x), mpmath.mpf(y))))
# The special values, as the C library answers them.
inf, nan = float("inf"), float("nan")
pi, half, quarter = 3.141592653589793, 1.5707963267948966, 0.7853981633974483
for name, x, y, answer in (
        ("atan2", 0.0, 1.0, 0.0), ("atan2", -0.0, 1.0, -0.0), ("atan2", 0.0, -0.0, pi), ("atan2", -0.0, -1.0, -pi),
        ("atan2", 0.0, 0.0, 0.0), ("atan2", 2.0, 0.0, half), ("atan2", -2.0, -0.0, -half),
        ("atan2", inf, inf, quarter), ("atan2", -inf, -inf, -2.356194490192345), ("atan2", inf, 3.0, half),
        ("atan2", 3.0, inf, 0.0), ("atan2", -3.0, -inf, -pi), ("atan", inf, 1.0, half), ("atan", -inf, 1.0, -half)):
    line(name, x, y, answer)
for name in ("sin", "cos", "tan"):
    line(name, inf, 1.0, nan), line(name, -inf, 1.0, nan), line(name, nan, 1.0, nan)
line("atan", nan, 1.0, nan), line("atan2", nan, 1.0, nan), line("atan2", 1.0, nan, nan)
