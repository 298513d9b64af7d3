# The runtime's standard library as a package script uses it. Run by the embedded
# interpreter and by the host's python3, which must print the same.
import random, tempfile, csv, zipfile, gzip, hashlib, unicodedata, bz2, lzma, zlib, io, secrets, statistics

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
