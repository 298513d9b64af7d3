"""Prints the chunk tree of an IFF file as Python's chunk module reads it.

One line per chunk: indentation for the nesting, the ID, the size and, for the groups
(FORM, LIST, CAT, PROP), their type; data chunks also show their bytes in hex.
A file that does not parse ends the script with an error.
"""
import io
import sys
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import chunk

GROUPS = {b"FORM", b"LIST", b"CAT ", b"PROP"}


def walk(stream, depth, out):
    while True:
        try:
            c = chunk.Chunk(stream, align=True, bigendian=True, inclheader=False)
        except EOFError:
            return
        ident = c.getname()
        data = c.read()
        if len(data) != c.getsize():
            raise SystemExit("short chunk " + ident.decode("latin-1"))
        line = "  " * depth + ident.decode("latin-1") + " " + str(c.getsize())
        if ident in GROUPS:
            out.append(line + " " + data[:4].decode("latin-1"))
            walk(io.BytesIO(data[4:]), depth + 1, out)
        else:
            out.append(line + " " + data.hex())
        c.close()


def main():
    with open(sys.argv[1], "rb") as f:
        out = []
        walk(f, 0, out)
    print("\n".join(out))


main()
