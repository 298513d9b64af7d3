#!/usr/bin/env bash
# Runs the README's steps as a person types them: the lines of each ```sh block of
# README.md in order, from the top of the checkout, each block on a fresh copy of the
# system tree (TAVRO_ROOT), so no block leans on what another left. A step that ends
# nonzero fails the test after the others have run.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
[ -x build/sys/tavro ] || { echo "readme_steps: build/sys is not built" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Each block's steps, one block a line of the list, steps apart by a unit separator.
blocks=()
inblock=0
current=""
while IFS= read -r line; do
    if [ $inblock -eq 0 ]; then
        if [ "$line" = '```sh' ]; then inblock=1; current=""; fi
        continue
    fi
    if [ "$line" = '```' ]; then
        inblock=0
        [ -n "$current" ] && blocks+=("$current")
        continue
    fi
    [[ -z "${line// }" || $line =~ ^[[:space:]]*# ]] && continue
    current+="$line"$'\x1f'
done < README.md
[ ${#blocks[@]} -gt 0 ] || { echo "readme_steps: README.md holds no sh block" >&2; exit 1; }

failed=0
steps=0
n=0
for block in "${blocks[@]}"; do
    n=$((n + 1))
    tree="$scratch/sys$n"
    cp -a build/sys "$tree"
    IFS=$'\x1f' read -r -a lines <<< "$block"
    for step in "${lines[@]}"; do
        [ -n "$step" ] || continue
        steps=$((steps + 1))
        echo "== $step"
        if ! TAVRO_ROOT="$tree" bash -c "$step" </dev/null; then
            echo "readme_steps: FAILED: $step" >&2
            failed=1
        fi
    done
    rm -rf "$tree"
done
[ $failed -eq 0 ] && echo "readme_steps: all $steps steps of ${#blocks[@]} blocks ran"
exit $failed
