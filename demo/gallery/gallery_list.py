"""The gallery's list (pictures.list), read by the index maker and the gallery check."""
from collections import namedtuple

Picture = namedtuple("Picture", "group name caption command")


def read(path):
    pictures = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = [field.strip() for field in line.split("|", 3)]
            if len(fields) != 4 or not all(fields):
                raise SystemExit(f"{path}:{number}: a line needs group | name | caption | command")
            pictures.append(Picture(*fields))
    return pictures
