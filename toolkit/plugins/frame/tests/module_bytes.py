#!/usr/bin/env python3
"""Checks the bytes of built plug-in files with the cross binutils' readelf: the version
text and stack cookie, the exported resident tag (match word, pointer to itself, flags,
version, node type, priority) and the program entry.

usage: module_bytes.py READELF FILE:NAME:REVISION ...
"""
import re
import subprocess
import sys


def readelf(tool, *args):
    return subprocess.run([tool, "-W", *args], check=True, capture_output=True, text=True).stdout


def symbols(tool, path):
    found = {}
    for line in readelf(tool, "--dyn-syms", path).splitlines():
        parts = line.split()
        if len(parts) >= 8 and re.fullmatch(r"\d+:", parts[0]) and parts[6] != "UND":
            found[parts[7]] = int(parts[1], 16)
    return found


def file_offset(tool, path, address):
    for line in readelf(tool, "-S", path).splitlines():
        m = re.match(r"\s*\[\s*\d+\]\s+(\S+)\s+(\S+)\s+([0-9a-f]{8})\s+([0-9a-f]{6,})\s+([0-9a-f]{6,})", line)
        if not m or m.group(2) == "NOBITS":
            continue
        start, off, size = int(m.group(3), 16), int(m.group(4), 16), int(m.group(5), 16)
        if start and start <= address < start + size:
            return off + address - start
    raise AssertionError(f"{path}: 0x{address:x} lies in no section of the file")


def pointer_relocations(tool, path):
    """Where each filled pointer of the file leads: offset -> address, for the relative
    relocations and the (unaligned) absolute ones against a defined symbol."""
    relocs = {}
    for line in readelf(tool, "-r", path).splitlines():
        m = re.match(r"([0-9a-f]{8})\s+[0-9a-f]{8}\s+(R_PPC_\w+)\s+(?:([0-9a-f]{8})\s+\S+\s+\+\s+([0-9a-f]+)|([0-9a-f]+))\s*$", line)
        if not m or m.group(2) not in ("R_PPC_RELATIVE", "R_PPC_ADDR32", "R_PPC_UADDR32"):
            continue
        offset = int(m.group(1), 16)
        relocs[offset] = int(m.group(3), 16) + int(m.group(4), 16) if m.group(3) else int(m.group(5), 16)
    return relocs


def check(tool, path, name, revision):
    data = open(path, "rb").read()
    version = f"$VER: {name} 20.{revision} (29.07.2012) (C) 2012 KEL Developers [TV4/PPC]\r\n".encode()
    assert version + b"\0" in data, f"{path}: no version text {version!r}"
    assert b"$STACK:16384\n\0" in data, f"{path}: no stack cookie"
    syms = symbols(tool, path)
    assert "__tavro_program" in syms, f"{path}: no program entry"
    tag = syms["__tavro_resident"]
    raw = data[file_offset(tool, path, tag):][:26]
    assert raw[0:2] == b"\x4a\xfc", f"{path}: match word {raw[0:2].hex()}"
    flags, ver, kind, pri = raw[10], raw[11], raw[12], raw[13]
    assert (flags, ver, kind, pri) == (0xA0, 20, 9, 0), f"{path}: flags/version/type/priority {flags:#x} {ver} {kind} {pri}"
    relocs = pointer_relocations(tool, path)
    assert relocs.get(tag + 2) == tag, f"{path}: the tag does not point to itself"
    assert relocs.get(tag + 6, 0) > tag, f"{path}: the end pointer does not lead past the tag"
    for field in (14, 18, 22):  # name, ID string, creation tags
        assert tag + field in relocs, f"{path}: field +{field} of the tag is not filled"


def main():
    tool = sys.argv[1]
    for spec in sys.argv[2:]:
        path, name, revision = spec.rsplit(":", 2)
        check(tool, path, name, revision)
        print(f"{name}: ok")


if __name__ == "__main__":
    main()
