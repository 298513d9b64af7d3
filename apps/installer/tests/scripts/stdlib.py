# The runtime's standard library as a package script uses it. Run by the embedded
# interpreter and by the host's python3, which must print the same.
import random, tempfile, csv, zipfile, gzip, hashlib, unicodedata, bz2, lzma, zlib, io, secrets, statistics, math

random.seed(1234)
print("random", random.random(), random.randint(1, 10**9), random.choice("abcdefgh"), random.sample(range(100), 5))
print("statistics", statistics.mean([1, 2, 3, 4.5]), statistics.median([5, 1, 4]), statistics.pstdev([2, 4, 4, 4, 5, 5, 7, 9]))
print("secrets", len(secrets.token_hex(16)), len(secrets.token_bytes(7)))

for name in ("md5", "sha1", "sha224", "sha256", "sha384", "sha512", "sha3_256", "blake2b", "blake2s"):
    print(name, hashlib.new(name, b"The installer\n" * 1000).hexdigest())
print("hmac", __import__("hmac").new(b"key", b"message", "sha256").hexdigest())

out = io.StringIO()
writer = csv.writer(out)
writer.writerow(["name", "size", "note"])
writer.writerow(["Tool", 1234, 'has "quotes", and a comma'])
print("csv", repr(out.getvalue()))
print("csv read", list(csv.reader(io.StringIO(out.getvalue()))))
print("csv dict", list(csv.DictReader(io.StringIO("a;b\n1;2\n"), delimiter=";")))

data = bytes(range(256)) * 40 + b"text " * 500
print("zlib", zlib.crc32(data), zlib.adler32(data), zlib.compress(data, 9).hex()[:80], len(zlib.compress(data, 9)))
print("zlib back", zlib.decompress(zlib.compress(data)) == data)
print("gzip", gzip.compress(data, mtime=0).hex()[:80], gzip.decompress(gzip.compress(data)) == data)
print("bz2", bz2.compress(data).hex()[:80], bz2.decompress(bz2.compress(data)) == data)
print("lzma", len(lzma.compress(data, format=lzma.FORMAT_ALONE)), lzma.decompress(lzma.compress(data)) == data)

archive = io.BytesIO()
with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo("docs/readme.txt", (2024, 5, 6, 7, 8, 10)), "Read me\n" * 50)
    z.writestr(zipfile.ZipInfo("bin/tool", (2024, 5, 6, 7, 8, 10)), data)
print("zip", hashlib.sha256(archive.getvalue()).hexdigest())
with zipfile.ZipFile(io.BytesIO(archive.getvalue())) as z:
    print("zip read", [(i.filename, i.file_size, i.CRC) for i in z.infolist()], z.read("docs/readme.txt")[:8])

for ch in "é€ßǅ":
    print("unicodedata", unicodedata.name(ch), unicodedata.category(ch), unicodedata.normalize("NFD", ch).encode("unicode-escape"))
print("unicodedata version", unicodedata.unidata_version, unicodedata.numeric("½"), unicodedata.decimal("٣"))

with tempfile.SpooledTemporaryFile(max_size=64) as spool:
    spool.write(b"kept in memory")
    spool.seek(0)
    print("tempfile", spool.read(), tempfile.gettempprefix())

# Trigonometry through the math module and what stands on it: random's normal variates, the
# gamma functions of negative numbers and complex powers.
values = [0.0, -0.0, 5e-324, -1e-300, 2**-27, 0.5, -0.7853981633974483, 1.0, 1.5707963267948966,
          -3.141592653589793, 4.0, 100.0, 12345.678, -1e10, 2.0**52 + 1, 1e22, 1.7976931348623157e308]
rng = random.Random(2027)
values += [rng.uniform(-1, 1) * 2.0**rng.choice((-30, -3, 0, 2, 6, 20, 60, 300, 1000)) for _ in range(40)]
for x in values:
    print("trig", repr(x), repr(math.sin(x)), repr(math.cos(x)), repr(math.tan(x)), repr(math.atan(x)),
          repr(math.atan2(x, 0.75)), repr(math.atan2(-1.5, x)))
for x in (math.inf, -math.inf, math.nan):
    for f in (math.sin, math.cos, math.tan):
        try:
            print("domain", f.__name__, x, f(x))
        except ValueError as e:
            print("domain", f.__name__, x, e)
    print("atan", x, math.atan(x), math.atan2(x, 1.0), math.atan2(1.0, x), math.atan2(x, -math.inf))
print("atan2 zeros", [math.atan2(y, x) for y in (0.0, -0.0) for x in (0.0, -0.0, 1.0, -1.0)])
print("degrees", math.degrees(math.atan2(1, 1)), math.radians(90))
random.seed(99)
print("gauss", [random.gauss(0, 1) for _ in range(6)], random.normalvariate(10, 2), random.vonmisesvariate(1, 2))
print("gamma", math.gamma(-2.5), math.lgamma(-3.7), math.gamma(0.3))
print("complex", (1 + 2j) ** 0.5, 2 ** 1j, (-8) ** (1 / 3), (3 + 4j) ** 2.5)
