"""A PNG read through netpbm's pngtopnm, for the tests written in Python: the picture's
width, height and its RGB bytes, row after row."""
import subprocess


def read_ppm(path):
    ppm = subprocess.run(["pngtopnm", path], capture_output=True, check=True).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    return int(fields[1]), int(fields[2]), ppm[at + 1:]
