#!/usr/bin/env bash
# Runs the README's steps as a person types them: every line of each ```sh block of
# README.md, from the top of the checkout, each on a fresh copy of the system tree
# (TAVRO_ROOT), so no step leans on what an earlier one left. A step that ends nonzero
# fails the test after the others have run.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
[ -x build/sys/tavro ] || { echo "readme_steps: build/sys is not built" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

steps=()
inblock=0
while IFS= read -r line; do
    if [ $inblock -eq 0 ]; then
        [ "$line" = '```sh' ] && inblock=1
        continue
    fi
    if [ "$line" = '```' ]; then inblock=0; continue; fi
    [[ -z "${line// }" || $line =~ ^[[:space:]]*# ]] && continue
    steps+=("$line")
done < README.md
[ ${#steps[@]} -gt 0 ] || { echo "readme_steps: README.md holds no sh block" >&2; exit 1; }

failed=0
n=0
for step in "${steps[@]}"; do
    n=$((n + 1))
    tree="$scratch/sys$n"
    cp -a build/sys "$tree"
    echo "== $step"
    if ! TAVRO_ROOT="$tree" bash -c "$step" </dev/null; then
        echo "readme_steps: FAILED: $step" >&2
        failed=1
    fi
    rm -rf "$tree"
done
[ $failed -eq 0 ] && echo "readme_steps: all ${#steps[@]} steps ran"
exit $failed
