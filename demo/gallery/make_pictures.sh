#!/bin/sh
# The drawer of pictures the gallery's directory list and file panel show (SYS:Gallery):
# patterns and a ramp made by netpbm, a drawer and a text beside them, and the package
# the installer's wizard is shown with.
set -e
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"
mkdir -p "$out/Drawer"
cd "$out"
ppmpat -madras 64 48 | pnmtopng > madras.png
ppmpat -tartan 80 60 | pnmtopng > tartan.png
ppmpat -camo 60 60 | pnmtopng > camouflage.png
pgmramp -lr 64 48 | pnmtopng > ramp.png
ppmmake rgb:20/60/c0 40 30 | pnmtopng > blue.png
echo "A text beside the pictures." > notes.txt
mkdir -p Package
cp "$here/package.py" Package/package.py
