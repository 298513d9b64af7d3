"""The gallery's list (pictures.list), read by the index maker and the gallery check."""
import re
from collections import namedtuple

Picture = namedtuple("Picture", "group name caption command size")


def read(path):
    pictures = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = [field.strip() for field in line.split("|")]
            size = None
            if len(fields) == 5 and re.fullmatch(r"\d+x\d+", fields[4]):
                size = tuple(int(n) for n in fields.pop().split("x"))
            if len(fields) != 4 or not all(fields):
                raise SystemExit(f"{path}:{number}: a line needs group | name | caption | command [| WxH]")
            pictures.append(Picture(*fields, size))
    return pictures
