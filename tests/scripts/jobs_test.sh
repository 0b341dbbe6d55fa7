#!/usr/bin/env bash
# scripts/run and scripts/test build with as many parallel jobs as VELK_JOBS
# names (every core without it). Each runs in a copy of the checkout whose
# setup, cmake, ctest and program only note how they were called.
#   jobs_test.sh <source folder>
set -euo pipefail
source_dir="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/bin" "$work/checkout/scripts" "$work/checkout/build/release/src"
cp "$source_dir/scripts/run" "$source_dir/scripts/test" "$work/checkout/scripts/"
printf '#!/bin/sh\nexit 0\n' > "$work/checkout/scripts/setup"
printf '#!/bin/sh\nexit 0\n' > "$work/checkout/build/release/src/velk"
for tool in cmake ctest; do
    printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$tool" "$work" > "$work/bin/$tool"
done
chmod +x "$work/bin/"* "$work/checkout/build/release/src/velk"

# A number no machine's core count is likely to equal.
jobs=$(( $(nproc) + 3 ))
status=0
for script in run test; do
    for asked in "$jobs" ""; do
        want="${asked:-$(nproc)}"
        rm -f "$work/calls"
        if [ -n "$asked" ]; then
            VELK_JOBS="$asked" PATH="$work/bin:$PATH" bash "$work/checkout/scripts/$script" \
                > /dev/null
        else
            (unset VELK_JOBS; PATH="$work/bin:$PATH" bash "$work/checkout/scripts/$script") \
                > /dev/null
        fi
        build=$(grep '^cmake --build' "$work/calls" || true)
        if ! grep -Eq -- "--parallel $want( |\$)" <<< "$build"; then
            echo "scripts/$script with VELK_JOBS='$asked' built with: ${build:-no build}"
            status=1
        fi
    done
done
exit $status
