#!/bin/sh
# Runs a program of the system tree (emulator, loader and program name follow) under a
# temporary folder of its own and checks that the scratch volumes ENV:, T: and RAM: the
# run made there are gone once it has ended.
set -u
dir=$(mktemp -d) || exit 1
out=$(TMPDIR=$dir "$@" 2>&1)
status=$?
left=$(find "$dir" -mindepth 1 | head -5)
rm -rf "$dir"
if [ $status -ne 0 ]; then echo "the run failed ($status): $out"; exit 1; fi
if [ -n "$left" ]; then echo "left behind:"; echo "$left"; exit 1; fi
echo "$out"
echo "nothing left behind"
